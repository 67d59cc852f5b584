/*
 * Moves one stored section to its 2004 number and describes the result as text. Data runs from the
 * page header to the cross-reference table, then through the parsed elements and the references
 * collected from them, into a rewritten text that is handed to the store. The lookups fill in the
 * new numbers and titles of the reference elements, and both the rewrite and the report are given
 * them afterwards, so that order matters. Section texts are OEM while the table's are ANSI, so
 * titles are converted on the way in and out.
 */
#include "headers/SectionRenumbering.h"

#include <algorithm>
#include <memory>

#include "common/HeaderResultCodes.h"
#include "common/OemToAnsiText.h"
#include "common/SectionNumberText.h"
#include "headers/EditFormRewrite.h"
#include "headers/OperationTexts.h"
#include "headers/RenumberReport.h"
#include "headers/SectionRewriteSupport.h"
#include "headers/SectionXrefTable.h"
#include "platform/MessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "text/exports/DocExportMeta.h"
#include "text/references/CompileMetaDataReferences.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. In the
// default C locale only A to Z fold, so two titles that differ in the case of an accented letter
// count as different.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, std::min(n, text.size()))); }

std::string fill(int id, std::initializer_list<std::pair<const char*, std::string>> values) {
    std::string out = operationText(id);
    for (const auto& [placeholder, value] : values) out = replacePlaceholder(out, placeholder, value);
    return out;
}

}  // namespace

SectionRenumbering::SectionRenumbering(KVTPIO& pio, std::string xrefPath)
    : pio_(pio), xrefPath_(xrefPath.empty() ? referenceDatabasePath("SectXref.mdb") : std::move(xrefPath)) {}

// Works on what renumberSection has filled in: a reference counts as renumbered when its newNumber
// is not empty. The order of keys sets the order of the lines, and a key missing from references
// is passed over.
std::string SectionRenumbering::addRenumberReportLines(const std::list<std::string>& keys,
                                                       const CListRefIDElement& pair, bool withReport,
                                                       const CMapStringToReferenceID& references,
                                                       const std::string& notFound) {
    const std::string oldNumber = pair.number.str();
    std::string out = withReport ? "\n" + fill(183, {{"%1", oldNumber}}) : fill(183, {{"%1", ""}});
    const std::string newNumber = pair.newNumber.str();
    const std::string sectionLine =
        fill(184, {{"%2", oldNumber},
                   {"%3", newNumber.empty() ? std::string("unknown") : formatSectionNumberText(newNumber)},
                   {"%4", pair.newTitle == pair.title ? pair.title.str() : "(auto) " + pair.newTitle.str()}});
    out += withReport ? "\n\t\t\t" + sectionLine : sectionLine;

    const auto find = [&](const std::string& key) {
        RefIDElem* e = nullptr;
        return references.lookup(key, e) ? e : nullptr;
    };
    const auto renumbered = [&](const std::string& key) {
        const RefIDElem* e = find(key);
        return e && !e->newNumber.empty();
    };
    // With no renumbered reference the text ends after the section line, and the numbers not found
    // are not listed either.
    if (std::none_of(keys.begin(), keys.end(), renumbered)) return out;

    out += "\n\n" + operationText(180);
    const char* userLabel = interfaceFrench() ? "(MANUEL) " : "(USER) ";
    for (const std::string& key : keys) {
        if (!renumbered(key)) continue;
        const RefIDElem& e = *find(key);
        // An empty newTitle means that the title did not change, so the old title stands without a
        // label.
        const std::string title = e.newTitle.empty()
                                      ? e.title.str()
                                      : (e.titleMatched ? "(auto) " : userLabel) + e.newTitle.str();
        out += "\n" + fill(181, {{"%1", std::to_string(e.count)},
                                 {"%2", key},
                                 {"%3", formatSectionNumberText(e.newNumber.str())},
                                 {"%4", title}});
    }
    if (!notFound.empty()) {
        out += "\n\n" + operationText(182);
        for (const std::string& key : keys) {
            const RefIDElem* e = find(key);
            if (!e || !e->newNumber.empty()) continue;
            out += "\n" + fill(181, {{"%1", std::to_string(e->count)},
                                     {"%2", key},
                                     {"%3", "unknown "},
                                     {"%4", e->title.str()}});
        }
    }
    return out;
}

