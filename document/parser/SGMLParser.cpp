/*
 * Turns the lexer's tokens into start and end tags for the elements and gathers the decoded
 * character data between them as pending text. An input is first selected, which clears the state
 * of the one before, then opened, and then read through nextTag() until it returns 0. Attributes
 * are kept as pairs of numbers that mean something only together with the parser's string pools.
 * The free functions further down, for entities, attributes and approval dates, reach tables,
 * pools and log through the one program-wide parser, so they depend on its current input.
 */
#include "common/FormatText.h"
#include "document/lexer/ByteScan.h"
#include "document/lexer/NameWords.h"
#include "document/parser/SGMLParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "document/formatter/Formatter.h"
#include "document/lexer/NewInputStream.h"
#include "document/output/OutputWriters.h"
#include "document/output/SgmlWriterSink.h"

namespace {

constexpr unsigned char kHardSpace = 0xB0;
constexpr char kJoinMarker = static_cast<char>(0xB6);

// Folds ASCII letters only and ignores the locale; bytes from 0x80 up have to match exactly.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// `padded`: sixteen characters past `in` may be read (the lexer's text).
void appendDecoded(std::string& out, std::string_view in, std::size_t amp, bool padded = false);

std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

}  // namespace

SGMLParser::SGMLParser() : lexer_(std::make_unique<TagServr>()) {
    filter_.reserve(kMaxFilterEntries);
    // The tables are fixed: a known name's emptiness follows from its slot.
    emptyByNumber_.resize(static_cast<std::size_t>(tags_.count()));
    // Worked out once per table slot, so that a known name later costs an array read instead of a
    // search.
    for (int i = 0; i < tags_.count(); ++i)
        emptyByNumber_[static_cast<std::size_t>(i)] = tags_.isEmptyElement(tags_.name(i)) ? 1 : 0;
    // The formatter and the writers report to the lexer's conversion log.
    outputWriters().setConversionLog(lexer_.get());
}

// The writers hold a plain pointer to the lexer, which is destroyed right after this body; without
// the reset they would log into a dead object.
SGMLParser::~SGMLParser() { outputWriters().setConversionLog(nullptr); }

// ---------------------------------------------------------------- input

void SGMLParser::selectInput() {
    // Runs for each newly selected input. The string pools are reset too, so attribute pairs taken
    // from an earlier input must not be looked up afterwards.
    resetTables();
    header_.clear();
    clearResults();
    options_ = ParseOptions{};
    resetStringPools(pools_);
    lastStart_ = 0;
    lastTag_ = 0;
    nesting_ = 0;
}

void SGMLParser::setInputFile(std::string_view path) {
    lexer_->resetInput();
    inputPath_.assign(path);
    lexer_->setDocumentPath(inputPath_);
    // The two input flags exclude each other: each way of selecting an input sets one and clears
    // the other, and openInput() goes by them.
    fileInput_ = true;
    bufferInput_ = false;
    selectInput();
}

void SGMLParser::setInputBuffer(std::string_view text) {
    lexer_->resetInput();
    lexer_->setMemoryText(text);
    selectBuffer();
}

void SGMLParser::setInputBufferView(std::string_view text) {
    lexer_->resetInput();
    lexer_->setMemoryTextView(text);
    selectBuffer();
}

void SGMLParser::selectBuffer() {
    inputPath_.clear();
    bufferInput_ = true;
    fileInput_ = false;
    selectInput();
}

// Returns 0 when no input was selected; otherwise the result is the lexer's. The tables are reset
// again, so the same input can be opened a second time from a clean state.
int SGMLParser::openInput(int language) {
    resetTables();
    if (bufferInput_) return lexer_->openBuffer();
    if (fileInput_) return lexer_->openTraceFile(language != 1, NewInputStream(inputPath_));
    return 0;
}

void SGMLParser::closeInput() {
    // The pending text may still refer to the lexer's memory, so it is copied before the inputs
    // are closed.
    pending_.own();
    lexer_->closeInputs();
}

