/*
 * Runs one scenario as the child when given --scenario, otherwise all the tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/app/gui/GuiHarness.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--scenario") == 0) return gui::runChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
