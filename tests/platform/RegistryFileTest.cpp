/*
 * Checks the text file that stands in for the Windows registry, and the user and machine branches
 * and application profile built on it. Values are written through one RegistryFile and mostly read
 * back through another or from the raw text, to show that they reached the disk. Several instances
 * may share a file, so each must take in what the others wrote. The last test leads the shared
 * branches to a scratch folder through the environment and works through the profile.
 */
#include "platform/RegistryFile.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/AppProfile.h"
#include "platform/Registry.h"
#include "platform/ResultCodes.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// The profile's "Settings" section ends up under this key too, which lets the last test read the
// profile's values straight from the file.
constexpr const char* kKey = "Software\\ZEB\\KVT-Edit Professional\\Settings";

TEST(RegistryFile, TypedValuesSurviveAReopenWithAnyBytes) {
    ScratchFolder dir;
    const std::string path = dir / "sub/user.reg";  // folder made on first write
    // Holds the characters that have a meaning in the file format, line breaks, a zero byte and
    // bytes that are not UTF-8. The length of 17 is explicit because a C string would end at the
    // zero.
    const std::string awkward("a=b%[c]:d\0e\n\r\t \xE9\xFF", 17);
    {
        RegistryFile reg(path, false);
        EXPECT_FALSE(reg.fileExists());
        ASSERT_EQ(reg.setDword(kKey, "Flag", 0xFFFFFFFFu), rc::OK);
        ASSERT_EQ(reg.setString(kKey, "Path", awkward), rc::OK);
        ASSERT_EQ(reg.setString(kKey, "Empty", ""), rc::OK);
        ASSERT_EQ(reg.setBinary(kKey, "Blob", std::string("\0\x01\xFE", 3)), rc::OK);
        ASSERT_EQ(reg.setString("Software\\Other Key=[x]", "N a=me", "v"), rc::OK);
    }
    // The writing instance is gone by now, so what is read here comes from the file.
    RegistryFile reg(path, false);
    EXPECT_FALSE(reg.wasCorrupt());
    EXPECT_EQ(reg.dword(kKey, "Flag"), 0xFFFFFFFFu);
    EXPECT_EQ(reg.string(kKey, "Path"), awkward);
    EXPECT_EQ(reg.string(kKey, "Empty"), "");
    EXPECT_EQ(reg.binary(kKey, "Blob"), std::string("\0\x01\xFE", 3));
    EXPECT_EQ(reg.string("Software\\Other Key=[x]", "N a=me"), "v");
    // Types do not convert into each other.
    EXPECT_FALSE(reg.string(kKey, "Flag"));
    EXPECT_FALSE(reg.dword(kKey, "Path"));
    EXPECT_FALSE(reg.string(kKey, "Blob"));
}

