/*
 * Runs the shared parser over structured text and gathers the section text in a string, or passes
 * it on in pieces by setting a spill on the output target for the length of one conversion.
 */
#include "document/output/MasterTextConverter.h"

#include <algorithm>

#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

int convertMasterText(std::string_view structured, int french, int outputOption, int privacy, std::string& result) {
    result.clear();
    SGMLParser& parser = sgmlParser();
    // The text outlives the conversion: no copy.
    parser.setInputBufferView(structured);
    ParseOptions options;
    options.privacy = privacy;
    int written = 0;
    parser.parseBufferToText(french ? 1 : 0, 0, 0, outputOption, &result, written,
                             static_cast<int>(structured.size()), options);
    return 0;
}

int convertMasterTextInPieces(std::string_view structured, int french, int outputOption, int privacy,
                              const std::function<void(std::string_view)>& piece, std::size_t pieceBytes) {
    OutputTarget& target = outputWriters().target();
    // At least 1, as a threshold of 0 would spill an empty buffer too.
    target.setSpill(piece, std::max<std::size_t>(pieceBytes, 1));
    std::string rest;
    convertMasterText(structured, french, outputOption, privacy, rest);
    // Removed so that a later conversion gathers its text whole again.
    target.setSpill(nullptr, 0);
    if (!rest.empty()) piece(rest);
    return 0;
}
