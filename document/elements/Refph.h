#pragma once
// A reference placeholder: a section reference (sectref), term reference
// (termref), standard reference (standref) or parent reference (PARENTrf)
// wrapped in an element of tag 52 whose only child is the reference as
// written.  While it is read it collects the standard designation or the
// section number into its paragraph and counts what it stands for.

#include <string>
#include <string_view>

#include "document/elements/Tag.h"

class Para;

class Refph : public Tag {
public:
    Refph(int tagNumber, Tag* parent);

    const char* className() const override { return "Refph"; }
    void outputTo(int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    // The reference as written; null when reading found none.
    Tag* reference() const;

    // The designation of a standard reference issued by `organisation` (its
    // IDREF, whose row is `organisationIndex`); empty when that is empty or
    // the designation cannot be formed.  Told from the reference's text
    // where rendering it would only copy that text, rendered otherwise.
    static std::string designation(Tag& reference, std::string_view organisation, int organisationIndex,
                                   int language);
    // The same through the formatter always.
    static std::string renderedDesignation(Tag& reference, int organisationIndex, int language);
    // The characters rendering `reference` apart would leave in a private
    // line, where they can be told without rendering (the privacy filter is
    // then asked as the rendering would); false otherwise.
    static bool renderedDirectly(const Tag& reference, std::string_view& chars);

private:
    void collectStandard(Para& para, Tag& reference, std::string_view organisation);
    void collectSection(Para& para, Tag& reference);
    // The English designation (as read when reading rendered it), so that
    // the output does not render it again.
    std::string englishDesignation_;
    bool englishDesignationKnown_ = false;
    // The one routine behind the three outputs.
    void outputReference(int language, OutputCallback* cb, OutputCallback* first, OutputCallback* second,
                         OutputCallback* sgml);
};
