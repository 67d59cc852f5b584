/*
 * Reads the chosen sections of a slot once and cross-indexes their references in memory. compose
 * walks the sections, and collectSectionReferences opens one, parses it and hands back both its
 * reference list and its finished report text. The maps then yield missing targets, one-way
 * references and the closing list without opening a section again. byNumber_ and the referring
 * lists hold plain pointers to elements owned by sections_, so those elements must outlive them.
 * compose adds to its members without clearing them, so each report needs a fresh builder, as
 * buildXREFReport makes.
 */
#include "headers/CrossReferenceReport.h"

#include <algorithm>
#include <set>

#include "common/HeaderResultCodes.h"
#include "common/OemToAnsiText.h"
#include "common/SectionNumberText.h"
#include "headers/ListOfContents.h"
#include "headers/OperationTexts.h"
#include "headers/SectionRewriteSupport.h"
#include "platform/MessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "text/exports/DocExportMeta.h"
#include "text/references/CompileMetaDataReferences.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

constexpr const char* kReportName = "XREF Related Sections Report";

// A five-character number takes the width of NN NN NN.
std::string padded(const std::string& number) { return number.size() == 5 ? number + "   " : number; }

// Replacement runs in list order over the text built so far, so a later placeholder is also looked
// for inside values already put in.
std::string text(int id, std::initializer_list<std::pair<const char*, std::string>> values) {
    std::string out = operationText(id);
    for (const auto& [placeholder, value] : values) out = replacePlaceholder(out, placeholder, value);
    return out;
}

bool refersTo(const CListRefIDElement& section, const std::string& number) {
    return std::any_of(section.begin(), section.end(), [&](const RefIDElem* r) { return r->number.view() == number; });
}

}  // namespace

std::string CrossReferenceReport::addReferenceReportLines(const std::list<std::string>& keys, const std::string& number,
                                                          const std::string& title,
                                                          const CMapStringToReferenceID& references) {
    std::string out = "\n" + text(193, {{"%1", formatSectionNumberText(number)}, {"%2", title}});
    // Without keys the part is the heading line alone; text 194 goes only above reference lines.
    if (keys.empty()) return out;
    out += "\n\n" + operationText(194);
    for (const std::string& key : keys) {
        RefIDElem* e = nullptr;
        // A key the map does not hold gets no line, and e is read only after a successful lookup.
        if (!references.lookup(key, e)) continue;
        out += "\n" + text(195, {{"%1", std::to_string(e->count)}, {"%2", key}, {"%3", e->title.str()}});
    }
    return out;
}

int CrossReferenceReport::collectSectionReferences(KVTPIO& pio, codenum code, std::string& out,
                                                   CListRefIDElement& references) {
    // A failed open returns without resetSection; from here on, every return path resets the
    // section.
    if (const int r = pio.ZopenSection(code, 2, false, 0, false, false); r != rc::OK) return r;
    const SectionRecord& record = *pio.getSectionRecord(code);
    // record and sectionText refer to what the store holds for the open section, so all use of
    // them comes before resetSection.
    const std::string& sectionText = *pio.getSectionBuffer(code);

    HDRUtils hdr;
    if (!loadLegacyHeader(hdr, record.layout, sectionText)) {
        pio.resetSection(code);
        return rc::NO_SECTION_HEADER;
    }
    references.number.set(hdr.getSectionNumberText().substr(0, 14));
    // The cut to 140 comes after the conversion to ANSI, so it counts converted characters.
    references.title.set(oemToAnsiText(hdr.hdrData().text(2)).substr(0, 140));
    const std::unique_ptr<DocExportMeta> parser = parseLegacySection(sectionText, isFrenchSection(record));
    // The section's list keeps the elements the pass collects.
    references.ownsElements = 1;
    CompileMetaDataReferences pass(parser->metaList(), &references, nullptr);
    pass.run(0, 1);
    std::list<std::string> keys;
    pass.sectionReferenceMap->sortedKeys(keys);
    out = addReferenceReportLines(keys, references.number.str(), references.title.str(), *pass.sectionReferenceMap);
    pio.resetSection(code);
    out += "\n\n" + std::string(ReportLines::kWidth, '-') + "\n";
    return 0;
}

