/*
 * Runs PARParse over plain section text and checks how it is cut into items and which level each
 * one gets. items() pulls them singly with nextItem(), while batches() uses fillBatch(), which can
 * also add warning entries and lower levels afterwards. Both helpers copy the text out by pointer
 * and length before asking for more. PART and article lines have level 0, and paragraphs start at
 * 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/imports/PARParse.h"

namespace {
struct Out {
    std::string text;
    int level;
    bool last;
};

std::vector<Out> items(std::string_view text, int numbered = 0) {
    PARParse p(text, numbered);
    std::vector<Out> out;
    PARParse::Item it;
    // The limit ends the loop if the parser stops advancing, so a test fails on the count and does
    // not hang.
    while (out.size() < 200 && p.nextItem(it))
        out.push_back({std::string(it.text, static_cast<std::size_t>(it.length)), it.level, it.lastOfGroup});
    return out;
}

std::vector<std::vector<Out>> batches(std::string_view text) {
    PARParse p(text, 0);
    ImportItemBatch b;
    std::vector<std::vector<Out>> out;
    while (out.size() < 50 && p.fillBatch(b)) {
        std::vector<Out> one;
        // Only the first count entries belong to this batch, as the same object is filled again.
        // The group flag is not read here, so last is false for all of them.
        for (int i = 0; i < b.count; ++i) {
            const auto& e = b.items[static_cast<std::size_t>(i)];
            one.push_back({std::string(e.text, static_cast<std::size_t>(e.length)), static_cast<int>(e.level), false});
        }
        out.push_back(one);
    }
    return out;
}
}  // namespace

TEST(PARParseTest, PartArticleAndParagraphs) {
    auto got = items("PART 1 GENERAL\r\n1.1 SUMMARY\r\n.1 Section includes:\r\n.2 Related requirements\r\n"
                     "1.2 REFERENCES\r\n");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].text, "PART 1 GENERAL");
    EXPECT_EQ(got[0].level, 0);
    EXPECT_TRUE(got[0].last);
    EXPECT_EQ(got[1].text, "1.1 SUMMARY");
    EXPECT_EQ(got[1].level, 0);
    EXPECT_FALSE(got[1].last);
    EXPECT_EQ(got[2].text, ".1 Section includes:");
    EXPECT_EQ(got[2].level, 1);
    EXPECT_EQ(got[3].text, ".2 Related requirements");
    EXPECT_EQ(got[3].level, 1);
    EXPECT_TRUE(got[3].last);  // 1.2 follows
    EXPECT_EQ(got[4].text, "1.2 REFERENCES");
}

TEST(PARParseTest, LinesWithinAGroup) {
    // a long PART line holds a paragraph
    auto got = items("PART 1 GENERAL REQUIREMENTS .1 Scope of work\r\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "PART 1 GENERAL REQUIREMENTS");
    EXPECT_EQ(got[1].text, ".1 Scope of work");

    // not the next article: plain text at the paragraph level; empty lines give nothing
    got = items("1.3 X\r\n.1 A\r\n\r\n.2 B\r\n1.5 Scope\r\n");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].text, ".2 B");
    // After 1.3 only 1.4 would be the next article. "1.5 Scope" is therefore text and takes level
    // 1 from the paragraph before it.
    EXPECT_EQ(got[3].text, "1.5 Scope");
    EXPECT_EQ(got[3].level, 1);

    got = items("Part of the work\r\nPART 2 after\r\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].level, 0);
    EXPECT_EQ(got[1].text, "PART 2 after");

    // a note takes in paragraph numbers unless a sentence ended before them
    got = items("1.1 A\r\n.1 B\r\nSPEC NOTE: see .2 below. .3 C\r\n");
    ASSERT_EQ(got.size(), 4u);
    // ".2" follows "see" in mid-sentence and stays in the note; ".3" comes after the full stop of
    // "below." and starts a new item.
    EXPECT_EQ(got[2].text, "SPEC NOTE: see .2 below.");
    EXPECT_EQ(got[2].level, 1);
    EXPECT_EQ(got[3].text, ".3 C");
}

TEST(PARParseTest, ParagraphNesting) {
    auto got = items("1.1 A\r\n.1 a\r\n.2 b\r\n.1 c\r\n.3 d\r\n");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[2].level, 1);  // .2 after .1 stays
    EXPECT_EQ(got[3].level, 2);  // .1 after .2 opens a level
    EXPECT_EQ(got[4].level, 1);  // .3 climbs back
}

TEST(PARParseTest, UncertainLevelsInBatches) {
    // .2 under a parent numbered 2: a warning line, later entries lowered
    auto b = batches("1.1 A\r\n.1 a\r\n.2 b\r\n.1 c\r\n.2 d\r\n.3 e\r\n");
    ASSERT_EQ(b.size(), 1u);
    // Six lines give seven entries because the warning takes one of its own, right after the item
    // it concerns. Its level of 15 lies outside the paragraph levels, which end at 11.
    ASSERT_EQ(b[0].size(), 7u);
    EXPECT_EQ(b[0][4].text, ".2 d");
    EXPECT_EQ(b[0][5].text, "Paragraph level is uncertain");
    EXPECT_EQ(b[0][5].level, 15);
    EXPECT_EQ(b[0][6].text, ".3 e");
    EXPECT_EQ(b[0][6].level, 1);  // lowered from 2

    // back at depth 2 when the batch ends: nothing lowered
    b = batches("1.1 A\r\n.1 a\r\n.2 b\r\n.1 c\r\n.2 d\r\n.3 e\r\n.4 f\r\n.3 g\r\n");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].back().text, ".3 g");
    EXPECT_EQ(b[0].back().level, 1);
}

TEST(PARParseTest, DeepNestingAndFullBatches) {
    std::string text = "1.1 A\r\n";
    for (int i = 0; i < 20; ++i) text += ".1 x\r\n";
    auto got = items(text);
    ASSERT_EQ(got.size(), 21u);
    // Each ".1" opens one more level, so the eleventh reaches 11 and the remaining nine stay
    // there.
    EXPECT_EQ(got.back().level, 11);  // held at the deepest level

    // an uncertain item that would need entry 121 opens the next batch
    std::string many = "1.1 A\r\n.1 a\r\n.2 b\r\n.1 c\r\n";
    for (int i = 0; i < 115; ++i) many += "text " + std::to_string(i) + "\r\n";
    many += ".2 d\r\n.3 e\r\n";
    auto b = batches(many);
    ASSERT_EQ(b.size(), 2u);
    // The first four lines and 115 text lines make 119 entries. ".2 d" and its warning would need
    // 120 and 121, and since the two stay together, both move to the next batch.
    EXPECT_EQ(b[0].size(), 119u);
    EXPECT_EQ(b[1][0].text, ".2 d");
    EXPECT_EQ(b[1][1].level, 15);

    std::string huge;
    for (int i = 0; i < 300; ++i) huge += "line\r\n";
    b = batches(huge);
    // A batch holds 120 entries, so 300 lines split into 120, 120 and 60.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].size(), 120u);
    EXPECT_EQ(b[2].size(), 60u);
}
