// Tag-name and empty-element lookups, character references both ways,
// attribute helpers, the section filter and approval-date quarters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "ParserTestSupport.h"
#include "document/lexer/EntityTable.h"
#include "document/lexer/PackedKeyIndex.h"
#include "document/lexer/TagNameTable.h"
#include "document/lexer/TagNumbers.h"
#include "document/parser/SGMLParser.h"

namespace {

using parsertest::ParserTest;

std::string trimmed(std::string_view slot) {
    std::string s(slot);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

class TagLookupTest : public ParserTest {};

TEST_F(TagLookupTest, EveryNameFindsItsFirstSlotInAnyLetterCase) {
    SGMLParser& p = sgmlParser();
    ASSERT_EQ(p.tags().count(), tagnum::kCount);
    // Names that occur twice answer with their first number.
    const std::map<int, int> duplicates = {{90, 12}, {103, 53}, {136, 57}, {140, 56}, {141, 74}, {142, 75}};
    for (int n = 0; n < tagnum::kCount; ++n) {
        const std::string name = trimmed(p.tagName(n));
        const auto dup = duplicates.find(n);
        const int expected = dup == duplicates.end() ? n : dup->second;
        for (const std::string& spelled : {name, lower(name)}) {
            bool empty = true;
            EXPECT_EQ(lookupTagName(spelled, empty), expected) << spelled;
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TagLookupTest, KeysAcrossTwoSlotsAreNoNames) {
    SGMLParser& p = sgmlParser();
    const std::string& table = p.tags().names();
    int tried = 0;
    for (std::size_t at = 1; at + 8 <= table.size(); ++at) {
        if (at % 8 == 0) continue;
        const std::string key = table.substr(at, 8);
        if (p.tags().find(key) >= 0) continue;  // happens to spell a whole name
        bool empty = true;
        ASSERT_EQ(lookupTagName(key, empty), 0) << "'" << key << "'";
        ++tried;
    }
    EXPECT_GT(tried, 1000);
    bool empty = true;
    EXPECT_EQ(lookupTagName("MASTMINI", empty), 0);
    EXPECT_TRUE(log.contains("WARNING: Tag 'MASTMINI' not found in the tag array."));

    // The same for the empty-element list ("spanspec" + "headxr").
    const std::string& list = p.tags().emptyElements();
    for (std::size_t at = 1; at + 8 <= list.size(); ++at) {
        if (at % 8 == 0) continue;
        EXPECT_FALSE(p.tags().isEmptyElement(list.substr(at, 8))) << list.substr(at, 8);
    }
    lookupTagName("SPECHEAD", empty);
    EXPECT_FALSE(empty);
}

// The packed key folds eight bytes at once: it must agree with the key
// string for every byte value, letters and the characters around them,
// bytes with the high bit set, at every place and name length.
TEST_F(TagLookupTest, PackedKeysFoldOnlyAsciiLetters) {
    int differing = 0;
    for (std::size_t length = 1; length <= 10; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (int b = 0; b < 256; ++b) {
                std::string name(length, 'q');
                name[at] = static_cast<char>(b);
                name[(at + 3) % length] = static_cast<char>(255 - b);
                const std::string key = TagNameTable::makeKey(name);
                if (TagNameTable::packedKey(name) != PackedKeyIndex::pack(key.data())) ++differing;
            }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(TagNameTable::packedKey(""), PackedKeyIndex::pack("        "));
}

TEST_F(TagLookupTest, NamesMatchOnEightCharactersAndTellEmptyElements) {
    struct Case {
        const char* name;
        int number;
        bool empty;
    };
    const Case cases[] = {
        {"execution", 35, false}, {"EXECUTIO", 35, false}, {"Executions", 35, false}, {"snsupport", 43, false},
        {"TERM", 53, false},      {"loc", 45, true},       {"LOC", 45, true},         {"colspec", 67, true},
        {"contacti", 24, true},   {"headxr", 0, true},     {"!DOCTYPE", 1, true},     {"!ENTITY", 2, true},
        {"para", 38, false},      {"foo", 0, false},       {"", 0, false},
    };
    // The second time round known names come from the names found before;
    // an unknown one is looked up and reported again.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            bool empty = !c.empty;
            EXPECT_EQ(lookupTagName(c.name, empty), c.number) << c.name << " pass " << pass;
            EXPECT_EQ(empty, c.empty) << c.name << " pass " << pass;
        }
    }
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("Tag 'foo' not found") != std::string::npos; }),
              2);
    EXPECT_FALSE(log.contains("'execution'"));
}

// ---------------------------------------------------------------- entities

class EntityTest : public ParserTest {};

