// The harness itself: a scenario passes only when every step ran and passed
// and the toolkit asserted nothing.

#include <gtest/gtest.h>

#include <wx/debug.h>

#include "tests/app/gui/GuiHarness.h"

KVT_GUI_SCENARIO(probe_ends_before_its_last_step) {
    s.screenshot("harness-probe-start");
    s.closeMainWindow();
    s.expect("a step after the end", [] { return false; });
}

KVT_GUI_SCENARIO(probe_meets_a_toolkit_assertion) {
    s.then("the toolkit asserts", [] { wxFAIL_MSG("a probe's assertion"); });
    s.closeMainWindow();
}

KVT_GUI_SCENARIO(probe_passes) { s.closeMainWindow(); }

TEST(GuiHarness, EveryFailureFailsTheScenario) {
    const auto env = gui::freshEnvironment("harness");
    EXPECT_EQ(gui::runScenario("probe_ends_before_its_last_step", {}, env), 1);
    EXPECT_TRUE(gui::stepDone(env, "close the main window"));
    EXPECT_FALSE(gui::stepDone(env, "a step after the end"));
    EXPECT_EQ(gui::runScenario("probe_meets_a_toolkit_assertion", {}, env), 1);
    EXPECT_EQ(gui::runScenario("probe_passes", {}, env), 0);
    EXPECT_EQ(gui::stepsDone(env), std::vector<std::string>{"close the main window"});
}
