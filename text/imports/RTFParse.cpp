/*
 * Pulls the lines of a page header out of RTF. nextToken cuts the buffer at cursor_ and leaves the
 * token's text in token_; the parse methods all read through it, so each goes on where the last
 * one stopped. parseDocument looks for the header's control word, then runs parseHeader twice over
 * the same stretch, first to count lines and then to store them. parseGroup and skipGroup expect
 * the opening brace to be read already and consume the closing one.
 */
#include "text/imports/RTFParse.h"

#include <cctype>
#include <cstdlib>

#include "platform/MessageSink.h"
#include "text/lineform/CodePageText.h"
#include "text/imports/ImportLog.h"

namespace {
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
void showMessage(std::string_view text) {
    MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
}
// Nesting below this is read but not followed further (stack depth).
constexpr int kMaxNesting = 512;
}  // namespace

// The number of lines is fixed here, with a negative maxLines taken as 0; append never adds more.
// A view with null data is remembered apart from an empty one: the first makes nextToken return
// kNoBuffer, the second kEnd.
RTFParse::RTFParse(std::string_view buffer, int maxLines)
    : hasBuffer_(buffer.data() != nullptr), lines_(static_cast<std::size_t>(maxLines > 0 ? maxLines : 0)) {
    // The text ends at its first zero, as the converter's buffer does.
    auto nul = buffer.find('\0');
    buffer_.assign(buffer.substr(0, nul));
}

// These escapes do not end a text run and stay in the token with their backslash, so a reader of
// the text sees "\{" and not "{". The quote words count only with a blank as delimiter.
bool RTFParse::keptEscapeAt(std::size_t at) const {
    std::string_view rest(buffer_.data() + at, buffer_.size() - at);
    if (rest.size() < 2 || rest[0] != '\\') return false;
    char c = rest[1];
    if (c == '\\' || c == '{' || c == '}') return true;
    return rest.substr(1, 7) == "lquote " || rest.substr(1, 7) == "rquote ";
}

