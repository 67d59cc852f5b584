#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One branch of the registry (the user's or the machine's), kept in memory
// and persisted in one file.  Keys are backslash-separated paths such as
// "Software\ZEB\KVT-Edit Professional\Settings"; key and value names compare
// without regard to ASCII letter case, as on Windows, and keep the case they
// were first written with.  Values are typed: DWORD, string (bytes, may hold
// NUL) or binary.
//
// Every change is written through at once: the file is read again when it
// changed on disk (another instance may have written it), the change is
// applied and the whole file is replaced atomically.  A file that cannot be
// parsed reads as empty.
class RegistryFile {
public:
    enum class Type : std::uint8_t { Dword, String, Binary };

    struct Value {
        Type type = Type::Dword;
        std::uint32_t dword = 0;
        std::string bytes;  // String and Binary
    };

    RegistryFile() = default;
    RegistryFile(std::string path, bool readOnly);

    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    // True when the file exists (after the last refresh).
    bool fileExists() const { return exists_; }
    // True when the last read found a file it could not parse.
    bool wasCorrupt() const { return corrupt_; }

    bool hasKey(std::string_view key) const;
    std::optional<Value> value(std::string_view key, std::string_view name) const;
    std::optional<std::uint32_t> dword(std::string_view key, std::string_view name) const;
    std::optional<std::string> string(std::string_view key, std::string_view name) const;
    std::optional<std::string> binary(std::string_view key, std::string_view name) const;

    // 0, or rc::WRITE_FAILED (read-only branch, or the file could not be
    // replaced: the change is then dropped from memory too).
    int createKey(std::string_view key);
    int setDword(std::string_view key, std::string_view name, std::uint32_t v);
    int setString(std::string_view key, std::string_view name, std::string_view v);
    int setBinary(std::string_view key, std::string_view name, std::string_view v);
    // rc::FILE_NOT_FOUND when there is no such value.
    int deleteValue(std::string_view key, std::string_view name);

    // Parses file text; false (and nothing changed) when it is not a
    // registry file.  Exposed for tests.
    bool parse(std::string_view text);
    std::string serialise() const;

private:
    struct Entry {
        std::string name;  // as first written
        Value value;
    };
    struct Key {
        std::string name;
        std::map<std::string, Entry> values;  // by folded name
    };
    using Keys = std::map<std::string, Key>;  // by folded, normalised path

    static bool parseText(std::string_view text, Keys& keys);
    static std::string fold(std::string_view s);
    static std::string normaliseKey(std::string_view key);
    const Entry* find(std::string_view key, std::string_view name) const;
    int change(std::string_view key, std::string_view name, const Value* v);
    void refresh() const;
    int persist() const;

    std::string path_;
    bool readOnly_ = true;
    mutable Keys keys_;
    mutable bool exists_ = false;
    mutable bool corrupt_ = false;
    // Identity of the file last read, to notice changes made by others.
    mutable std::uint64_t stamp_[4] = {0, 0, 0, 0};
};