void SGMLParser::resetTables() {
    // The section filter is emptied here, and both selecting and opening an input come through
    // this method. Filter entries therefore have to be added after openInput(), or they are lost.
    filter_.clear();
    formatter().reset();
    tags_.rebuild();
    outputWriters().target().dropBuffer();
    pending_.clear();
    pushedBack_ = false;
    emptyState_ = EmptyState::Normal;
    emptyTag_ = 0;
    emptyName_.clear();
}

// ---------------------------------------------------------------- tokens

// Inline in the token reads: once or twice per token.
// `borrow`: the pending text may refer to `raw` (the lexer's text, unchanged
// until its next token) instead of copying it.
[[gnu::always_inline]] inline void SGMLParser::appendText(std::string_view raw, bool borrow) {
    // Returning early keeps an empty text from touching the pending text, which might otherwise be
    // copied out of the lexer for nothing.
    if (raw.empty()) return;
    // Without an ampersand decoding would copy the text unchanged; the
    // lexer noted whether its text may hold one.
    const char* amp = lexer_->textMayHoldAmpersand() ? bytescan::findByte(raw.data(), raw.data() + raw.size(), '&')
                                                      : nullptr;
    if (amp == nullptr) {
        if (borrow)
            pending_.appendTextView(raw);
        else
            pending_.appendText(raw);
        return;
    }
    // Decoding starts at the ampersand already found. buffer() first takes over any borrowed text,
    // so the new text lands behind it.
    appendDecoded(pending_.buffer(), raw, static_cast<std::size_t>(amp - raw.data()), true);
}

// Inline in nextTag, its only caller: one call per token.
[[gnu::always_inline]] inline int SGMLParser::readToken(int& kind) {
    // Skips comments until another kind of token comes. The text before a comment is copied, not
    // borrowed, because the next pass of the loop reads another token over it.
    for (;;) {
        if (lexer_->nextToken(kind) != 1) return 0;
        if (kind != TagServr::kComment) return 1;
        // A comment goes, the character data before it stays.
        appendText(lexer_->text());
    }
}

// Gives the next tag from the first source that has one: a tag pushed back, the end tag made up
// for an empty element, then the lexer. An empty element thus yields a start and an end whether or
// not the document writes the end tag. Returns 1 with both results set, or 0 at the end of input,
// with both left untouched.
int SGMLParser::nextTag(int& start, int& tagNumber) {
    // The lexer's next token replaces the text the pending text may refer to.
    pending_.own();
    // The tag is repeated from the stored values without reading a token, and pending text and
    // attributes stay as they are.
    if (pushedBack_) {
        pushedBack_ = false;
        start = lastStart_;
        tagNumber = lastTag_;
        return 1;
    }
    // No token is read here, so the text after the empty element is not gathered before its end
    // tag has been delivered.
    if (emptyState_ == EmptyState::SyntheticEndPending) {
        emptyState_ = EmptyState::AfterSyntheticEnd;
        start = 0;
        tagNumber = emptyTag_;
        return 1;
    }

    int kind = 0;
    // One read in the code: the lexer's token read is inline here.
    for (;;) {
        if (!readToken(kind)) {
            // Forgets an empty element at the very end of the input, so that no later read waits
            // for its end tag.
            emptyState_ = EmptyState::Normal;
            return 0;
        }
        // Only the first token after the made-up end tag is compared with the empty element's
        // name. The state goes back to Normal either way, so one end tag at most is dropped and
        // the loop takes two passes at most.
        if (emptyState_ != EmptyState::AfterSyntheticEnd) break;
        emptyState_ = EmptyState::Normal;
        // The end tag that follows an empty element with exactly its name goes.
        if (kind != TagServr::kEndTag || lexer_->tokenName() != emptyName_) break;
        // The dropped end tag still has character data before it, which is copied because another
        // token is read next.
        appendText(lexer_->text());
    }
    const std::string_view name = lexer_->tokenName();

    // Worked out in locals and stored once: the caller's two results may
    // share memory with anything, so each store through them would make
    // the values be read back.
    const int isStart = kind == TagServr::kStartTag ? 1 : 0;
    // Borrowing is possible here because this is the last token read in this call; the next call
    // and closeInput() both take the text over first.
    appendText(lexer_->text(), true);
    bool empty = false;
    int number = 0;
    if (isStart) {
        // The pairs are added to those already pending, since nothing here clears them. When the
        // store is full the loop goes on, so each dropped attribute gets its own warning.
        for (int i = 0; i < lexer_->attributeCount(); ++i) {
            const AttributePair pair{internName(pools_, lexer_->attributeName(i)),
                                     internValue(pools_, lexer_->attributeValue(i))};
            if (!pending_.addAttribute(pair)) {
                lexer_->logFormat("WARNING: More than %d attributes pending, '%s' dropped.",
                                  static_cast<int>(PendingText::kMaxAttributes),
                                  std::string(lexer_->attributeName(i)).c_str());
            }
        }
        number = findTagName(name, lexer_->tokenNameLow(), lexer_->tokenNameHigh(), empty);
        if (empty) {
            emptyState_ = EmptyState::SyntheticEndPending;
            // For an unknown name the number is 0, and the made-up end tag then carries 0 as well.
            emptyTag_ = number;
            emptyName_ = name;
        }
    } else {
        // The emptiness found for an end tag is not used; only a start tag can set up a made-up
        // end.
        number = findTagName(name, lexer_->tokenNameLow(), lexer_->tokenNameHigh(), empty);
    }
    lastStart_ = isStart;
    lastTag_ = number;
    start = isStart;
    tagNumber = number;
    return 1;
}

