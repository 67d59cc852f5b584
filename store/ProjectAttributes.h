/*
 * Describes each project attribute once, by name and kind, so that reading and writing can work
 * from a column number alone. The pattr constants index kProjectAttributes, and the same number
 * selects the record set column, the settings name and the slot in a value array. The enum and the
 * table therefore have to keep the same order, and an attribute added to one needs its entry at
 * the same place in the other.
 */
#pragma once
#include <array>
#include <cstdint>

// The 33 attributes a new project can take its properties from, in column
// order: the columns of the system-defaults table and the values of the same
// names under "Settings\Project".
struct ProjectAttribute {
    // Selects the writer in WriteProjectDefaults. Text expects a string in the value; Int and Bool
    // both expect a number, so a wrong kind makes std::get throw.
    enum class Kind : std::uint8_t { Int, Bool, Text };
    const char* name;
    Kind kind;
};

namespace pattr {
// Left unscoped so that the constants convert to int and can be used in sums such as
// ProjectHdrCustomItem1 + k - 1.
enum : int {
    ID,
    ProjectAccess,
    ProjectARevision,
    ProjectAUser,
    ProjectPFlagsSet,
    ProjectPFlagsValues,
    ProjectBM,
    // Used on reading as a mask that lets the section format values through; saving skips it.
    ProjectSFFlags,
    ProjectSFJust,
    ProjectSFDocWidth,
    ProjectSFDefFont,
    ProjectSFDefFontSize,
    ProjectSFTIS,
    ProjectLOCPrintDivTitles,
    ProjectLOCPrintDivNbrs,
    ProjectLOCULDivTitles,
    ProjectLOCNumberSuffix,
    ProjectHdrDefaultLayout,
    ProjectHdrCustom,
    ProjectHdrCustomLayout,
    ProjectHdrCustomUnderlines,
    ProjectHdrCustomLines,
    ProjectHdrCustomColumns,
    ProjectHdrCustomRevision,
    ProjectHdrCustomItems,
    ProjectHdrCustomItem1,  // ... ProjectHdrCustomItem8 follow
    // The last seven items have no constants of their own, so the count is computed: item 1 is
    // column 25, item 8 is column 32, which makes 33.
    Count = ProjectHdrCustomItem1 + 8
};
}  // namespace pattr

// Sized by Count: one entry too many does not compile, but one too few does and leaves a null name
// at the end.
inline constexpr std::array<ProjectAttribute, pattr::Count> kProjectAttributes = {{
    {"ID", ProjectAttribute::Kind::Int},
    {"ProjectAccess", ProjectAttribute::Kind::Int},
    {"ProjectARevision", ProjectAttribute::Kind::Int},
    {"ProjectAUser", ProjectAttribute::Kind::Text},
    {"ProjectPFlagsSet", ProjectAttribute::Kind::Int},
    {"ProjectPFlagsValues", ProjectAttribute::Kind::Int},
    {"ProjectBM", ProjectAttribute::Kind::Text},
    {"ProjectSFFlags", ProjectAttribute::Kind::Int},
    {"ProjectSFJust", ProjectAttribute::Kind::Bool},
    {"ProjectSFDocWidth", ProjectAttribute::Kind::Int},
    {"ProjectSFDefFont", ProjectAttribute::Kind::Text},
    {"ProjectSFDefFontSize", ProjectAttribute::Kind::Int},
    {"ProjectSFTIS", ProjectAttribute::Kind::Text},
    {"ProjectLOCPrintDivTitles", ProjectAttribute::Kind::Bool},
    {"ProjectLOCPrintDivNbrs", ProjectAttribute::Kind::Bool},
    {"ProjectLOCULDivTitles", ProjectAttribute::Kind::Bool},
    {"ProjectLOCNumberSuffix", ProjectAttribute::Kind::Text},
    {"ProjectHdrDefaultLayout", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustom", ProjectAttribute::Kind::Bool},
    {"ProjectHdrCustomLayout", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustomUnderlines", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustomLines", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustomColumns", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustomRevision", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustomItems", ProjectAttribute::Kind::Int},
    {"ProjectHdrCustomItem1", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem2", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem3", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem4", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem5", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem6", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem7", ProjectAttribute::Kind::Text},
    {"ProjectHdrCustomItem8", ProjectAttribute::Kind::Text},
}};
