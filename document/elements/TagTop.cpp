/*
 * Builds the tree of one publication part while parsing and prints it later. The constructor has
 * makeMatter turn each child's tag number into an object of the matching class and appends it, so
 * the tree is complete once construction ends. Output walks the children in document order through
 * the shared formatter, which keeps the unfinished line between them, and ends with a flush.
 */
#include "document/elements/TagTop.h"

#include "document/elements/Copyrt.h"
#include "document/elements/Disclaim.h"
#include "document/elements/Effdt.h"
#include "document/elements/Glossary.h"
#include "document/elements/KVTdesc.h"
#include "document/elements/LoR.h"
#include "document/elements/Logo.h"
#include "document/elements/Newsltr.h"
#include "document/elements/Overview.h"
#include "document/elements/Pubttl.h"
#include "document/elements/Revgrp.h"
#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/parser/SGMLParser.h"

TagTop::TagTop(int tagNumber) : Tag(tagNumber, nullptr, false, BaseOnly{}) {
    readChildrenWith([this](int number) {
        appendChild(makeMatter(number));
        return 1;
    });
}

std::unique_ptr<Tag> TagTop::makeMatter(int tagNumber) {
    switch (tagNumber) {
    case tagnum::kLogo: return std::make_unique<Logo>(tagNumber);
    case tagnum::kEffdt: return std::make_unique<Effdt>(tagNumber);
    case tagnum::kPubttl: return std::make_unique<Pubttl>(tagNumber);
    case tagnum::kDisclaim: return std::make_unique<Disclaim>(tagNumber);
    case tagnum::kCopyrt: return std::make_unique<Copyrt>(tagNumber);
    case tagnum::kKVTdesc: return std::make_unique<KVTdesc>(tagNumber);
    case tagnum::kOverview: return std::make_unique<Overview>(tagNumber);
    case tagnum::kNewsltr: return std::make_unique<Newsltr>(tagNumber);
    case tagnum::kGlossary: return std::make_unique<Glossary>(tagNumber);
    case tagnum::kRevgrp: return std::make_unique<Revgrp>(tagNumber);
    case tagnum::kLoR:
    case tagnum::kLoA: return std::make_unique<LoR>(tagNumber);
    // A number without a class of its own becomes a plain Tag, so appendChild never gets null from
    // here.
    default: return std::make_unique<Tag>(tagNumber, nullptr, false);
    }
}

void TagTop::outputTo(int language, OutputCallback& cb) {
    if (children_) {
        for (const auto& node : *children_) {
            // Text takes no language, hence the two branches; a node of neither kind is skipped.
            if (const auto* text = asText(node.get()))
                text->outputTo(cb);
            else if (auto* tag = asTag(node.get()))
                tag->outputTo(language, cb);
        }
    }
    // Runs without children too, and brings out a last line that no later text would push out.
    formatter().flushLines(cb, 1);
}
