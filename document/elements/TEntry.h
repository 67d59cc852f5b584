#pragma once
// One entry of a table row.  It is read like a generic element; its eng
// and fr runs, rendered apart, give its width in each language.

#include <array>
#include <string_view>

#include "document/elements/EntrySpec.h"
#include "document/elements/Tag.h"

class Text;

class TEntry : public Tag {
public:
    static constexpr std::size_t kMaxBlankText = 8;  // blank runs up to this long are layout only

    TEntry(int tagNumber, Tag* parent);

    const char* className() const override { return "TEntry"; }
    int kind() const override { return kKindTableEntry; }
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    virtual void decodeEntrySpec();
    virtual const EntrySpec& entrySpec() const { return spec_; }
    // The English (0) or French (1) width in characters.
    virtual int entryWidth(int language) const { return language == 0 ? englishWidth_ : frenchWidth_; }
    // The characters rendering the entry apart in `language` leaves in the
    // private line, told without the formatter: an entry of language runs
    // whose run in that language is one text; false otherwise.
    bool renderedDirectly(int language, std::string_view& chars) const;
    // The same with the private line's room asked before (directTextRoom).
    bool renderedDirectly(int language, std::string_view& chars, int room) const;

protected:
    bool traceTextLengths(int& english, int& french) const override;

private:
    // Also notes what renderedDirectly needs of the children.
    void measureChildren();

    EntrySpec spec_;
    int englishWidth_ = 0;
    int frenchWidth_ = 0;
    // Per language, the only child of the entry's only run in it when every
    // child is a language run; null otherwise.
    std::array<const Text*, 2> directText_{};
    bool markedPrivate_ = false;  // the entry or one of its runs
    bool markedPublic_ = false;
};

// The node as a table entry; null for anything else.
inline const TEntry* asTableEntry(const CObject* node) {
    const Tag* tag = asTag(node);
    return tag && tag->kind() == Tag::kKindTableEntry ? static_cast<const TEntry*>(tag) : nullptr;
}
