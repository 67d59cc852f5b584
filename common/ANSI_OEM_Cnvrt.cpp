/*
 * Converts text between OEM and ANSI code pages, one byte for one byte, through two 256-entry
 * tables. The tables are filled from a list of pairs, and a code that is not listed as OEM stands
 * for itself. A parallel pair of default tables remembers which entries came from that fallback,
 * so that a listed pair can displace them. Zero means "no entry", and the text functions then
 * leave the byte as it is.
 */
#include "common/ANSI_OEM_Cnvrt.h"

#include <cstdio>

namespace {

// Each pair is OEM first, then ANSI. A code paired with itself, such as 0x5C, counts as listed and
// not as a default, so a pair visited later cannot displace it.
constexpr ANSI_OEM_Cnvrt::Pair kPairs[] = {
    {0x5C, 0x5C}, {0x7B, 0x7B}, {0x7D, 0x7D}, {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9},
    {0x83, 0xE2}, {0x84, 0xE4}, {0x85, 0xE0}, {0x86, 0xE5}, {0x87, 0xE7}, {0x88, 0xEA},
    {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8D, 0xEC}, {0x8E, 0xC4},
    {0x8F, 0xC5}, {0x90, 0xC9}, {0x91, 0xE6}, {0x92, 0xC6}, {0x93, 0xF4}, {0x94, 0xF6},
    {0x95, 0xF2}, {0x96, 0xFB}, {0x97, 0xF9}, {0x98, 0xFF}, {0x99, 0xD6}, {0x9A, 0xDC},
    {0xA0, 0xE1}, {0xA1, 0xED}, {0xA2, 0xF3}, {0xA3, 0xFA}, {0xAB, 0xBD}, {0xAC, 0xBC},
    {0xAE, 0xAB}, {0xAF, 0xBB}, {0xB0, 0x7E},  // the legacy hard space becomes a tilde
    {0xE0, 0xB0}, {0xE6, 0xB5}, {0xED, 0xD8}, {0xF1, 0xB1}, {0xF8, 0xB0}, {0xFC, 0xB3},
    {0xFD, 0xB2},
    // The structured form's own pair for the French ligature: without it a
    // Windows oe (0x9C) arrived unchanged and read as the pound sign.
    {0xA9, 0x9C},
};

std::string refusal(unsigned oem, unsigned ansi, unsigned current) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Attempted to convert OEM %x/%d(%c) to %x/%d(%c); currently assigned to %x/%d(%c)!",
                  oem, oem, static_cast<char>(oem), ansi, ansi, static_cast<char>(ansi), current,
                  current, static_cast<char>(current));
    return buf;
}

}  // namespace

std::span<const ANSI_OEM_Cnvrt::Pair> ANSI_OEM_Cnvrt::builtInPairs() { return kPairs; }

// The messages are dropped here; the built-in list names no OEM code twice, so it produces none.
ANSI_OEM_Cnvrt::ANSI_OEM_Cnvrt() { buildTables(); }

std::vector<std::string> ANSI_OEM_Cnvrt::buildTables() { return buildTables(kPairs); }

// Codes are visited from the top down, so of two OEM codes listed for one
// ANSI code the higher one wins the way back.
std::vector<std::string> ANSI_OEM_Cnvrt::buildTables(std::span<const Pair> pairs) {
    ansiToOem.fill(0);
    ansiToOemDefault.fill(0);
    oemToAnsiDefault.fill(0);
    oemToAnsi.fill(0);
    std::vector<std::string> messages;

    auto enter = [&](std::uint8_t b, std::uint8_t d, bool identity) {
        if (oemToAnsi[b] == 0) {
            oemToAnsi[b] = d;
            oemToAnsiDefault[b] = identity ? 1 : 0;
        } else if (!identity && oemToAnsiDefault[b]) {
            oemToAnsi[b] = d;
            oemToAnsiDefault[b] = 0;
        } else if (!identity) {
            // A second pair for an OEM code is refused: the first one in the list stays and the
            // caller gets the message.
            messages.push_back(refusal(b, d, oemToAnsi[b]));
        }
        if (d == 0) return;
        if (ansiToOem[d] == 0) {
            ansiToOem[d] = b;
            ansiToOemDefault[d] = identity ? 1 : 0;
        } else if (!identity && ansiToOemDefault[d]) {
            // ANSI 0xE9 shows why this is needed: code 0xE9 is visited first and enters itself as
            // a default, then the listed pair for OEM 0x82 takes its place.
            ansiToOem[d] = b;
            ansiToOemDefault[d] = 0;
        }
    };

    // Codes below 32 are not visited, so control characters such as CR and LF get no OEM entry.
    for (int code = 255; code >= 32; --code) {
        const auto b = static_cast<std::uint8_t>(code);
        bool listed = false;
        for (const Pair& p : pairs) {
            if (p.oem != b) continue;
            listed = true;
            enter(b, p.ansi, false);
        }
        if (!listed) enter(b, b, true);
    }
    return messages;
}

std::string ANSI_OEM_Cnvrt::toOemText(std::string_view ansi) const {
    std::string out(ansi);
    for (char& c : out) {
        const std::uint8_t o = toOem(static_cast<std::uint8_t>(c));
        // In the built-in tables ANSI 0x80 has no OEM code, because 0x80 is listed as OEM for 0xC7
        // and no pair leads back to it; such a byte stays unchanged.
        if (o != 0) c = static_cast<char>(o);
    }
    return out;
}

std::string ANSI_OEM_Cnvrt::toAnsiText(std::string_view oem) const {
    std::string out(oem);
    for (char& c : out) {
        const std::uint8_t a = toAnsi(static_cast<std::uint8_t>(c));
        if (a != 0) c = static_cast<char>(a);
    }
    return out;
}

const ANSI_OEM_Cnvrt& ANSI_OEM_Cnvrt::shared() {
    // Built once, on the first call, and const, so callers cannot rebuild the tables they share.
    static const ANSI_OEM_Cnvrt tables;
    return tables;
}
