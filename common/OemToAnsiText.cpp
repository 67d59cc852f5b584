/*
 * Converts a copy byte by byte, so the length never changes, using one table object built on the
 * first call.
 */
#include "common/OemToAnsiText.h"

#include "common/ANSI_OEM_Cnvrt.h"

std::string oemToAnsiText(std::string_view text) {
    static const ANSI_OEM_Cnvrt tables;
    std::string out(text);
    for (char& c : out) {
        const std::uint8_t ansi = tables.toAnsi(static_cast<std::uint8_t>(c));
        if (ansi != 0) c = static_cast<char>(ansi);
    }
    return out;
}
