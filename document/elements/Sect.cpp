/*
 * Writes the opening of a section root as SGML events: the start tag, with its ID if there is one,
 * then a header holding the number and both titles.
 */
#include "document/elements/Sect.h"

#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"

void Sect::writeSgmlTo(OutputCallback& cb, bool) {
    // A missing number or title sends no text, yet its start and end tags still go out, so the
    // header keeps its shape.
    const auto text = [&](const Text* t) {
        if (t) cb.sgmlEvent(OutputCallback::kText, 0, t->view(), std::nullopt);
    };
    const auto start = [&](int tag) { cb.sgmlEvent(OutputCallback::kStartTag, tag, std::nullopt, std::nullopt); };
    const auto end = [&](int tag) { cb.sgmlEvent(OutputCallback::kEndTag, tag, std::nullopt, std::nullopt); };

    if (id_)
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber(), "ID", id_->view());
    else
        start(tagNumber());
    start(tagnum::kHeader);
    start(tagnum::kNo);
    text(number());
    end(tagnum::kNo);
    start(tagnum::kTitle);
    start(tagnum::kEng);
    text(englishTitle());
    end(tagnum::kEng);
    start(tagnum::kFr);
    text(frenchTitle());
    end(tagnum::kFr);
    end(tagnum::kTitle);
    end(tagnum::kHeader);
}
