// The harness itself: a scenario passes only when every step ran and passed
// and the toolkit asserted nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <wx/debug.h>
#include <wx/dialog.h>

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

// Started with a project that does not exist: start-up shows why and gives
// up once the box is answered, before the four steps after it.
KVT_GUI_SCENARIO(probe_refused_start_before_four_steps) {
    s.step("the open failure is shown", [] { return gui::findShownDialog("wxGenericMessageDialog") != nullptr; });
    s.then("answer it", [] { static_cast<wxDialog*>(gui::findShownDialog("wxGenericMessageDialog"))->EndModal(wxID_OK); });
    for (const char* name : {"never one", "never two", "never three", "never four"})
        s.expect(name, [] { return true; });
}

TEST(GuiHarness, EveryFailureFailsTheScenario) {
    auto env = gui::freshEnvironment("harness");
    // The probes fail on purpose: what they report is read back here, not
    // left in the test log among real failures.
    env.messageFile = env.homeDir + "/probe-messages.txt";
    const auto messages = [&] {
        std::ifstream in(env.messageFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(gui::runScenario("probe_ends_before_its_last_step", {}, env), 1);
    EXPECT_TRUE(gui::stepDone(env, "close the main window"));
    EXPECT_FALSE(gui::stepDone(env, "a step after the end"));
    EXPECT_NE(messages().find("FAILED (never ran, the program ended first): a step after the end"), std::string::npos);
    EXPECT_EQ(gui::runScenario("probe_meets_a_toolkit_assertion", {}, env), 1);
    EXPECT_NE(messages().find("toolkit assertion"), std::string::npos);
    EXPECT_NE(messages().find("a probe's assertion"), std::string::npos);
    EXPECT_EQ(gui::runScenario("probe_passes", {}, env), 0);
    EXPECT_EQ(gui::stepsDone(env), std::vector<std::string>{"close the main window"});
    EXPECT_FALSE(gui::startupRefused(env));
    // A refused start-up is told apart from the steps it left: four steps
    // never ran, and that count is the exit code, whatever start-up did.
    EXPECT_EQ(gui::runScenario("probe_refused_start_before_four_steps", {env.homeDir + "/Missing.spp"}, env), 4);
    EXPECT_TRUE(gui::startupRefused(env));
    EXPECT_TRUE(gui::stepDone(env, "answer it"));
    EXPECT_FALSE(gui::stepDone(env, "never one"));
}
