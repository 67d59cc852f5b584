#pragma once
// The one way text enters a code page the program stores: section text in
// code page 437 (through the ANSI/OEM tables) or titles and RTF in
// Windows-1252.  The source is UTF-8 (the windows, UTF-8 text files) or
// Windows-1252 (RTF, older text files).  Every character the target cannot
// hold is reported, so no caller stores less than it was given without
// saying so.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class CodePage : std::uint8_t { Oem437, Windows1252 };
enum class TextSource : std::uint8_t {
    Utf8,
    Windows1252,
    Guess,  // UTF-8 when the text is valid UTF-8 holding non-ASCII bytes, else Windows-1252
};

struct CodePageConversion {
    std::string bytes;                 // the text in the target code page
    std::vector<char32_t> unstorable;  // characters the target cannot hold, each once, in order
    bool complete() const { return unstorable.empty(); }
};

class CodePageText {
public:
    // What takes the place of a character that cannot be stored: visible,
    // and the same byte in both code pages.
    static constexpr char kSubstitute = '?';

    static CodePageConversion convert(std::string_view text, TextSource source, CodePage target);

    // True when the text is well-formed UTF-8 and holds at least one byte
    // above 0x7F (plain ASCII reads the same either way).
    static bool isUtf8(std::string_view text);
    // The Unicode character of a Windows-1252 byte (the five bytes the code
    // page leaves undefined stand for themselves, as Windows reads them).
    static char32_t fromWindows1252(std::uint8_t byte);
    // The Windows-1252 byte of a character, or -1.
    static int toWindows1252(char32_t c);
    // The byte of a character in section text as the ANSI/OEM tables give
    // it (a listed pair, else the Windows byte itself), or -1 where the
    // tables have no counterpart (capital OE, the euro sign, U+03A9):
    // typographic quotes, dashes and the non-breaking space become their
    // plain forms.
    static int toOem(char32_t c);

    // "U+03A9", with the character itself in front when Windows-1252 can
    // show it ("Î (U+00CE)"); Windows-1252 bytes, for messages.
    static std::string describe(char32_t c);
    static std::string describe(const std::vector<char32_t>& characters);
    // A file's name as messages show it: in Windows-1252, as every other
    // text of a message (local names are UTF-8).
    static std::string shownPath(std::string_view path);
    // Each character once, in order of first appearance.
    static void addUnique(std::vector<char32_t>& list, char32_t c);
};
