/*
 * Builds the preview page from up to three section texts: the section itself, an earlier version
 * and, for translation work, that version's source in the other language. build opens each text in
 * the store, pairs it with a layout and a language flag, lets SectionPreview compose the page and
 * writes the result. Sections stay open meanwhile, so each successful open is noted and reset at
 * the end.
 */
#include "workspace/projectwindow/SectionHtmlPage.h"

#include <optional>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "store/SettingsBlock.h"
#include "text/exports/SectionPreview.h"

namespace {

// Gives 1 only when the ten indent columns are exactly 5, 10, 15 up to 50; one differing column
// gives 0.
int layoutOf(const SectionRecord& r) {
    for (int i = 0; i < 10; ++i)
        if (r.format.indents.levelColumns[static_cast<std::size_t>(i)] != 5 * (i + 1)) return 0;
    return 1;
}

// A master takes its language from the view setting. Other sections count as French only when
// their format is marked valid too, so a French flag in an invalid format is ignored.
std::uint8_t frenchOf(const SectionRecord& r, const SettingsBlock& s) {
    if (r.kind == SectionEntry::kKindMaster) return s.DefaultViewLanguage == 1 ? 1 : 0;
    return (r.format.flags & SectionFormat::kValid) && (r.format.flags & SectionFormat::kFrench) ? 1 : 0;
}

// Opens a section and gives its text; the section stays open until reset.
bool openText(KVTPIO& pio, int language, codenum code, int numberForm, std::string& text, int& result) {
    result = pio.ZopenSection(code, language, true, numberForm, false, false);
    if (result != rc::OK) return false;
    // A missing buffer still counts as success with empty text, because the section is open by now
    // and the caller has to reset it.
    const std::string* buffer = pio.getSectionBuffer(code);
    text = buffer ? *buffer : std::string();
    return true;
}

}  // namespace

// The search goes on behind each replacement. The new text does not contain the old one, since a
// comma follows the font name, so a second pass changes nothing.
void SectionHtmlPage::addMonospaceFallback(std::string& page) {
    static const std::string from = "font-family: Courier New;";
    static const std::string to = "font-family: Courier New, monospace;";
    for (auto at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
        page.replace(at, from.size(), to);
}

int SectionHtmlPage::build(KVTPIO& pio, const SettingsBlock& settings, codenum code, const std::string& path,
                           bool familyNode, bool showMarkup) {
    const SectionRecord* r = pio.getSectionRecord(code);
    if (!r) return rc::BAD_ARGUMENT;
    if (r->mark != 0) return rc::NO_STORED_TEXT;
    // The width setting matters only for expanded numbers: not expanded gives 1 either way,
    // expanded gives 2, or 3 with width adjustment.
    const int numberForm =
        !settings.HeaderSectionNumberFormatExpanded ? 1 : settings.HeaderSectionNumberWidthAdjust ? 3 : 2;
    const int viewLanguage = settings.DefaultViewLanguage == 1 ? 1 : 0;
    std::string text;
    int result = 0;
    // Leaving directly is right only here, while nothing is open; later steps must run on to the
    // reset loop.
    if (!openText(pio, viewLanguage, code, numberForm, text, result)) return result;
    SectionPreview::Source current{text, layoutOf(*r), frenchOf(*r, settings)};
    // Everything opened here is released on every way out.
    std::vector<codenum> opened{code};

    std::optional<SectionPreview::Source> earlier;
    std::optional<SectionPreview::Source> third;
    codenum alternate = kNoSection;
    std::uint16_t previous = 0;
    if (showMarkup && pio.getPreviousVersion(code, !settings.ViewSaveOverSections, previous)) {
        const std::uint16_t shortCode = familyNode ? pio.getOriginalVersion(code) : previous;
        const codenum candidate = fullCode(shortCode, code);
        std::string altText;
        int altResult = 0;
        // No comparison is made with a missing version or with the section itself. A failed open
        // is no error for the page: altResult is dropped and the section is shown alone.
        if (shortCode != kNoCode12 && candidate != code &&
            openText(pio, viewLanguage, candidate, numberForm, altText, altResult)) {
            alternate = candidate;
            opened.push_back(candidate);
            const SectionRecord* ar = pio.getSectionRecord(candidate);
            earlier = SectionPreview::Source{altText, ar ? layoutOf(*ar) : 0,
                                            static_cast<std::uint8_t>(ar ? frenchOf(*ar, settings) : 0)};
        }
    }

    // Translation work: the other-language text the compared copy was
    // filtered from.
    if (settings.ViewSectionsForTranslation && familyNode && earlier && !earlier->text.empty()) {
        const SectionRecord* ar = pio.getSectionRecord(alternate);
        std::uint16_t source = 0;
        // A third text is sought only when the compared copy is no master, is in its first-version
        // state and has a predecessor to serve as its source.
        if (ar && ar->kind != SectionEntry::kKindMaster && ar->state == SectionEntry::kStateFirstVersion &&
            pio.getPreviousVersion(alternate, !settings.ViewSaveOverSections, source)) {
            const codenum sourceCode = fullCode(source, code);
            const bool alternateFrench = (ar->format.flags & SectionFormat::kValid) &&
                                         (ar->format.flags & SectionFormat::kFrench);
            // The source is opened in the language the copy does not have: a French copy asks for
            // 0, any other for 1.
            const std::uint8_t otherLanguage = alternateFrench ? 0 : 1;
            std::string thirdText;
            int thirdResult = 0;
            const SectionRecord* sr = pio.getSectionRecord(sourceCode);
            if (sr && sourceCode != code && sourceCode != alternate &&
                openText(pio, otherLanguage, sourceCode, numberForm, thirdText, thirdResult)) {
                // Noted before the text is tested, so that a source with empty text is reset as
                // well.
                opened.push_back(sourceCode);
                if (!thirdText.empty()) third = SectionPreview::Source{thirdText, layoutOf(*sr), otherLanguage};
            }
        }
    }

    SectionPreview preview(current, earlier, third);
    result = preview.build();
    if (result == rc::OK) {
        // The fixed font gets its fallback before the page is written.
        std::vector<std::string> lines = preview.page()->toStringList();
        for (std::string& line : lines) addMonospaceFallback(line);
        result = writeLinesToFile(path + ".htm", lines);
    }
    // Runs after a failed build or write too, and releases in reverse order of opening, the
    // section itself last.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) pio.resetSection(*it);
    return result;
}
