#pragma once
// Where one conversion's output goes.  Every output operation of the
// document tree and the formatter is handed one; each request kind has its
// own method.  The defaults answer no and ignore the request, so a sink
// overrides only what it takes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/Cell.h"
#include "document/output/FlatKindRecord.h"

class OutputCallback {
public:
    // Option letters ('n' and up; every line code lies below them).
    static constexpr int kFirstOption = 'n';
    static constexpr int kOptionPlain = 'o';         // answered by plainOptions
    static constexpr int kOptionSectionFile = 'q';   // write the section into a file of its own
    static constexpr int kOptionTextBuffer = 'r';    // answered by textBufferSink
    static constexpr int kOptionTrace = 't';         // answered by traceSink
    static constexpr int kOptionSgml = 'u';          // SGML re-emission
    static constexpr int kOptionFlatDump = 'v';      // flat tagged-text dump
    static constexpr int kOptionApiDump = 'w';       // API dump

    static constexpr int kLastLineCode = 0x6D;

    // SGML events.
    static constexpr int kStartTag = 1;   // tag number, attribute name, value
    static constexpr int kEndTag = 2;     // tag number
    static constexpr int kText = 3;       // tag number 0; the text comes as `name`

    virtual ~OutputCallback();

    // Nonzero when the output option of that letter is on.
    virtual int queryOption(int letter);

    // One finished line: line[start .. start + length - 1].  endFlag is 1
    // when the line closes a paragraph or is an empty spacing line.
    virtual int formattedLine(int lineCode, std::span<const Cell> line, int start, int length, int endFlag);

    // The same line given as `blanks` blank cells followed by `text`, for
    // a callback that takes it so without the whole line being built.
    // False (the default): not taken, formattedLine gets the line.
    virtual bool formattedText(int lineCode, int blanks, std::span<const Cell> text, int endFlag) {
        (void)lineCode;
        (void)blanks;
        (void)text;
        (void)endFlag;
        return false;
    }

    // The same line given as `blanks` blank cells followed by the
    // characters of `text`, all of attribute `attr`: a table's row lines
    // are built as characters.  False (the default): not taken.
    virtual bool formattedChars(int lineCode, int blanks, std::string_view text, std::uint8_t attr, int endFlag) {
        (void)lineCode;
        (void)blanks;
        (void)text;
        (void)attr;
        (void)endFlag;
        return false;
    }

    // A start tag (name and value optional), an end tag or a text.
    virtual int sgmlEvent(int event, int tagNumber, std::optional<std::string_view> name,
                          std::optional<std::string_view> value);

    // One flat item: kind record and text each optional, newline flag.
    virtual int flatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline);
};
