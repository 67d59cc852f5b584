/*
 * Reads an eng or fr run and gives it out only when its own language is asked for. While reading,
 * the constructor uses the enclosing paragraph for two things: it tells it which language is being
 * read, and it may fill in the title of the paragraph's latest reference. Formatted and flat
 * output share outputRun, which takes either one formatted callback or the flat pair. The two
 * queries for directly rendered text look only at the tree, so a caller can try them before a real
 * rendering.
 */
#include "document/elements/EFText.h"

#include <string>

#include "common/RefIDElem.h"
#include "document/elements/Action.h"
#include "document/elements/Para.h"
#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/RenderApart.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputCallback.h"
#include "document/parser/PrivacyFilter.h"
#include "document/parser/SGMLParser.h"

namespace {

// Idle waits for an untitled reference, Armed for the hyphen after it, Separated for the action
// that holds the title. Done lasts to the end of the run, so a run fills in one title at most.
enum class Capture { Idle, Armed, Separated, Done };

// True for " - ", where the first and last non-blank are the same character; false for "--", for
// blanks only and for an empty text.
bool isTrimmedHyphen(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t last = text.find_last_not_of(' ');
    return first == last && text[first] == '-';
}

// After these the next text joins without its leading blanks when
// punctuation follows them.
bool joinsPunctuation(int tagNumber) {
    // The range test takes in every tag number between the two, so a number added there joins
    // punctuation as well.
    return tagNumber == tagnum::kAction || tagNumber == tagnum::kEmpty ||
           (tagNumber >= tagnum::kSectref && tagNumber <= tagnum::kPARENTrf);
}

// "  , and" becomes ", and", while "  and" keeps the blanks that part it from the word before.
std::string_view withoutBlanksBeforePunctuation(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == 0 || first == std::string_view::npos) return text;
    const char c = text[first];
    if (c == '.' || c == ',' || c == ';' || c == ':') return text.substr(first);
    return text;
}

}  // namespace

EFText::EFText(int tagNumber, Tag* parent) : Tag(tagNumber, parent, false, BaseOnly{}) {
    Para* para = enclosingParaOf(*this);
    const int before = para ? para->language() : Para::kNoLanguage;
    // Set before the children are read, because the references made during reading depend on it.
    if (para) para->setLanguage(runLanguage());

    Capture capture = Capture::Idle;
    std::size_t seen = 0;  // children looked at for the capture
    readChildrenWith([&](int number) -> int {
        // A text just added may be the " - " between a reference and its title.
        if (children_ && children_->size() > seen) {
            const auto* text = asText(children_->tail());
            if (text && capture == Capture::Armed && isTrimmedHyphen(text->view())) capture = Capture::Separated;
        }
        int added = 0;
        if (number != tagnum::kAction) {
            added = makeChild(number);
        } else {
            // Built here and not by makeChild, because its children are looked at just below. The
            // reference stays good after the move: only the pointer to the action changes hands.
            auto action = std::make_unique<Action>(number, this);
            Action& made = *action;
            appendChild(std::move(action));
            addChildCounts(&made);
            added = 1;
            if (para && capture != Capture::Done) {
                Para::ReferenceList& references = para->referenceList();
                RefIDElem* last = references.empty() ? nullptr : references.at(references.size() - 1);
                if (para->sectionRefPending()) {
                    if (capture == Capture::Idle && last && last->title.empty()) capture = Capture::Armed;
                } else if (capture == Capture::Separated) {
                    if (!last) {
                        capture = Capture::Idle;
                    } else {
                        // The title comes from the action's last child, if that is a text. The
                        // capture ends here even when nothing could be taken.
                        const auto* text = made.children() ? asText(made.children()->tail()) : nullptr;
                        if (text && last->title.empty()) last->title = Action::referenceTitle(text->view());
                        capture = Capture::Done;
                    }
                }
            }
        }
        // Taken after the child is in the list, so a larger size at the next call means that text
        // came in between.
        seen = children_ ? children_->size() : 0;
        return added;
    });

    // A run nested in another gives the outer one its language back.
    if (para) para->setLanguage(before);
}

