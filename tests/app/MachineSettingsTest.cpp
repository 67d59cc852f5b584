/*
 * Reads the program's settings from registry files, with the shipped machine.reg set as the
 * fallback path. The tests show that the shipped copy answers on a fresh machine, and that a value
 * written to the machine file wins over it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AppProfile.h"
#include "platform/Registry.h"
#include "store/SYSIO.h"
#include "tests/store/SettingsTestSupport.h"

namespace {

class MachineSettings : public SettingsRegistry {
protected:
    MachineSettings() { AppProfile::instance().setRegistryKey("ZEB", "KVT-Edit Professional"); }
    // The fallback path is process-wide, so it is cleared here; otherwise later tests in the same
    // process would still read the shipped file.
    ~MachineSettings() override { Registry::setMachineFallbackPath(std::string()); }

    const std::string shipped = std::string(KVT_TEST_SOURCE_DIR) + "/../resources/machine.reg";
};

}  // namespace

TEST_F(MachineSettings, FirstStartReadsTheShippedFileWithoutErrorBoxes) {
    // A fresh machine: no system-wide file, only the program's own copy.
    Registry::setMachineFallbackPath(shipped);
    SYSIO io;
    io.loadSettings();
    // Starts at 1 so that the expected 0 can only come from the read.
    std::int32_t french = 1;
    EXPECT_TRUE(io.readUILanguage(french));
    EXPECT_EQ(french, 0);
    EXPECT_EQ(io.settings.DefaultViewLanguage, 0);
    EXPECT_EQ(io.settings.DefaultNewProjectLanguage, 0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(MachineSettings, SystemWideFileComesFirstAndAMissingValueStillSays) {
    RegistryFile machine = machineWriter();
    ASSERT_EQ(machine.setString(kMachineSettingsKey, "UILanguage", "French"), 0);
    Registry::setMachineFallbackPath(shipped);
    std::int32_t french = 0;
    SYSIO io;
    EXPECT_TRUE(io.readUILanguage(french));
    EXPECT_EQ(french, 1);
    // A value absent from both branches keeps its box.
    io.loadSettings();
    EXPECT_FALSE(messages.messages.empty());
}
