#pragma once
// Test support: project files (".spp") written byte by byte from the record
// layout, without the store's own record code, so that tests can check the
// reader against an independent writer and build damaged files on purpose.
//
// Every record is a std::string of raw bytes. ProjectImage lays a whole
// project out the way the program appends it: header at 0, event block at
// 672, division 1 at 1648, then the data records of division 1's sections,
// then division 2's block and its data records, and so on; the chain links
// are filled in. Offsets of every piece are kept so that tests can patch
// single bytes afterwards.

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

using Bytes = std::string;

inline constexpr std::uint32_t kHeaderSize = 672;
inline constexpr std::uint32_t kEventSize = 976;
inline constexpr std::uint32_t kDivisionSize = 33152;
inline constexpr std::uint32_t kRecordSize = 512;
inline constexpr std::uint32_t kDataHeadSize = 160;
inline constexpr std::uint32_t kEventOffset = 672;
inline constexpr std::uint32_t kFirstDivisionOffset = 1648;

// ---- little-endian pokes ------------------------------------------------

inline void put8(Bytes& b, std::size_t at, std::uint8_t v) { b[at] = static_cast<char>(v); }
inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void putText(Bytes& b, std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = text[i];
}
inline std::uint8_t get8(const Bytes& b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }
inline std::uint16_t get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(get8(b, at) | get8(b, at + 1) << 8);
}
inline std::uint32_t get32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(get8(b, at)) | static_cast<std::uint32_t>(get8(b, at + 1)) << 8 |
           static_cast<std::uint32_t>(get8(b, at + 2)) << 16 | static_cast<std::uint32_t>(get8(b, at + 3)) << 24;
}

inline void putHead(Bytes& b, std::size_t at, std::string_view magic, std::uint8_t version, std::uint16_t length) {
    putText(b, at, magic.substr(0, 3));
    put8(b, at + 3, 0x11);
    put8(b, at + 4, version);
    put8(b, at + 5, 0x01);
    put16(b, at + 6, length);
}

// ---- small records --------------------------------------------------------

// The factory page-header layout (a reset layout: type 0 with the items of
// type 1, nothing packed).
inline Bytes defaultHeaderLayoutBytes() {
    Bytes b(160, '\0');
    put8(b, 0, 0x06);  // rules above and below
    put8(b, 1, 0);     // type unset
    put8(b, 4, 3);     // rows
    put8(b, 5, 72);    // columns
    put8(b, 6, 5);     // items
    put8(b, 7, 1);
    struct Item { std::uint8_t gap, first, firstRow, last, lastRow; };
    const Item items[5] = {{0, 1, 1, 25, 3}, {1, 27, 1, 55, 3}, {1, 57, 1, 72, 1}, {1, 57, 2, 72, 2}, {1, 57, 3, 72, 3}};
    for (int k = 0; k < 5; ++k) {
        const std::size_t at = 8 + 16 * static_cast<std::size_t>(k);
        put8(b, at, static_cast<std::uint8_t>(17 + k));
        put8(b, at + 2, items[k].gap);
        put8(b, at + 3, 1);  // left
        put8(b, at + 4, items[k].first);
        put8(b, at + 5, items[k].firstRow);
        put8(b, at + 6, items[k].last);
        put8(b, at + 7, items[k].lastRow);
    }
    return b;
}

