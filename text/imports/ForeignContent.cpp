#include "text/imports/ForeignContent.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/MessageTexts.h"
#include "text/imports/DocumentTypes.h"
#include "text/imports/Utf16Text.h"
#include "text/lineform/CodePageText.h"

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
    case 3251:
        english = "it is text in UTF-16, which a section file cannot hold as it stands; add it with Add Word Document, "
                  "which reads it.";
        break;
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
        // Names sit unpacked in the archive's headers; an OpenDocument
        // file's first entry, "mimetype", is stored unpacked too.
        if (b.find("word/document.xml") != std::string_view::npos) return Verdict::WordXml;
        if (b.find("application/vnd.oasis.opendocument.text") != std::string_view::npos)
            return Verdict::OpenDocumentText;
        return Verdict::Archive;
    }
    if (isOtherArchive(b)) return Verdict::Archive;
    if (isProgram(b)) return Verdict::Program;
    if (Utf16Text::hasByteOrderMark(b)) {
        const std::optional<std::string> utf8 = Utf16Text::toUtf8(b);
        return utf8 && isText(*utf8) ? Verdict::Utf16Text : Verdict::Binary;
    }
    if (asText) return isText(b) ? Verdict::Readable : Verdict::Binary;
    if (isCompound(b) || startsWith(b, "{\\rtf") || startsWith(b, "{\\RTF")) return Verdict::Readable;
    // Word 2, Write and WordPerfect documents have their own signatures
    if (startsWith(b, std::string_view("\xDB\xA5\x2D\x00", 4)) || startsWith(b, "\x31\xBE") ||
        startsWith(b, "\x32\xBE") || startsWith(b, "\xFFWPC"))
        return Verdict::Readable;
    return isText(b) ? Verdict::Readable : Verdict::Binary;
}

std::string ForeignContent::examinedBytes(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // Room for what the file holds, no more: most files offered are small.
    struct stat st{};
    if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxExamined));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    } else {
        // no size to go by: read in pieces
        char piece[65536];
        while (bytes.size() < kMaxExamined) {
            const std::size_t got = std::fread(piece, 1, std::min(sizeof piece, kMaxExamined - bytes.size()), f);
            if (got == 0) break;
            bytes.append(piece, got);
        }
    }
    std::fclose(f);
    return bytes;
}

ForeignContent::Verdict ForeignContent::examineFile(const std::string& path, bool openCompound, bool asText) {
    const std::string bytes = examinedBytes(path);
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
            {CodePageText::shownPath(path)});
    case Verdict::OpenDocumentText:
        return MessageTexts::current().format(
            3250,
            "'%1' is an OpenDocument text (.odt), which this program cannot read. Open it in LibreOffice or Word, "
            "save it as a Word 97-2003 Document (.doc) or in Rich Text Format (.rtf), and add that file.",
            {CodePageText::shownPath(path)});
    case Verdict::Utf16Text: reason = 3251; break;
    case Verdict::Archive: reason = 3242; break;
    case Verdict::Program: reason = 3243; break;
    case Verdict::Binary: reason = 3244; break;
    case Verdict::Damaged: reason = 3244; break;
    case Verdict::Empty: reason = 3245; break;
    }
    return refusalFor(reason, path);
}

std::string ForeignContent::refusalFor(int reasonNumber, const std::string& path) {
    return MessageTexts::current().format(3241, "'%1' was not added: %2",
                                          {CodePageText::shownPath(path), reasonText(reasonNumber)});
}

