#pragma once
// Test support: projects of the previous generation built byte by byte from
// their layouts: ".prj" files of 791-byte section records and ".res" chunk
// files ("HEDR", "STR#", "STR " chunks with id and length).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oldproject {

using Bytes = std::string;

inline constexpr std::size_t kRecordSize = 791;

inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
// A length-prefixed field of 1 + 255 bytes; `length` may claim more than
// the text holds (a damaged record).
inline void putPascal(Bytes& b, std::size_t at, std::string_view text, int length = -1) {
    const std::size_t n = text.size() > 255 ? 255 : text.size();
    b[at] = static_cast<char>(length < 0 ? n : static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < n; ++i) b[at + 1 + i] = text[i];
}

struct Record {
    std::uint32_t number = 92116;
    std::string fileName = "S092116.MAS";
    std::string title = "GYPSUM BOARD";  // code page 437
    int titleLength = -1;                // -1: the title's own length
    std::string folder;
    std::uint8_t carried = 0;            // offset 772
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
};

inline std::uint16_t dosDate(int year, int month, int day) {
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
inline std::uint16_t dosTime(int hours, int minutes, int seconds) {
    return static_cast<std::uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

inline Bytes recordBytes(const Record& r) {
    Bytes b(kRecordSize, '\0');
    put32(b, 0, r.number);
    putPascal(b, 4, r.fileName);
    putPascal(b, 260, r.title, r.titleLength);
    putPascal(b, 516, r.folder);
    b[772] = static_cast<char>(r.carried);
    put16(b, 787, r.dosTime);
    put16(b, 789, r.dosDate);
    return b;
}

inline Bytes chunk(std::string_view type, std::uint16_t id, std::string_view data, std::int64_t length = -1) {
    Bytes b(10, '\0');
    for (std::size_t i = 0; i < 4 && i < type.size(); ++i) b[i] = type[i];
    put16(b, 4, id);
    put32(b, 6, static_cast<std::uint32_t>(length < 0 ? static_cast<std::int64_t>(data.size()) : length));
    b.append(data);
    return b;
}

// The 16 values of a header definition (w0..w15) as a "HEDR" chunk's data.
inline Bytes headerDefinition(const std::array<std::uint16_t, 16>& w) {
    Bytes b(32, '\0');
    for (std::size_t i = 0; i < 16; ++i) put16(b, 2 * i, w[i]);
    return b;
}

// The old program's usual 3-row header: project 1-25, title 27-55, number
// and page 57-72 in rows 1 and 2, date 57-72 in row 3.
inline std::array<std::uint16_t, 16> standardDefinition() {
    return {1, 3, 27, 55, 1, 3, 1, 25, 1, 1, 57, 72, 3, 3, 57, 72};
}

// The seed corpus of the old-project fuzz target (fuzz/corpus/oldproject/):
// file names and contents.
inline std::vector<std::pair<std::string, Bytes>> seedCorpus() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("res_standard", chunk("STR#", 1, "strings") +
                                           chunk("HEDR", 1000, headerDefinition(standardDefinition())) +
                                           chunk("STR ", 5, "x"));
    seeds.emplace_back("res_four_rows",
                       chunk("HEDR", 1000, headerDefinition({1, 4, 30, 60, 1, 4, 1, 28, 1, 1, 62, 80, 3, 3, 62, 80})));
    auto wild = standardDefinition();
    wild[15] = 200;
    seeds.emplace_back("res_wild", chunk("HEDR", 1000, headerDefinition(wild)));
    seeds.emplace_back("res_truncated", chunk("HEDR", 1000, headerDefinition(standardDefinition())) +
                                            chunk("STR ", 3, "abc", 40));
    Record a;
    a.number = 9210;
    a.title = "GYPSUM \x82";
    a.folder = "C:\\SPECS\\";
    a.dosDate = dosDate(1998, 7, 14);
    a.dosTime = dosTime(13, 45, 30);
    Record b;
    b.number = 100000;
    b.fileName = "B.MAS";
    b.title = std::string(90, 'T');
    seeds.emplace_back("prj_two_records", recordBytes(a) + recordBytes(b) + Bytes(100, 'Z'));
    Record c;
    c.titleLength = 200;
    c.title = "SHORT";
    seeds.emplace_back("prj_damaged_title", recordBytes(c));
    return seeds;
}

}  // namespace oldproject
