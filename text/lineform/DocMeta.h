#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/SRItemInstanceList.h"

class DocMeta;
using DocMetaList = std::list<std::unique_ptr<DocMeta>>;
using DocMetaPosition = DocMetaList::iterator;

// Kind indices derived from the element types.
namespace ElementKind {
inline constexpr int Other = 1;
inline constexpr int Title = 16;
inline constexpr int End = 18;
inline constexpr int ImportedNote = 19;
inline constexpr int Text = 20;
inline constexpr int Article = 21;
inline constexpr int PartHeading = 22;
inline constexpr int Filler = 24;
inline constexpr int Blank = 25;
inline constexpr int Note = 26;
inline constexpr int Paragraph = 28;
}  // namespace ElementKind

// One structural element of a parsed section: its text lines and their
// attribute lines, each joined by "<br>" in the same order.
class DocMeta {
public:
    static constexpr std::string_view kBreak = "<br>";

    // How the element's first line was cut.
    enum ParseMode { WholeLine = 0, SideHeading = 1, BodyPart = 2, Numbered = 3 };

    DocMeta(int type, int parseMode, std::string label = {}, std::string labelAttribute = {});
    virtual ~DocMeta() = default;
    DocMeta(const DocMeta&) = delete;
    DocMeta& operator=(const DocMeta&) = delete;

    // -24..-1 give 27 + type, paragraph levels 28, anything else 1.
    static int kindIndexOf(int type);
    void setType(int newType);

    // Copies every field except the occurrence lists, which it leaves empty.
    void copyFrom(const DocMeta& other);
    // Appends one more line: "<br>" and the text, the same for the marks,
    // each without its trailing blanks.
    void addLine(std::string_view lineText, std::string_view marks);

    std::int32_t kindIndex = ElementKind::Other;
    std::int32_t type = 0;
    std::int32_t parseMode = WholeLine;
    std::int32_t matchState = 0;  // set by the version comparison
    std::uint8_t headingGap = 0;  // blanks between article number and title
    std::optional<DocMetaPosition> matchedPosition;  // in the other list
    DocMeta* partner = nullptr;                      // not owned
    // The list objects belong to the element; whether their entries are
    // deleted with it is decided by deleteDocMetaList's flags.
    std::unique_ptr<SRItemInstanceList> referenceOccurrences;
    std::unique_ptr<SRItemInstanceList> standardOccurrences;
    std::string label;           // PART number, article number, paragraph mark
    std::string labelAttribute;  // marks under the label
    std::string text;
    std::string attribute;
};
