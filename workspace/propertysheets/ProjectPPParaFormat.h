#pragma once
// The Paragraph Format page of the project property sheet: the paragraph
// indentation table (levels 1 to 9 shown) and the justification switch.

#include <array>
#include <string>

#include "store/ParaIndents.h"

class KVTPIO;

class ProjectPPParaFormat {
public:
    static constexpr int kTemplate = 146;
    static constexpr int kHelpContext = 156;
    static constexpr int kShownLevels = 9;

    enum class Format { Other, KVT, CSC };

    void load(KVTPIO& pio, int slot);
    // Enables the two format buttons by the stored table (OnInitDialog) or
    // by the shown texts (onSetActive).
    void onInitDialog();
    void onSetActive();
    void onKVTFormat();  // button 1247
    void onCSCFormat();  // button 1248
    void apply();

    ParaIndents readTable() const;
    void showTable(const ParaIndents& table);
    static Format recognise(const ParaIndents& table);
    static ParaIndents cscFormat();

    bool justified = false;  // 1016
    std::string noteIndent;  // 1092
    std::string titleIndent; // 1091
    std::array<std::string, kShownLevels> columns;  // 1062, 1060, 1063-1069
    std::array<std::string, kShownLevels> first;    // 1057, 1070-1077
    std::array<std::string, kShownLevels> second;   // 1058, 1079-1084, 1088, 1090
    std::string labels;      // 1061, ANSI
    bool kvtEnabled = true;  // 1247
    bool cscEnabled = true;  // 1248

    // Control ids of the shown values, in the order above.
    static const std::array<int, kShownLevels> kColumnIds;
    static const std::array<int, kShownLevels> kFirstIds;
    static const std::array<int, kShownLevels> kSecondIds;

private:
    void enableFor(const ParaIndents& table);

    KVTPIO* pio_ = nullptr;
    int slot_ = 0;
};