TEST_F(EntityTest, DecodingCases) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"&pound;", "#"},
        {"&eacute;", "\x82"},
        {"&divide;", "/"},
        {"&Eacute;&eacute;", "\x90\x82"},
        {"x&amp;y&lt;z", "x&y<z"},
        {"&nbsp;x", "\xB6\xB0x"},                 // hard space at the very start gets the marker
        {"a&nbsp;", "a\xB0"},
        {"&nbsp;&nbsp;", "\xB6\xB0\xB0"},
        {"&xyz;", "?"},
        {"a & b &amp; c", "a & b &amp; c"},       // a stray "&" stops decoding
        {"AT&T &amp; co", "AT? co"},              // the name "T &amp" is looked up
        {"&a;", "&a;"},                           // a name of one character
        {"&a.b;", "&a.b;"},                       // "." right after the first character
        {"&eacutes;", "\x82"},                    // names count on 6 characters
        {"&abcdefgh;", "?"},                      // 8 characters: still a reference
        {"&abcdefghi;x&amp;", "&abcdefghi;x&amp;"},  // 9: none, and nothing after it
        {"&amp", "&amp"},
        {"tail&", "tail&"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        decodeEntities(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
    EXPECT_TRUE(log.contains("WARNING: System data entity '[xyz   ]' not defined."));
    EXPECT_TRUE(log.contains("NOTE: Found angle bracket entity '<' may be incorrect."));
}

// A name's lookup agrees with the lookup of its built key for every entry,
// at every length from nothing to past the six characters that count, and
// for names that are none (an entry's name with one character changed).
TEST_F(EntityTest, NameLookupAgreesWithItsKey) {
    const EntityTable& entities = sgmlParser().entities();
    for (int entry = 0; entry < EntityTable::kCount; ++entry) {
        const std::string name(entities.name(entry));
        for (const std::string& base : {name, name + "xyz", "q" + name}) {
            for (std::size_t n = 0; n <= base.size(); ++n) {
                // In a block of exactly its size, so that a read past it shows.
                const std::unique_ptr<char[]> exact(new char[n + (n == 0)]);
                std::memcpy(exact.get(), base.data(), n);
                const std::string_view part(exact.get(), n);
                ASSERT_EQ(entities.findName(part), entities.findKey(EntityTable::makeKey(part))) << part;
            }
        }
        EXPECT_LE(entities.findName(name), entry) << name;
        EXPECT_EQ(entities.textChar(entities.findName(name)), entities.textChar(entities.findKey(EntityTable::makeKey(name))));
    }
    EXPECT_EQ(entities.findName("eacute"), entities.findName("eacutes"));
    EXPECT_EQ(entities.findName(""), -1);
    EXPECT_EQ(entities.findName("a"), -1);
}

TEST_F(EntityTest, EncodingWritesReferencesAndDropsGraphics) {
    std::string out;
    EXPECT_EQ(encodeEntities(out, "\x82\xC4\x9C\x41"), 16);
    EXPECT_EQ(out, "&eacute;&pound;A");
    encodeEntities(out, "a&b\xB0\xB3\xBF\xF7\xFA\xFB\xF8\xB6\xFF");
    EXPECT_EQ(out, "a&b&nbsp;&deg;\xB6\xFF");

    // Every character that is written as a reference reads back as itself,
    // except the pound sign 9C: its name is taken by the number sign.
    const EntityTable& table = sgmlParser().entities();
    for (int c = 0x80; c <= 0xFF; ++c) {
        const std::string one(1, static_cast<char>(c));
        encodeEntities(out, one);
        if (out.empty() || out == one || c == 0x9C) continue;
        std::string back;
        decodeEntities(back, out);
        EXPECT_EQ(back, c == 0xB0 ? std::string("\xB6\xB0") : one) << out;
        EXPECT_GE(table.findTextChar(static_cast<std::uint8_t>(c)), 0);
    }
    decodeEntities(out, "&pound;");
    EXPECT_EQ(out, "#");
}

// ---------------------------------------------------------------- attributes

class AttributeTest : public ParserTest {};

TEST_F(AttributeTest, NamesAndValuesComeFromThePools) {
    const auto tree = readTree(R"(<para ID="S1" privpub="Private" note="" x=7>t</para>)");
    ASSERT_TRUE(tree);
    const auto index = tree->attributes();
    ASSERT_EQ(index.size(), 4u);
    std::string name;
    std::string value;
    EXPECT_EQ(getAttribute(1, index, name, value), 2);
    EXPECT_EQ(name, "ID");
    EXPECT_EQ(value, "S1");
    EXPECT_EQ(getAttribute(3, index, name, value), 0);
    EXPECT_EQ(name, "note");
    EXPECT_EQ(getAttribute(0, index, name, value), 0);
    EXPECT_EQ(getAttribute(5, index, name, value), 0);
    EXPECT_TRUE(name.empty() && value.empty());

    EXPECT_EQ(findAttribute(4, index, "PRIVPUB", value), 1);
    EXPECT_EQ(value, "Private");
    EXPECT_EQ(findAttribute(4, index, "NOTE", value), 0);  // present but empty
    EXPECT_EQ(findAttribute(4, index, "x", value), 1);
    EXPECT_EQ(value, "7");
    EXPECT_EQ(findAttribute(3, index, "x", value), 0);     // beyond the count
    EXPECT_EQ(findAttribute(99, index, "none", value), 0);
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(tree->attribute("id"), "S1");
}

// ---------------------------------------------------------------- filter and dates

class SectionFilterTest : public ParserTest {};

TEST_F(SectionFilterTest, RangeAndExactEntries) {
    SGMLParser& p = sgmlParser();
    EXPECT_EQ(p.matchSectionNumber("092116"), 0);  // no entries: refused
    ASSERT_TRUE(p.addSectionFilter({SectionFilterEntry::kRange, "000000", "999999"}));
    struct Case {
        const char* number;
        int passes;
    };
    const Case cases[] = {
        {"09 21 16", 1}, {"092116", 1}, {"5", 1}, {"A1010", 1}, {"G 10", 1},
        {"F1010", 0},    {"", 0},       {"Z", 0}, {"\xFF", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(p.matchSectionNumber(c.number), c.passes) << c.number;

    p.clearSectionFilter();
    ASSERT_TRUE(p.addSectionFilter({SectionFilterEntry::kExact, "092116", ""}));
    EXPECT_EQ(p.matchSectionNumber(" 09 21 16 "), 1);
    EXPECT_EQ(p.matchSectionNumber("092117"), 0);
    for (int i = 1; i < SGMLParser::kMaxFilterEntries; ++i) EXPECT_TRUE(p.addSectionFilter({}));
    EXPECT_FALSE(p.addSectionFilter({}));
    EXPECT_EQ(p.filterCount(), SGMLParser::kMaxFilterEntries);

    p.setInputBuffer("x");
    EXPECT_EQ(p.filterCount(), 0);
}

class RevisionLabelTest : public ParserTest {};

TEST_F(RevisionLabelTest, DatesMoveToTheirQuarterEnd) {
    struct Case {
        const char* given;
        const char* written;
    };
    const Case cases[] = {
        {"2005-05-17", "2005-06-30"}, {"2002-12-15", "2002-12-31"}, {"2003-01-10", "2002-12-31"},
        {"2003-05-01", "2003-05-01"}, {"1999-12-01", "1999-12-01"}, {"2007-11-30", "2007-12-31"},
        {"2004-01-01", "2004-03-31"}, {"2000-11-01", "2000-12-31"}, {"2003-12-01", "2003-12-31"},
        {"2006-0A-01", "2006-0A-01"}, {"2005-05-17 and more", "2005-06-30"}, {"", ""},
    };
    for (const Case& c : cases) {
        std::string date = "stale";
        revisionLabel(date, std::string_view(c.given), -1);
        EXPECT_EQ(date, c.written) << c.given;
    }
    std::string date = "stale";
    revisionLabel(date, std::nullopt, 0);
    EXPECT_EQ(date, "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(RevisionLabelTest, LabelsAreIndentedByLevelAndNeverCut) {
    std::string date;
    revisionLabel(date, std::string_view("2005-05-17"), 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].substr(log.lines[0].size() - 42),
              std::string(6, ' ') + std::string(4, ' ') + " 2005-02: approved on 2005-05-17");

    revisionLabel(date, std::string_view("1999-12-01"), 2);
    ASSERT_EQ(log.lines.size(), 2u);
    const std::string longLabel = std::string(10, ' ') + std::string(10, ' ') + " outdated on 1999-12-01";
    ASSERT_GE(log.lines[1].size(), longLabel.size());
    EXPECT_EQ(log.lines[1].substr(log.lines[1].size() - longLabel.size()), longLabel);

    // Inside a recent year but in no quarter: no label.
    revisionLabel(date, std::string_view("2006-0A-01"), 0);
    EXPECT_EQ(log.lines.size(), 2u);
    revisionLabel(date, std::string_view("2002-12-15"), 0);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[2].find("  " + std::string(10, ' ') + "2002-01: approved on 2002-12-15"), std::string::npos);
}

}  // namespace
