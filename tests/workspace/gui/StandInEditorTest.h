#pragma once
// Window tests that edit sections in the stand-in editor: a copy of the
// sample project in the test's own home, the editor's endpoint in a short
// private folder, and a script that saves once when the file is opened and
// saves and exits when the main window (which the editor follows) is
// deactivated.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ShellOpener.h"
#include "tests/app/gui/GuiHarness.h"

namespace gui {

class StandInEditorTest : public ::testing::Test {
protected:
    // prefix names the test's environment; subfolder holds the project.
    StandInEditorTest(std::string prefix, std::string subfolder)
        : prefix_(std::move(prefix)), subfolder_(std::move(subfolder)) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        env = freshEnvironment(prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder = env.homeDir + "/" + subfolder_;
        fs::create_directories(folder);
        // Socket paths are short: the endpoint lives in a folder of its own under /tmp.
        char endpointTemplate[] = "/tmp/kvt-ed-XXXXXX";
        endpoint = ::mkdtemp(endpointTemplate);
        project = folder + "/Demo.spp";
        fs::copy_file(std::string(KVT_DATA_DIR) + "/samples/KVTPDemo.spp", project, fs::copy_options::overwrite_existing);
        const std::string log = folder + "/editor.log";
        const std::string script = folder + "/script.txt";
        std::ofstream(script) << "on EXEC /FILEOPEN do write-filespec first edit; advise /DOSAVE 0012066011\n"
                                 "on EXEC /RETINACTIVEWINDOW do write-filespec second edit; advise /DOSAVEEXIT 0013; disconnect\n";
        ::setenv("KVT_TEST_EDITOR_LOG", log.c_str(), 1);
        ::setenv("KVT_EDITOR_ENDPOINT_DIR", endpoint.c_str(), 1);
        ::setenv("KVT_SECTION_EDITOR",
                 (ShellOpener::quoteWord(KVT_EDITOR_STANDIN) + " --folder " + ShellOpener::quoteWord(endpoint) +
                  " --log " + ShellOpener::quoteWord(log) + " --lifetime 40000 --script " + ShellOpener::quoteWord(script))
                     .c_str(),
                 1);
    }

    void TearDown() override {
        namespace fs = std::filesystem;
        ::unsetenv("KVT_SECTION_EDITOR");
        ::unsetenv("KVT_EDITOR_ENDPOINT_DIR");
        ::unsetenv("KVT_TEST_EDITOR_LOG");
        std::error_code ignored;
        // A test may have left its folder read-only.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(endpoint, ignored);
    }

    RunEnvironment env;
    std::string folder;
    std::string project;
    std::string endpoint;

private:
    std::string prefix_;
    std::string subfolder_;
};

}  // namespace gui
