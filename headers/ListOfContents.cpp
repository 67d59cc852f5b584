/*
 * Builds a project's list of contents as a formatted text and stores it as a section. buildLOC
 * takes the project lines and date from the first readable section header, looks for an earlier
 * list, and settles number, layout and title. It then collects lines in order: page header,
 * optional top entry, table of sections by division, optional bottom entry. The finished text
 * becomes a new section, replaces the earlier list, or is dropped when nothing changed. Storing
 * runs inside a transaction if changes are tracked, and the record is marked so that a later run
 * finds it again.
 */
#include "headers/ListOfContents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "common/FormatText.h"
#include "common/OemToAnsiText.h"
#include "common/SectionNumberText.h"
#include "headers/AnsiUpperCase.h"
#include "headers/DivisionTitleTable.h"
#include "headers/FileParser.h"
#include "headers/OperationTexts.h"
#include "headers/SectionRewriteSupport.h"
#include "platform/MessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionNumberDisplay.h"
#include "store/SectionRef.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/lineform/KVTLine.h"
#include "text/lineform/WordWrap.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

// A top entry draws its warning on reaching its limit, a bottom entry already above 80 lines,
// though up to 2001 of them are still taken.
constexpr std::size_t kTopLines = 81;
constexpr std::size_t kBottomLines = 2001;
constexpr std::size_t kBottomWarning = 80;

void warn(const std::string& text) { MessageSink::current().show(text, programTitle(), MessageIcon::Warning); }
void inform(const std::string& text) { MessageSink::current().show(text, programTitle(), MessageIcon::Information); }

std::string trimRight(std::string_view s) {
    const std::size_t end = s.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

// Widths computed from a narrow layout can be negative; without the clamp the conversion to an
// unsigned size would ask for a huge string.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// A field filled to its last byte has no terminator; the search then stops at the end of the
// array.
template <std::size_t N>
std::string fieldText(const std::array<char, N>& field) {
    return std::string(field.data(), std::find(field.begin(), field.end(), '\0'));
}

// Clears the whole field first, so no remains of a longer text stay behind, and keeps the last
// byte as terminator.
template <std::size_t N>
void setField(std::array<char, N>& field, std::string_view text) {
    field.fill('\0');
    text = text.substr(0, std::min(text.size(), N - 1));
    std::copy(text.begin(), text.end(), field.begin());
}

// The language a found list of contents is written in: 0 English, 1 French,
// 2 both.
int contentsLanguage(const SectionRecord& r) {
    if (r.kind == SectionEntry::kKindMaster) return 2;
    // Bit 0 of the mask says whether the record settles the language, and bit 0 of the value then
    // says which one it is.
    if (r.languageMask & 0x01) return (r.languageValue & 0x01) ? 1 : 0;
    if (r.kind == SectionEntry::kKindOutsideFile || r.kind == SectionEntry::kKindBothLanguages) return 2;
    // buildLOC sets this pair of bits on each list it stores: 0x80 with 0x01 for French, 0x80
    // alone for English.
    return (r.format.flags & 0x81) == 0x81 ? 1 : 0;
}

// Collects the output lines with their underlining. A std::list keeps the reference returned by
// add valid while more lines are added.
class Lines {
public:
    KVTLine& add(std::string text) {
        lines_.emplace_back(0, std::move(text));
        return lines_.back();
    }
    // The rule has its own length, so a short or empty text can still be underlined across the
    // page.
    void addRuled(std::string text, std::size_t ruleLength) {
        add(std::move(text)).setAttribute('@', std::string(ruleLength, '_'), 0);
    }
    std::size_t size() const { return lines_.size(); }

    // Each line: format byte, text cut to the columns, CR LF; an attribute
    // line after its text line, whole.
    std::string text(std::size_t columns) const {
        std::string out;
        for (const KVTLine& line : lines_) {
            out += static_cast<char>(line.formatByte());
            // Just the text is cut; the format byte in front does not count towards the columns.
            out.append(line.text(), 0, columns);
            out += "\r\n";
            if (line.hasAttribute()) {
                out += '@';
                out += line.attributeText();
                out += "\r\n";
            }
        }
        return out;
    }

private:
    std::list<KVTLine> lines_;
};

// Adds the lines of a TOP or BOTTOM entry; how many were taken, or -1 when
// it cannot be opened.
int addFrameFile(KVTPIO& pio, codenum code, Lines& lines, std::size_t limit, bool blankBefore, bool blankAfter) {
    if (pio.ZopenSection(code, 2, false, 0, false, true) != rc::OK) return -1;
    const std::string* text = pio.getSectionBuffer(code);
    const FileParser parsed(text ? std::string_view(*text) : std::string_view());
    if (blankBefore) lines.add({});
    std::size_t taken = 0;
    for (const std::string& line : parsed.lines) {
        // Tested before adding, so the result can reach the limit but not pass it; the blank lines
        // around the entry are not counted.
        if (taken == limit) break;
        lines.add(line);
        ++taken;
    }
    if (blankAfter) lines.add({});
    // Released after the loop, when the lines have been copied and the buffer is no longer needed.
    pio.resetSection(code);
    return static_cast<int>(taken);
}

}  // namespace

