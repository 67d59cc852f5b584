/*
 * Checks how an element context splits its heading lines into label and text, with different rules
 * for each kind of element.
 */
#include <gtest/gtest.h>

#include "text/exports/DocExport.h"
#include "text/exports/DocStrs.h"

namespace {

TEST(DocStrsTest, CollectHeadingByKind) {
    DocStrs article(ElementType::Article, 0);
    EXPECT_EQ(article.kindIndex, 21);
    EXPECT_EQ(article.value, 4);
    // The tag is set aside while the label is cut, then put back before the text.
    article.collectHeading("<B>  1.1  SUMMARY");
    article.collectHeading("   OF WORK");
    EXPECT_EQ(article.headingLabel, "1.1");
    EXPECT_EQ(article.headingText, "<B>SUMMARY OF WORK");
    EXPECT_EQ(article.headingStarted, 1);

    DocStrs paragraph(3, 0);
    EXPECT_EQ(paragraph.kindIndex, 28);
    paragraph.collectHeading("<B>.1 Text");  // no tag rule for paragraphs
    EXPECT_EQ(paragraph.headingLabel, "<B>.1");
    EXPECT_EQ(paragraph.headingText, "Text");

    DocStrs part(ElementType::PartHeading, 1);
    part.collectHeading("PARTIE 2 PRODUITS");
    // A part heading takes its first line only.
    part.collectHeading("ignored");
    EXPECT_EQ(part.headingLabel, "2");
    EXPECT_EQ(part.headingText, "PARTIE 2 PRODUITS");

    DocStrs note(ElementType::Unnumbered, 0);
    note.collectHeading("   SPEC NOTE: one");
    note.collectHeading("two");
    EXPECT_EQ(note.headingLabel, "SPEC NOTE");
    EXPECT_EQ(note.headingText, "SPEC NOTE: one two");

    DocStrs longWord(1, 0);
    longWord.collectHeading("ABCDEFGHIJKLMNOPQRST rest");
    // The label holds 15 characters, so this word of 20 is cut after "O".
    EXPECT_EQ(longWord.headingLabel, "ABCDEFGHIJKLMNO");

    DocStrs blank(ElementType::BlankLine, 0);
    blank.collectHeading("x");
    EXPECT_TRUE(blank.headingText.empty());
    // Marked as started although this kind collects no text.
    EXPECT_EQ(blank.headingStarted, 1);
}

}  // namespace