int EFText::runLanguage() const { return tagNumber_ == tagnum::kFr ? kFrench : kEnglish; }

void EFText::outputRun(int language, OutputCallback* cb, OutputCallback* first, OutputCallback* second) {
    // The language is tested before the filter, so a run in the other language is not counted as
    // left out.
    if (language != runLanguage() || !children_) return;
    if (PrivacyFilter::leftOut(*this)) return;
    OutputCallback* flat = first ? first : second;
    int previous = -1;  // tag of the element before, -1 after a text
    for (const auto& node : *children_) {
        if (const auto* text = asText(node.get())) {
            std::string_view chars = text->view();
            if (joinsPunctuation(previous)) chars = withoutBlanksBeforePunctuation(chars);
            if (cb) {
                Formatter& f = formatter();
                f.beginTextRun(chars, f.textAttr(), nullptr, 0, *cb);
            } else if (flat) {
                flat->flatRecord(nullptr, chars, 0);
            }
            previous = -1;
            continue;
        }
        auto* tag = asTag(node.get());
        if (!tag) continue;
        // Noted before the checks below, so a reference that the filter leaves out still pulls up
        // the punctuation after it.
        previous = tag->tagNumber();
        if (previous == tagnum::kDEL) continue;  // deleted text is not output
        if (PrivacyFilter::leftOut(*tag)) continue;
        if (cb)
            tag->outputTo(language, *cb);
        else
            tag->flatOutputTo(language, first, second);
    }
}

void EFText::outputTo(int language, OutputCallback& cb) { outputRun(language, &cb, nullptr, nullptr); }

bool EFText::renderedDirectly(int language, std::string_view& chars) const {
    if (language != runLanguage() || !children_ || children_->size() != 1) return false;
    // Asking the filter counts what it leaves out: only a run it keeps.
    if (PrivacyFilter::excludes(sgmlParser().options().privacy, privacy())) return false;
    const Text* text = asText(children_->head());
    return text && renderedTextDirectly(text->view(), chars);
}

bool EFText::runsRenderedDirectly(const Tag& element, int language, std::string_view& chars) {
    // As Tag::outputTo goes through the children, without asking the filter
    // (it counts what it leaves out): nothing may be left out.
    const int privacy = sgmlParser().options().privacy;
    const BackList* children = element.children();
    if (!children || PrivacyFilter::excludes(privacy, element.privacy())) return false;
    const EFText* shown = nullptr;
    for (const auto& node : *children) {
        const auto* run = asLanguageRun(node.get());
        // A run in the other language is tested too, since a real rendering would ask the filter
        // about it.
        if (!run || PrivacyFilter::excludes(privacy, run->privacy())) return false;
        if (run->runLanguage() != language) continue;
        if (shown) return false;
        shown = run;
    }
    return shown && shown->renderedDirectly(language, chars);
}

void EFText::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    // Without a callback the walk would write nothing and still make the filter count.
    if (!first && !second) return;
    outputRun(language, nullptr, first, second);
}

void EFText::writeSgmlTo(OutputCallback& cb, bool) {
    std::string list;
    std::string name;
    std::string value;
    // Attributes are numbered from 1. They are joined into one string such as a="1" b="2", which
    // is passed where other elements give a single attribute name.
    for (int i = 1; i <= attributeCount(); ++i) {
        getAttribute(i, attributes_, name, value);
        if (name.empty()) continue;
        if (!list.empty()) list += ' ';
        list += name + "=\"" + value + "\"";
    }
    if (list.empty())
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, std::nullopt, std::nullopt);
    else
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, list, std::nullopt);
    writeSgmlBody(cb, true, nullptr);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}
