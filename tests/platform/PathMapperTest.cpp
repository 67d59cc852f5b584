/*
 * Checks the translation between Windows paths as documents store them and local paths below a
 * drive root. The lexical mapping works on the text alone; toLocal goes on to match the letter
 * case of what exists on disk, and toStored turns a local path back into Windows form. Names
 * change between Windows-1252 and UTF-8 on the way. An empty result means that the stored path was
 * refused or was empty itself.
 */
#include "platform/PathMapper.h"
#include "platform/TempFolder.h"
#include "tests/platform/ScratchFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

class PathMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("XDG_RUNTIME_DIR", scratch.path());
        env.unset("KVT_DRIVE_ROOT");
    }
    ScratchFolder scratch;
    EnvGuard env;
};

TEST_F(PathMapperTest, MapsStoredFormsLexically) {
    const PathMapper mapper("/r/");
    const std::string temp = TempFolder::candidate();
    struct Case {
        const char* stored;
        const char* base;
        std::string local;
    };
    // A drive becomes a lower-case folder, and a leading backslash without a drive means C. Excess
    // ".." steps stop at the drive root: in "C:\a\..\..\..\etc\passwd" the first removes "a" and
    // the other two find nothing to remove. Relative to a base the rule is stricter, and a path
    // that climbs out of the base gives an empty result.
    const Case cases[] = {
        {"C:\\Specs\\0710.mas", "", "/r/c/Specs/0710.mas"},
        {"d:PFRONT.TRC", "", "/r/d/PFRONT.TRC"},
        {"\\APIWord.txt", "", "/r/c/APIWord.txt"},
        {"C:/Specs/./x.mas", "", "/r/c/Specs/x.mas"},
        {"C:\\a\\..\\..\\..\\etc\\passwd", "", "/r/c/etc/passwd"},  // stops at the drive root
        {"\\\\server\\share\\x.spp", "", "/r/unc/server/share/x.spp"},
        {"\\\\server\\..\\..\\x", "", "/r/unc/x"},
        {"C:\\Folder\\", "", "/r/c/Folder/"},
        {"C:\\", "", "/r/c"},
        {"C:\\TEMP\\0A010203.spd", "", temp + "/0A010203.spd"},
        {"\\Temp\\", "", temp},
        {".\\Linked.spp", "/proj/", "/proj/Linked.spp"},
        {"Sub\\x.mas", "/proj", "/proj/Sub/x.mas"},
        {"Linked.spp", "/proj", "/proj/Linked.spp"},
        {".\\a\\..\\b.spp", "/proj", "/proj/b.spp"},
        {".\\..\\other\\x.spp", "/proj", ""},  // would leave the project's folder
        {"..\\x", "", ""},
        {"Sub\\x.mas", "", "Sub/x.mas"},
        {"/home/u/a\\b.mas", "", "/home/u/a\\b.mas"},  // already local
        {"plain.txt", "", "plain.txt"},
        {"", "", ""},
        {"C:\\Devis\\\xE9t\xE9.mas", "", "/r/c/Devis/\xC3\xA9t\xC3\xA9.mas"},  // Windows-1252 name
        {"C:\\Devis\\\xC3\xA9t\xC3\xA9.mas", "", "/r/c/Devis/\xC3\xA9t\xC3\xA9.mas"},  // already UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapper.toLocalLexical(c.stored, c.base), c.local) << c.stored;
    // The length is given because the text holds a zero byte, at which a C string would end. Such
    // a path is refused whole, not cut to "C:\a".
    EXPECT_EQ(mapper.toLocalLexical(std::string("C:\\a\0b", 6)), "");
}

TEST_F(PathMapperTest, FindsExistingComponentsInAnyCase) {
    namespace fs = std::filesystem;
    const std::string root = scratch / "drives";
    fs::create_directories(root + "/c/Specs/Div07");
    ScratchFolder::write(root + "/c/Specs/Div07/Roof.MAS", "x");
    fs::create_directories(root + "/c/both/a");
    fs::create_directories(root + "/c/both/A");
    const PathMapper mapper(root);

    EXPECT_EQ(mapper.toLocal("c:\\SPECS\\div07\\roof.mas"), root + "/c/Specs/Div07/Roof.MAS");
    // Matching goes as far as folders exist: "specs" becomes "Specs", while the missing
    // "NEW\x.mas" keeps its stored spelling so that it can be created.
    EXPECT_EQ(mapper.toLocal("C:\\specs\\NEW\\x.mas"), root + "/c/Specs/NEW/x.mas");
    EXPECT_EQ(mapper.toLocal("C:\\specs\\"), root + "/c/Specs/");
    EXPECT_EQ(mapper.toLocal("C:\\both\\A"), root + "/c/both/A");  // exact spelling wins
    EXPECT_EQ(mapper.toLocal(".\\DIV07\\ROOF.mas", root + "/c/Specs"), root + "/c/Specs/Div07/Roof.MAS");
    // Local paths stay case-sensitive.
    EXPECT_EQ(mapper.toLocal(root + "/c/specs"), root + "/c/specs");

    // A drive folder made with an upper-case letter is found too.
    fs::create_directories(root + "/D/Data");
    // The root holds no "d" folder here, so the drive letter is matched in any case like other
    // components.
    EXPECT_EQ(mapper.toLocal("D:\\data"), root + "/D/Data");
}

TEST_F(PathMapperTest, StoresLocalPathsInWindowsForm) {
    const PathMapper mapper("/r");
    const std::string temp = TempFolder::candidate();
    EXPECT_EQ(mapper.toStored("/r/c/Specs/x.mas"), "C:\\Specs\\x.mas");
    EXPECT_EQ(mapper.toStored("/r/d"), "D:\\");
    EXPECT_EQ(mapper.toStored("/r/unc/srv/share/x"), "\\\\srv\\share\\x");
    EXPECT_EQ(mapper.toStored(temp + "/x.spd"), "C:\\Temp\\x.spd");
    EXPECT_EQ(mapper.toStored("/proj/sub/L.spp", "/proj/"), ".\\sub\\L.spp");
    // Only a single letter below the root is a drive, so "cc" is left as a plain local path.
    EXPECT_EQ(mapper.toStored("/r/cc/x"), "/r/cc/x");
    // A path outside the drive root keeps its slashes, but its name is still converted to
    // Windows-1252.
    EXPECT_EQ(mapper.toStored("/home/u/\xC3\xA9.mas"), "/home/u/\xE9.mas");
    EXPECT_EQ(mapper.toStored("/home/u/\xE4\xB8\xAD.mas"), "/home/u/\xE4\xB8\xAD.mas");  // no 1252 code

    // Stored forms must survive the trip to a local path and back byte for byte, or saving a
    // document would alter its links.
    for (const char* stored : {"C:\\Specs\\x.mas", "E:\\Devis\\\xE9t\xE9.mas", "\\\\srv\\s\\f"})
        EXPECT_EQ(mapper.toStored(mapper.toLocalLexical(stored)), stored);
}

TEST_F(PathMapperTest, DriveRootComesFromTheEnvironmentUnlessSet) {
    env.set("KVT_DRIVE_ROOT", scratch.path() + "/");
    env.set("XDG_DATA_HOME", "/data");
    PathMapper mapper;
    EXPECT_EQ(mapper.driveRoot(), scratch.path());
    // The same mapper gives a new answer after the variable goes, so the root is looked up when
    // asked for and not fixed at construction. setDriveRoot then overrides both variables.
    env.unset("KVT_DRIVE_ROOT");
    EXPECT_EQ(mapper.driveRoot(), "/data/kvt-edit/drives");
    mapper.setDriveRoot("/elsewhere");
    EXPECT_EQ(mapper.toLocalLexical("C:\\x"), "/elsewhere/c/x");
}

TEST(PathMapperNames, ConvertsWindows1252AndUtf8) {
    // Byte 80 is the euro sign in Windows-1252, U+20AC, and so takes three bytes in UTF-8; E9 and
    // FF take two each.
    EXPECT_EQ(PathMapper::ansiToUtf8("a\x80\xE9\xFF"), "a\xE2\x82\xAC\xC3\xA9\xC3\xBF");
    EXPECT_EQ(PathMapper::utf8ToAnsi("a\xE2\x82\xAC\xC3\xA9\xC3\xBF"), std::optional<std::string>("a\x80\xE9\xFF"));
    EXPECT_EQ(PathMapper::utf8ToAnsi("\xE4\xB8\xAD"), std::nullopt);
    EXPECT_TRUE(PathMapper::isValidUtf8("plain \xC3\xA9"));
    // In order: a lead byte without its followers, a cut two-byte form, an overlong zero, a
    // surrogate and a five-byte form.
    for (const char* bad : {"\xE9", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80"})
        EXPECT_FALSE(PathMapper::isValidUtf8(bad)) << bad;
}

}  // namespace