int SGMLParser::lookupTagName(std::string_view name, bool& empty) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    // The unsigned subtraction makes one test of two: size 0 wraps to a huge value, so just the
    // lengths 1 to 16 pass. Other lengths leave both words zero, and findTagName() then does not
    // use them.
    if (name.size() - 1 < 2 * sizeof(std::uint64_t)) namewords::ofBytes(name.data(), name.size(), low, high);
    return findTagName(name, low, high, empty);
}

int SGMLParser::findTagName(std::string_view name, std::uint64_t low, std::uint64_t high, bool& empty) {
    // A document uses a few names over and over: a name found before is
    // known by its bytes, without building and looking up its key.  The
    // tables are fixed, so what was found stays true.
    if (name.size() - 1 < 2 * sizeof(std::uint64_t)) {
        // One slot per hash value, taken from the top bits of the product. Size and both words
        // must agree for a hit, so names that share a slot cost a slow lookup and replace each
        // other, but are not mixed up.
        NameSlot& slot = nameSlots_[((low ^ (high * 31)) * 0x9E3779B97F4A7C15ull) >> kNameSlotShift];
        if (slot.size == name.size() && slot.low == low && slot.high == high) {
            empty = slot.empty;
            return slot.number;
        }
        return lookupTagNameSlow(name, empty, &slot, low, high);
    }
    return lookupTagNameSlow(name, empty, nullptr, 0, 0);
}

// Looks the name up by its packed key and, if a slot was given, remembers the answer there.
// Unknown names are not remembered, so each occurrence logs its warning again; they return 0, and
// `empty` is still set from the table.
int SGMLParser::lookupTagNameSlow(std::string_view name, bool& empty, NameSlot* slot, std::uint64_t low,
                                  std::uint64_t high) {
    const std::uint64_t key = TagNameTable::packedKey(name);
    const int number = tags_.findPacked(key);
    if (number >= 0) {
        empty = emptyByNumber_[static_cast<std::size_t>(number)] != 0;
        if (slot) *slot = NameSlot{low, high, name.size(), number, empty};
        return number;
    }
    empty = tags_.isEmptyPacked(key);
    // A view need not end in a zero byte, so the name is copied before it goes to the format as a
    // C string.
    const std::string shown(name);
    lexer_->logFormat("WARNING: Tag '%*s' not found in the tag array.", static_cast<int>(shown.size()),
                      shown.c_str());
    return 0;
}

// ---------------------------------------------------------------- filter

