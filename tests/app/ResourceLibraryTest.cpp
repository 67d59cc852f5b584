/*
 * Checks the string tables that give the program its texts. The parser is tried on numbers, names,
 * escapes and bad lines, then the English and French source files are compared with each other and
 * with the project menu. The last test follows a table through MessageTexts, whose current table
 * is process-wide and has to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/shell/ProjectCommandMenu.h"
#include "platform/MessageTexts.h"
#include "resources/ResourceLibrary.h"

namespace {

// Reads in binary so that the parser sees the line ends as stored. A file that cannot be opened
// gives an empty string, not a failure, at this point.
std::string sourceTable(const char* name) {
    std::ifstream in(std::string(KVT_TEST_SOURCE_DIR) + "/../resources/strings/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(ResourceLibrary, ParsesNumbersNamesAndEscapesIntoTheCodePage) {
    ResourceLibrary lib;
    ASSERT_TRUE(lib.parse("# comment\n100\tOne\\ttwo\\nthree\r\nmenu.file\t&Fichier\n202\tÉté %1\n"));
    EXPECT_EQ(lib.text(100), "One\ttwo\nthree");
    EXPECT_EQ(lib.named("menu.file"), "&Fichier");
    // The table is UTF-8 but the stored text has one byte per letter: É becomes C9 and é becomes
    // E9.
    EXPECT_EQ(lib.text(202), "\xC9t\xE9 %1");
    EXPECT_EQ(lib.format(202, "x", {"3"}), "\xC9t\xE9 3");
    EXPECT_EQ(lib.text(999), std::nullopt);
    // The unknown number selects the fallback text, and %3 has no third argument, so it turns into
    // nothing and leaves the trailing space.
    EXPECT_EQ(lib.format(999, "fallback %1 %2 %3", {"a", "b"}), "fallback a b ");

    ResourceLibrary bad;
    EXPECT_FALSE(bad.parse("100 no tab\n"));
    EXPECT_FALSE(bad.loaded());
    EXPECT_FALSE(bad.parse("100\tbad escape \\q\n"));
    EXPECT_FALSE(bad.load("/nonexistent/KVTResE.txt"));
}

TEST(ResourceLibrary, BothLanguageTablesHoldTheSameKeys) {
    ResourceLibrary english, french;
    ASSERT_TRUE(english.parse(sourceTable("KVTResE.txt"))) << english.error();
    ASSERT_TRUE(french.parse(sourceTable("KVTResF.txt"))) << french.error();
    for (int n : {100, 144, 154, 160, 202, 203, 204, 57348, 57349, 61440, 57600, 32813, 32827}) {
        EXPECT_TRUE(english.text(n).has_value()) << n;
        EXPECT_TRUE(french.text(n).has_value()) << n;
    }
    // A key is whatever stands before the first tab. Comparing sets makes the order of the lines
    // irrelevant.
    const auto keys = [](const std::string& table) {
        std::set<std::string> out;
        std::istringstream in(table);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') out.insert(line.substr(0, line.find('\t')));
        return out;
    };
    EXPECT_EQ(keys(sourceTable("KVTResE.txt")), keys(sourceTable("KVTResF.txt")));
}

// An entry without a label makes the toolkit assert at every start.
TEST(ResourceLibrary, EveryProjectMenuEntryHasALabelInBothLanguages) {
    for (const char* table : {"KVTResE.txt", "KVTResF.txt"}) {
        ResourceLibrary lib;
        ASSERT_TRUE(lib.parse(sourceTable(table))) << lib.error();
        for (int id : projectCommandMenuItems())
            if (id != 0) {
                EXPECT_FALSE(lib.string(projectCommandMenuLabel(id)).empty()) << table << " " << id;
            }
    }
    EXPECT_EQ(projectCommandMenuLabel(32850), 32832);
}

TEST(MessageTexts, ArgumentsAreFilledByNumberOnly) {
    EXPECT_EQ(fillArguments("%2 before %1, 100%% %d %s %", {"a", "b"}), "b before a, 100% %d %s %");
    EXPECT_EQ(fillArguments("%9", {}), "");
    ResourceLibrary lib;
    ASSERT_TRUE(lib.parse("160\tErreur %1 : %2\n"));
    const MessageTexts* previous = MessageTexts::setCurrent(&lib);
    EXPECT_EQ(MessageTexts::current().format(160, "Error %1: %2", {"-5", "where"}), "Erreur -5 : where");
    MessageTexts::setCurrent(nullptr);
    EXPECT_EQ(MessageTexts::current().format(160, "Error %1: %2", {"-5", "where"}), "Error -5: where");
    // After the reset above, current() is the default object. If that was also the former one,
    // null is passed instead of its address.
    MessageTexts::setCurrent(previous == &MessageTexts::current() ? nullptr : previous);
}
