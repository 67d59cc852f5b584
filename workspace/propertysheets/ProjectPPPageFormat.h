#pragma once
// The Page Format page of the project property sheet: document width, the
// four print margins, the TOPLINE flag and the project's language box.

#include <array>
#include <optional>
#include <string>

class KVTPIO;
class ProjectSheetHost;

class ProjectPPPageFormat {
public:
    static constexpr int kTemplate = 145;
    static constexpr int kHelpContext = 154;

    void load(KVTPIO& pio, int slot, ProjectSheetHost& host);
    // A message when a text cannot be stored (the page stays open).
    std::optional<std::string> check() const;
    // 1 when the document width changed.
    int apply();

    // A decimal text in hundredths (a text that is not a number gives 0);
    // nothing when the value does not fit `limit` or is negative.
    static std::optional<long> hundredths(const std::string& text, long limit);
    // The line-length note for the answer n (negative: unknown).
    static std::string lineLengthNote(int n);

    std::string width;                  // 1040
    std::array<std::string, 4> margins; // 1047-1050
    bool topLine = false;               // 1036
    bool topLineAtLoad = false;
    bool english = false;               // 1044: checked when the French bit is clear
    bool englishAtLoad = false;
    std::string note;                   // 1041, ANSI

private:
    KVTPIO* pio_ = nullptr;
    int slot_ = 0;
};
