#pragma once
// The Font page of the project property sheet: the project's default face
// and size in points.

#include <cstdint>
#include <string>
#include <string_view>

class KVTPIO;

class ProjectPPFont {
public:
    static constexpr int kTemplate = 142;
    static constexpr int kHelpContext = 167;
    // The font dialog is always preset to this.
    static constexpr const char* kPresetFace = "Courier New";
    static constexpr int kPresetPoints = 11;

    void load(KVTPIO& pio, int slot);
    // The font dialog's choice: face in UTF-8 (cut to the field on a
    // character boundary of the stored code page) and size in points.
    void choose(std::string_view faceUtf8, int points);
    // 1 when face or size changed.
    int apply();

    // The face as it fits the 30-character field, in Windows-1252.
    static std::string faceForField(std::string_view faceUtf8);
    std::string sizeText() const;  // "%3d"

    std::string face;  // ANSI
    int size = 0;

private:
    KVTPIO* pio_ = nullptr;
    int slot_ = 0;
};
