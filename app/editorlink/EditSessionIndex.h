#pragma once
// The one line of an edit session's index file, shared with the section
// editor: "%8.8X %1.1d %2.2d %2.2d %s %s %s %d %s" and CR LF (code, slot,
// division, section, editor, run mode, language, length, data).
//
// The writer refuses what the reader could not give back whole (a word
// that is empty, holds a blank or a control character, or a data word over
// 255 bytes).  The reader refuses any line that is not exactly nine words,
// a field 1 that is not hexadecimal, fields 2-4 and 8 that are not decimal
// numbers, and a slot outside 1-8 or a division or section outside 1-64,
// so that no line can name a section of another project slot.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/SectionCode.h"

struct EditSessionIndex {
    static constexpr std::size_t kMaxDataChars = 255;

    codenum code = kNoSection;  // field 1, as written or read
    int slot = 0;
    int division = 0;
    int section = 0;
    std::string editor;
    std::string runMode;
    std::string language;  // "ENG" or "FRN"
    std::int32_t length = 0;  // Word sessions: the text's length
    std::string data;         // data file, exported file or Word text handle

    // A line for a section; editor and run mode by number (EditSessionNames).
    static EditSessionIndex forSection(codenum code, int editorKind, int runMode, bool french, std::string data,
                                       std::int32_t length = 0);

    // The code rebuilt from fields 2-4 (the reader checked their ranges).
    codenum sectionCode() const { return makeCode(slot, division, section); }

    // The line with its CR LF: 0, or rc::BAD_ARGUMENT for a code naming no
    // section or a word the reader could not give back.
    int format(std::string& line) const;
    // 0, or rc::BAD_ARGUMENT (out unchanged).
    static int parse(std::string_view line, EditSessionIndex& out);
};
