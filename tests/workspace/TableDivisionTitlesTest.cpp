// Division headings titled from the built titles database, by catalogue and
// language; without a readable database a heading keeps its number.

#include <gtest/gtest.h>

#include <string>

#include "headers/DivisionTitleTable.h"
#include "platform/RecordingMessageSink.h"
#include "workspace/divisiontitles/TableDivisionTitles.h"

TEST(TableDivisionTitles, TitlesByCatalogueAndLanguage) {
    DivisionTitleTable table(std::string(KVT_DATABASE_DIR) + "/DivnTitl.mdb");
    TableDivisionTitles titles(table);
    titles.loadLanguage(0);
    titles.setCatalogue(1995);
    EXPECT_EQ(titles.title("02"), "Site Construction");
    titles.setCatalogue(2004);
    EXPECT_EQ(titles.title("02"), "Existing Conditions");
    titles.loadLanguage(1);  // a new language reloads, the catalogue is chosen again
    titles.setCatalogue(2004);
    EXPECT_EQ(titles.title("03"), "B\xE9ton");  // 1252, as the list shows it
}

TEST(TableDivisionTitles, MissingDatabaseLeavesTheNumber) {
    RecordingMessageSink sink;
    DivisionTitleTable table("/nonexistent/DivnTitl.mdb");
    TableDivisionTitles titles(table);
    titles.loadLanguage(0);
    titles.setCatalogue(2004);
    EXPECT_EQ(titles.title("03"), "03");
    EXPECT_EQ(sink.messages.size(), 1u);
}
