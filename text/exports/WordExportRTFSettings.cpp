/*
 * Builds the RTF control words for the second header tab, the fonts and the sizes; setChosenFont
 * has to run before chooseFonts, which reads the name and size it stored.
 */
#include "text/exports/WordExportRTFSettings.h"

void WordExportRTFSettings::setNumberTabStop(int width) {
    if (width < 0) width = 0;
    // A width of 10 gives 144 * 10 + 3744 = 5184 twips and 28 gives 7776; wider items share the
    // stop at 7920.
    const int twips = width <= 28 ? 144 * width + 3744 : 7920;
    headerTab2 = "\\tx" + std::to_string(twips);
}

void WordExportRTFSettings::setChosenFont(const std::string& name, int points) {
    chosenFontName.clear();
    for (char c : name)
        if (c != '{' && c != '}' && c != '\\' && c != ';') chosenFontName += c;
    chosenFontSize = static_cast<std::uint8_t>((points >= 1 && points <= 255) ? points : defaultSize);
}

void WordExportRTFSettings::chooseFonts() {
    if (hasChosenFont()) {
        headerFont = bodyFont = font2Selector;
        // \fs counts half-points, so 11 points become \fs22.
        const std::string size = "\\fs" + std::to_string(2 * chosenFontSize);
        headerSize = partSize = articleSize = normalSize = levelSize = unnumberedSize = size;
    } else {
        headerFont = bodyFont = font1Selector;
        headerSize = partSize = articleSize = "\\fs24";
        normalSize = levelSize = unnumberedSize = "\\fs20";
    }
}