TEST(RegistryFile, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
    ScratchFolder dir;
    RegistryFile reg(dir / "user.reg", false);
    ASSERT_EQ(reg.setDword("Software\\ZEB\\App\\Settings", "OpenLastProject", 1), rc::OK);
    EXPECT_EQ(reg.dword("software\\zeb\\APP\\settings\\", "openlastproject"), 1u);
    // Creating a deep key makes its parents exist too. A parent matches by whole components only,
    // so "Software\ZE" is not found by being the start of "Software\ZEB".
    EXPECT_TRUE(reg.hasKey("SOFTWARE"));
    EXPECT_TRUE(reg.hasKey("software\\zeb"));
    EXPECT_FALSE(reg.hasKey("Software\\ZE"));
    // Another spelling reaches the same value and must change it in place: the file keeps the
    // first spelling and holds the new number as eight hex digits.
    ASSERT_EQ(reg.setDword("SOFTWARE\\zeb\\app\\SETTINGS", "OPENLASTPROJECT", 0), rc::OK);
    const std::string text = ScratchFolder::read(dir / "user.reg");
    EXPECT_NE(text.find("[Software\\ZEB\\App\\Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("dword:OpenLastProject=00000000"), std::string::npos) << text;
}

TEST(RegistryFile, DeletingAndReadOnlyBranches) {
    ScratchFolder dir;
    RegistryFile reg(dir / "user.reg", false);
    EXPECT_EQ(reg.deleteValue(kKey, "Nothing"), rc::FILE_NOT_FOUND);
    ASSERT_EQ(reg.setString(kKey, "Name", "x"), rc::OK);
    EXPECT_EQ(reg.deleteValue(kKey, "NAME"), rc::OK);
    EXPECT_FALSE(reg.string(kKey, "Name"));
    EXPECT_TRUE(reg.hasKey(kKey));  // the key stays

    RegistryFile machine(dir / "user.reg", true);
    EXPECT_EQ(machine.setDword(kKey, "X", 1), rc::WRITE_FAILED);
    EXPECT_EQ(machine.createKey("Software\\New"), rc::WRITE_FAILED);
    EXPECT_FALSE(reg.dword(kKey, "X"));
}

TEST(RegistryFile, SeesWhatAnotherInstanceWrote) {
    ScratchFolder dir;
    RegistryFile a(dir / "user.reg", false);
    RegistryFile b(dir / "user.reg", false);
    ASSERT_EQ(a.setDword(kKey, "One", 1), rc::OK);
    // b was opened before a wrote, so it has to notice that the file changed since.
    EXPECT_EQ(b.dword(kKey, "One"), 1u);
    ASSERT_EQ(b.setDword(kKey, "Two", 2), rc::OK);
    // a's next write must not drop b's value.
    ASSERT_EQ(a.setDword(kKey, "Three", 3), rc::OK);
    RegistryFile c(dir / "user.reg", true);
    EXPECT_EQ(c.dword(kKey, "One"), 1u);
    EXPECT_EQ(c.dword(kKey, "Two"), 2u);
    EXPECT_EQ(c.dword(kKey, "Three"), 3u);
}

TEST(RegistryFile, UnreadableFilesReadAsEmptyAndAreKeptAside) {
    const std::vector<std::string> bad = {
        "not a registry\n",
        "KVT-REGISTRY 1\ndword:Orphan=00000001\n",          // value before any key
        "KVT-REGISTRY 1\n[Software]\ndword:X=12\n",         // short number
        "KVT-REGISTRY 1\n[Software]\nsz:X=bad%zz\n",        // broken escape
        "KVT-REGISTRY 1\n[Software]\nhex:X=abc\n",          // odd hex
        "KVT-REGISTRY 1\n[Software\nsz:X=1\n",              // unclosed key
        "KVT-REGISTRY 1\n[Software]\nqword:X=0\n",          // unknown type
    };
    for (const std::string& text : bad) {
        ScratchFolder dir;
        ScratchFolder::write(dir / "user.reg", text);
        RegistryFile reg(dir / "user.reg", false);
        EXPECT_TRUE(reg.wasCorrupt()) << text;
        // Nothing read before the bad line is kept: several of these texts hold a good [Software]
        // line, and the key is still absent.
        EXPECT_FALSE(reg.hasKey("Software")) << text;
        // Damage does not block writing. Once the first write has succeeded, the old text must sit
        // unchanged beside the new file, so the user's data can still be rescued.
        ASSERT_EQ(reg.setDword(kKey, "After", 7), rc::OK);
        EXPECT_EQ(ScratchFolder::read(dir / "user.reg.corrupt"), text);
        EXPECT_EQ(RegistryFile(dir / "user.reg", true).dword(kKey, "After"), 7u);
    }
    // An empty file is an empty registry, not a damaged one.
    ScratchFolder dir;
    ScratchFolder::write(dir / "user.reg", "");
    EXPECT_FALSE(RegistryFile(dir / "user.reg", true).wasCorrupt());
}

TEST(RegistryFile, AFailedWriteChangesNothing) {
    ScratchFolder dir;
    // The file's folder is a plain file: nothing can be written there.
    ScratchFolder::write(dir / "blocker", "x");
    RegistryFile reg(dir / "blocker/user.reg", false);
    EXPECT_EQ(reg.setDword(kKey, "X", 1), rc::WRITE_FAILED);
    // The refused value must not linger in memory either, or this instance would report something
    // that a restart loses.
    EXPECT_FALSE(reg.dword(kKey, "X"));
}

TEST(Registry, BranchesLiveWhereTheEnvironmentSays) {
    ScratchFolder dir;
    EnvGuard env;
    env.unset(Registry::kDirVariable);
    env.set("XDG_CONFIG_HOME", dir / "config");
    EXPECT_EQ(Registry::userFilePath(), dir / "config/kvt-edit/user.reg");
    // The XDG rules allow only absolute paths here, so a relative one counts as unset and the
    // folder below HOME is used.
    env.set("XDG_CONFIG_HOME", "relative/ignored");
    env.set("HOME", dir / "home");
    EXPECT_EQ(Registry::userFilePath(), dir / "home/.config/kvt-edit/user.reg");
    EXPECT_EQ(Registry::machineFilePath(), "/etc/kvt-edit/machine.reg");

    env.set(Registry::kDirVariable, dir.path());
    // The file paths follow the environment at once, as the checks above show, but the shared
    // branches need reopening before they work on the files at the new place.
    Registry::reopen();
    EXPECT_EQ(Registry::userFilePath(), dir / "user.reg");
    EXPECT_EQ(Registry::machineFilePath(), dir / "machine.reg");
    EXPECT_TRUE(Registry::localMachine().readOnly());

    // The profile writes under Software\ZEB\KVT-Edit Professional.
    AppProfile& profile = AppProfile::instance();
    ASSERT_TRUE(profile.writeProfileInt("Settings", "EditShowIconBar", 1));
    ASSERT_TRUE(profile.writeProfileString("Settings", "AddFilePath", "C:\\x\\"));
    EXPECT_EQ(RegistryFile(dir / "user.reg", true).dword(kKey, "EditShowIconBar"), 1u);
    EXPECT_EQ(profile.getProfileString("Settings", "AddFilePath", "d"), "C:\\x\\");
    // Since types do not convert, a value of the other type counts as missing and the caller's
    // default comes back: "d" for the number here, 9 for the string on the next line.
    EXPECT_EQ(profile.getProfileString("Settings", "EditShowIconBar", "d"), "d");
    EXPECT_EQ(profile.getProfileInt("Settings", "AddFilePath", 9), 9u);
    EXPECT_TRUE(profile.deleteProfileValue("Settings", "AddFilePath"));
    // Deleting a value that is already gone counts as success for the profile, while
    // RegistryFile::deleteValue reports FILE_NOT_FOUND.
    EXPECT_TRUE(profile.deleteProfileValue("Settings", "AddFilePath"));
    // The shared branches outlive this test, so they are led away from its scratch folder. The
    // variable has to go first, because reopening goes by it.
    env.unset(Registry::kDirVariable);
    Registry::reopen();
}

}  // namespace
