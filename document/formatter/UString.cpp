/*
 * Compares, trims and archives a counted byte string. The stored size includes the terminating
 * zero, which store() writes and load() strips again, so a text survives the round trip; load()
 * moves the caller's position only on success, letting successive strings be read from one
 * archive.
 */
#include "document/formatter/UString.h"

#include <array>

#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"

int UString::equal(const UString& other) const { return text_ == other.text_ ? 1 : 0; }

// std::char_traits<char>::compare orders bytes as unsigned char.
int UString::less(const UString& other) const { return text_.compare(other.text_) < 0 ? 1 : 0; }

void UString::assign(const UString& other) {
    if (&other == this) return;
    text_ = other.text_;
}

int UString::trim(bool leading, bool squeeze, bool trailing, char ch) {
    if (text_.empty()) return 0;
    const std::size_t before = text_.size();
    if (leading) {
        const std::size_t first = text_.find_first_not_of(ch);
        // A text made up wholly of ch finds no other byte and is erased entirely; the trailing
        // step then works on an empty text.
        text_.erase(0, first == std::string::npos ? text_.size() : first);
    }
    if (trailing) {
        const std::size_t last = text_.find_last_not_of(ch);
        text_.erase(last == std::string::npos ? 0 : last + 1);
    }
    if (squeeze) {
        Bytes out;
        out.reserve(text_.size());
        for (char c : text_) {
            if (c == ' ' && !out.empty() && out.back() == ' ') continue;
            out.push_back(c);
        }
        text_.swap(out);
    }
    text_.shrink_to_fit();
    // Each step can only remove bytes, so comparing sizes is enough to detect a change.
    return text_.size() != before ? 1 : 0;
}

// "AB" is stored as size 3, then A, B and a zero: seven bytes.
void UString::store(std::string& archive) const {
    std::array<std::uint8_t, 4> head{};
    le::putI32(head.data(), size());
    archive.append(reinterpret_cast<const char*>(head.data()), head.size());
    archive.append(text_);
    archive.push_back('\0');
}

int UString::load(std::string_view archive, std::size_t& pos) {
    // Testing pos first keeps the unsigned subtraction from wrapping.
    if (pos > archive.size() || archive.size() - pos < 4) return rc::SHORT_READ;
    std::array<std::uint8_t, 4> head{};
    for (std::size_t i = 0; i < head.size(); ++i) head[i] = static_cast<std::uint8_t>(archive[pos + i]);
    const std::int32_t size = le::getI32(head.data());
    if (size <= 0) {
        text_.clear();
        pos += 4;
        return rc::OK;
    }
    const auto n = static_cast<std::size_t>(size);
    if (archive.size() - pos - 4 < n) return rc::SHORT_READ;
    std::string_view bytes = archive.substr(pos + 4, n);
    // The stored terminator is not part of the text; a text stored without
    // one keeps all its bytes.
    if (bytes.back() == '\0') bytes.remove_suffix(1);
    text_.assign(bytes);
    pos += 4 + n;
    return rc::OK;
}
