#pragma once
// The privacy filter of a conversion.  The parse options select the
// privacy to output (0: everything); an element marked private or public
// whose mark differs from the selection is left out, and counted.  Every
// output that hands an element on asks here, so that a marked element
// stays out of a filtered copy wherever it is nested: in a paragraph, a
// subparagraph, a note, a table or an inline run.

#include "document/parser/ParseOptions.h"
#include "document/parser/SGMLParser.h"

class Tag;

class PrivacyFilter {
public:
    // Counters of ParseOptions::skipped (the ints after the selection).
    static constexpr int kSkippedParagraphs = 2;
    static constexpr int kSkippedSubParagraphs = 7;
    static constexpr int kSkippedSpecNotes = 12;
    static constexpr int kSkippedOther = 17;  // options, actions, fill-ins and every other element

    // The counter an element of that tag number counts in.
    static int skipCounter(int tagNumber);

    // True when the selection leaves the element out (a privacy of 3, not
    // counted, is never a mark).
    static bool excludes(int selection, int privacy);

    // True when the element is to be left out; it is then counted in the
    // options.  Without options, those of the program's parser.
    static bool leftOut(const Tag& element, ParseOptions& options);
    // Inline: asked of every element an output hands on, and most
    // conversions select no privacy.
    static bool leftOut(const Tag& element) {
        ParseOptions& options = sgmlParser().options();
        if (options.privacy == 0) return false;
        return leftOut(element, options);
    }
};