bool SGMLParser::addSectionFilter(SectionFilterEntry entry) {
    if (static_cast<int>(filter_.size()) >= kMaxFilterEntries) return false;
    // Taking the smaller of the two sizes means that resize() can shorten an end but never pads
    // it.
    entry.low.resize(std::min(entry.low.size(), SectionFilterEntry::kMaxNumber));
    entry.high.resize(std::min(entry.high.size(), SectionFilterEntry::kMaxNumber));
    filter_.push_back(std::move(entry));
    return true;
}

// Returns 1 at the first entry that fits and 0 when none does, so an empty filter matches nothing.
// Blanks are removed from the number but not from the entries; an exact entry holding a blank can
// therefore never match.
int SGMLParser::matchSectionNumber(std::string_view number) const {
    const std::string plain = withoutBlanks(number);
    for (const SectionFilterEntry& e : filter_) {
        if (e.kind == SectionFilterEntry::kExact) {
            if (plain == e.low) return 1;
            continue;
        }
        // Both ends of a range count as inside, but they are compared as text. With high "02" the
        // number "02100" is outside, being longer than its equal prefix; high "02999" lets it in.
        // The copy is made per entry because the letter step changes it.
        std::string n = plain;
        // Letter divisions sort after the numbered ones.
        static constexpr std::string_view kLetters = "ABCDEG";
        // The letter's place picks a two-character prefix that replaces the first two characters:
        // 'C' is at place 2, so "C1234" becomes "53234". The letter is read from the number as
        // given, before blanks are removed, and an empty number has none.
        const std::size_t letter = number.empty() ? std::string_view::npos : kLetters.find(number.front());
        if (letter != std::string_view::npos) {
            const std::string prefix{'5', static_cast<char>('1' + letter)};
            n.replace(0, std::min<std::size_t>(2, n.size()), prefix);
        }
        // std::string compares bytes as unsigned characters.
        if (e.low.compare(n) <= 0 && e.high.compare(n) >= 0) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- globals

namespace sgmlparser_detail {

std::atomic<SGMLParser*> instance{nullptr};

SGMLParser& makeParser() {
    // A local static is constructed once even with several threads calling. The pointer is stored
    // after that with release order, so a thread that loads it with acquire order sees a finished
    // parser.
    static SGMLParser parser;
    instance.store(&parser, std::memory_order_release);
    return parser;
}

}  // namespace sgmlparser_detail

// Built on first use and bound to the program's writers and parser, which are thereby created
// before it.
SgmlWriterSink& sgmlWriterSink() {
    static SgmlWriterSink sink(outputWriters(), sgmlParser());
    return sink;
}

int lookupTagName(std::string_view name, bool& emptyFlag) { return sgmlParser().lookupTagName(name, emptyFlag); }

// ---------------------------------------------------------------- entities

namespace {

// Appends `in` with its references decoded to `out`; its first "&" stands
// at `amp`.  Written in place: decoding never lengthens a text (a reference
// of 4 or more characters gives at most 2).  With `padded` the runs between
// references are copied in whole sixteen-byte steps, without a call: `out`
// is given sixteen more characters until the end.
void appendDecoded(std::string& out, std::string_view in, std::size_t amp, bool padded) {
    SGMLParser& parser = sgmlParser();
    const EntityTable& entities = parser.entities();
    // `in` must not refer to `out`: the resize below may move the string's memory. The size set
    // there is an upper bound, cut back to what was written at the end.
    const std::size_t start = out.size();
    out.resize(start + in.size() + (padded ? bytescan::kStep : 0));
    char* const first = out.data() + start;
    char* w = first;
    const char* p = in.data();
    const char* const end = p + in.size();
    const char* a = p + amp;
    // A padded copy may write past the run's end. The extra room in `out` takes that up, and the
    // next write or the final resize discards it.
    const auto copyRun = [padded](char* to, const char* from, std::size_t n) {
        if (padded)
            bytescan::copy(to, from, n);
        else
            std::memcpy(to, from, n);
    };
    for (;;) {
        // Only a ";" 3 to 9 characters on closes a reference.
        const char* semi = nullptr;
        // With more than ten characters left, the eight bytes read at once and the ninth all lie
        // inside the text. The plain loop for a shorter rest reaches the same distance, so both
        // find the same ";".
        if (end - a > 10) {
            // The first ";" of the next eight characters at once, else the ninth.
            std::uint64_t word = 0;
            std::memcpy(&word, a + 1, sizeof word);
            word ^= 0x3B3B3B3B3B3B3B3Bull;
            // The XOR turns each ";" into a zero byte, and this expression sets the top bit of the
            // lowest zero byte; marks above that one may be false, so only the lowest is used. On
            // a little-endian machine that is the first in the text: a ";" at a + 3 is byte 2, the
            // lowest set bit is 23, and 23 / 8 = 2 gives a + 1 + 2.
            const std::uint64_t zero = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
            if (zero != 0)
                semi = a + 1 + std::countr_zero(zero) / 8;
            else if (a[9] == ';')
                semi = a + 9;
        } else {
            for (const char* q = a + 1; q < end; ++q) {
                if (*q == ';') {
                    semi = q;
                    break;
                }
            }
        }
        // The length test comes first because it guards the reads of a[1] and a[2]. Only the
        // nearest ";" counts: if it is closer than three characters, a later one is not tried.
        const bool opens = end - a > 2 && a[1] != ' ' && a[2] != '.' && semi != nullptr && semi - a >= 3;
        // One "&" that opens no reference ends decoding: the rest stays as written.
        if (!opens) break;
        // In "A&xy;B" this copies "A", one character then stands for "&xy;", and "B" follows as
        // the rest after the loop: three characters from six.
        copyRun(w, p, static_cast<std::size_t>(a - p));
        w += a - p;
        const std::string_view name(a + 1, static_cast<std::size_t>(semi - a - 1));
        const int entry = entities.findName(name);
        if (entry >= 0) {
            const std::uint8_t c = entities.textChar(entry);
            if (c == '<' || c == '>') {
                char line[64];
                std::snprintf(line, sizeof line, "NOTE: Found angle bracket entity '%c' may be incorrect.", c);
                parser.log(line);
            }
            // The marker goes in only when nothing has been written yet in this call. It makes two
            // characters of one reference, which still fits, as a reference takes at least four.
            if (c == kHardSpace && w == first) *w++ = kJoinMarker;
            *w++ = static_cast<char>(c);
        } else {
            parser.log("WARNING: System data entity '" + EntityTable::makeKey(name) + "' not defined.");
            *w++ = '?';
        }
        p = semi + 1;
        if (p >= end) break;
        a = bytescan::findByte(p, end, '&');
        if (a == nullptr) break;
    }
    copyRun(w, p, static_cast<std::size_t>(end - p));
    w += end - p;
    // Drops the unused room, the padding included, so that the string ends at the last character
    // written.
    out.resize(static_cast<std::size_t>(w - out.data()));
}

}  // namespace

// Replaces `out` where the parser's own path appends. It is cleared before `in` is read, so `in`
// must not refer to it. The text is not assumed to have readable bytes behind it, hence the
// unpadded copy.
void decodeEntities(std::string& out, std::string_view in) {
    out.clear();
    const std::size_t amp = in.find('&');
    if (amp == std::string_view::npos) {
        out.assign(in);
        return;
    }
    appendDecoded(out, in, amp);
}

// Turns high bytes into named references and returns the new length. ASCII passes unchanged, "&"
// and angle brackets included, so the result is not escaped as markup. A high byte without an
// entity stays as it is.
int encodeEntities(std::string& out, std::string_view in) {
    const EntityTable& entities = sgmlParser().entities();
    out.clear();
    for (char ch : in) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c < 0x80) {
            out.push_back(ch);
            continue;
        }
        // Box drawing and other graphic codes have no place in the text.
        if (c == 0xB3 || (c >= 0xBF && c <= 0xF7) || c == 0xFA || c == 0xFB) continue;
        const int entry = entities.findTextChar(c);
        if (entry < 0) {
            out.push_back(ch);
            continue;
        }
        out.push_back('&');
        out.append(entities.name(entry));
        out.push_back(';');
    }
    return static_cast<int>(out.size());
}

