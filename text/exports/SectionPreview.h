#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/exports/DEList.h"
#include "text/exports/DocExportMeta.h"

// The preview page of one section: the section is parsed, compared with an
// earlier version when one is given, and rendered by HTMLExport.  The page
// is written as "<path>.htm", one output line per file line.
//
// For translation work a third text may come with the earlier one: the
// other-language version the earlier one was filtered from.  Its elements
// are paired with the earlier version's in order, and every current element
// that matches an earlier one shows the paired element's text instead.
//
// Between the comparison and the rendering, linkReferences runs the
// reference passes that turn the standard designations of the paragraphs
// into links.
class SectionPreview {
public:
    struct Source {
        std::string text;          // the section in the legacy line form
        int layout = 0;            // 1: flush layout (columns 5, 10 ... 50)
        std::uint8_t french = 0;   // PART headings read "PARTIE"
    };

    explicit SectionPreview(Source current, std::optional<Source> earlier = std::nullopt,
                            std::optional<Source> third = std::nullopt);
    virtual ~SectionPreview() = default;
    SectionPreview(const SectionPreview&) = delete;
    SectionPreview& operator=(const SectionPreview&) = delete;

    // Parses afresh each time.  0, or rc::NO_STORED_TEXT when the section has no line to show.  An
    // earlier version that cannot be parsed only leaves the page unmarked.
    int build();
    // The page of the last build (none before).
    const DEList* page() const { return page_.get(); }
    // Writes the page to path + ".htm" (created anew); file helper codes.
    int writePage(const std::string& path) const;

    MyMetaList* currentList() const { return current_ ? current_->metaList() : nullptr; }
    MyMetaList* earlierList() const { return earlier_ ? earlier_->metaList() : nullptr; }
    MyMetaList* thirdList() const { return third_ ? third_->metaList() : nullptr; }

    // Pairs the earlier version's elements with the third text's, in order,
    // passing over blank lines at the places where either list has a filler.
    static void linkPartners(MyMetaList& earlier, MyMetaList& third);

protected:
    virtual void linkReferences(MyMetaList& list);

private:
    static bool parse(DocExportMeta& parser, const Source& source);

    Source currentSource_;
    std::optional<Source> earlierSource_;
    std::optional<Source> thirdSource_;
    std::unique_ptr<DocExportMeta> current_;
    std::unique_ptr<DocExportMeta> earlier_;
    std::unique_ptr<DocExportMeta> third_;
    std::unique_ptr<DEList> page_;
};