bool CrossReferenceReport::compose(KVTPIO& pio, int slot, int choice, ReportLines& report) {
    SectionCriteria any;
    any.add(0, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    bool anySection = false;
    for (codenum code = pio.firstSectionInLanguage(slot, true, any, choice); !isNoSection(code);
         code = pio.nextSectionInLanguage(code, true, any, choice)) {
        const SectionRecord& record = *pio.getSectionRecord(code);
        // Skipped before anySection is set, so a project holding only marked sections counts as
        // having none.
        if (record.flags & ListOfContents::kContentsMark) continue;
        anySection = true;
        auto section = std::make_unique<CListRefIDElement>();
        std::string sectionText;
        // A section that cannot be read is left out of the count, the texts and the maps, and the
        // walk goes on with the next one.
        if (collectSectionReferences(pio, code, sectionText, *section) != 0) continue;
        ++sectionsRead_;
        texts_.emplace(record.formatNumber(), std::move(sectionText));
        // The element keeps its address when its unique_ptr moves into sections_ below, so the
        // pointers stored here and in referring stay valid.
        byNumber_.emplace(section->number.str(), section.get());
        for (const RefIDElem* r : *section) {
            // The first reference to a number fixes the title kept for it; later ones only add
            // their section to referring.
            auto [it, added] = referenced_.try_emplace(r->number.str());
            if (added) {
                it->second.number = r->number.str();
                it->second.title = r->title.str();
            }
            auto& referring = it->second.referring;
            // A section that names the same target several times is entered once.
            if (std::find(referring.begin(), referring.end(), section.get()) == referring.end())
                referring.push_back(section.get());
        }
        sections_.push_back(std::move(section));
    }
    if (!anySection || referenced_.empty()) {
        MessageSink::current().show(operationText(192), programTitle(), MessageIcon::Information);
        return false;
    }

    // Referenced sections: all of them, and those missing from the project.
    std::string missing, all;
    for (const auto& [number, element] : referenced_) {
        // Two sections can share a number, one in each language, and are separate pointers in
        // referring. Collecting the numbers in a set prints each once, in sorted order.
        std::set<std::string> referringNumbers;
        for (const CListRefIDElement* s : element.referring) referringNumbers.insert(s->number.str());
        std::string referring;
        for (const std::string& n : referringNumbers) {
            if (!referring.empty()) referring += ",  ";
            referring += formatSectionNumberText(n);
        }
        if (referring.empty()) continue;
        const std::string line = "\n" + text(188, {{"%1", padded(number)}, {"%2", referring}});
        all += line;
        // Missing means not among the sections read in this run, so a target outside the language
        // choice, one with the contents mark or one that failed to read is listed here too.
        if (!byNumber_.contains(number)) missing += line;
    }

    const std::string projectTitle = pio.slotAt(slot)->header->nameText();
    report.addReportTitle(237, 235, projectTitle);
    if (!missing.empty()) report.add("\n" + operationText(189) + "\n" + missing);

    // One-way references: to a section read that does not refer back.
    std::string oneWay;
    for (const auto& [number, section] : byNumber_) {
        for (const RefIDElem* r : *section) {
            const std::string target = r->number.str();
            const auto [first, last] = byNumber_.equal_range(target);
            if (first == last) continue;
            const std::string& from = number;  // clang 14 cannot capture a structured binding
            // One section of the target number that refers back is enough, so with two languages
            // either one settles it. If A refers to B and no section B refers to A, the line gets
            // B as %1 and A as %2. A section's reference to its own number always finds itself and
            // is not one-way.
            const bool back = std::any_of(first, last, [&](const auto& entry) { return refersTo(*entry.second, from); });
            if (!back) oneWay += "\n" + text(191, {{"%1", padded(target)}, {"%2", padded(number)}});
        }
    }
    if (!oneWay.empty()) report.add("\n" + operationText(190) + "\n" + oneWay);
    if (!missing.empty() || !oneWay.empty()) report.addReportSeparator();

    std::string sectionsText;
    // The multimap orders the texts by full number, whatever order the sections were read in.
    for (const auto& [number, t] : texts_) sectionsText += t;
    report.add(std::move(sectionsText));
    if (!all.empty()) {
        report.add(operationText(197) + "\n" + all);
        report.addReportSeparator();
    }
    report.add("\n" + text(196, {{"%1", std::to_string(sectionsRead_)}}));
    return true;
}

int CrossReferenceReport::buildXREFReport(KVTPIO& pio, int slot, int choice) {
    if (pio.checkSlot(slot) != rc::OK) return rc::SLOT_UNUSED;
    CrossReferenceReport builder;
    ReportLines report;
    if (!builder.compose(pio, slot, choice, report)) return 1;
    // Only a result of 1 from show counts as shown; any other becomes OPEN_FAILED.
    return report.show(kReportName) == 1 ? 0 : rc::OPEN_FAILED;
}
