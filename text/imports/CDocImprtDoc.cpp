#include "text/imports/CDocImprtDoc.h"

#include <cerrno>
#include <vector>

#include "platform/MessageSink.h"
#include "text/imports/CDocConvert.h"
#include "text/imports/DocumentTypes.h"
#include "text/imports/RichTextPlain.h"
#include "text/imports/Utf16Text.h"
#include "text/lineform/CodePageText.h"

bool CDocImprtDoc::OnOpenDocument(const std::string& path, const CDocConvert* loaded) {
    int err = 0;
    openType = detectDocumentType(path, &err);
    if (openType < 0) {
        CDocConvert::reportLoadException(path, err, false, 0xF101);
        return false;
    }
    disableMissingConverters();
    if (!documentTypes()[static_cast<std::size_t>(openType)].canRead) {
        MessageSink::current().show(importMessage(kMsgConverterMissing, documentTypeName(openType)), programTitle(),
                                    MessageIcon::Information);
        return false;
    }
    if (loaded && loaded->type == openType && loaded->wholeDocument) {
        Serialize(loaded->buffer);
        return true;
    }
    auto file = CDocConvert::openTypedFile(openType, path, true, frame_, &err);
    if (!file) {
        CDocConvert::reportLoadException(path, err, false, 0xF101);
        return false;
    }
    std::string content;
    std::vector<char> piece(65536);
    for (;;) {
        int got = file->Read(piece.data(), static_cast<int>(piece.size()));
        if (got < 0) {
            CDocConvert::reportLoadException(path, EIO, false, 0xF101);
            return false;
        }
        if (got == 0) break;
        content.append(piece.data(), static_cast<std::size_t>(got));
        // No section is this long; a converter that runs on is given up.
        if (content.size() >= kMaxDocumentBytes) break;
    }
    Serialize(content);
    return true;
}

void CDocImprtDoc::Serialize(std::string_view content) {
    savedType = openType;
    bool rtf = openType != kTypePlainText && openType != kTypeOemText;
    PlainText plain;
    if (rtf) {
        plain = richTextToPlain(content);
    } else if (openType == kTypePlainText && Utf16Text::hasByteOrderMark(content)) {
        // "Unicode" text as Windows editors save it: by way of UTF-8
        const std::string utf8 = Utf16Text::toUtf8(content).value_or(std::string());
        CodePageConversion ansi = CodePageText::convert(utf8, TextSource::Utf8, CodePage::Windows1252);
        plain = plainTextLines(ansi.bytes);
        plain.unstorable = std::move(ansi.unstorable);
    } else if (openType == kTypePlainText && CodePageText::isUtf8(content)) {
        // What editors write today: read as UTF-8, into the import's code
        // page; a byte-order mark is no character of the text.
        if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
        CodePageConversion ansi = CodePageText::convert(content, TextSource::Utf8, CodePage::Windows1252);
        plain = plainTextLines(ansi.bytes);
        plain.unstorable = std::move(ansi.unstorable);
    } else {
        plain = plainTextLines(content);
    }
    auto& results = importResults();
    for (char32_t c : plain.unstorable) CodePageText::addUnique(results.unstorable, c);
    results.importText = std::move(plain.text);
    results.importTextLength = static_cast<int>(results.importText.size());
    results.importLineCount = plain.lineCount;
}
