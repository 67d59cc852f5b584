// The installer's fixed tables and its string-value map.

#include <gtest/gtest.h>

#include <list>

#include "app/installer/CMapStringToStringValue.h"
#include "app/installer/InstallerTables.h"

using namespace installer;

TEST(InstallerTables, ReleaseYearsAreBoundedAndDefaultTo2007) {
    EXPECT_EQ(releaseIndexOf(0x00000500u), 21);  // bit 28 clear: the index bits are not read
    EXPECT_EQ(releaseIndexOf(0x10000500u), 5);
    // Bits 8 to 15 hold the index, so 255 is the largest that can occur.
    EXPECT_EQ(releaseIndexOf(0x1000FF00u), 255);
    // Several cases sit on both sides of a step, such as 2 and 3 or 12 and 13; the indexes after
    // 33 still give 2010.
    const struct {
        int index;
        const char* year;
    } cases[] = {{0, "1900"}, {1, "1996"}, {2, "1996"}, {3, "1998"}, {12, "2004"}, {13, "2005"},
                 {21, "2007"}, {24, "2007"}, {33, "2010"}, {34, "2010"}, {35, "2010"}, {255, "2010"}};
    for (const auto& c : cases) EXPECT_EQ(yearOfRelease(c.index), c.year) << c.index;
}

TEST(InstallerTables, FoldersAndCodesOutsideTheirTablesAreEmpty) {
    EXPECT_EQ(structuredDivisionFolder(3), "03");
    // Group numbers are not division numbers: group 15 is folder 21. Folder and code can also
    // differ for one group, as 34Arch and 34VAR do for 25.
    EXPECT_EQ(structuredDivisionFolder(15), "21");
    EXPECT_EQ(structuredDivisionFolder(25), "34Arch");
    EXPECT_EQ(divisionCode(25), "34VAR");
    EXPECT_EQ(divisionCode(26), "34ENG");
    EXPECT_EQ(divisionCode(28), "42-44");
    // 0 and 29 to 31 are bit numbers a 32-bit mask can hold, yet they have no group, so callers
    // have to expect an empty text.
    for (const int group : {0, 29, 30, 31, -1, 1000}) {
        EXPECT_EQ(structuredDivisionFolder(group), "") << group;
        EXPECT_EQ(divisionCode(group), "") << group;
    }
    for (int package = 1; package <= 11; ++package) {
        EXPECT_NE(structuredPackageFolder(package), "") << package;
        EXPECT_NE(packageCode(package), "") << package;
    }
    for (const int package : {0, 12, 13, 14, 21, 31, -5}) {
        EXPECT_EQ(structuredPackageFolder(package), "") << package;
        EXPECT_EQ(packageCode(package), "") << package;
    }
    // Packages 15 to 20 have a folder but no code, so the presence of one does not imply the
    // other.
    for (int package = 15; package <= 20; ++package) {
        EXPECT_NE(structuredPackageFolder(package), "") << package;
        EXPECT_EQ(packageCode(package), "") << package;
    }
}

TEST(StringValueMap, KeysSortBytewiseAndReplacedPairsAreFreed) {
    CMapStringToStringValue map;
    EXPECT_FALSE(map.setPair("092116", 7, "a"));
    // As an unsigned byte 0xE9 is 233; a comparison of signed chars would sort this key first.
    EXPECT_FALSE(map.setPair("\xE9t\xE9", 9, ""));  // above every ASCII key
    EXPECT_FALSE(map.setPair("011100_10", 3, ""));
    EXPECT_FALSE(map.setPair("011100", 2, ""));
    // True reports that an existing key was replaced; the first insertion of a key gives false.
    EXPECT_TRUE(map.setPair("092116", 8, "b"));
    std::list<std::string> keys;
    map.sortedKeys(keys);
    EXPECT_EQ(keys, (std::list<std::string>{"011100", "011100_10", "092116", "\xE9t\xE9"}));
    std::uint16_t code = 0;
    std::string text;
    EXPECT_EQ(map.lookupPair("092116", code, text), 1);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(text, "b");
    EXPECT_EQ(map.lookupPair("missing", code, text), 0);
}
