/*
 * Takes a section's id, header and revision from the parser while the object is being built. The
 * loop ends at the first end tag, or at a start tag it does not handle, which goes back to the
 * parser for the caller.
 */
#include "document/elements/MajorTag.h"

#include <string>

#include "document/lexer/TagNumbers.h"
#include "document/parser/SGMLParser.h"

MajorTag::MajorTag(int tagNumber) : Tag(tagNumber, nullptr, false, BaseOnly{}) {
    if (attributeCount() > 0) {
        std::string name;
        std::string value;
        // Attributes are numbered from 1, and the name is read but not checked.
        getAttribute(1, attributes(), name, value);
        id_ = std::make_unique<UString>(value);
    }

    SGMLParser& parser = sgmlParser();
    int start = 0;
    int number = 0;
    while (parser.nextTag(start, number)) {
        if (!start) {
            parser.clearText();
            return;
        }
        if (number == tagnum::kHeader) {
            addTextChild();
            readHeader();
        } else if (number == tagnum::kRevstatu) {
            addTextChild();
            readRevision();
        } else {
            // The section content (or whatever comes) is the caller's.
            parser.pushBackTag();
            return;
        }
        // Drops the text gathered so far, so that it does not run into what is read next.
        parser.clearText();
    }
}

MajorTag::~MajorTag() = default;

void MajorTag::readHeader() {
    // A passing element does the reading; only the strings it gives back are kept.
    Tag header(tagnum::kHeader, nullptr, false);
    std::string number;
    std::string english;
    std::string french;
    header.getHeader(number, english, french);
    // A later header replaces only what it has.
    if (!number.empty()) number_ = std::make_unique<Text>(number);
    if (!english.empty()) englishTitle_ = std::make_unique<Text>(english);
    if (!french.empty()) frenchTitle_ = std::make_unique<Text>(french);
}

void MajorTag::readRevision() {
    Tag status(tagnum::kRevstatu, nullptr, false);
    std::string revision;
    status.getRevision(revision);
    // An empty status leaves an earlier revision in place.
    if (!revision.empty()) revision_ = std::make_unique<Text>(revision);
}
