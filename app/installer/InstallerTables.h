#pragma once
// The fixed tables of the master-library installer: release years, the
// folders of the division groups and the content packages.  Every lookup is
// bounded: an index outside its table gives the nearest sensible answer
// (years) or an empty text (folders), never a read past the table.

#include <cstdint>
#include <string>

namespace installer {

inline constexpr int kDivisionGroups = 29;  // bits 1..29 of a division mask
inline constexpr int kPackages = 20;        // bits 1..20 of a package mask
inline constexpr std::uint32_t kPackageMaskValid = 1u << 30;

// The release index of a distribution's release word: bits 8-15 when bit 28
// is set, else 21.
int releaseIndexOf(std::uint32_t releaseWord);

// The year text of a release index; indexes above the table give its last
// year.
std::string yearOfRelease(int releaseIndex);

// Division group 1..29: the structured folder ("01" .. "42-44") and the
// code the other forms put behind "E"/"F".  Empty for group 29 and for any
// number outside 1..29.
std::string structuredDivisionFolder(int group);
std::string divisionCode(int group);

// Content package 1..20: the structured folder name and the short code of
// the other forms.  Empty where the package has none (12-14 in both tables,
// 15-20 in the code table) and for any number outside the tables.
std::string structuredPackageFolder(int package);
std::string packageCode(int package);

}  // namespace installer