// ---------------------------------------------------------------- attributes

int getAttributeText(int i, std::span<const AttributePair> index, std::string& name, std::string_view& value) {
    // `i` counts from 1. Out of range gives 0 with name and value empty; an attribute without a
    // value also gives 0, but with its name set. The value is a view into the pool, so it must be
    // used or copied before the pools are reset.
    name.clear();
    value = {};
    if (i < 1 || static_cast<std::size_t>(i) > index.size()) return 0;
    const AttributePair& pair = index[static_cast<std::size_t>(i - 1)];
    const StringPools& pools = sgmlParser().pools();
    name.assign(pools.name(pair.name));
    if (pair.value < 1) return 0;
    value = pools.value(pair.value);
    return static_cast<int>(value.size());
}

int getAttribute(int i, std::span<const AttributePair> index, std::string& name, std::string& value) {
    std::string_view text;
    const int length = getAttributeText(i, index, name, text);
    value.assign(text);
    return length;
}

int findAttributeText(int count, std::span<const AttributePair> index, std::string_view name,
                      std::string_view& value) {
    // The first attribute with that name decides. If its value is missing or empty the result is
    // 0, the same as for an absent attribute, and a later duplicate is not looked at. Returns 1
    // when found, not a length as getAttributeText() does.
    value = {};
    // A count larger than the span is cut to it, and a zero or negative one finds nothing.
    const int n = std::min<int>(count, static_cast<int>(index.size()));
    if (n <= 0) return 0;
    const StringPools& pools = sgmlParser().pools();
    // Names compared in the pool: asked of every element, nothing copied.
    for (int i = 0; i < n; ++i) {
        const AttributePair& pair = index[static_cast<std::size_t>(i)];
        if (!equalsNoCase(pools.name(pair.name), name)) continue;
        const std::string_view found = pair.value < 1 ? std::string_view() : pools.value(pair.value);
        if (found.empty()) return 0;
        value = found;
        return 1;
    }
    return 0;
}

