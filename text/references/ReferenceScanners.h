#pragma once
// Scanners over the joined text of a paragraph (lines joined by "<br>",
// code page 437, hard spaces 0xB0 and 0xFF).  A text ends at its first NUL
// byte, as the joined texts always have.  Columns are 1-based positions in
// the whole text.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/references/SectionReferenceMatch.h"
#include "text/references/StandardNumberMatch.h"

inline constexpr std::size_t kNoReference = std::string_view::npos;
inline constexpr std::size_t kMaxReferenceTitle = 140;

// Recognises a section number whose first digit is at `position` of the
// scanned range.  `text` starts at the range start and runs on to the end
// of the whole text (the character after a five-character number is read
// even past the range); only its first `rangeLength` characters are the
// range.  Returns the offset of the number's first character (the letter of
// a letter form) or kNoReference; `position` is left where scanning goes
// on: just after the number, or past the rejected digit run.
std::size_t parseSectionNumber(std::size_t rangeLength, std::size_t& position, std::string_view text);

// The next reference to a section from `startColumn`.  With `endColumn`
// the range stops at that column; on return it holds the 0-based position
// where the title search stopped, which as the next start column resumes
// the search just before it.  `title` receives the title that follows the
// number ("<br>" read as a blank).  Returns the offset of the number in
// `text`, or kNoReference.
std::size_t findSectionReference(std::string_view text, std::string& title, int startColumn, int* endColumn,
                                 SectionReferenceMatch* match);

// The next designation of a published standard from `startColumn`.  With
// `endColumn` the range stops at that column; on return it holds the
// 0-based position just after the designation.  Returns the offset of the
// prefix in `text`, or kNoReference.
std::size_t findStandardNumber(std::string_view text, int startColumn, int* endColumn, StandardNumberMatch* match);
