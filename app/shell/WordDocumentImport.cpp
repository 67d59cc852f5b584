/*
 * Imports chosen documents one by one, puts the ruler and flag prefix before the text of each and
 * hands the buffer to the caller's adder. Importer and adder are passed in as functions, so the
 * loop knows only their result codes. One code, REFUSED_TOLD, means that the user already knows,
 * and the loop then stays silent. A file that is left out does not stop those after it.
 */
#include "app/shell/WordDocumentImport.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/shell/StorableText.h"
#include "app/shell/WxText.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "text/exports/KVTEditExport.h"
#include "text/imports/DocImprt.h"
#include "text/imports/ForeignContent.h"
#include "text/imports/WordImportMeta.h"
#include "text/lineform/CodePageText.h"

bool WordDocumentImport::confirmSubstitutes(const std::string& path, const std::vector<char32_t>& characters) {
    // In UTF-8: the characters are named by themselves.  A name that is not
    // UTF-8 (Latin-1 bytes from an older disk) is read as Windows-1252, or
    // the whole question would come out empty.
    const std::string pattern = MessageTexts::current().text(3248).value_or(
        "Some characters of '%1' cannot be stored in a section: %2.\n\nAdd the document with a question mark "
        "in their place?");
    // The pattern is turned into UTF-8 before the arguments go in, because the path and the named
    // characters are UTF-8 already.
    const std::string text =
        fillArguments(toUtf8(fromAnsi(pattern)),
                      {PathMapper::isValidUtf8(path) ? path : PathMapper::ansiToUtf8(path),
                       StorableText::namedCharacters(characters)});
    return MessageSink::current().showUnicode(text, programTitle(), MessageIcon::Warning, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

WordDocumentImport::Importer WordDocumentImport::standard() {
    return [](const std::string& path, std::string& text) {
        text.clear();
        WordImportMeta meta(path, std::make_unique<DocImprt>(), 0);
        if (const int r = meta.importDocument(); r != 0) return r;
        if (!meta.converted()) return rc::REFUSED_TOLD;
        // Asked before the text is emitted; a No returns the silent code, since a second message
        // about the same file would only repeat the user's own choice.
        if (!meta.unstorable().empty() && !confirmSubstitutes(path, meta.unstorable())) return rc::REFUSED_TOLD;
        KVTEditExport out(meta.metaList());
        out.run(0, 1);
        return out.toSectionText(text);
    };
}

std::string WordDocumentImport::sectionBuffer(std::string_view ruler, std::string_view text) {
    // The zero bytes remain wherever the ruler is shorter than the prefix; a longer ruler is cut
    // at 48 bytes so that the text begins at a fixed offset.
    std::string buffer(kPrefix, '\0');
    std::copy_n(ruler.begin(), std::min(ruler.size(), kPrefix), buffer.begin());
    buffer.append(text);
    // The text after the prefix, less its first byte; only inside the buffer.
    if (buffer.size() > kPrefix + 1 && std::string_view(buffer).substr(kPrefix + 1).find("QEL") != std::string_view::npos)
        buffer[kFlagOffset] = '!';
    return buffer;
}

int WordDocumentImport::addFiles(const std::vector<std::string>& files, std::string_view ruler,
                                 const Importer& importer, const Adder& adder) {
    int added = 0;
    char message[1200];
    for (const std::string& path : files) {
        std::string text;
        const int r = importer(path, text);
        // Must come before the general failure test, which would otherwise report this code as an
        // import error.
        if (r == rc::REFUSED_TOLD) continue;
        if (r != rc::OK) {
            std::snprintf(message, sizeof message, "KVTPView: Unable to import the document '%s', rc=%d.",
                          CodePageText::shownPath(path).c_str(), r);
            MessageSink::current().show(message, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
            continue;
        }
        // An importer can succeed and still yield nothing; without this test a section holding
        // only the prefix would be added.
        if (text.empty()) {
            std::snprintf(message, sizeof message, "KVTPView: The document '%s' gave no text; it was not added.",
                          CodePageText::shownPath(path).c_str());
            MessageSink::current().show(message, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
            continue;
        }
        if (adder(path, sectionBuffer(ruler, text)) == rc::OK) ++added;
    }
    return added;
}