int findAttribute(int count, std::span<const AttributePair> index, std::string_view name, std::string& value) {
    std::string_view found;
    const int result = findAttributeText(count, index, name, found);
    // Copies the value, so the caller's string does not depend on the pools; it is emptied when
    // nothing was found.
    value.assign(found);
    return result;
}

// ---------------------------------------------------------------- approval dates

namespace {

struct QuarterWindow {
    std::string_view from;   // first 7 characters, inclusive
    std::string_view to;
    std::string_view date;   // written instead
    // Must hold exactly two %s: the first takes the indent blanks, the second the date as given.
    const char* label;
    int indent;
};

struct YearWindow {
    std::string_view from;
    std::string_view to;
    std::array<QuarterWindow, 4> quarters;
};

// The search stops at the first year that fits, so the years must not overlap. Within a year the
// four quarters cover its twelve months without a gap.
constexpr std::array<YearWindow, 4> kYears = {{
    {"2007-01", "2007-12",
     {{{"2007-01", "2007-03", "2007-03-31", "%s 2007-01: approved on %s", 0},
       {"2007-04", "2007-06", "2007-06-30", "%s 2007-02: approved on %s", 0},
       {"2007-07", "2007-09", "2007-09-30", "%s 2007-03: approved on %s", 0},
       {"2007-10", "2007-12", "2007-12-31", "%s 2007-04: approved on %s", 0}}}},
    {"2006-01", "2006-12",
     {{{"2006-01", "2006-03", "2006-03-31", "%s 2006-01: approved on %s", 2},
       {"2006-04", "2006-06", "2006-06-30", "%s 2006-02: approved on %s", 2},
       {"2006-07", "2006-09", "2006-09-30", "%s 2006-03: approved on %s", 2},
       {"2006-10", "2006-12", "2006-12-31", "%s 2006-04: approved on %s", 2}}}},
    {"2005-01", "2005-12",
     {{{"2005-01", "2005-03", "2005-03-31", "%s 2005-01: approved on %s", 4},
       {"2005-04", "2005-06", "2005-06-30", "%s 2005-02: approved on %s", 4},
       {"2005-07", "2005-09", "2005-09-30", "%s 2005-03: approved on %s", 4},
       {"2005-10", "2005-12", "2005-12-31", "%s 2005-04: approved on %s", 4}}}},
    {"2004-01", "2004-12",
     {{{"2004-01", "2004-03", "2004-03-31", "%s 2004-01: approved on %s", 6},
       {"2004-04", "2004-06", "2004-06-30", "%s 2004-02: approved on %s", 6},
       {"2004-07", "2004-09", "2004-09-30", "%s 2004-03: approved on %s", 6},
       {"2004-10", "2004-12", "2004-12-31", "%s 2004-04: approved on %s", 6}}}},
}};

// The older windows, tried after the years above.
constexpr std::array<QuarterWindow, 4> kOlder = {{
    {"2003-11", "2003-12", "2003-12-31", "%s 2003-01: approved on %s", 8},
    {"2002-11", "2003-01", "2002-12-31", "%s2002-01: approved on %s", 10},
    {"2001-11", "2002-01", "2001-12-31", "%s 2001-01: approved on %s", 10},
    {"2000-11", "2001-01", "2000-12-31", "%s approved on %s", 10},
}};

constexpr int kMaxLabelLevel = 20;

// Text order equals date order here because year and month have fixed widths: "2006-05" lies
// between "2006-04" and "2006-06". Both ends count as inside.
bool within(std::string_view month, std::string_view from, std::string_view to) {
    return month.compare(from) >= 0 && month.compare(to) <= 0;
}

}  // namespace

