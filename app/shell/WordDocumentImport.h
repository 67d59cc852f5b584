#pragma once
// Add Word Document: each chosen Word or RTF document imported, re-emitted
// in the editor's own line form and added to the project as a section.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class WordDocumentImport {
public:
    static constexpr std::size_t kPrefix = 48;
    static constexpr std::size_t kFlagOffset = 45;

    // The document's text in the editor's line form (lines ended by CR LF):
    // 0 or a result code.
    using Importer = std::function<int(const std::string& path, std::string& text)>;
    // Adds a section from a buffer: 0 or a result code.
    using Adder = std::function<int(const std::string& path, const std::string& buffer)>;

    // The Word/RTF import parser and the editor re-emission.
    static Importer standard();

    // The ruler line in a 48-byte prefix before the text; the prefix byte 45
    // becomes '!' when the text (less its first byte) holds "QEL".
    static std::string sectionBuffer(std::string_view ruler, std::string_view text);

    // Characters of the document that a section cannot hold: true when the
    // user has it added with question marks in their place (message 3248).
    static bool confirmSubstitutes(const std::string& path, const std::vector<char32_t>& characters);

    // Imports and adds every file in order; a file that fails or gives no
    // text is reported by name and left out (a refused one was reported by
    // the import).  The number of sections added.
    static int addFiles(const std::vector<std::string>& files, std::string_view ruler, const Importer& importer,
                        const Adder& adder);
};
