/*
 * Reads the section editor's reports, turning the item name into a command number and the
 * fixed-width decimal data into three counts.
 */
#include "app/editorlink/EditorReport.h"

namespace {

int field(std::string_view data, std::size_t from, std::size_t length) {
    int value = 0;
    // Also stops where the data ends, so "12" read as a four-character field gives 12.
    for (std::size_t i = from; i < from + length && i < data.size(); ++i) {
        const char c = data[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

int EditorReport::commandOfItem(std::string_view item) {
    if (item == "/DOSAVE") return kSave;
    if (item == "/DOSAVEAS") return kSaveAs;
    if (item == "/DOSAVEEXIT") return kSaveExit;
    if (item == "/DODISCARD") return kDiscard;
    if (item == "/READYTOPRINT") return kReadyToPrint;
    return kNone;
}

EditorReport EditorReport::decode(std::string_view data) {
    EditorReport report;
    report.pageCount = field(data, 0, 4);
    if (data.size() == 4) return report;
    // "0012080010" gives 12 pages, width 80 and character size 10.
    report.pageWidth = field(data, 4, 3);
    report.charSize = field(data, 7, 3);
    return report;
}
