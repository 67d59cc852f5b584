/*
 * Exercises the checking and rewriting of section numbers, counts and file paths entered as text.
 * Tables of inputs run first, with a null prompter for the two number checks, where only the
 * result matters. An AnsweringPrompter then shows what the user would be told: it records each box
 * in `shown` and takes its replies from `answers`, which must be filled before the call.
 */
#include "workspace/dialogs/SectionFieldChecks.h"

#include <gtest/gtest.h>

#include "AnsweringPrompter.h"

TEST(SectionFieldChecks, SectionNumbers) {
    struct Case {
        const char* text;
        int valid;
    } cases[] = {
        {"12", 1},      {"000012", 1}, {"09650", 1},   {"489999", 1}, {"1", 1},
        {"490000", 0},  {"0", 0},      {"000000", 0},  {"-5", 0},     {"+5", 0},
        {" 12", 0},     {"12a", 0},    {"", 0},        {"0123456", 0}, {"999999", 0},
    };
    // Passing texts are one to six digits with a value from 1 to 489999. "000012" counts as 12,
    // while "0123456" is refused for its seventh digit although its value is in range.
    for (const Case& c : cases) EXPECT_EQ(checkSectionNumber(c.text, nullptr), c.valid) << c.text;

    AnsweringPrompter prompter;
    EXPECT_EQ(checkSectionNumber("490000", &prompter), 0);
    // A valid number must add no box, so the count below stays at the one warning for 490000.
    EXPECT_EQ(checkSectionNumber("12", &prompter), 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("490000"), std::string::npos);
    EXPECT_EQ(prompter.shown[0].icon, MessageIcon::Warning);
}

TEST(SectionFieldChecks, NumberKeptForTheField) {
    EXPECT_EQ(sectionNumberForField("12"), "000012");
    EXPECT_EQ(sectionNumberForField("4899"), "004899");
    // Five digits stay as typed here, whereas "4899" is padded to six as "004899".
    EXPECT_EQ(sectionNumberForField("09650"), "09650");
    EXPECT_EQ(sectionNumberForField("092900"), "092900");
}

TEST(SectionFieldChecks, CountsZeroTo255) {
    struct Case {
        const char* text;
        int valid;
        // The count taken from the text even when the check refuses it: the nearest limit, so
        // "300" gives 255 and "-1" gives 0.
        int stored;
    } cases[] = {
        {"0", 1, 0},     {"", 1, 0},       {"254", 1, 254}, {"255", 1, 255}, {"  7", 1, 7},
        {"256", 0, 255}, {"300", 0, 255},  {"-1", 0, 0},    {"99999999999", 0, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkNumber0To255(c.text, nullptr), c.valid) << c.text;
        EXPECT_EQ(pageCountFromText(c.text), c.stored) << c.text;
    }
    AnsweringPrompter prompter;
    EXPECT_EQ(checkNumber0To255("300", &prompter), 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("300"), std::string::npos);
}

TEST(SectionFieldChecks, SplitsStoredPaths) {
    const StoredPathParts p = splitStoredPath("C:\\dir\\sub/name.tar.gz");
    EXPECT_EQ(p.drive, "C:");
    // Either slash separates folders and the last one stays with the folder. Only the last dot
    // starts the extension.
    EXPECT_EQ(p.folder, "\\dir\\sub/");
    EXPECT_EQ(p.name, "name.tar");
    EXPECT_EQ(p.extension, ".gz");
    const StoredPathParts q = splitStoredPath("plain");
    EXPECT_EQ(q.drive + q.folder + q.extension, "");
    EXPECT_EQ(q.name, "plain");
}

TEST(SectionFieldChecks, NormalisesFilePaths) {
    struct Case {
        const char* path;
        const char* reference;
        // When false, a drive is cut off and one box is shown: "C:\y\b.txt" becomes "\y\b.txt".
        bool allowDrive;
        // Replies for the case's question. For "x\sub1", Yes gives "x\sub1\a.doc" and No gives
        // "sub1\a.doc".
        std::vector<MessageAnswer> answers;
        int result;
        const char* after;
        int boxes;  // message boxes and questions shown
    } cases[] = {
        {"sub1", "D:\\docs\\a.doc", false, {}, 1, "sub1\\a.doc", 0},
        {"x\\sub1", "D:\\docs\\a.doc", false, {MessageAnswer::Yes}, 1, "x\\sub1\\a.doc", 1},
        {"x\\sub1", "D:\\docs\\a.doc", false, {MessageAnswer::No}, 1, "sub1\\a.doc", 1},
        {"C:\\y\\b.txt", "D:\\docs\\a.doc", false, {}, 1, "\\y\\b.txt", 1},
        {"C:\\y\\b.txt", "D:\\docs\\a.doc", true, {}, 1, "C:\\y\\b.txt", 0},
        {"b.txt", "D:\\docs\\a.doc", false, {}, 1, ".\\b.txt", 0},
        {"..\\other\\", "D:\\docs\\a.doc", false, {}, 1, "..\\other\\a.doc", 0},
        {"\\", "D:\\docs\\a.doc", false, {}, 1, "\\", 0},
        {"", "D:\\docs\\a.doc", false, {}, 0, "", 1},
    };
    for (const Case& c : cases) {
        AnsweringPrompter prompter;
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        std::string path = c.path;
        EXPECT_EQ(normaliseFilePath(path, c.reference, prompter, true, c.allowDrive), c.result) << c.path;
        EXPECT_EQ(path, c.after) << c.path;
        EXPECT_EQ(static_cast<int>(prompter.shown.size()), c.boxes) << c.path;
    }

    // Without messages only the question is asked.
    AnsweringPrompter quiet;
    std::string path = "C:\\x\\sub1";
    quiet.answers = {MessageAnswer::Yes};
    EXPECT_EQ(normaliseFilePath(path, "a.doc", quiet, false, false), 1);
    // The drive is still removed, but silently, so the one recorded box is the folder question.
    EXPECT_EQ(path, "\\x\\sub1\\a.doc");
    ASSERT_EQ(quiet.shown.size(), 1u);
    EXPECT_EQ(quiet.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(quiet.shown[0].icon, MessageIcon::Question);
}
