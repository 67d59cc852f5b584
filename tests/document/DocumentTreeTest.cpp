// The document tree: children from tokens, privacy and counts, counted
// strings, the trace dump and the default SGML output.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserTestSupport.h"
#include "RecordingOutput.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/UString.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"
#include "document/output/SgmlWriterSink.h"
#include "document/parser/BackListIterator.h"
#include "platform/ResultCodes.h"

namespace {

using parsertest::ParserTest;
using parsertest::shape;
using parsertest::tagAt;
using parsertest::textAt;

// Adds nothing to ParserTest except a suite name for the tests below; readTree() comes from there.
class DocumentTreeTest : public ParserTest {};

TEST_F(DocumentTreeTest, ChildrenFollowTheTokens) {
    struct Case {
        // In the shape, an element is its name with its children in parentheses and a text stands
        // in quotes. A name without parentheses has no list of children at all, which is not the
        // same as an empty list, written NO() further down.
        const char* sgml;
        const char* shape;
    };
    const Case cases[] = {
        // Texts before, between and after elements; an empty p has no list;
        // an eng without content is not kept.
        {"<sect>lead<p></p>mid<eng></eng><fr>x</fr>tail</sect>", "SECT('lead',P,'mid',FR('x'),'tail')"},
        // The first end tag ends the element, whatever its name.
        {"<sect><para>a</title>b</sect>c</para>", "SECT(PARA('a'),'b')"},
        {"<sect><para><text>a</text></para></sect>", "SECT(PARA(TEXT('a')))"},
        // Empty elements have no content; an end tag repeating the name is swallowed.
        {"<sect><graphic>a</graphic>b</sect>", "SECT(GRAPHIC,'ab')"},
        // The end of the input ends every open element.
        {"<sect><para><text>a", "SECT(PARA(TEXT))"},
        {"<sect><eng> </eng></sect>", "SECT(ENG(' '))"},
        {"<sect><foo>x</foo></sect>", "SECT(KVT('x'))"},
    };
    // readTree may return nothing, so the tree is checked before it is dereferenced.
    for (const Case& c : cases) {
        const auto tree = readTree(c.sgml);
        ASSERT_TRUE(tree) << c.sgml;
        EXPECT_EQ(shape(*tree), c.shape) << c.sgml;
    }

    const auto tree = readTree("<sect><p></p><eng></eng></sect>");
    ASSERT_TRUE(tree && tree->children());
    // Only the p is kept: an empty eng is dropped, while an empty p stays as a child without a
    // list of its own.
    EXPECT_EQ(tree->children()->size(), 1u);
    EXPECT_EQ(tagAt(*tree, 0)->children(), nullptr);
    const auto bare = readTree("<sect><eng></eng></sect>");
    EXPECT_EQ(bare->children(), nullptr);  // nothing kept: no list at all
}

TEST_F(DocumentTreeTest, PrivacyComesFromPrivpubOrTheElementsDefault) {
    struct Case {
        const char* child;
        int privacy;
    };
    // The attribute's name and its value are both read without regard to case. A missing, empty or
    // unknown value falls back to the default of the element, which is kNotCounted for para but
    // kUnmarked for options and action.
    const Case cases[] = {
        {R"(<para privpub="PRIVATE">x</para>)", Tag::kPrivate},
        {R"(<para PRIVPUB=public>x</para>)", Tag::kPublic},
        {R"(<para privpub="">x</para>)", Tag::kNotCounted},
        {R"(<para privpub="secret">x</para>)", Tag::kNotCounted},
        {R"(<para>x</para>)", Tag::kNotCounted},
        {R"(<options privpub="secret">x</options>)", Tag::kUnmarked},
        {R"(<options>x</options>)", Tag::kUnmarked},
        {R"(<action>x</action>)", Tag::kUnmarked},
        {R"(<options id=1 privpub=Public>x</options>)", Tag::kPublic},
    };
    for (const Case& c : cases) {
        const auto tree = readTree(std::string("<sect>") + c.child + "</sect>");
        ASSERT_TRUE(tree && tagAt(*tree, 0)) << c.child;
        EXPECT_EQ(tagAt(*tree, 0)->privacy(), c.privacy) << c.child;
    }
}

TEST_F(DocumentTreeTest, CountsHoldTheMarksOfTheWholeSubtree) {
    const auto tree = readTree(
        R"(<sect><para privpub=private>a</para><para privpub=private>)"
        R"(<SubPara privpub=public>b</SubPara><options>c</options></para><para>d</para></sect>)");
    ASSERT_TRUE(tree);
    // Two private paragraphs, one public subparagraph and one unmarked option. The last paragraph
    // has no mark and is not counted, so the marked total is 2 + 1 + 1 = 4.
    EXPECT_EQ(*tree->counts(), (ElementCounts{2, 1, 1, 0, 0}));
    EXPECT_EQ(tree->markedCount(), 4);
    EXPECT_EQ(tree->privacy(), Tag::kNotCounted);  // itself excluded
    // The counts cover what lies below an element and not the element itself: this paragraph is
    // private, yet its own private count is 0.
    EXPECT_EQ(*tagAt(*tree, 1)->counts(), (ElementCounts{0, 1, 1, 0, 0}));

    tree->halveCounts();
    // Halving is whole-number division: 2 becomes 1, and the single ones become 0.
    EXPECT_EQ(*tree->counts(), (ElementCounts{1, 0, 0, 0, 0}));
    EXPECT_EQ(tree->clearCounts(), 0);
    EXPECT_EQ(*tree->counts(), ElementCounts{});
}

// An element standing for references, as the reference placeholders are.
class ReferenceStandIn : public Tag {
public:
    // Sets the counters directly and bypasses the parsing of a real element, so that the sums
    // below can be checked with chosen numbers.
    ReferenceStandIn(int standards, int sections, int balance)
        : Tag(tagnum::kStandref, nullptr, false, BaseOnly{}) {
        standardRefCount_ = standards;
        sectionRefCount_ = static_cast<std::uint16_t>(sections);
        refBalance_ = balance;
    }
};

TEST_F(DocumentTreeTest, ReferenceCountsAndBalancesAddUp) {
    const auto holder = readTree("<text></text>");
    ASSERT_TRUE(holder);
    ReferenceStandIn english(1, 0, 1);
    ReferenceStandIn french(1, 1, -1);
    ReferenceStandIn more(0, 2, 1);
    holder->addChildCounts(&english);
    holder->addChildCounts(&french);
    EXPECT_EQ(holder->counts()->standardRefCount, 2);
    EXPECT_EQ(holder->counts()->sectionRefCount, 1);
    EXPECT_EQ(holder->balanceTotal(), 0);
    EXPECT_EQ(holder->addChildCounts(&more), &more);
    EXPECT_EQ(holder->counts()->sectionRefCount, 3);
    EXPECT_EQ(holder->balanceTotal(), 1);
    EXPECT_EQ(holder->markedCount(), 0);  // placeholders are not counted
}

TEST_F(DocumentTreeTest, ReadingHelpersFindTexts) {
    auto tree = readTree("<header><no>09&nbsp;21 16</no>stray<title>Gypsum  Board </title></header>");
    ASSERT_TRUE(tree);
    std::string number;
    std::string english;
    std::string french;
    // The title is returned with its double blank squeezed and its last blank dropped, but the
    // tree still holds it unchanged. The number, in contrast, is moved out of the tree, so a
    // second call would not find it again.
    tree->getHeader(number, english, french);
    EXPECT_EQ(number, "0921 16");  // marker and hard space go
    EXPECT_EQ(english, "Gypsum Board");
    // The number was taken out; its list stays, empty.
    EXPECT_EQ(shape(*tree), "HEADER(NO(),'stray',TITLE('Gypsum  Board '))");

    tree = readTree("<revstatu>first<p>x</p>second</revstatu>");
    std::string revision;
    tree->getRevision(revision);
    // Of the two texts in the element, the one after the p is the result.
    EXPECT_EQ(revision, "second");

    tree = readTree("<sect><para><text><eng>deep</eng></text></para>top</sect>");
    EXPECT_EQ(Tag::findText(*tree, 0, 1, false)->view(), "top");   // too deep for one level
    // The third argument limits how deep the search goes: "deep" sits inside para, text and eng
    // and needs 3. The last argument decides whether the text is taken out, which the empty ENG()
    // below confirms, while "top", found with false, is still in place.
    EXPECT_EQ(Tag::findText(*tree, 0, 3, true)->view(), "deep");
    // A failed search gives an empty text and not a null pointer, so the result can be used
    // directly.
    EXPECT_EQ(Tag::findText(*tree, tagnum::kNo, 4, false)->view(), "");
    EXPECT_EQ(shape(*tree), "SECT(PARA(TEXT(ENG())),'top')");
}

// ---------------------------------------------------------------- counted strings

TEST(UStringTest, ComparisonAndTrimming) {
    EXPECT_EQ(UString("abc").equal(UString("abc")), 1);
    EXPECT_EQ(UString("abc").equal(UString("abd")), 0);
    EXPECT_EQ(UString("ab").less(UString("abc")), 1);       // a prefix sorts first
    EXPECT_EQ(UString("abc").less(UString("ab")), 0);
    EXPECT_EQ(UString("z").less(UString("\x82")), 1);       // bytes are unsigned
    EXPECT_EQ(UString("a").less(UString("a")), 0);
    // The size includes the closing zero, so an empty string has size 1, and its text pointer is
    // valid.
    EXPECT_EQ(UString().size(), 1);
    ASSERT_NE(UString().text(), nullptr);

    struct Case {
        const char* in;
        bool leading, squeeze, trailing;
        char ch;
        const char* out;
        int result;
    };
    // The result tells whether anything was changed: 1 if so, 0 if not. Squeezing shortens each
    // run of blanks to one, the outer runs included, so "  a  b  " becomes " a b " when neither
    // end is trimmed.
    const Case cases[] = {
        {"  a  b  ", true, false, true, ' ', "a  b", 1},
        {"  a  b  ", false, true, false, ' ', " a b ", 1},
        {"--a-b--", true, true, false, '-', "a-b--", 1},
        {"x  y", false, true, false, '-', "x y", 1},     // squeezing is for blanks whatever the character
        {"ab", true, true, true, ' ', "ab", 0},
        {"   ", true, false, false, ' ', "", 1},
        {"", true, true, true, ' ', "", 0},
    };
    for (const Case& c : cases) {
        UString s(c.in);
        EXPECT_EQ(s.trim(c.leading, c.squeeze, c.trailing, c.ch), c.result) << c.in;
        EXPECT_EQ(s.view(), c.out) << c.in;
        EXPECT_EQ(s.size(), static_cast<int>(std::string_view(c.out).size()) + 1);
    }
}

TEST(UStringTest, ArchiveForm) {
    std::string archive;
    UString().store(archive);
    // The stored form is a four-byte size, lowest byte first, and then the text with its closing
    // zero. The size counts that zero, so an empty string takes five bytes.
    EXPECT_EQ(archive, std::string("\x01\x00\x00\x00\x00", 5));

    archive.clear();
    // The view carries its length, so the zero in the middle belongs to the text and has to
    // survive storing and loading.
    const UString withNul(std::string_view("a\0b", 3));
    withNul.store(archive);
    UString("next").store(archive);
    std::size_t pos = 0;
    UString a("old");
    UString b;
    // Each load moves the position past what it has read, so strings stored one after the other
    // are loaded in the same way. Here 4 + 4 bytes and then 4 + 5 make 17, the whole archive.
    ASSERT_EQ(a.load(archive, pos), rc::OK);
    ASSERT_EQ(b.load(archive, pos), rc::OK);
    EXPECT_EQ(pos, archive.size());
    EXPECT_EQ(a.equal(withNul), 1);
    EXPECT_EQ(b.view(), "next");

    struct Case {
        std::string bytes;
        int result;
        const char* text;
    };
    // The literals are split before "ab" because a and b are hex digits and would otherwise become
    // part of the preceding escape. A size larger than the bytes that follow, or a size field that
    // is itself cut short, gives SHORT_READ and leaves the old text untouched.
    const Case cases[] = {
        {std::string("\x00\x00\x00\x00", 4), rc::OK, ""},          // size 0: empty, never no text
        {std::string("\xFF\xFF\xFF\xFF", 4), rc::OK, ""},          // negative
        {std::string("\x03\x00\x00\x00" "ab", 6), rc::SHORT_READ, "keep"},
        {std::string("\xFF\xFF\xFF\x7F" "ab", 6), rc::SHORT_READ, "keep"},
        {std::string("\x02\x00", 2), rc::SHORT_READ, "keep"},
        {std::string("\x02\x00\x00\x00" "ab", 6), rc::OK, "ab"},   // stored without its zero
    };
    for (const Case& c : cases) {
        UString s("keep");
        std::size_t at = 0;
        EXPECT_EQ(s.load(c.bytes, at), c.result);
        EXPECT_EQ(s.view(), c.text);
        ASSERT_NE(s.text(), nullptr);
        // Holds also for the entry stored without its zero, which load has to add.
        EXPECT_EQ(s.size(), s.length() + 1);
    }
}

TEST(BackListTest, OwnsAndWalksItsEntries) {
    BackList list;
    list.append(std::make_unique<Text>("a"));
    list.append(std::make_unique<Text>("b"));
    list.append(nullptr);
    // The null entry is ignored and takes no place in the list.
    EXPECT_EQ(list.size(), 2u);
    std::string seen;
    auto it = list.makeIterator();
    while (it->hasMore()) seen += static_cast<Text*>(it->next())->view();
    EXPECT_EQ(seen, "ab");
    EXPECT_EQ(it->next(), nullptr);
    // remove() hands the entry over to the caller, so it stays alive in "taken" after it has left
    // the list. Asking for the same entry again finds nothing and returns null.
    std::unique_ptr<CObject> taken = list.remove(list.head());
    ASSERT_TRUE(taken);
    EXPECT_EQ(static_cast<Text*>(list.head())->view(), "b");
    EXPECT_EQ(list.remove(taken.get()), nullptr);
}

TEST(BackListTest, KeepsOrderAcrossGrowthRemovalAndClear) {
    BackList list;
    // Past the first room and two doublings.
    constexpr int kCount = 45;
    for (int i = 0; i < kCount; ++i) list.append(std::make_unique<Text>(std::to_string(i)));
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kCount));
    // Hides the helper of the same name from parsertest within this test. It returns a copy, so
    // the text can be compared after the entry has left the list.
    auto textAt = [&list](std::size_t i) { return std::string(static_cast<Text*>(list.at(i))->view()); };
    // Taken from the middle, the end and the head: the rest keep their order.
    for (const std::size_t at : {std::size_t{20}, std::size_t{43}, std::size_t{0}}) {
        const std::string expected = textAt(at);
        std::unique_ptr<CObject> taken = list.remove(list.at(at));
        ASSERT_TRUE(taken);
        EXPECT_EQ(static_cast<Text*>(taken.get())->view(), expected);
    }
    std::vector<std::string> seen;
    for (const auto& item : list) seen.push_back(std::string(static_cast<const Text*>(item.get())->view()));
    std::vector<std::string> expected;
    // Once entry 20 is gone, index 43 holds "44", the last one, and the third removal takes "0".
    // So the expected texts run from 1 to 43 without 20, which makes 42 entries.
    for (int i = 1; i < kCount; ++i) {
        if (i != 20 && i != 44) expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(static_cast<Text*>(list.tail())->view(), "43");
    EXPECT_EQ(list.at(list.size()), nullptr);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    // The list can be used again after clear().
    list.append(std::make_unique<Text>("again"));
    EXPECT_EQ(static_cast<Text*>(list.head())->view(), "again");
}

