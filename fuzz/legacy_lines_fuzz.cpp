// A section in the legacy line form: its lines read one by one, then the
// element parse in both layouts and languages.

#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "text/exports/DocExportMeta.h"
#include "text/lineform/KVTParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzinput::bytes(data, size);
    {
        KVTParser reader;
        reader.setInput(text);
        int guard = 0;
        while (reader.readLine() && reader.endState() == KVTParser::Reading && ++guard < 1000000) {
            int endLength = 0;
            reader.lineLength(endLength);
        }
    }
    for (int layout = 0; layout < 2; ++layout) {
        DocExportMeta parser(layout, static_cast<std::uint8_t>(layout));
        parser.setInput(text);
        parser.parseSection(layout == 0);
    }
    return 0;
}
