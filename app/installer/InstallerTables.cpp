/*
 * Turns the numbers found in a distribution into year texts, folder names and short codes. A
 * release word goes through releaseIndexOf and then yearOfRelease, which clamps to the ends of its
 * table. Division and package lookups go through entry(), which answers an index outside the table
 * with an empty text.
 */
#include "app/installer/InstallerTables.h"

#include <array>
#include <cstddef>

namespace installer {

namespace {

// Indexed by release, not by year, so a year is repeated for each of its releases: indexes 21 to
// 24 all give "2007".
constexpr std::array<const char*, 35> kYears = {
    "1900", "1996", "1996", "1998", "1999", "2000", "2001", "2002", "2003", "2004", "2004", "2004",
    "2004", "2005", "2005", "2005", "2005", "2006", "2006", "2006", "2006", "2007", "2007", "2007",
    "2007", "2008", "2008", "2008", "2008", "2009", "2009", "2009", "2009", "2010", "2010"};

// Index = division group; entry 0 unused, 29 has no folder.
constexpr std::array<const char*, 30> kStructuredDivisions = {
    "",   "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
    "21", "22", "23", "25", "26", "27", "28", "31", "32", "33", "34Arch", "34Engr", "35", "42-44", ""};
// Must stay in step with kStructuredDivisions, index for index; the two differ only at groups 25
// and 26.
constexpr std::array<const char*, 30> kDivisionCodes = {
    "",   "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
    "21", "22", "23", "25", "26", "27", "28", "31", "32", "33", "34VAR", "34ENG", "35", "42-44", ""};

// Content packages.  12 to 14 are reserved and have neither a folder nor a
// code; 15 to 20 have structured folders only.
constexpr std::array<const char*, 21> kStructuredPackages = {
    "",           "Residential", "Commercial", "Institutional", "Industrial", "Renovation", "Landscape",
    "Mechanical", "Electrical",  "Civil",      "Interiors",     "Sustainable", "",          "",
    "",           "Healthcare",  "Education",  "Transit",       "Marine",      "Security",  "Heritage"};
// Ends at 14, so packages 15 to 20 get their empty code from the bounds check in entry().
constexpr std::array<const char*, 15> kPackageCodes = {
    "", "RES", "COM", "INS", "IND", "REN", "LAN", "MEC", "ELE", "CIV", "INT", "SUS", "", "", ""};

template <std::size_t N>
std::string entry(const std::array<const char*, N>& table, int index) {
    // The negative test comes first because the cast would make a negative index a large unsigned
    // one.
    if (index < 0 || static_cast<std::size_t>(index) >= N) return {};
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

int releaseIndexOf(std::uint32_t releaseWord) {
    // 0x10001900 has bit 28 set and 0x19 in bits 8-15, giving index 25 and the year "2008".
    // Without the flag the result is 21, the year "2007". The byte can reach 255, which is why
    // yearOfRelease has to clamp.
    if (releaseWord & 0x10000000u) return static_cast<int>((releaseWord >> 8) & 0xFFu);
    return 21;
}

std::string yearOfRelease(int releaseIndex) {
    if (releaseIndex < 0) return kYears.front();
    if (static_cast<std::size_t>(releaseIndex) >= kYears.size()) return kYears.back();
    return kYears[static_cast<std::size_t>(releaseIndex)];
}

std::string structuredDivisionFolder(int group) {
    return group >= 1 && group <= kDivisionGroups ? entry(kStructuredDivisions, group) : std::string();
}

std::string divisionCode(int group) {
    return group >= 1 && group <= kDivisionGroups ? entry(kDivisionCodes, group) : std::string();
}

std::string structuredPackageFolder(int package) { return entry(kStructuredPackages, package); }

std::string packageCode(int package) { return entry(kPackageCodes, package); }

}  // namespace installer