// A semicolon does not end a run, though one at the start of a token is a token of its own: "a;b"
// is one run, ";b" is two tokens.
std::size_t RTFParse::textRunEnd(std::size_t i) const {
    std::size_t n = buffer_.size();
    while (i < n) {
        char c = buffer_[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') break;
        if (c == '\\') {
            if (keptEscapeAt(i)) {
                // 8 is the length of "\lquote " with its backslash and blank, 2 that of an escaped
                // brace or backslash.
                i += buffer_[i + 1] == 'l' || buffer_[i + 1] == 'r' ? 8 : 2;
                continue;
            }
            if (buffer_.compare(i + 1, 3, "tab") == 0 && (i + 4 >= n || !isLetter(buffer_[i + 4])) &&
                (i + 4 >= n || !isDigit(buffer_[i + 4]))) {
                i += 4;
                if (i < n && buffer_[i] == ' ') ++i;  // its delimiter
                continue;
            }
            break;
        }
        ++i;
    }
    return i;
}

int RTFParse::nextToken() {
    token_.clear();
    if (!hasBuffer_) return kNoBuffer;
    std::size_t n = buffer_.size();
    if (cursor_ >= n) return kEnd;
    char c = buffer_[cursor_];
    switch (c) {
    case '\r':
        ++cursor_;
        if (cursor_ < n && buffer_[cursor_] == '\n') ++cursor_;
        return kLineEnd;
    case '\n':  // line ends written on systems without CR
        ++cursor_;
        return kLineEnd;
    case ';': ++cursor_; token_ = ";"; return kSemicolon;
    case '{': ++cursor_; token_ = "{"; return kOpen;
    case '}': ++cursor_; token_ = "}"; return kClose;
    default: break;
    }
    if (c == '\\' && !keptEscapeAt(cursor_)) {
        std::size_t i = cursor_ + 1;
        if (i >= n) {
            cursor_ = n;
            return kEnd;
        }
        char s = buffer_[i];
        if (!isLetter(s)) {
            token_.assign(buffer_, cursor_, 2);
            cursor_ = i + 1;
            if (s == '~') return kHardSpace;
            if (s == '*') return kStar;
            if (s == '\'') {
                if (cursor_ + 2 > n) {  // cut off: nothing more to read
                    cursor_ = n;
                    token_.clear();
                    return kEnd;
                }
                int hi = hexValue(buffer_[cursor_]), lo = hexValue(buffer_[cursor_ + 1]);
                cursor_ += 2;
                // Both characters are consumed even when they are no hex digits, so they do not
                // turn up as text. A good pair such as e9 gives 14 * 16 + 9 = 233.
                if (hi < 0 || lo < 0) return kControl;
                hex_ = static_cast<char>(hi * 16 + lo);
                token_.assign(1, hex_);
                return kHex;
            }
            return kControl;
        }
        std::size_t w = i;
        while (w < n && isLetter(buffer_[w])) ++w;
        std::string_view word(buffer_.data() + i, w - i);
        token_.assign(buffer_, cursor_, w - cursor_);
        // the parameter belongs to the word
        std::size_t p = w;
        if (p < n && buffer_[p] == '-') ++p;
        std::size_t digitsFrom = p;
        long param = 0;
        while (p < n && isDigit(buffer_[p])) {
            if (p - digitsFrom < 10) param = param * 10 + (buffer_[p] - '0');
            ++p;
        }
        // Going back to w leaves the '-' in the buffer, where it is read next as text.
        if (p == digitsFrom) p = w;  // a lone '-' is not a parameter
        bool hasParam = p > digitsFrom;
        if (p < n && buffer_[p] == ' ') ++p;  // the delimiter
        cursor_ = p;
        if (word == "bin" && hasParam) {
            // binary data: its bytes are no RTF
            std::size_t count = buffer_[w] == '-' ? 0 : static_cast<std::size_t>(param);
            // The count is compared with what is left, not added first, so a huge one cannot wrap
            // round; it just moves to the end.
            cursor_ = count > n - cursor_ ? n : cursor_ + count;
            return kControl;
        }
        if (word == "uc" && hasParam) unicodeSkip_ = buffer_[w] == '-' ? 0 : static_cast<int>(param > 8 ? 8 : param);
        if (word == "u" && hasParam) {
            // a character by its Unicode number (LibreOffice writes accents so
            // when the font names no character set); its fallback follows
            long u = buffer_[w] == '-' ? 65536 - param : param;
            // A negative parameter has been brought into the 16-bit range by now: -3913 became
            // 65536 - 3913 = 61623. A character without a 1252 byte still yields one char, the
            // substitute.
            int b = CodePageText::toWindows1252(static_cast<char32_t>(u));
            hex_ = b >= 0 ? static_cast<char>(b) : CodePageText::kSubstitute;
            token_.assign(1, hex_);
            for (int k = 0; k < unicodeSkip_ && cursor_ < n; ++k) {
                if (buffer_[cursor_] == '\\' && cursor_ + 3 < n && buffer_[cursor_ + 1] == '\'')
                    cursor_ += 4;
                else if (buffer_[cursor_] != '\\' && buffer_[cursor_] != '{' && buffer_[cursor_] != '}' &&
                         buffer_[cursor_] != '\r' && buffer_[cursor_] != '\n')
                    ++cursor_;
                else
                    break;
            }
            return kHex;
        }
        if (word == "tab") return kTab;
        if (word == "ul") return kUnderline;
        if (word == "pard") return kPard;
        if (word == "par") return kPar;
        return kControl;
    }
    // a text run
    std::size_t end = textRunEnd(cursor_);
    if (end == cursor_) end = cursor_ + 1;  // always move on
    for (std::size_t i = cursor_; i < end; ++i) {
        if (buffer_[i] == '\\' && keptEscapeAt(i)) {
            std::size_t len = buffer_[i + 1] == 'l' || buffer_[i + 1] == 'r' ? 8 : 2;
            token_.append(buffer_, i, len);
            i += len - 1;
        } else if (buffer_[i] == '\\') {  // \tab inside a run
            // A tab inside a run becomes four blanks here; one that starts a token is returned as
            // kTab instead.
            token_ += "    ";
            i += 3;
            if (i + 1 < end && buffer_[i + 1] == ' ') ++i;
        } else {
            token_.push_back(buffer_[i]);
        }
    }
    cursor_ = end;
    return kText;
}

// Adds to the line, since one header line may arrive in several tokens. Text for a line outside
// the fixed number is dropped, and logged once per parser.
void RTFParse::append(int lineIndex, std::string_view text) {
    if (lineIndex >= 0 && lineIndex < maxLines()) {
        lines_[static_cast<std::size_t>(lineIndex)] += text;
        return;
    }
    if (!droppedLogged_) {
        droppedLogged_ = true;
        importLog("RTFParse: header text beyond the last header line dropped.");
    }
}

// depth counts only groups opened after the call. In "{a}b}" the first closing brace brings it
// from 1 back to 0, and the second finds 0 and ends the skip.
int RTFParse::skipGroup() {
    int depth = 0;
    for (;;) {
        int t = nextToken();
        if (t == kEnd || t == kNoBuffer) return kEnd;
        if (t == kOpen) ++depth;
        if (t == kClose && depth-- == 0) return 1;
    }
}

// lineIndex belongs to the caller and runs on through nested groups, so a \par inside one moves
// the text after the group to the next line too.
int RTFParse::parseGroup(bool collect, int& lineIndex) {
    // Iterative: nesting depth of the input must not reach the stack.
    int depth = 0;
    int skipFrom = -1;  // depth at which \* began skipping
    for (;;) {
        int t = nextToken();
        bool skipping = skipFrom >= 0;
        switch (t) {
        case kEnd:
        case kNoBuffer: return kEnd;
        case kOpen: ++depth; break;
        case kClose:
            if (depth == 0) return 1;
            // Tested before depth drops, so skipping ends with the very group in which \* stood
            // and not with one nested in it.
            if (skipFrom == depth) skipFrom = -1;
            --depth;
            break;
        case kText:
        case kHex:
            if (collect && !skipping) append(lineIndex, token_);
            break;
        case kTab:
            if (collect && !skipping) append(lineIndex, "  ");
            break;
        case kPar:
            // Counted whether or not text is collected, so the counting and the storing pass agree
            // on line numbers.
            if (!skipping) ++lineIndex;
            break;
        case kStar:
            if (!skipping) skipFrom = depth;
            break;
        default: break;
        }
    }
}

// Ends at the brace that closes the header itself, returning the number of \par marks met, or 0
// when collecting.
int RTFParse::parseHeader(bool collect) {
    int counter = 0;
    for (;;) {
        int t = nextToken();
        switch (t) {
        case kOpen:
            if (parseGroup(collect, counter) == kEnd) {
                showMessage("RTFParse::parseHeader: End-of-file encountered.");
                return kEnd;
            }
            break;
        case kText:
        case kHex:
            if (collect) append(counter, token_);
            break;
        case kTab:
            if (collect) append(counter, "  ");
            break;
        case kPar: ++counter; break;
        case kClose: return collect ? 0 : counter;
        case kEnd:
        case kNoBuffer: return -1;
        default: break;
        }
    }
}

void RTFParse::parseDocument() {
    for (;;) {
        int t = nextToken();
        if (t == kEnd || t == kNoBuffer) return;
        if (t != kControl) continue;
        const char* eofMessage = nullptr;
        if (token_ == "\\fonttbl") eofMessage = "RTFParse::parseFontTbl: End-of-file encountered.";
        else if (token_ == "\\colortbl") eofMessage = "RTFParse::parseColorTbl: End-of-file encountered.";
        else if (token_ == "\\stylesheet") eofMessage = "RTFParse::parseStyleSheet: End-of-file encountered.";
        else if (token_ == "\\info") eofMessage = "RTFParse::parseInfo: End-of-file encountered.";
        if (eofMessage) {
            if (skipGroup() == kEnd) {
                showMessage(eofMessage);
                return;
            }
            continue;
        }
        if (token_ == "\\header" || token_ == "\\headerr") {
            std::size_t remembered = cursor_;
            int count = parseHeader(false);
            headerLineCount = count;
            if (count > 0) {
                cursor_ = remembered;
                // A document repeats its header for each part of it; the
                // last one read stands, its lines are not run together.
                for (auto& line : lines_) line.clear();
                if (parseHeader(true) != 0)
                    showMessage("RTFParse::parseDocument: Error processing header text.");
            }
            if (skipGroup() == kEnd) return;
        }
    }
}