// Sets `date` to the end of the window the approval falls in and logs a label with the date as
// given. An approval in 2006-05 at level 1 gives "2006-06-30" and a log line of 6 + 2 blanks
// before " 2006-02: approved on". Outside every window the given date is kept.
void revisionLabel(std::string& date, std::optional<std::string_view> approvalDate, int level) {
    // `date` is emptied before the approval is read, so `approvalDate` must not refer to the same
    // string. A missing or empty approval leaves it empty and logs nothing.
    date.clear();
    if (!approvalDate || approvalDate->empty()) return;
    const std::string_view given = approvalDate->substr(0, SectionHeaderFields::kMaxApprovalDate);
    const std::string_view month = given.substr(0, 7);

    const QuarterWindow* window = nullptr;
    bool inYear = false;
    for (const YearWindow& year : kYears) {
        if (!within(month, year.from, year.to)) continue;
        // Remembered apart from the window, since a malformed month can be in the year but in no
        // quarter: "2006-0x" sorts after "2006-09" and before "2006-10".
        inYear = true;
        for (const QuarterWindow& q : year.quarters)
            if (within(month, q.from, q.to)) window = &q;
        break;
    }
    if (!inYear) {
        // These windows can run into January of the next year: "2003-01" gives "2002-12-31". A
        // month between two windows, such as "2003-02", matches none and is labelled outdated.
        for (const QuarterWindow& q : kOlder) {
            if (within(month, q.from, q.to)) {
                window = &q;
                break;
            }
        }
    }

    const char* format = nullptr;
    int indent = 10;
    if (window) {
        date.assign(window->date);
        format = window->label;
        indent = window->indent;
    } else {
        date.assign(given);
        // A date inside a recent year but outside its quarters gets no label.
        if (!inYear) format = "%s outdated on %s";
    }
    // A negative level asks for the date alone; `date` is already set at this point.
    if (level < 0 || format == nullptr) return;

    const std::string blanks(static_cast<std::size_t>(indent), ' ');
    const std::string dateText(given);
    const std::string label = formatText(format, blanks.c_str(), dateText.c_str());
    // Level 1 starts at column 6. The cap holds deep levels at 2 + 4 * 20 = 82 blanks.
    const int column = 2 + 4 * std::min(level, kMaxLabelLevel);
    sgmlParser().log(std::string(static_cast<std::size_t>(column), ' ') + label);
}
