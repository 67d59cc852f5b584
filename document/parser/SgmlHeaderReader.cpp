/*
 * Both methods give the input to the program's one SGML parser, run its header read and copy the
 * result out, so each call replaces that parser's input.
 */
#include "document/parser/SgmlHeaderReader.h"

#include "document/parser/SGMLParser.h"

namespace {

// The parser's header also has an id, which is not passed on.
void copyHeader(const SectionHeaderFields& header, StructuredHeaderFields& fields) {
    fields.englishTitle = header.englishTitle;
    fields.frenchTitle = header.frenchTitle;
    fields.sectionNumber = header.number;
    fields.approvalDate = header.approvalDate;
}

}  // namespace

void SgmlHeaderReader::readHeaderFromFile(const std::string& path, StructuredHeaderFields& fields) {
    SGMLParser& parser = sgmlParser();
    parser.setInputFile(path);
    parser.readHeaderFromFile(0);
    copyHeader(parser.header(), fields);
}

void SgmlHeaderReader::readHeaderFromBuffer(std::string_view text, StructuredHeaderFields& fields) {
    SGMLParser& parser = sgmlParser();
    parser.setInputBuffer(text);
    parser.readHeaderFromBuffer();
    copyHeader(parser.header(), fields);
}
