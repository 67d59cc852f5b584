#pragma once
// A language run (eng or fr): output only in its own language.  While it is
// read, its paragraph knows which language the references inside it are
// in; a section reference followed by " - " and an action takes its title
// from that action.

#include <string_view>

#include "document/elements/Tag.h"

class EFText : public Tag {
public:
    static constexpr int kEnglish = 0;
    static constexpr int kFrench = 1;

    EFText(int tagNumber, Tag* parent);

    const char* className() const override { return "EFText"; }
    int kind() const override { return kKindLanguageRun; }
    // 0 for eng, 1 for fr.
    int runLanguage() const;

    void outputTo(int language, OutputCallback& cb) override;
    // The characters rendering this run apart in `language` leaves in the
    // private line, told without the formatter, for a run of one text that
    // no filter leaves out; false where only the formatter can tell.
    bool renderedDirectly(int language, std::string_view& chars) const;
    // The same for an element that Tag::outputTo outputs (a table entry, a
    // definition term) whose children are language runs: true when its run
    // in `language` is one text and no filter leaves anything out.
    static bool runsRenderedDirectly(const Tag& element, int language, std::string_view& chars);
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    // The start tag carries every attribute.
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

private:
    // Each child in order: formatted through `cb`, or flat (cb null)
    // through the flat callbacks.
    void outputRun(int language, OutputCallback* cb, OutputCallback* first, OutputCallback* second);
};

// The node as a language run; null for anything else.
inline const EFText* asLanguageRun(const CObject* node) {
    const Tag* tag = asTag(node);
    return tag && tag->kind() == Tag::kKindLanguageRun ? static_cast<const EFText*>(tag) : nullptr;
}