// Needs a slot in use and returns rc::OK, a failure code, kNothingBuilt or kUnchanged. Up to the
// storing step it only gathers data, so the early returns have no transaction to close.
int ListOfContents::buildLOC(KVTPIO& pio, int slot, int choice, int numberingDepth, DivisionTitleTable& titles,
                             const std::function<void()>& refresh) {
    if (pio.checkSlot(slot) != rc::OK) return rc::SLOT_UNUSED;
    ProjectSlot& project = *pio.slotAt(slot);
    const ProjectHeader& header = *project.header;
    const bool french = interfaceFrench();

    // Language of the list and whether it is the project's own.
    const int projectLanguage = header.language ? 1 : 0;
    // Choice 2 forces French and 1 English; other values follow the project. ownLanguage matters
    // further down, where the list in the other language gets a different section number.
    const int L = choice == 2 ? 1 : choice == 1 ? 0 : projectLanguage;
    const bool ownLanguage = choice == 3 || L == projectLanguage;

    // The lines of the list; a header reader in that language.
    Lines lines;
    HDRUtils hdr;
    hdr.resetHeaderInfo();
    hdr.language = L == 1 ? 1 : 0;

    // The project lines and date come from the first readable header.
    SectionCriteria any;
    any.add(0, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    codenum code = pio.firstSection(slot, true, any);
    if (isNoSection(code)) {
        inform(french ? "Pour cr\xE9" "er table des mati\xE8res, il faut au moins une section \xE0 r\xE9viser dans votre "
                        "projet."
                      : "You must have at least one editable section in your project for a List of Contents.");
        return kNothingBuilt;
    }
    bool headerFound = false;
    for (; !isNoSection(code); code = pio.nextSection(code, true, any)) {
        const SectionRecord& record = *pio.getSectionRecord(code);
        // Layout types from 2 up are read as type 2, those below as type 1; the header reader has
        // to know this and the item rectangles before it loads the text.
        hdr.layoutType = record.layout.layoutType >= 2 ? 2 : 1;
        hdr.setLayoutItems(&record.layout);
        // A section that cannot be opened ends the whole build, while one that opens without a
        // usable header just passes the turn to the next.
        if (pio.ZopenSection(code, 2, false, 0, false, false) != rc::OK) {
            warn("CKVT2000PView::buildLOC - openSection FAILURE.");
            return rc::OPEN_FAILED;
        }
        hdr.loadSectionHeader({}, *pio.getSectionBuffer(code), record.kind, true);
        pio.resetSection(code);
        if (hdr.loaded()) {
            headerFound = true;
            break;
        }
    }
    if (!headerFound) return kNothingBuilt;
    // Copied out now because the same hdr is filled with the list's own texts later on.
    const std::string projectLine = hdr.hdrData().text(1);
    const std::string projectLine2 = hdr.hdrData().text(6);
    const std::string dateText = hdr.hdrData().text(5);

    // The list of contents made before, in the language of the choice.
    SectionCriteria marked;
    marked.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, kContentsMark, 0);
    codenum existing = pio.lastSectionInLanguage(slot, true, marked, choice);
    if (choice == 3 && !isNoSection(existing)) {
        // With choice 3 the search can return a list in the wrong language. The second search then
        // names the language outright; if that finds none, a new section is made instead of
        // overwriting the other list.
        const int found = contentsLanguage(*pio.getSectionRecord(existing));
        if ((found == 1 && L == 0) || (found != 1 && L == 1))
            existing = pio.lastSectionInLanguage(slot, true, marked, L == 1 ? 2 : 1);
    }

    // The list's section number: from the project's numbering suffix, else
    // the earlier list's, else the first number of division 00 the numbering
    // depth allows.
    std::string number;
    const int suffix = std::atoi(fieldText(header.contentsNumberSuffix).c_str());
    if (suffix != 0) {
        // A suffix of 112 gives "00 01 12", and the list in the other language takes the next
        // number, "00 01 13". The modulo keeps three digits, so 999 is followed by 000. A blank
        // suffix reads as 0 and leads to the next branch.
        const std::string digits = formatText("%03d", (suffix + (ownLanguage ? 0 : 1)) % 1000);
        number = formatText("00 0%c %s", digits[0], digits.substr(1).c_str());
    } else if (!isNoSection(existing)) {
        number = pio.formatSectionNumber(existing);
    } else if (numberingDepth >= 3) {
        // The two languages get neighbouring numbers, so both lists can stand in one project.
        number = ownLanguage ? "00 01 11" : "00 01 12";
    } else {
        number = ownLanguage ? "00000" : "00001";
    }

    // The page-header layout: the project's own, else its chosen type's.
    HeaderLayout layout;
    if (header.customLayout) {
        layout = header.layout;
    } else {
        // reset first, since setLayoutType loads just the item fields and the count and leaves the
        // rest as it was.
        layout.reset();
        layout.setLayoutType(header.chosenLayoutType);
    }
    const int columns = layout.columnCount;

    // The title, in capitals when the earlier list's title was.
    std::string title = L == 1 ? "Table des mati\xE8res" : "List of Contents";
    if (!isNoSection(existing)) {
        const std::string old = fieldText(pio.getSectionRecord(existing)->title);
        // The French pattern stops before the accented letter, so it matches however that letter
        // was stored.
        if (old.find("LIST OF CONTENTS") != std::string::npos || old.find("TABLE DES MATI") != std::string::npos)
            title = ansiUpperCase(title);
    }
    // The text lines are written in the OEM character set, while the section record keeps its
    // title in ANSI; both forms are needed below.
    const std::string titleOem = ansiToOemText(title);

    // The number as the header shows it.
    std::string numberText = "Section ";
    // The blanks make a five-digit number fill its item: 10 + 5 = 15 characters, 9 + 5 = 14, or 8
    // + 5 = 13 for narrower ones.
    if (number.size() == 5) {
        const int width = layout.itemColumns(HeaderLayout::ItemSNum);
        numberText = width >= 15 ? "Section   " : width == 14 ? "Section  " : "Section ";
    }
    numberText += number;

    // The page header's texts set into the layout's rows.
    HdrData& data = hdr.hdrData();
    data.setProjectLine(projectLine);
    data.setProjectLine2(projectLine2);
    data.setSectionTitle(titleOem);
    data.setSectionNumber(numberText);
    data.setPageText("Page  1");
    data.setDateText(dateText);
    hdr.layoutType = layout.layoutType >= 2 ? 2 : 1;
    hdr.setLayoutItems(&layout);
    if (const int r = hdr.setHdrDataIntoLayout(layout.itemCount, layout.rowCount, columns); r != 0) {
        warn(formatText("CKVT2000PView::buildLOC - setHdrDataIntoLayout FAILURE, errcod=%d", r));
        return r;
    }

    // The list's identification line, then the page header's rows.
    std::string compact = number;
    // "00 01 11" becomes 000111, so the line reads A-KVT000111++.
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    lines.addRuled("A-KVT" + compact + "++", static_cast<std::size_t>(columns));
    // In the first layout type item P spans the header's full height, rows 1 to 3 by default. In
    // the second the header runs from the first row of Dt to the last row of P2, also three by
    // default.
    int firstRow = layout.item(HeaderLayout::ItemP).firstRow;
    int lastRow = layout.item(HeaderLayout::ItemP).lastRow;
    if (hdr.layoutType == 2) {
        firstRow = layout.item(HeaderLayout::ItemDt).firstRow;
        lastRow = layout.item(HeaderLayout::ItemP2).lastRow;
    }
    const int headerRows = std::clamp(lastRow - firstRow + 1, 1, HDRUtils::kRows);
    for (int row = 1; row <= headerRows; ++row) {
        std::string text = trimRight(hdr.textRow(row));
        // The last header row carries a rule across the page, which closes the header off from the
        // body.
        if (row == headerRows)
            lines.addRuled(std::move(text), static_cast<std::size_t>(columns));
        else
            lines.add(std::move(text));
    }
    lines.add({});
    lines.add({});

    const std::uint8_t switches = header.contentsOptions;
    if (switches & kPrintTopFile) {
        const codenum top = pio.findSectionByType(slot, SectionEntry::kEntryContentsTop);
        if (!isNoSection(top)) {
            // A failure here only costs the frame text: the user is warned and the list is built
            // without it.
            const int taken = addFrameFile(pio, top, lines, kTopLines, false, true);
            if (taken < 0)
                warn("CKVT2000PView::buildLOC - openSection TOP file FAILURE.");
            else if (static_cast<std::size_t>(taken) == kTopLines)
                warn(replacePlaceholder(operationText(169), "%1", "81"));
        }
    }

    // titles belongs to the caller and stays loaded and switched to this catalog after the call.
    // Titles are loaded only if they are to be printed.
    if (switches & ProjectHeader::kContentsDivisionTitles) titles.load(L);
    titles.currentCatalog = numberingDepth >= 3 ? 1 : 0;

    // Width of the number column: each numbering level from 3 to 5 needs three more characters,
    // other depths take 9.
    const int w = numberingDepth == 3 ? 12 : numberingDepth == 4 ? 15 : numberingDepth == 5 ? 18 : 9;
    lines.add("$TABLE");
    lines.add(formatText("$COLS %d R%2d", w, columns - 4));
    {
        const std::string pad = blanks(w - 8);
        const std::string word = L == 1 ? "Titre" : "Title";
        std::string headings = "Section" + pad + word;
        // Fills the heading to the full page: with 72 columns and w = 9, "Section Title" takes 13,
        // so 54 blanks and "Pages" complete it. The underline repeats the same pieces and fits
        // both languages, as "Titre" and "Title" are equally long.
        const std::string middle = blanks(columns - 5 - static_cast<int>(headings.size()));
        headings += middle + "Pages";
        lines.add(std::move(headings)).setAttribute('@', "_______" + pad + "_____" + middle + "_____", 0);
    }

    // The sections in number order.
    SectionCriteria listed;
    listed.add(0, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    listed.add(SectionEntry::kKindOutsideFile, 7, 0x10, 0);
    // Applies to the second term just added, so the order of the two add calls matters.
    listed.terms[1].entryType = 3;
    std::vector<codenum> codes;
    // Codes are gathered before sorting, and lists of contents are left out so that the list does
    // not name itself or its counterpart.
    for (codenum c = pio.firstSectionInLanguage(slot, true, listed, choice); !isNoSection(c);
         c = pio.nextSectionInLanguage(c, true, listed, choice))
        if (!(pio.getSectionRecord(c)->flags & kContentsMark)) codes.push_back(c);
    // Stable, so sections that compare equal keep the order in which the store returned them.
    std::stable_sort(codes.begin(), codes.end(),
                     [&](codenum a, codenum b) { return compareSectionsByNumber(pio, &a, &b) < 0; });

    std::string previousDivision;
    bool firstSection = true;
    // Room for the title: 72 columns with w = 9 leave 52, the other 11 being 9 blanks and a
    // two-digit page count.
    const int room = columns - w - 11;
    for (const codenum c : codes) {
        const SectionRecord& record = *pio.getSectionRecord(c);
        const std::string shown = record.formatNumber();
        std::string division = shown.substr(0, 2);
        // Replaced before the comparison below, so that sections of 00 and 01 come under one
        // heading in shallow numbering.
        if (division == "00" && numberingDepth < 3) division = "01";
        // The flag gives the first section its heading even if its division text is empty like the
        // initial previousDivision.
        if (firstSection || division != previousDivision) {
            firstSection = false;
            lines.add({});
            // The heading gets a column setting of its own; the numbered one is set again after it
            // for the section lines.
            lines.add("$COLS");
            std::string heading;
            if (switches & ProjectHeader::kContentsDivisionNumbers) heading += "Division " + division;
            if ((switches & ProjectHeader::kContentsDivisionNumbers) &&
                (switches & ProjectHeader::kContentsDivisionTitles))
                heading += " - ";
            if (switches & ProjectHeader::kContentsDivisionTitles) heading += titles.getTitle(division);
            heading = ansiToOemText(trimRight(heading));
            // Measured after the conversion and before the move, which leaves heading without a
            // dependable length.
            const std::size_t headingLength = heading.size();
            KVTLine& line = lines.add(std::move(heading));
            if (switches & ProjectHeader::kContentsUnderlineTitles)
                line.setAttribute('@', std::string(headingLength, '_'), 0);
            lines.add(formatText("$COLS %d R%2d", w, columns - 3));
        }
        previousDivision = division;

        // Pads the number to w - 1 characters with at least one blank: "09250" with w = 9 gets 3,
        // so the title starts in column 9.
        const std::string numberColumn = shown + blanks(std::max(w - static_cast<int>(shown.size()) - 1, 1));
        const std::string sectionTitle = trimRight(fieldText(record.title));
        const int pages = record.attributeUse;
        if (static_cast<int>(sectionTitle.size()) <= room) {
            lines.add(numberColumn + ansiToOemText(sectionTitle) +
                      blanks(std::max(room - static_cast<int>(sectionTitle.size()) + 9, 1)) + formatText("%2d", pages));
            continue;
        }
        std::vector<std::string> pieces;
        std::string piece;
        for (int n = 1; wrapLineAt(piece, room, sectionTitle, n) > 0; ++n) pieces.push_back(trimRight(piece));
        // A first word longer than the room cannot be wrapped: it is cut.
        if (pieces.empty()) pieces.push_back(trimRight(sectionTitle.substr(0, static_cast<std::size_t>(std::max(room, 0)))));
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Continuation lines are indented by the width of the number column, so the wrapped
            // title stays in its own column.
            const std::string lead = i == 0 ? numberColumn : blanks(static_cast<int>(numberColumn.size()));
            const std::string padding = blanks(std::max(room - static_cast<int>(pieces[i].size()) + 9, 1));
            std::string text = lead + ansiToOemText(pieces[i]) + padding;
            // The page count stands on the last line of a wrapped title.
            if (i + 1 == pieces.size()) text += formatText("%2d", pages);
            lines.add(std::move(text));
        }
    }

    if (switches & kPrintBottomFile) {
        const codenum bottom = pio.findSectionByType(slot, SectionEntry::kEntryContentsBottom);
        if (!isNoSection(bottom)) {
            const int taken = addFrameFile(pio, bottom, lines, kBottomLines, true, false);
            // -1 has to be tested before the cast below, where it would turn into a huge count and
            // draw the wrong warning.
            if (taken < 0)
                warn("CKVT2000PView::buildLOC - openSection BOTTOM file FAILURE.");
            else if (static_cast<std::size_t>(taken) > kBottomWarning)
                warn(replacePlaceholder(operationText(170), "%1", std::to_string(taken)));
        }
    }
    lines.add("$END");

    // The lines as one text, cut to the page's columns.
    std::string text = lines.text(static_cast<std::size_t>(std::max(columns, 0)));

    // Stored as a new section, or as the earlier list's new version.
    TransactionState& changes = TransactionState::current();
    const auto openKind = [&] {
        // A transaction that is already open is left alone and takes in this change as well.
        if (changes.tracking && !changes.isOpen())
            changes.setBusyKind(TransactionKind::kListContents, TransactionState::kScopeSection);
    };
    int result = rc::OK;
    codenum stored = kNoSection;
    if (isNoSection(existing)) {
        SectionEntry entry;
        entry.kind = 0;
        entry.state = SectionEntry::kStateNormal;
        entry.flags = kContentsMark;
        entry.stamp.setNow();
        const std::string display = formatSectionNumberText(hdr.getSectionNumberText());
        // More than 11 characters keep substr(12, 2) within bounds; a text of exactly 12 gives an
        // empty piece and thus level 0. The mask keeps the number out of the bit that marks the
        // level as present.
        if (entry.parseNumber(display) == 1 && display.size() > 11)
            entry.level2 = static_cast<std::uint8_t>(
                SectionEntry::kLevelPresent | (std::atoi(display.substr(12, 2).c_str()) & 0x7F));
        setField(entry.headerDate, data.text(5).substr(0, 15));
        // Converted back to ANSI, the form in which the earlier list's title was read above; the
        // cut leaves at most 79 characters.
        setField(entry.title, oemToAnsiText(data.text(2)).substr(0, 79));
        openKind();
        result = pio.addSectionBuffer(slot, entry, nullptr, stored, text);
        if (result == rc::NO_ROOM)
            warn(operationText(213));
        else if (result != rc::OK)
            warn("CKVT2000PView::buildLOC - addSectionBuffer FAILURE.");
    } else if (pio.ZopenSection(existing, 2, false, 0, false, true) != rc::OK) {
        warn("CKVT2000PView::buildLOC - ZopenSection existing LOC FAILURE.");
        result = rc::OPEN_FAILED;
    } else if (*pio.getSectionBuffer(existing) == text) {
        inform(operationText(151));
        // The section was opened for the comparison alone, so it is released without a new version
        // and no transaction is opened.
        pio.resetSection(existing);
        result = kUnchanged;
    } else {
        openKind();
        // The text belongs to the store from here on, whatever it answers.
        result = pio.zcloseSection(existing, std::move(text), stored, true);
        if (result != rc::OK) {
            // After a failed close the section may still hold its buffer, which is then released;
            // without one there is nothing to reset.
            if (pio.getSectionBuffer(existing)) pio.resetSection(existing);
            warn(result == rc::NO_ROOM ? operationText(213) : "CKVT2000PView::buildLOC - zcloseSection FAILURE.");
        } else if (const SectionRef ref = SectionRef::resolve(pio, stored)) {
            ref.record->flags = static_cast<std::uint8_t>(ref.record->flags & ~0x03);
            ref.markChanged();
        }
    }

    if (result == rc::OK) {
        if (const SectionRef ref = SectionRef::resolve(pio, stored)) {
            // Shared by new and replaced lists. The mark is what the search for an earlier list
            // goes by, and it keeps this section out of the table of sections.
            ref.record->flags |= kContentsMark;
            const std::uint8_t frenchBit = L == 1 ? 0x01 : 0x00;
            if ((ref.record->format.flags & 0x81) != (0x80 | frenchBit))
                ref.record->format.flags = static_cast<std::uint8_t>((ref.record->format.flags & ~0x01) | 0x80 | frenchBit);
            // The record gets the layout the header rows were set with, so that text and
            // rectangles agree when the section is read again.
            ref.record->layout = layout;
            ref.markChanged();
        }
        // Ended before the automatic save, so a failed save changes the returned code but leaves
        // the stored list in the project.
        if (changes.tracking && changes.kind == TransactionKind::kListContents) TransactionKind::end(TransactionKind::kListContents);
        if (project.autoSave) {
            if (const int saved = pio.saveSection(stored, existing); saved != rc::OK) {
                warn(formatText("PRJFuncs: Error auto-saving the new List of Contents, rc=%d.", saved));
                result = saved;
            }
        }
    } else if (changes.tracking && changes.kind == TransactionKind::kListContents) {
        TransactionKind::end(TransactionKind::kListContents);
    }

    // The project's version links and the windows follow the new section.
    pio.rebuildVersionLinks(slot);
    if (refresh) refresh();
    return result;
}
