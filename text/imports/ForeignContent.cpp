#include "text/imports/ForeignContent.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/MessageTexts.h"
#include "text/imports/DocumentTypes.h"

namespace {
constexpr std::size_t kMaxExamined = 64u << 20;

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// A zip archive: local file header, or the end record of an empty one.
bool isZip(std::string_view b) {
    return startsWith(b, std::string_view("PK\x03\x04", 4)) || startsWith(b, std::string_view("PK\x05\x06", 4)) ||
           startsWith(b, std::string_view("PK\x07\x08", 4));
}

bool isOtherArchive(std::string_view b) {
    return startsWith(b, "\x1F\x8B") || startsWith(b, std::string_view("7z\xBC\xAF\x27\x1C", 6)) ||
           startsWith(b, "Rar!") || startsWith(b, "BZh") || startsWith(b, std::string_view("\xFD" "7zXZ", 5));
}

bool isProgram(std::string_view b) { return startsWith(b, "MZ") || startsWith(b, "\x7F" "ELF"); }

bool isCompound(std::string_view b) {
    return startsWith(b, std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

std::string reasonText(int number) {
    const char* english = "";
    switch (number) {
    case 3242: english = "it is a compressed archive, not a document."; break;
    case 3243: english = "it is a program, not a document."; break;
    case 3244: english = "it holds bytes that no text or document holds; the file may be damaged."; break;
    case 3245: english = "it holds no text."; break;
    case 3246: english = "the converter could not read it; the file may be damaged or cut short."; break;
    case 3247: english = "the converter gave no text."; break;
    default: break;
    }
    return MessageTexts::current().format(number, english);
}
}  // namespace

bool ForeignContent::isText(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return false;
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A) continue;
        // the format byte that begins a legacy line
        const bool lineStart = i == 0 || bytes[i - 1] == '\n' || bytes[i - 1] == '\r';
        if (!lineStart || c > 0x0F) return false;
    }
    return true;
}

bool ForeignContent::isBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A) return false;
    return true;
}

ForeignContent::Verdict ForeignContent::examine(std::string_view b, bool asText) {
    if (isBlank(b)) return Verdict::Empty;
    if (isZip(b)) {
        // Names sit unpacked in the archive's headers.
        return b.find("word/document.xml") != std::string_view::npos ? Verdict::WordXml : Verdict::Archive;
    }
    if (isOtherArchive(b)) return Verdict::Archive;
    if (isProgram(b)) return Verdict::Program;
    if (asText) return isText(b) ? Verdict::Readable : Verdict::Binary;
    if (isCompound(b) || startsWith(b, "{\\rtf") || startsWith(b, "{\\RTF")) return Verdict::Readable;
    // Word 2, Write and WordPerfect documents have their own signatures
    if (startsWith(b, std::string_view("\xDB\xA5\x2D\x00", 4)) || startsWith(b, "\x31\xBE") ||
        startsWith(b, "\x32\xBE") || startsWith(b, "\xFFWPC"))
        return Verdict::Readable;
    return isText(b) ? Verdict::Readable : Verdict::Binary;
}

ForeignContent::Verdict ForeignContent::examineFile(const std::string& path, bool openCompound, bool asText) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) {
        bytes.resize(kMaxExamined);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    const Verdict v = examine(bytes, asText);
    // a Word file cut short or damaged no longer opens as a compound file
    if (openCompound && v == Verdict::Readable && isCompound(bytes) && !compoundFileOpens(path))
        return Verdict::Damaged;
    return v;
}

std::string ForeignContent::refusal(Verdict verdict, const std::string& path) {
    int reason = 0;
    switch (verdict) {
    case Verdict::Readable: return {};
    case Verdict::WordXml:
        return MessageTexts::current().format(
            3240,
            "'%1' is a Word document in the newer .docx format, which this program cannot read. Open it in Word, "
            "save it as a Word 97-2003 Document (.doc) or in Rich Text Format (.rtf), and add that file.",
            {path});
    case Verdict::Archive: reason = 3242; break;
    case Verdict::Program: reason = 3243; break;
    case Verdict::Binary: reason = 3244; break;
    case Verdict::Damaged: reason = 3244; break;
    case Verdict::Empty: reason = 3245; break;
    }
    return refusalFor(reason, path);
}

std::string ForeignContent::refusalFor(int reasonNumber, const std::string& path) {
    return MessageTexts::current().format(3241, "'%1' was not added: %2", {path, reasonText(reasonNumber)});
}
