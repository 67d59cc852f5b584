/*
 * Both classes undo their work in their destructors, so a test that leaves early through an ASSERT
 * still cleans up. One takes a fresh name from mkdtemp and builds paths below it; the other saves
 * a variable before its first change and writes it back at the end.
 */
#pragma once
// Test support: a private folder removed with everything in it, and
// environment variables put back as they were.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/kvt-test-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "";
    }
    ~ScratchFolder() {
        // Filesystem errors go to ec because an exception leaving a destructor would end the
        // program. Owner bits are added to a folder before increment steps into it, so one left at
        // mode 0000 can still be listed.
        std::error_code ec;
        // Files a test made unreadable must not stop the clean-up.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

class EnvGuard {
public:
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }

private:
    // Only the first call for a name saves: after set to 1 and then 2, the value from before the 1
    // returns.
    void remember(const std::string& name) {
        if (saved_.count(name))
            return;
        const char* value = std::getenv(name.c_str());
        // nullopt marks a variable that was not set, which differs from one set to an empty
        // string.
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};
