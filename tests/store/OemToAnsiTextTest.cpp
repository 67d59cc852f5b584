#include "common/OemToAnsiText.h"

#include <gtest/gtest.h>

// Titles go from the section text's code page into the record's.
TEST(OemToAnsiText, ConvertsAccentsAndKeepsControls) {
    // 0x82 e acute, 0x87 c cedilla in code page 437; 0x01 has no counterpart.
    const std::string oem = std::string("Fa\x87") + "ade \x82t\x82" + "\x01";
    EXPECT_EQ(oemToAnsiText(oem), std::string("Fa\xE7") + "ade \xE9t\xE9" + "\x01");
    EXPECT_EQ(oemToAnsiText("PLAIN TITLE"), "PLAIN TITLE");
}
