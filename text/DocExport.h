#pragma once

// Element type codes shared by every exporter and by the element model:
// the current element type of an exporter, the argument of many emit
// hooks and the type of each parsed element.  Paragraph levels are 1..10.
namespace ElementType {
inline constexpr int NoElement = -26;        // between elements
inline constexpr int LayoutModeFirst = -24;  // -24..-12: layout-table modes
inline constexpr int LayoutModeLast = -12;
inline constexpr int TitleBlock = -11;       // section header rows
inline constexpr int EndOfSection = -9;
inline constexpr int ImportedNote = -8;      // made by the Word import
inline constexpr int Text = -7;              // running text
inline constexpr int Article = -6;
inline constexpr int PartHeading = -5;
inline constexpr int FillIn = -4;            // "[______]" highlight
inline constexpr int Filler = -3;            // blank in a layout mode; filler element
inline constexpr int BlankLine = -2;
inline constexpr int Unnumbered = -1;        // unnumbered paragraph text, note
inline constexpr int FirstLevel = 1;
inline constexpr int LastLevel = 10;
inline constexpr int AnyHighlight = 99;      // closeHighlight: whatever is open
}  // namespace ElementType
