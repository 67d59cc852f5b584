/*
 * Lays out two name lists as upper-case 8-byte slots at compile time and builds a hash index over
 * each. Lookups fold and pad a name into the same form, pack it into one number and ask these
 * indexes, which all table objects share. The strings inside an object are copies of the slots
 * that serve name(), count() and the accessors for the whole lists; no lookup reads them.
 */
#include "document/lexer/TagNameTable.h"

#include <array>
#include <cstring>

#include "document/lexer/PackedKeyIndex.h"
#include "document/lexer/TagNumbers.h"

namespace {

// The position is the tag number that TagNumbers.h repeats by hand, so a name put in the middle
// shifts the constants after it. Too few names would still compile and leave blank slots, which an
// empty name would then match.
constexpr std::array<std::string_view, tagnum::kCount> kTagNames = {
    "kvt",      "!doctype", "!entity",  "front",    "div",      "bm",       "logo",     "effdt",    "pubttl",
    "disclaim", "copyrt",   "KVTdesc",  "orgname",  "street",   "city",     "prov",     "ctry",     "overview",
    "newsltr",  "glossary", "revgrp",   "LoR",      "LoA",      "grpname",  "ContactI", "sect",     "sectl2",
    "sectl3",   "sectl4",   "revstatu", "header",   "sectcon",  "aprvldt",  "general",  "products", "executio",
    "no",       "title",    "para",     "SubPara",  "SpecNote", "sndesc",   "snenv",    "snsuppor", "infosht",
    "loc",      "text",     "table",    "figure",   "sectref",  "termref",  "standref", "PARENTrf", "term",
    "defn",     "eng",      "fr",       "sup",      "sub",      "frac",     "action",   "empty",    "options",
    "graphic",  "p",        "entry",    "row",      "colspec",  "thead",    "tgroup",   "tbody",    "tfoot",
    "tblttl",   "spanspec", "nu",       "de",       "minimast", "minispec", "VAR",      "DD",       "DT",
    "SYM",      "BL",       "REFHEAD",  "REFREF",   "REFTIT",   "DESC",     "FNLIST",   "REVH",     "REVI",
    "ORGNAME",  "ORGADDR",  "OL",       "UOL",      "SL",       "NL",       "DL",       "REVLIST",  "ORGLIST",
    "REFLIST",  "FOOTLIST", "SYML",     "VARL",     "TERM",     "MEAS",     "ARTWORK",  "TOL",      "FN",
    "NOTE",     "BIB",      "LI",       "SCALAR",   "UNITS",    "TABMAT",   "TABBODY",  "TABHEAD",  "TABFOOT",
    "AROW",     "C",        "SC",       "TN",       "TABCAP",   "TABDESC",  "TABCOMM",  "HP0",      "HP1",
    "HP2",      "HP3",      "HP4",      "CIT",      "EQINLINE", "EQDISPLA", "F",        "FD",       "FL",
    "RM",       "SUP",      "INF",      "FEN",      "RP",       "FR",       "NU",       "DE",       "G",
    "RAD",      "RCD",      "SUM",      "LL",       "UL",       "B",        "HSP",      "NUM",      "H0T",
    "H1T",      "H2T",      "H3T",      "H4T",      "H5T",      "H6T",      "ANTTL",    "REVTTL",   "DIVTTL",
    "INTROTIT", "TOL.UNIT", "TOL.BASE", "POSNEG",   "PISPEC",   "INS",      "DEL",
};

// "headxr" has no tag number of its own.
constexpr std::array<std::string_view, 12> kEmptyElements = {
    "!doctype", "!entity", "colspec", "ContactI", "effdt",    "empty",
    "graphic",  "LoC",     "LoR",     "newsltr",  "spanspec", "headxr",
};

// The slots of a name list, built at compile time.
template <std::size_t N>
constexpr std::array<char, N * TagNameTable::kSlot> slotArray(const std::array<std::string_view, N>& names) {
    std::array<char, N * TagNameTable::kSlot> slots{};
    for (std::size_t n = 0; n < N; ++n)
        for (std::size_t i = 0; i < TagNameTable::kSlot; ++i) {
            const char c = i < names[n].size() ? names[n][i] : ' ';
            // The same a to z folding as in makeKey, so "ContactI" is stored as "CONTACTI" and
            // matches whatever case the document uses.
            slots[n * TagNameTable::kSlot + i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    return slots;
}

constexpr auto kNameSlots = slotArray(kTagNames);
constexpr auto kEmptySlots = slotArray(kEmptyElements);
// The length is passed because the slot arrays have no terminating NUL.
constexpr PackedKeyIndex kNameIndex(std::string_view(kNameSlots.data(), kNameSlots.size()));
constexpr PackedKeyIndex kEmptyIndex(std::string_view(kEmptySlots.data(), kEmptySlots.size()));

}  // namespace

// Run by the constructor; a repeated call replaces the strings with the same content. count()
// follows from the size set here, 1352 / 8 = 169.
void TagNameTable::rebuild() {
    names_.assign(kNameSlots.begin(), kNameSlots.end());
    empty_.assign(kEmptySlots.begin(), kEmptySlots.end());
}

// "title" becomes "TITLE   ", while "disclaimer" is cut to "DISCLAIM" and so finds tag 9.
std::string TagNameTable::makeKey(std::string_view name) {
    std::string key(kSlot, ' ');
    for (std::size_t i = 0; i < kSlot && i < name.size(); ++i) {
        const char c = name[i];
        key[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
}

// The key must already be upper-case and padded, as makeKey returns it: "title   " in lower case
// finds nothing.
int TagNameTable::find(std::string_view key) const {
    return key.size() == kSlot ? findPacked(PackedKeyIndex::pack(key.data())) : -1;
}

bool TagNameTable::isEmptyElement(std::string_view key) const {
    return key.size() == kSlot && isEmptyPacked(PackedKeyIndex::pack(key.data()));
}

// Equals the packed form of makeKey(name), so both kinds of lookup agree.
std::uint64_t TagNameTable::packedKey(std::string_view name) {
    // Upper-cased eight bytes at a time.
    char key[kSlot];
    std::memset(key, ' ', kSlot);
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!name.empty()) std::memcpy(key, name.data(), name.size() < kSlot ? name.size() : kSlot);
    return PackedKeyIndex::upperCase(PackedKeyIndex::pack(key));
}

// The tables are fixed; the indexes are built from the same slots.
int TagNameTable::findPacked(std::uint64_t key) const { return kNameIndex.find(key); }

// Slot 0, "!doctype", is a valid hit, hence the comparison with 0. The slot number has no other
// use here.
bool TagNameTable::isEmptyPacked(std::uint64_t key) const { return kEmptyIndex.find(key) >= 0; }

// The padding blanks are part of the result: 37 gives "TITLE   ". It is a view into names_, so it
// must not be kept across rebuild().
std::string_view TagNameTable::name(int tagNumber) const {
    if (tagNumber < 0 || tagNumber >= count()) return {};
    return std::string_view(names_).substr(static_cast<std::size_t>(tagNumber) * kSlot, kSlot);
}
