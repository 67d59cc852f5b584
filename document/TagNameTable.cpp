#include "document/TagNameTable.h"

#include <array>
#include <cstring>

#include "document/PackedKeyIndex.h"
#include "document/TagNumbers.h"

namespace {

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

template <std::size_t N>
std::string buildSlots(const std::array<std::string_view, N>& names) {
    std::string slots;
    slots.reserve(N * TagNameTable::kSlot);
    for (std::string_view name : names) slots += TagNameTable::makeKey(name);
    return slots;
}

const PackedKeyIndex& nameIndex() {
    static const PackedKeyIndex index(buildSlots(kTagNames));
    return index;
}

const PackedKeyIndex& emptyIndex() {
    static const PackedKeyIndex index(buildSlots(kEmptyElements));
    return index;
}

}  // namespace

void TagNameTable::rebuild() {
    names_ = buildSlots(kTagNames);
    empty_ = buildSlots(kEmptyElements);
}

std::string TagNameTable::makeKey(std::string_view name) {
    std::string key(kSlot, ' ');
    for (std::size_t i = 0; i < kSlot && i < name.size(); ++i) {
        const char c = name[i];
        key[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
}

int TagNameTable::find(std::string_view key) const {
    return key.size() == kSlot ? findPacked(PackedKeyIndex::pack(key.data())) : -1;
}

bool TagNameTable::isEmptyElement(std::string_view key) const {
    return key.size() == kSlot && isEmptyPacked(PackedKeyIndex::pack(key.data()));
}

std::uint64_t TagNameTable::packedKey(std::string_view name) {
    char key[kSlot];
    std::memset(key, ' ', kSlot);
    for (std::size_t i = 0; i < kSlot && i < name.size(); ++i) {
        const char c = name[i];
        key[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return PackedKeyIndex::pack(key);
}

// The tables are fixed; the indexes are built once from the same slots.
int TagNameTable::findPacked(std::uint64_t key) const { return nameIndex().find(key); }

bool TagNameTable::isEmptyPacked(std::uint64_t key) const { return emptyIndex().find(key) >= 0; }

std::string_view TagNameTable::name(int tagNumber) const {
    if (tagNumber < 0 || tagNumber >= count()) return {};
    return std::string_view(names_).substr(static_cast<std::size_t>(tagNumber) * kSlot, kSlot);
}
