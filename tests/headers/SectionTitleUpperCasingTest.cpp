/*
 * Upper-cases titles in stored sections and checks what the new version holds. Sections with an
 * article heading are stored from hand-made text by addText, ordinary ones come from the fixture's
 * add. The tests then find the new version through current(), which leaves out versions that have
 * been replaced, and compare it with the old text, the language flags or the code of its
 * predecessor.
 */
#include <gtest/gtest.h>

#include "headers/SectionTitleUpperCasing.h"
#include "tests/headers/ProjectOperationsFixture.h"

namespace {

class SectionTitleUpperCasingTest : public ops::ProjectOperationsTest {
protected:
    std::vector<codenum> current() { return withFlag(SectionCriteria::kAnyFlags); }
    // Stores the text just as given, always under 01 33 00. The check is an EXPECT because ASSERT
    // works only in functions that return void.
    codenum addText(const std::string& text) {
        SectionEntry e;
        e.state = SectionEntry::kStateNormal;
        e.parseNumber("01 33 00");
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, text), rc::OK);
        return code;
    }
};

// Puts the NUL byte in front that begins a plain text line. It is built by count, since a "\0"
// literal converted to a string would be empty.
std::string plain(const std::string& text) { return std::string(1, '\0') + text; }

// A section whose article heading stands beside its first paragraph.
std::string withArticle(bool french = false) {
    using namespace legacy;
    std::string article = "1.1 Summary";
    // Pads the 11-character heading to 21 columns, so that the paragraph follows on the same line
    // and the upper-casing has to find where the heading ends.
    article.resize(21, ' ');
    return ruler() + line('\0', row1("Velmoran Regional", "Submittal Procedures", "Section 01 33 00")) +
           line('\0', row1("Master Construction", "", "Page 1")) + line('\0', row1("Specification", "", "2024-05-01")) +
           empty() + line('\0', french ? "PARTIE 1 G\x90N\x90RALIT\x90S" : "PART 1 GENERAL") + empty() +
           line('\0', article + ".1   Submit shop drawings.") + empty() + line('\0', "END OF SECTION");
}

}  // namespace

TEST_F(SectionTitleUpperCasingTest, EachChoiceUpperCasesItsTitleRanges) {
    struct Case {
        int choice;
        const char* header;   // the title in the first header row
        const char* article;  // the article heading beside its paragraph
    } cases[] = {
        {SectionTitleUpperCasing::kBoth, "SUBMITTAL PROCEDURES", "1.1 SUMMARY"},
        {SectionTitleUpperCasing::kPageHeader, "SUBMITTAL PROCEDURES", "1.1 Summary"},
        {SectionTitleUpperCasing::kTitleLine, "Submittal Procedures", "1.1 SUMMARY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const codenum code = addText(withArticle());
        const std::vector<std::string> before = splitLines(textOf(code));
        bool refreshed = false;
        // The callback only records that it was called; the later tests leave this argument out.
        ASSERT_EQ(SectionTitleUpperCasing::upperCaseSectionTitles(*store, code, c.choice, [&] { refreshed = true; }), 0);
        EXPECT_TRUE(refreshed);
        const std::vector<std::string> lines = splitLines(textOf(current().back()));
        ASSERT_EQ(lines.size(), before.size());
        EXPECT_EQ(lines[0], plain(legacy::row1("Velmoran Regional", c.header, "Section 01 33 00")));
        // Index 0 is the first header row, as the ruler is not among the split lines, and that
        // puts the article line at 6. The twelve bytes compared are the leading NUL and the 11
        // characters of the heading.
        EXPECT_EQ(lines[6].substr(0, 12), plain(c.article));
        // Everything else is as it was.
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (i != 6) {
                EXPECT_EQ(lines[i], before[i]) << i;
            }
        // The new version points back at the one it was made from: the low 12 bits of
        // previousVersion hold the old code.
        EXPECT_EQ(store->getSectionRecord(current().back())->previousVersion & 0xFFF, code12(code));
        EXPECT_EQ(changes.kind, 0);
    }
}

TEST_F(SectionTitleUpperCasingTest, NewVersionKeepsTheLanguage) {
    const codenum english = add("01 33 00", "Submittal Procedures");
    const codenum french = add("01 33 00", "Soumissions", {}, true);
    ASSERT_EQ(SectionTitleUpperCasing::upperCaseSectionTitles(*store, english, 0), 0);
    ASSERT_EQ(SectionTitleUpperCasing::upperCaseSectionTitles(*store, french, 0), 0);
    const auto versions = current();
    // The two originals are no longer current, so only the new versions remain. The indexes below
    // rely on their standing in the order English, French.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(store->getSectionRecord(versions[0])->format.flags & 0x81, 0x80);
    EXPECT_EQ(store->getSectionRecord(versions[1])->format.flags & 0x81, 0x81);
}

TEST_F(SectionTitleUpperCasingTest, UnreadableHeaderOrOpenSection) {
    // Without a header, choice 1 stores the text again as it was.
    SectionEntry e;
    e.state = SectionEntry::kStateNormal;
    e.parseNumber("01 40 00");
    codenum bare = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, e, nullptr, bare, legacy::ruler() + legacy::empty() + legacy::line('\0', "Quality")),
              rc::OK);
    const std::string before = textOf(bare);
    ASSERT_EQ(SectionTitleUpperCasing::upperCaseSectionTitles(*store, bare, 1), 0);
    // A new version is made even when there is nothing to change, so the text compared next really
    // comes from another section code.
    ASSERT_NE(current().back(), bare);
    EXPECT_EQ(textOf(current().back()), before);

    // A section already open is left to its holder.
    const codenum open = add("01 33 00", "Submittal Procedures");
    ASSERT_EQ(store->ZopenSection(open, 2, false, 0, false, false), rc::OK);
    EXPECT_EQ(SectionTitleUpperCasing::upperCaseSectionTitles(*store, open, 0), rc::SECTION_OPEN);
    // The refused section is still the last current one, so no new version was made.
    EXPECT_EQ(current().back(), open);
    store->resetSection(open);
}
