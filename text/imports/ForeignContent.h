#pragma once
// What a file offered for import holds, judged from its bytes before any
// reader sees it: a document or text a reader takes, or something no reader
// should store (a .docx, another archive, a program, bytes no text has, a
// compound file that does not open, nothing at all).  Refusals come with a
// message that names the file and says why.

#include <string>
#include <string_view>

class ForeignContent {
public:
    enum class Verdict {
        Readable,   // text, or a format with a reader of its own
        WordXml,    // a zip archive holding word/document.xml (.docx)
        OpenDocumentText,  // a zip archive of an OpenDocument text (.odt)
        Utf16Text,  // text in UTF-16 with its byte-order mark: the import reads it
        Archive,    // another archive or compressed file
        Program,    // an executable
        Binary,     // NUL bytes or control bytes outside the line form
        Damaged,    // a compound (Word) file that does not open
        Empty,      // no text at all
    };

    // The verdict on a file's bytes.  With openCompound a compound file
    // must also open as one (the import leaves that to its converter,
    // which says whether it can read the file).
    static Verdict examineFile(const std::string& path, bool openCompound, bool asText = false);
    // The bytes a file's verdict is given on: all it holds, up to 64 MB.
    static std::string examinedBytes(const std::string& path);
    // The verdict on bytes alone.  A document signature (RTF, compound,
    // Word 2, Write, WordPerfect) counts as readable unless the bytes are
    // to be read as text (no reader took them as their format).
    static Verdict examine(std::string_view bytes, bool asText = false);
    // Text: no NUL byte, and no control byte but tabs, line and page ends,
    // the end-of-file mark and the format bytes that begin legacy lines.
    static bool isText(std::string_view bytes);
    static bool isBlank(std::string_view text);

    // The message that refuses the file (messages 3240, 3250, or 3241 and
    // the reason).
    static std::string refusal(Verdict verdict, const std::string& path);
    // A reason of the refusal message 3241 for a converter that failed or
    // gave nothing: 3246, 3247.
    static std::string refusalFor(int reasonNumber, const std::string& path);
};
