/*
 * Looks texts up in the installed table and fills in their arguments. The base class serves as the
 * empty table, so its lookups find nothing and the caller's wording is used. The atomic pointer
 * does not own the table, which must therefore outlive its use.
 */
#include "platform/MessageTexts.h"

#include <atomic>

namespace {

std::atomic<const MessageTexts*> g_current{nullptr};

const MessageTexts& builtIn() {
    static const MessageTexts texts;
    return texts;
}

}  // namespace

MessageTexts::~MessageTexts() = default;

std::optional<std::string> MessageTexts::text(int) const { return std::nullopt; }

std::optional<std::string> MessageTexts::named(std::string_view) const { return std::nullopt; }

std::string MessageTexts::namedOr(std::string_view name, std::string_view fallback) const {
    return named(name).value_or(std::string(fallback));
}

std::string MessageTexts::format(int number, std::string_view fallback,
                                 std::initializer_list<std::string_view> args) const {
    // Kept in a local because the view on the next line points into it until the arguments are
    // filled in.
    const std::optional<std::string> pattern = text(number);
    return fillArguments(pattern ? std::string_view(*pattern) : fallback, args);
}

const MessageTexts& MessageTexts::current() {
    const MessageTexts* texts = g_current.load();
    return texts ? *texts : builtIn();
}

const MessageTexts* MessageTexts::setCurrent(const MessageTexts* texts) {
    const MessageTexts* previous = g_current.exchange(texts);
    return previous ? previous : &builtIn();
}

std::string fillArguments(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        // One digit counts: "%12" gives argument 1 followed by '2'. Inserted arguments are not
        // scanned again, so a '%' inside one stays as it is.
        const char next = pattern[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < args.size()) out += *(args.begin() + index);
            ++i;
        } else {
            // Only the '%' is copied; the next pass handles the character after it, so "5%x" comes
            // out unchanged.
            out += c;
        }
    }
    return out;
}
