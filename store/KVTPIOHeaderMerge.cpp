// The store's uses of the section page-header reader: a new version's
// number, date and title read from its text, and the project's page header
// laid into a section's open text.

#include <cstdio>
#include <string>

#include "common/HdrData.h"
#include "common/OemToAnsiText.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

constexpr std::size_t kProjectLineChars = 180;

// A reader set up for the layout: its items, its type class.
void prepare(HDRUtils& reader, const HeaderLayout& layout, int language) {
    reader.language = language;
    reader.layoutType = layout.layoutType > 1 ? 2 : 1;
    reader.resetHeaderInfo();
    reader.setLayoutItems(&layout);
}

// The reader's format argument for a section of this kind: kinds other
// than legacy (0) and structured (1) texts are detected from the text.
int formatOfKind(std::int32_t kind) {
    if (kind == 0) return HDRUtils::FormatLegacy;
    if (kind == 1) return HDRUtils::FormatStructured;
    return HDRUtils::FormatUnknown;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A header's number in the spaced form the record parser reads.
std::string spacedNumber(const std::string& n) {
    auto pairs = [&n] { return n.substr(0, 2) + ' ' + n.substr(2, 2) + ' ' + n.substr(4, 2); };
    switch (n.size()) {
    case 6: return pairs();
    case 8: return n[2] != ' ' ? pairs() + '.' + n.substr(6, 2) : n;
    case 9: return pairs() + '.' + n.substr(7, 2);
    case 10: return pairs() + '.' + n.substr(6, 2) + '.' + n.substr(8, 2);
    default: return n;
    }
}

template <std::size_t N>
void putText(std::array<char, N>& field, const std::string& text) {
    field.fill('\0');
    const std::size_t n = std::min(text.size(), N - 1);
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}

void fillEntry(const HDRUtils& reader, SectionEntry& entry) {
    const HdrData& data = reader.hdrData();
    const std::string spaced = spacedNumber(reader.getSectionNumberText());
    // The second level is read only when both of its digits are there.
    if (entry.parseNumber(spaced) && spaced.size() >= 14 && isDigit(spaced[12]) && isDigit(spaced[13]))
        entry.level2 = static_cast<std::uint8_t>(SectionEntry::kLevelPresent | ((spaced[12] - '0') * 10 + (spaced[13] - '0')));
    putText(entry.headerDate, data.text(HeaderLayout::ItemDt));
    putText(entry.title, oemToAnsiText(data.text(HeaderLayout::ItemS)));
}

// Two project lines as one: P, the line break, P2; nothing when too long.
bool joinProjectLines(const std::string& p, const std::string& p2, std::string& line) {
    if (p2.empty()) {
        line = p;
    } else if (p.empty()) {
        line = p2;
    } else {
        if (p.size() + p2.size() + 1 > kProjectLineChars) return false;
        line = p + HdrData::kLineBreak + p2;
    }
    return true;
}

void mergeProjectLines(HdrData& loaded, const HdrData& project, std::uint8_t sectionType, std::uint8_t chosenType) {
    const bool hasP = project.presence & HdrData::kHasProjectLine;
    const bool hasP2 = project.presence & HdrData::kHasProjectLine2;
    const std::string& projectP = project.text(HeaderLayout::ItemP);
    const std::string& projectP2 = project.text(HeaderLayout::ItemP2);
    const bool sectionTwoLines = sectionType > 1;
    const bool sameGroup = sectionTwoLines == (chosenType >= 2);
    std::string line;
    if (sameGroup) {
        if (hasP) {
            if (loaded.text(HeaderLayout::ItemP) != projectP) loaded.assign(HeaderLayout::ItemP, projectP);
        } else if (hasP2 && loaded.text(HeaderLayout::ItemP2) != projectP2) {
            loaded.assign(HeaderLayout::ItemP2, projectP2);
        }
    } else if (sectionTwoLines) {
        // The section's own two lines become the one line of the project's
        // layout. The second line now lives in the first: left as well, the
        // writer would lay it out twice.
        if (joinProjectLines(loaded.text(HeaderLayout::ItemP), loaded.text(HeaderLayout::ItemP2), line) && hasP &&
            line != projectP) {
            loaded.assign(HeaderLayout::ItemP, line);
            loaded.assign(HeaderLayout::ItemP2, {});
        }
    } else if (joinProjectLines(projectP, projectP2, line) && line != loaded.text(HeaderLayout::ItemP)) {
        loaded.assign(HeaderLayout::ItemP, line);
    }
}

}  // namespace

bool KVTPIO::readSectionInfoFromFile(bool french, const std::string& path, const HeaderLayout& layout,
                                     SectionEntry* entry) {
    HDRUtils reader;
    prepare(reader, layout, french ? 1 : 0);
    reader.readSectionHeader(path);
    if (!reader.loaded()) return false;
    if (entry) fillEntry(reader, *entry);
    return true;
}

bool KVTPIO::readSectionInfoFromBuffer(bool french, std::string_view text, const HeaderLayout& layout,
                                       SectionEntry& entry) {
    HDRUtils reader;
    prepare(reader, layout, french ? 1 : 0);
    reader.loadSectionHeader({}, text, formatOfKind(entry.kind), false);
    if (!reader.loaded()) return false;
    fillEntry(reader, entry);
    return true;
}

bool KVTPIO::mergeProjectHeaderIntoSection(codenum code, const HdrData* projectData, int format, int /*state*/,
                                           HeaderLayout* layoutUsed, bool useProjectLayout) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    // Only a text held in memory can be rewritten (not an editor data file).
    if (!ref || !ref.isOpen() || ref.state->openLength[ref.index] <= 0) return false;
    std::string& text = *ref.state->openBuffer[ref.index];
    ProjectHeader& project = *ref.slot->header;
    const SectionRecord& record = *ref.record;

    HDRUtils reader;
    prepare(reader, record.layout, 2);
    if (format == 8) format = record.kind;
    reader.loadSectionHeader({}, text, formatOfKind(format), true);

    HdrData& loaded = reader.hdrData();
    if (projectData && (projectData->presence & (HdrData::kHasProjectLine | HdrData::kHasProjectLine2)))
        mergeProjectLines(loaded, *projectData, record.layout.layoutType, project.chosenLayoutType);
    if (projectData && (projectData->presence & HdrData::kHasDateText) &&
        projectData->text(HeaderLayout::ItemDt) != loaded.text(HeaderLayout::ItemDt))
        loaded.setDateText(projectData->text(HeaderLayout::ItemDt));

    HeaderLayout layout;
    if (!useProjectLayout) {
        layout = record.layout;
    } else if (project.customLayout) {
        if (project.layout.convertToType(project.chosenLayoutType)) ref.slot->headerChanged = 1;
        layout = project.layout;
    } else {
        layout.reset();
        layout.setLayoutType(project.chosenLayoutType < 2 ? 1 : 2);
    }

    std::string rebuilt;
    const int result = reader.storeKVT1Header(&rebuilt, text, layout);
    if (result != 0) {
        const std::string where =
            "KVTPIO::mergeProjectHeaderIntoSection::storeKVT1Header::" + reader.getSectionNumberText();
        const std::string message =
            MessageTexts::current().format(160, "Error %1: %2", {std::to_string(result), where});
        MessageSink::current().show(message, programTitle(), MessageIcon::Warning);
        return false;
    }
    ref.state->openLength[ref.index] = static_cast<std::int32_t>(rebuilt.size());
    text = std::move(rebuilt);
    if (layoutUsed) *layoutUsed = layout;
    return true;
}
