/*
 * Turns the children of a fraction into a single line of text and sends it as one run, whatever
 * the language. Each part is searched for to a limited depth, trimmed and then bracketed where it
 * needs it.
 */
#include "document/elements/Fraction.h"

#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/parser/PrivacyFilter.h"

namespace {

constexpr int kSearchDepth = 4;

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A part that holds a blank or an operator (the letter x counts as one).
std::string bracketed(const std::string& part) {
    // "a+b" becomes "(a+b)", while "12" stays as it is.
    if (part.find_first_of(" +-*/()x") == std::string::npos) return part;
    return "(" + part + ")";
}

}  // namespace

std::string Fraction::fractionText() {
    std::string numerator;
    std::string denominator;
    if (children_) {
        for (const auto& node : *children_) {
            // Every tag but nu fills the denominator. A later part replaces an earlier one, but an
            // empty part replaces nothing.
            auto* child = asTag(node.get());
            if (!child) continue;
            std::string part = trimmed(findText(*child, 0, kSearchDepth, false)->view());
            if (part.empty()) continue;
            (child->tagNumber() == tagnum::kNu ? numerator : denominator) = std::move(part);
        }
    }
    // A missing part stays empty: a lone numerator 3 gives "3 / ".
    const std::string shownNumerator = numerator.empty() ? numerator : bracketed(numerator);
    const std::string shownDenominator = denominator.empty() ? denominator : bracketed(denominator);
    return shownNumerator + " / " + shownDenominator;
}

void Fraction::outputTo(int, OutputCallback& cb) {
    if (PrivacyFilter::leftOut(*this)) return;
    Formatter& f = formatter();
    f.beginTextRun(fractionText(), f.textAttr(), nullptr, 0, cb);
}