// ---------------------------------------------------------------- outputs

class TreeOutputTest : public ParserTest {
protected:
    std::vector<std::string> dump(Tag& tree) {
        RecordingCallback cb;
        tree.dumpTo(cb, 0);
        std::vector<std::string> lines;
        for (const RecordedLine& l : cb.lines) {
            std::string s = l.chars;
            // For a line of blanks only, find_last_not_of returns npos, and adding 1 wraps it to
            // 0, so the whole line is erased.
            s.erase(s.find_last_not_of(' ') + 1);
            lines.push_back(s);
        }
        return lines;
    }
};

TEST_F(TreeOutputTest, TraceDumpShowsElementsAttributesAndTexts) {
    const auto tree = readTree(R"(<sect id="S092116" note="">Hello<no>09</no>after</sect>)");
    ASSERT_TRUE(tree);
    const std::vector<std::string> lines = dump(*tree);
    // The content of an element stands two columns to the right of its name: SECT begins at 3 + 10
    // = 13 and its texts at 15. NO begins at 3 + 12 = 15 and its text at 17.
    const std::string detail(15, ' ');
    const std::string deeper(17, ' ');
    // The end of a text run is marked by 0xB6 0xFE, whose filler the
    // formatter drops at the start of a line.
    const std::vector<std::string> expected = {
        "025" + std::string(10, ' ') + "SECT",
        detail + "\xC4\xC4\xC4id:S092116",  // the empty attribute is left out
        detail + "Hello",
        detail + "\xFE",
        "036" + std::string(12, ' ') + "NO",  // one level deeper: two blanks more
        deeper + "09",
        deeper + "\xFE",
        detail + "after",
        detail + "\xFE",
    };
    // The formatter may add blank lines between paragraphs.
    std::vector<std::string> printed;
    for (const std::string& l : lines)
        if (!l.empty()) printed.push_back(l);
    // The sizes must agree before the loop, which indexes both lists together.
    ASSERT_EQ(printed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << i;
    EXPECT_EQ(formatter().paraDefDepth(), 0);
}

TEST_F(TreeOutputTest, DefaultSgmlOutputRewritesTheTree) {
    const auto tree = readTree("<sect><para><text>a<sup>2</sup> b</text></para><graphic></sect>");
    ASSERT_TRUE(tree);
    OutputWriters& writers = outputWriters();
    // The SGML sink writes into the shared writers' target, so the buffer has to be started before
    // the tree is written.
    writers.target().startBuffer();
    tree->writeSgmlTo(sgmlWriterSink(), false);
    // sup stays within its line, while sect, para, text and graphic each start a new one. graphic
    // is an empty element and gets no end tag.
    EXPECT_EQ(writers.target().takeBuffer(), "\r\n<sect>\r\n<para>\r\n<text>a<sup>2</sup> b</text>\r\n</para>\r\n<graphic>\r\n</sect>");

    // Suppressed tags: only the content.
    tree->writeSgmlTo(sgmlWriterSink(), true);
    // Only the tags of the outermost element are left out; those inside it remain. The result
    // holds just the second output, since takeBuffer empties the buffer but leaves it in use until
    // dropBuffer.
    EXPECT_EQ(writers.target().takeBuffer(), "\r\n<para>\r\n<text>a<sup>2</sup> b</text>\r\n</para>\r\n<graphic>");
    writers.target().dropBuffer();
}

}  // namespace
