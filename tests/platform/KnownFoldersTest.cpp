/*
 * Checks where the platform layer finds the user's documents folder, the running program and the
 * default printer when there is no Windows to ask. The folder and printer tests set up a private
 * home and environment, then add sources one at a time, so each step shows which source wins over
 * those before it. The last part replaces the printer lookup with a fixed one and follows the name
 * into a device context.
 */
#include "platform/KnownFolders.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/PrinterDeviceContext.h"
#include "platform/SystemDefaultPrinter.h"
#include "platform/SystemInfo.h"
#include "tests/platform/ScratchFolder.h"

namespace {

TEST(KnownFolders, DocumentsFolderFollowsTheXdgUserFolders) {
    ScratchFolder dir;
    EnvGuard env;
    env.set("HOME", dir / "home");
    env.set("XDG_CONFIG_HOME", dir / "config");
    env.unset("XDG_DOCUMENTS_DIR");
    std::filesystem::create_directories(dir / "config");

    EXPECT_EQ(KnownFolders::documentsFolder(), "");  // nothing known
    std::filesystem::create_directories(dir / "home/Documents");
    EXPECT_EQ(KnownFolders::documentsFolder(), dir / "home/Documents");

    ScratchFolder::write(dir / "config/user-dirs.dirs",
                         "# written by xdg-user-dirs-update\n"
                         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    // The file now beats the existing Documents folder, although Dokumente was never created.
    // $HOME is expanded and the closing slash dropped.
    EXPECT_EQ(KnownFolders::documentsFolder(), dir / "home/Dokumente");
    ScratchFolder::write(dir / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(KnownFolders::documentsFolder(), "/srv/docs");
    // Documents set to home itself means none: the fallback applies.
    ScratchFolder::write(dir / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
    EXPECT_EQ(KnownFolders::documentsFolder(), dir / "home/Documents");

    // The variable itself beats the file, and loses its closing slash too.
    env.set("XDG_DOCUMENTS_DIR", dir / "direct/");
    EXPECT_EQ(KnownFolders::documentsFolder(), dir / "direct");
}

TEST(KnownFolders, ProgramAndSystemFolders) {
    const std::string exe = KnownFolders::programFile();
    ASSERT_FALSE(exe.empty());
    EXPECT_NE(exe.find("platform_tests"), std::string::npos) << exe;
    EXPECT_EQ(KnownFolders::currentFolder(), std::filesystem::current_path().string());
    EXPECT_EQ(KnownFolders::windowsFolder(), "");
    // Linux is no Windows kind that has the default-printer features.
    EXPECT_EQ(SystemInfo::windowsKind(), 0);
    EXPECT_FALSE(SystemInfo::computerName().empty());
}

TEST(DefaultPrinter, NoneUnlessConfigured) {
    ScratchFolder dir;
    EnvGuard env;
    env.unset("PRINTER");
    env.unset("LPDEST");
    env.set("HOME", dir.path());
    const SystemDefaultPrinter system;
    // A system-wide default would make the empty name below wrong. The skip also leaves out the
    // rest of this test.
    if (std::filesystem::exists("/etc/cups/lpoptions")) GTEST_SKIP() << "this machine has a CUPS default";
    EXPECT_EQ(system.name(), "");

    std::filesystem::create_directories(dir / ".cups");
    // Only the Default line counts, and the name ends at the slash: "office/duplex
    // sides=two-sided" gives "office".
    ScratchFolder::write(dir / ".cups/lpoptions", "Dest other\nDefault office/duplex sides=two-sided\n");
    EXPECT_EQ(system.name(), "office");
    // From here each new source outranks the last: LPDEST beats the lpoptions file, and PRINTER
    // beats LPDEST.
    env.set("LPDEST", "lpdest");
    EXPECT_EQ(system.name(), "lpdest");
    env.set("PRINTER", "printer");
    EXPECT_EQ(system.name(), "printer");

    struct Fixed : DefaultPrinter {
        std::string name() const override { return "fixed"; }
    } fixed;
    // The current printer is now a pointer to a local object, so the previous one must be set
    // again before this test returns.
    const DefaultPrinter* previous = DefaultPrinter::setCurrent(&fixed);
    PrinterDeviceContext dc;
    EXPECT_TRUE(dc.attachDefault());
    EXPECT_EQ(dc.printerName(), "fixed");
    // Attaching another printer by name leaves the remembered startup default as it was.
    dc.attach("chosen in print setup");
    EXPECT_EQ(dc.startupDefault(), "fixed");
    DefaultPrinter::setCurrent(previous);
    dc.detach();
    EXPECT_FALSE(dc.attached());
}

}  // namespace
