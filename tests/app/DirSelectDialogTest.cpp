/*
 * Checks which folder the directory dialog starts in, using a temporary home folder and drive root
 * that are both undone at the end.
 */
#include "app/shell/DirSelectDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/PathMapper.h"

TEST(DirSelectDialogTest, StartFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kvt-dirselect-" + std::to_string(::getpid()));
    fs::create_directories(root / "home");
    fs::create_directories(root / "drives" / "d" / "specs");
    const char* oldHome = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", (root / "home").c_str(), 1);
    PathMapper::current().setDriveRoot((root / "drives").string());

    EXPECT_EQ(DirSelectDialog::startFolder("C:\\"), (root / "home").string());
    // A bare drive gives the home folder even though a folder for drive D exists here.
    EXPECT_EQ(DirSelectDialog::startFolder("D:"), (root / "home").string());
    EXPECT_EQ(DirSelectDialog::startFolder(""), (root / "home").string());
    EXPECT_EQ(DirSelectDialog::startFolder((root / "gone").string()), (root / "home").string());
    // Trailing blanks are dropped before the folder is looked up.
    EXPECT_EQ(DirSelectDialog::startFolder((root / "drives").string() + "  "), (root / "drives").string());
    // The drive letter and the folder are found in lower case below the drive root.
    EXPECT_EQ(fs::path(DirSelectDialog::startFolder("D:\\Specs")), root / "drives" / "d" / "specs");

    PathMapper::current().setDriveRoot({});
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
    fs::remove_all(root);
}
