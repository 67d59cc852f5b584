/*
 * Writes a section's preview page to path plus ".htm", with the changes against another version
 * when markup is wanted and such a version can be opened. build opens the texts through KVTPIO,
 * passes them to SectionPreview and then rewrites the finished page with a wider font list. The
 * sections it opened stay open until the page is done and are then reset, whether or not the page
 * succeeded.
 */
#include "workspace/SectionHtmlPage.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "store/KVTPIO.h"
#include "store/ResultCodes.h"
#include "store/SectionRecord.h"
#include "store/SettingsBlock.h"
#include "text/SectionPreview.h"

namespace {

// Gives 1 only if the ten level columns are exactly 5, 10, 15 and so on up to 50; one deviating
// column gives 0.
int layoutOf(const SectionRecord& r) {
    for (int i = 0; i < 10; ++i)
        if (r.format.indents.levelColumns[static_cast<std::size_t>(i)] != 5 * (i + 1)) return 0;
    return 1;
}

// A master section has no language choice of its own here and follows the default view language.
// For others the French bit counts only together with kValid.
std::uint8_t frenchOf(const SectionRecord& r, const SettingsBlock& s) {
    if (r.kind == SectionEntry::kKindMaster) return s.DefaultViewLanguage == 1 ? 1 : 0;
    return (r.format.flags & SectionFormat::kValid) && (r.format.flags & SectionFormat::kFrench) ? 1 : 0;
}

// Opens a section and gives its text; the section stays open until reset.
bool openText(KVTPIO& pio, const SettingsBlock& s, codenum code, int numberForm, std::string& text, int& result) {
    result = pio.ZopenSection(code, s.DefaultViewLanguage == 1 ? 1 : 0, true, numberForm, false, false);
    if (result != rc::OK) return false;
    const std::string* buffer = pio.getSectionBuffer(code);
    text = buffer ? *buffer : std::string();
    return true;
}

}  // namespace

void SectionHtmlPage::addMonospaceFallback(std::string& page) {
    static const std::string from = "font-family: Courier New;";
    static const std::string to = "font-family: Courier New, monospace;";
    // The search resumes behind the inserted text. The result no longer contains the searched
    // string, so a second run changes nothing.
    for (auto at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
        page.replace(at, from.size(), to);
}

int SectionHtmlPage::build(KVTPIO& pio, const SettingsBlock& settings, codenum code, const std::string& path,
                           bool familyNode, bool showMarkup) {
    const SectionRecord* r = pio.getSectionRecord(code);
    if (!r) return rc::BAD_ARGUMENT;
    if (r->mark != 0) return rc::NO_STORED_TEXT;
    // Form 1 is the unexpanded number; the width setting chooses between 2 and 3 only when the
    // number is expanded.
    const int numberForm =
        !settings.HeaderSectionNumberFormatExpanded ? 1 : settings.HeaderSectionNumberWidthAdjust ? 3 : 2;
    std::string text;
    int result = 0;
    if (!openText(pio, settings, code, numberForm, text, result)) return result;
    SectionPreview::Source current{text, layoutOf(*r), frenchOf(*r, settings)};

    std::optional<SectionPreview::Source> earlier;
    codenum alternate = kNoSection;
    std::uint16_t previous = 0;
    if (showMarkup && pio.getPreviousVersion(code, !settings.ViewSaveOverSections, previous)) {
        // A family node is compared with the original version, other nodes with the directly
        // preceding one.
        const std::uint16_t shortCode = familyNode ? pio.getOriginalVersion(code) : previous;
        const codenum candidate = fullCode(shortCode, code);
        std::string altText;
        int altResult = 0;
        // A section is not compared with itself. If the other version can't be opened, the page is
        // built without a comparison and altResult is not reported.
        if (shortCode != kNoCode12 && candidate != code &&
            openText(pio, settings, candidate, numberForm, altText, altResult)) {
            // Set only after a successful open, so the reset at the end touches just what was
            // opened here.
            alternate = candidate;
            const SectionRecord* ar = pio.getSectionRecord(candidate);
            earlier = SectionPreview::Source{altText, ar ? layoutOf(*ar) : 0,
                                            static_cast<std::uint8_t>(ar ? frenchOf(*ar, settings) : 0)};
        }
    }

    SectionPreview preview(current, earlier);
    result = preview.build();
    if (result == rc::OK) result = preview.writePage(path);
    if (result == rc::OK) {
        std::ifstream in(path + ".htm", std::ios::binary);
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The page is closed before the same file is reopened for truncation, which an open reader
        // can block on Windows.
        in.close();
        addMonospaceFallback(page);
        std::ofstream out(path + ".htm", std::ios::binary | std::ios::trunc);
        out << page;
        if (!out) result = rc::WRITE_FAILED;
    }
    if (!isNoSection(alternate)) pio.resetSection(alternate);
    pio.resetSection(code);
    return result;
}
