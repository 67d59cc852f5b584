// Section text of any bytes through the parse, the reference passes (with
// the preview's links and a renumbering's update) and the editor-form
// re-emission with title edits, then the re-emission of what that wrote.
// Findings are crashes and the sanitizers' reports; the tests hold the
// cases where re-emitting must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/exports/DocExportMeta.h"
#include "text/exports/KVTEditExport.h"
#include "text/references/CompileMetaDataReferences.h"
#include "text/references/HyperlinkMetaDataReferences.h"
#include "text/references/UpdateMetaDataReferences.h"

namespace {

std::string reEmit(const std::string& text, int layout, bool passes, bool edits) {
    DocExportMeta parser(layout);
    parser.setInput(text);
    parser.newMetaList(layout);
    if (!parser.parseSection(false)) return {};
    KVTEditExport edit(parser.metaList());
    if (passes) {
        CListRefIDElement refs;  // the compile pass deletes the elements
        CompileMetaDataReferences compile(parser.metaList(), &refs, nullptr);
        compile.standardNumberMap.reset();
        compile.deleteReferenceElements = 1;
        compile.run(0, 1);
        for (RefIDElem* e : refs) {
            e->newNumber = "013300";
            e->newTitle = "New title";
        }
        UpdateMetaDataReferences update(parser.metaList(), &refs, compile.sectionReferenceMap.get());
        update.run(0, 1);
    }
    if (edits) {
        edit.titleEdit = {0, 5, 2, 60, 4, 1, std::string("REPLACED TITLE TEXT")};
        edit.numberEdit = {0, 1, 2, 72, 3, 0, std::string("01 33 00")};
        edit.articleEdit.upperCase = 1;
    }
    edit.run(0, 1);
    std::string out;
    edit.toSectionText(out);
    return out;
}

void linkOnly(const std::string& text, int layout) {
    DocExportMeta parser(layout);
    parser.setInput(text);
    parser.newMetaList(layout);
    if (!parser.parseSection(true)) return;
    CListRefIDElement refs;
    refs.ownsElements = 1;
    CListStdNoElement stds;
    stds.ownsElements = 1;
    CompileMetaDataReferences compile(parser.metaList(), &refs, &stds);
    compile.run(0, 1);
    HyperlinkMetaDataReferences link(parser.metaList(), &stds, compile.standardNumberMap.get());
    link.run(0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int layout = 0; layout <= 1; ++layout) {
        linkOnly(text, layout);
        const std::string once = reEmit(text, layout, true, true);
        reEmit(once, layout, false, false);
    }
    return 0;
}
