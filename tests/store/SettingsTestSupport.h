#pragma once
// Test support for the settings: a registry of the test's own in a scratch
// folder (both branches), messages recorded instead of shown.

#include <gtest/gtest.h>

#include <string>

#include "platform/Registry.h"
#include "store/ProjectAttributes.h"
#include "platform/RecordingMessageSink.h"
#include "tests/platform/ScratchFolder.h"

class SettingsRegistry : public ::testing::Test {
public:
    static constexpr const char* kSettingsKey = "Software\\ZEB\\KVT-Edit Professional\\Settings";
    static constexpr const char* kProjectKey = "Software\\ZEB\\KVT-Edit Professional\\Settings\\Project";
    static constexpr const char* kMachineSettingsKey = "SOFTWARE\\ZEB\\KVT-Edit Professional\\Settings";

protected:

    SettingsRegistry() {
        env.set(Registry::kDirVariable, dir.path());
        Registry::reopen();
    }

    RegistryFile& user() { return Registry::currentUser(); }
    // The machine branch is read only for the program; tests fill it here.
    RegistryFile machineWriter() { return RegistryFile(dir / "machine.reg", false); }

    ScratchFolder dir;

private:
    // Declared between the folder and the environment: runs after the
    // environment is back, so the branches leave the scratch folder.
    struct ReopenAtEnd {
        ~ReopenAtEnd() { Registry::reopen(); }
    } reopenAtEnd_;

protected:
    EnvGuard env;
    RecordingMessageSink messages;
};

// CREATE TABLE for the system-defaults table with all attribute columns.
inline std::string createProjectTable() {
    std::string sql = "CREATE TABLE Project (";
    for (std::size_t i = 0; i < kProjectAttributes.size(); ++i) {
        const ProjectAttribute& a = kProjectAttributes[i];
        if (i) sql += ", ";
        sql += a.name;
        sql += a.kind == ProjectAttribute::Kind::Text ? " VARCHAR(255)"
               : a.kind == ProjectAttribute::Kind::Bool ? " BIT"
                                                         : " INTEGER";
    }
    return sql + ")";
}