// A 64-byte section format. flags 0x80 = valid.
struct Format {
    std::uint16_t width = 660;
    std::string font = "Courier New";
    std::uint8_t aux = 0;
    std::uint8_t size = 11;
    std::uint8_t flags = 0x80;
    std::uint8_t noteIndent = 0;
    std::uint8_t base = 3;
    std::uint8_t levelColumn[13] = {22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72, 77, 82};
    std::uint8_t levelValues[13] = {0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

inline Bytes formatBytes(const Format& f = Format{}) {
    Bytes b(64, '\0');
    put16(b, 0, f.width);
    putText(b, 2, std::string_view(f.font).substr(0, 31));
    put8(b, 33, f.aux);
    put8(b, 34, f.size);
    put8(b, 35, f.flags);
    put8(b, 36, f.noteIndent);
    put8(b, 37, f.base);
    for (int i = 0; i < 13; ++i) {
        put8(b, 38 + static_cast<std::size_t>(i), f.levelColumn[i]);
        put8(b, 51 + static_cast<std::size_t>(i), f.levelValues[i]);
    }
    return b;
}

// "YYYY/MM/DD\0HH:MM:SS\0"
inline Bytes stampBytes(std::string_view date, std::string_view time) {
    Bytes b(20, '\0');
    putText(b, 0, date.substr(0, 10));
    putText(b, 11, time.substr(0, 8));
    return b;
}

// ---- rulers ---------------------------------------------------------------

// The 96-byte ruler built from a format, by the layout's rules (an invalid
// format gives the factory ruler marked undefined).
inline Bytes rulerBytes(const Format& f = Format{}, bool fontPart = true) {
    Bytes b(96, '\0');
    const bool valid = (f.flags & 0x80) != 0;
    const Format factory;
    const Format& g = valid ? f : factory;
    put8(b, 0, 0x00);
    put8(b, 1, 0x03);
    const bool blanks = valid && (g.aux & 0x40);
    put8(b, 2, blanks ? ' ' : '!');
    put8(b, 3, blanks ? ' ' : '!');
    put8(b, 4, '6');
    put8(b, 5, valid && (g.flags & 0x02) ? '!' : ' ');
    const unsigned w = g.width & 0x7FFF;
    unsigned cols = w * 72 / 660;
    if (w * 72 % 660 >= 330) ++cols;
    const std::uint8_t margin = static_cast<std::uint8_t>(32 + cols);
    for (int i = 0; i < 13; ++i) {
        unsigned c = 32u + g.levelColumn[i];
        if (c > margin) c = margin;
        put8(b, 6 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(c));
    }
    put8(b, 19, get8(b, 18));
    put8(b, 20, get8(b, 18));
    put8(b, 21, margin);
    put8(b, 22, '!');
    put8(b, 23, valid ? '!' : 'U');
    putText(b, 24, " ! !");
    put8(b, 28, static_cast<std::uint8_t>(32 + g.noteIndent));
    put8(b, 29, static_cast<std::uint8_t>(32 + g.base));
    for (int i = 0; i < 13; ++i) {
        put8(b, 30 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(32 + (g.levelValues[i] & 0x0F)));
        put8(b, 46 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(32 + (g.levelValues[i] >> 4)));
    }
    putText(b, 43, "  ");
    put8(b, 45, valid && (g.flags & 0x01) ? '!' : ' ');
    putText(b, 59, "  ");
    put8(b, 61, static_cast<std::uint8_t>(32 + g.size));
    if (valid) putText(b, 62, std::string_view(g.font).substr(0, 31));
    if (!fontPart) {
        for (std::size_t i = 46; i < 96; ++i) b[i] = '\0';
    }
    return b;
}

// The text line of a ruler: bytes 0-45 (no font part) or bytes 0 up to and
// including the font name's NUL, then CR LF. Empty for an undefined ruler.
inline Bytes rulerLine(const Bytes& ruler) {
    if (get8(ruler, 23) == 'U') return {};
    std::size_t end = 46;
    if (get8(ruler, 46) != 0) {
        end = 62;
        while (end < 95 && ruler[end] != '\0') ++end;
        ++end;  // the terminator
    }
    return ruler.substr(0, end) + "\r\n";
}

// ---- fixed records ----------------------------------------------------------

struct Header {
    std::uint8_t version = 2;
    std::int32_t type = 3;
    std::uint8_t language = 0;
    std::string name = "NewProject";
    std::uint8_t readOnly = 0;
    std::uint8_t chosenLayoutType = 0;
    std::uint8_t customLayout = 0;
    Format defaultFormat;  // flags 0x80
};

inline Bytes headerBytes(const Header& h = Header{}) {
    Bytes b(kHeaderSize, '\0');
    putHead(b, 0, "ZEB", h.version, kHeaderSize);
    put32(b, 8, static_cast<std::uint32_t>(h.type));
    put8(b, 12, h.language);
    putText(b, 13, std::string_view(h.name).substr(0, 80));
    put8(b, 96, h.readOnly);
    put8(b, 97, h.chosenLayoutType);
    put8(b, 98, h.customLayout);
    putText(b, 100, defaultHeaderLayoutBytes());
    for (int i = 0; i < 4; ++i) put16(b, 472 + 2 * static_cast<std::size_t>(i), 25);
    put8(b, 480, 7);
    putText(b, 516, formatBytes(h.defaultFormat));
    put16(b, 582, 10);
    put32(b, 584, 2);
    put8(b, 668, 0x11);
    putText(b, 669, "MET");
    return b;
}

inline Bytes eventBlockBytes(std::int32_t link = 0) {
    Bytes b(kEventSize, '\0');
    putHead(b, 0, "EVT", 0, kEventSize);
    put32(b, 8, static_cast<std::uint32_t>(link));
    return b;
}

// What one section record holds; the rest of its 512 bytes stays zero.
struct Section {
    std::int32_t entryType = 0;
    std::int32_t kind = 0;
    std::int32_t state = 4;
    Bytes stamp = stampBytes("2006/05/04", "10:20:30");
    std::uint8_t flags = 0;
    std::uint8_t level1 = 0, level2 = 0;
    std::uint8_t fileFlags = 0;    // byte 47
    std::uint8_t languageMask = 0, languageValue = 0;
    std::string number = "09900";  // five or six digits
    std::string title = "Section";
    Format format;                 // valid by default
    bool zeroFormat = false;       // as in a fresh division block
    std::uint16_t previous = 0;    // 0x8000 | 12-bit code; 0 none
    Bytes retired;                 // empty: not retired, else 20 bytes
    // Stored data; no record when hasData is false.
    bool hasData = true;
    std::string leading;           // path of a linked project or outside file
    Bytes text;                    // without the ruler line
    Bytes ruler;                   // 96 bytes; empty: built from the format
};

// The entry of a linked project, its path (".\\B.spp") as its leading text.
inline Section linkSection(std::string target) {
    Section entry;
    entry.entryType = 4;
    entry.kind = 7;
    entry.fileFlags = 0x01;
    entry.leading = std::move(target);
    return entry;
}

// A 512-byte record; dataOffset is relative to the division block.
inline Bytes sectionRecordBytes(const Section& s, std::uint32_t dataOffset) {
    Bytes b(kRecordSize, '\0');
    put32(b, 0, static_cast<std::uint32_t>(s.entryType));
    put32(b, 4, static_cast<std::uint32_t>(s.kind));
    put32(b, 8, static_cast<std::uint32_t>(s.state));
    putText(b, 12, s.stamp);
    put8(b, 32, s.flags);
    put8(b, 34, s.level1);
    put8(b, 35, s.level2);
    put8(b, 47, s.fileFlags);
    put8(b, 48, s.languageMask);
    put8(b, 49, s.languageValue);
    putText(b, 57, std::string_view(s.number).substr(0, 6));
    putText(b, 80, std::string_view(s.title).substr(0, 79));
    if (!s.zeroFormat) putText(b, 224, formatBytes(s.format));
    putText(b, 288, defaultHeaderLayoutBytes());
    put16(b, 448, s.previous);
    if (!s.retired.empty()) putText(b, 456, s.retired.substr(0, 20));
    put32(b, 476, dataOffset);
    return b;
}

// A fresh division block: zero but the head and the 64 default layouts.
inline Bytes divisionBlockBytes(std::uint16_t count = 0, std::int32_t link = 0) {
    Bytes b(kDivisionSize, '\0');
    putHead(b, 0, "PXZ", 0, static_cast<std::uint16_t>(kDivisionSize));
    put32(b, 8, static_cast<std::uint32_t>(link));
    put16(b, 22, count);
    const Bytes layout = defaultHeaderLayoutBytes();
    for (std::size_t n = 0; n < 64; ++n) putText(b, 384 + kRecordSize * n + 288, layout);
    return b;
}

// Head, leading string, text and 0xFF padding to a multiple of 16.
inline Bytes dataRecordBytes(std::string_view leading, std::string_view text, const Bytes& ruler) {
    Bytes b(kDataHeadSize, '\0');
    putHead(b, 0, "KVT", 0, kDataHeadSize);
    put16(b, 8, static_cast<std::uint16_t>(leading.size()));
    put32(b, 12, static_cast<std::uint32_t>(text.size()));
    putText(b, 64, ruler.substr(0, 96));
    b.append(leading);
    b.append(text);
    const std::size_t stored = leading.size() + text.size();
    b.append((16 - stored % 16) % 16, '\xFF');
    return b;
}

// ---- whole projects ---------------------------------------------------------

class ProjectImage {
public:
    Header header;
    // divisions[d][s]: section s+1 of division d+1.
    std::vector<std::vector<Section>> divisions;

    // Adds a division and returns its number (1-based).
    int addDivision() {
        divisions.emplace_back();
        return static_cast<int>(divisions.size());
    }
    // Adds a section to the last division (a first one is made when none).
    Section& addSection(Section s = Section{}) {
        if (divisions.empty()) addDivision();
        divisions.back().push_back(std::move(s));
        return divisions.back().back();
    }

    // Lays the project out; offsets are available afterwards.
    Bytes build() {
        divisionOffsets_.clear();
        dataOffsets_.clear();
        Bytes out = headerBytes(header);
        if (divisions.empty()) return out;
        out += eventBlockBytes();
        for (std::size_t d = 0; d < divisions.size(); ++d) {
            const std::uint32_t blockAt = static_cast<std::uint32_t>(out.size());
            divisionOffsets_.push_back(blockAt);
            if (d > 0) put32(out, divisionOffsets_[d - 1] + 8, blockAt - divisionOffsets_[d - 1]);
            const auto& sections = divisions[d];
            Bytes block = divisionBlockBytes(static_cast<std::uint16_t>(sections.size()));
            out += block;
            std::vector<std::uint32_t> offsets;
            for (std::size_t s = 0; s < sections.size(); ++s) {
                const Section& sec = sections[s];
                std::uint32_t rel = 0;
                if (sec.hasData) {
                    rel = static_cast<std::uint32_t>(out.size()) - blockAt;
                    const Bytes ruler = sec.ruler.empty() ? rulerBytes(sec.format) : sec.ruler;
                    out += dataRecordBytes(sec.leading, sec.text, ruler);
                }
                offsets.push_back(rel);
                putText(out, blockAt + 384 + kRecordSize * s, sectionRecordBytes(sec, rel));
            }
            dataOffsets_.push_back(offsets);
        }
        return out;
    }

    std::uint32_t divisionOffset(int division) const { return divisionOffsets_.at(static_cast<std::size_t>(division - 1)); }
    std::uint32_t recordOffset(int division, int section) const {
        return divisionOffset(division) + 384 + kRecordSize * static_cast<std::uint32_t>(section - 1);
    }
    // Absolute file offset of a section's data record (0 when none).
    std::uint32_t dataOffset(int division, int section) const {
        const std::uint32_t rel = dataOffsets_.at(static_cast<std::size_t>(division - 1)).at(static_cast<std::size_t>(section - 1));
        return rel ? divisionOffset(division) + rel : 0;
    }

private:
    std::vector<std::uint32_t> divisionOffsets_;
    std::vector<std::vector<std::uint32_t>> dataOffsets_;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A section text in the legacy line form: a ruler line is not part of it.
inline Bytes textLines(std::initializer_list<std::string_view> lines) {
    Bytes t;
    for (auto l : lines) {
        t += l;
        t += "\r\n";
    }
    return t;
}

}  // namespace fixture