// Once opened, the section stays open until the store or a reset closes it; every path after a
// successful open must end in one of the two.
int SectionRenumbering::renumberSection(codenum code, RenumberReport* report) {
    // The section open as it is stored, for reading.
    if (const int r = pio_.ZopenSection(code, 2, false, 0, false, false); r != rc::OK) return r;
    // Both are references to data held by the store, so they are for use only until the section is
    // reset or stored.
    const SectionRecord& record = *pio_.getSectionRecord(code);
    const std::string& sectionText = *pio_.getSectionBuffer(code);
    SectionXrefTable table(xrefPath_);
    // Early failures leave the stored section as it was.
    const auto abandon = [&](int result) {
        pio_.resetSection(code);
        table.closeRecordset();
        return result;
    };

    // Its legacy page header, which must be readable.
    HDRUtils hdr;
    if (!loadLegacyHeader(hdr, record.layout, sectionText)) return abandon(rc::NO_SECTION_HEADER);

    // Where the number and the title stand in the header's text.
    const int firstRowLine = hdr.analysis().firstRowLine;
    TitleEditRange numberRange = headerItemRange(record.layout.item(HeaderLayout::ItemSNum), firstRowLine);
    TitleEditRange titleRange = headerItemRange(record.layout.item(HeaderLayout::ItemS), firstRowLine);

    // 4., 5. The 1995 number and the title as the header shows them; the language.
    const std::string number1995 = cut(hdr.getSectionNumberText(), 5);
    const std::string oldTitle = cut(oemToAnsiText(hdr.hdrData().text(HeaderLayout::ItemS)), 140);
    const bool french = isFrenchSection(record);
    const int language = french ? 1 : 0;

    // The 1995 to 2004 cross-reference table.
    if (const int r = table.openXrefTable(); r != 0) return abandon(r);

    // The section's own 2004 number and title (00000 and 99999 map to themselves).
    SectionXrefTable::Record found;
    const int seek = table.seekXrefRecord(language, SectionXrefTable::kIndex, number1995, found);
    // The table has shown its warning and closed itself by now; the second close in abandon has no
    // effect.
    if (seek < 0) return abandon(seek);
    if (seek == 0) {
        // These two numbers need no row in the table: 00000 becomes 000000 and keeps its title,
        // and the change flag 0 takes the title out of the rewrite below.
        if (number1995 == "00000" || number1995 == "99999") {
            found.number2004 = number1995 == "00000" ? "000000" : "999999";
            found.title1995 = found.title2004 = oldTitle;
            found.changeFlag = 0;
        } else {
            MessageSink::current().show("Section number " + number1995 + " not found.", programTitle(),
                                        MessageIcon::None);
            return abandon(rc::XREF_NUMBER_NOT_FOUND);
        }
    }
    const std::string newTitleOem = ansiToOemText(found.title2004);

    // The title is rewritten only when the table marks it changed and it differs.
    if (!(found.changeFlag != 0 && !equalsNoCase(oldTitle, found.title2004))) titleRange.clearEditRange();

    // The section text parsed into its element list.
    const std::unique_ptr<DocExportMeta> parser = parseLegacySection(sectionText, french);

    // The record goes to the report, which keeps it, or lives for this call.
    std::unique_ptr<CListRefIDElement> owned = std::make_unique<CListRefIDElement>();
    // After keep, owned is empty and the report holds the record, so a failure further down still
    // leaves it there. Without a report, owned destroys it at the end of the call.
    CListRefIDElement& pair = report ? report->keep(std::move(owned)) : *owned;
    pair.number.set(cut(number1995, 14));
    pair.title.set(cut(oldTitle, 140));
    pair.newNumber.set(cut(found.number2004, 14));
    pair.newTitle.set(cut(found.title2004, 140));

    // Every section reference in the text looked up in the table.
    // The record keeps the elements the pass collects: one owner.
    pair.ownsElements = 1;
    CompileMetaDataReferences references(parser->metaList(), &pair, nullptr);
    references.run(0, 1);
    std::string notFound;
    for (RefIDElem* e : pair) {
        SectionXrefTable::Record ref;
        const int hit = table.seekXrefRecord(language, SectionXrefTable::kIndex, e->number.view(), ref);
        if (hit < 0) return abandon(hit);
        // A number without a row does not stop the section; its newNumber is left alone, and an
        // empty one is what the report shows as "unknown".
        if (hit == 0) {
            if (!notFound.empty()) notFound += ", ";
            notFound += e->number.str();
            continue;
        }
        e->newNumber.set(cut(ref.number2004, 14));
        e->title.set(cut(ref.title1995, 140));
        e->newTitle.set(cut(ref.title2004, 140));
        // The flag ends up non-zero when the table marks a change or when the two titles differ at
        // all, letter case included. With change flag 0 and the titles "Paints" and "Painting" it
        // becomes -1 and newTitle stays; with "Paints" twice it stays 0, newTitle is emptied and
        // the report shows the old title without a label.
        std::int32_t flag = ref.changeFlag;
        if (flag == 0 && ref.title1995 != ref.title2004) flag = -1;
        if (flag == 0) e->newTitle.clear();
    }

    // The text rewritten: new header number and title, renumbered references.
    std::string newText;
    numberRange.replacement = formatSectionNumberText(found.number2004);
    if (titleRange.right != 0) titleRange.replacement = newTitleOem;
    int result = parser->metaList() ? rewriteRenumberedText(*parser->metaList(), french, pair,
                                                            *references.sectionReferenceMap, numberRange, titleRange,
                                                            newText)
                                    : rc::SHORT_READ;
    if (result != rc::OK) {
        // The section is closed unchanged, but control goes on to the report; only the return
        // value carries the failure.
        pio_.resetSection(code);
    } else {
        // The rewritten text stored as the section's new version, and saved.
        codenum newCode = kNoSection;
        int saved = rc::OK;
        result = storeRewrittenSection(pio_, code, std::move(newText), TransactionKind::kRenumberSection, french,
                                       "PRJFuncs: Error auto-saving Renumbered Section Titles, rc=%d.", newCode, saved);
        // The new version is already in the store here, so a failed auto-save does not undo it.
        if (result == rc::OK && saved != rc::OK) result = saved;
    }
    // The table closed.
    table.closeRecordset();

    // What changed, to the report or in a message box.
    std::list<std::string> keys;
    references.sectionReferenceMap->sortedKeys(keys);
    const std::string text =
        addRenumberReportLines(keys, pair, report != nullptr, *references.sectionReferenceMap, notFound);
    if (report) {
        report->report.addReportTitle(236, 235, report->projectTitle);
        if (!text.empty()) report->report.add(text);
        report->report.addReportSeparator();
    } else {
        MessageSink::current().show(text, "Section " + number1995, MessageIcon::Information);
    }
    return result;
}
