/*
 * Holds a tree of keys and typed values in memory and mirrors it in a plain text file. Lookups and
 * edits first call refresh(), which reads the file again if its identity changed, so writes by
 * other processes are seen. An edit changes keys_ and then calls persist(), which replaces the
 * file in one step; if that fails, the copy taken before the edit is put back. Keys and names are
 * looked up in folded form, while the spelling first given is kept for output.
 */
#include "platform/RegistryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ResultCodes.h"

namespace {

// Must be the first line that is neither blank nor a '#' comment; parseText() rejects the text
// otherwise.
constexpr std::string_view kMagic = "KVT-REGISTRY 1";

// Names and texts are written with every byte that could end a token, and
// every non-ASCII byte, as %HH, so each line stays plain ASCII.
bool needsEscape(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == ':';
}

const char kHex[] = "0123456789abcdef";

// For example "a=b c" becomes "a%3db%20c". The escaped '=' and ':' are what let parseText() split
// a line at the first one it finds.
void appendEscaped(std::string& out, std::string_view s) {
    for (unsigned char c : s) {
        if (needsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes appendEscaped(), accepting hex digits in either case. On failure out holds the part
// decoded so far, so callers must not use it.
bool unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" passes with i = 0 and size 3, while "%4" is
        // refused.
        if (i + 2 >= s.size()) return false;
        const int hi = hexDigit(s[i + 1]);
        const int lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Two digits make one byte, so an odd length is an error and an empty text gives empty data.
bool unhex(std::string_view s, std::string& out) {
    out.clear();
    if (s.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]);
        const int lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

}  // namespace

RegistryFile::RegistryFile(std::string path, bool readOnly)
    : path_(std::move(path)), readOnly_(readOnly) {
    refresh();
}

// Lowers ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string RegistryFile::fold(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Drops leading, doubled and trailing backslashes, so "\Software\\Kvt\" and "Software\Kvt" name
// the same key. A key made only of backslashes becomes empty, which the editing methods refuse.
std::string RegistryFile::normaliseKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

bool RegistryFile::hasKey(std::string_view key) const {
    refresh();
    const std::string k = fold(normaliseKey(key));
    if (keys_.count(k)) return true;
    // A key exists also when a subkey of it does.
    const std::string prefix = k + "\\";
    // The keys are sorted, so the first one not below the prefix is a subkey if there is one. The
    // backslash in the prefix keeps "software2" from counting as a subkey of "software".
    const auto it = keys_.lower_bound(prefix);
    return !k.empty() && it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// The pointer leads into keys_, so it is good only until the next refresh or edit; the public
// getters copy the value out at once.
const RegistryFile::Entry* RegistryFile::find(std::string_view key, std::string_view name) const {
    refresh();
    const auto k = keys_.find(fold(normaliseKey(key)));
    if (k == keys_.end()) return nullptr;
    const auto v = k->second.values.find(fold(name));
    return v == k->second.values.end() ? nullptr : &v->second;
}

std::optional<RegistryFile::Value> RegistryFile::value(std::string_view key, std::string_view name) const {
    const Entry* e = find(key, name);
    if (!e) return std::nullopt;
    return e->value;
}

// A value of another type is treated like an absent one; nothing is converted. The string and
// binary getters keep the same rule.
std::optional<std::uint32_t> RegistryFile::dword(std::string_view key, std::string_view name) const {
    const Entry* e = find(key, name);
    if (!e || e->value.type != Type::Dword) return std::nullopt;
    return e->value.dword;
}

std::optional<std::string> RegistryFile::string(std::string_view key, std::string_view name) const {
    const Entry* e = find(key, name);
    if (!e || e->value.type != Type::String) return std::nullopt;
    return e->value.bytes;
}

std::optional<std::string> RegistryFile::binary(std::string_view key, std::string_view name) const {
    const Entry* e = find(key, name);
    if (!e || e->value.type != Type::Binary) return std::nullopt;
    return e->value.bytes;
}

int RegistryFile::createKey(std::string_view key) {
    if (readOnly_) return rc::WRITE_FAILED;
    const std::string norm = normaliseKey(key);
    if (norm.empty()) return rc::BAD_ARGUMENT;
    refresh();
    // An existing key is a success and causes no write. A key that exists only through its subkeys
    // is not in the map and gets an entry of its own.
    if (keys_.count(fold(norm))) return rc::OK;
    const Keys before = keys_;
    keys_[fold(norm)].name = norm;
    const int r = persist();
    if (r != rc::OK) keys_ = before;
    return r;
}

int RegistryFile::setDword(std::string_view key, std::string_view name, std::uint32_t v) {
    Value val;
    val.type = Type::Dword;
    val.dword = v;
    return change(key, name, &val);
}

int RegistryFile::setString(std::string_view key, std::string_view name, std::string_view v) {
    Value val;
    val.type = Type::String;
    val.bytes = std::string(v);
    return change(key, name, &val);
}

int RegistryFile::setBinary(std::string_view key, std::string_view name, std::string_view v) {
    Value val;
    val.type = Type::Binary;
    val.bytes = std::string(v);
    return change(key, name, &val);
}

int RegistryFile::deleteValue(std::string_view key, std::string_view name) {
    return change(key, name, nullptr);
}

// Common path of all value edits: a null v deletes, anything else creates or overwrites, creating
// the key if needed.
int RegistryFile::change(std::string_view key, std::string_view name, const Value* v) {
    if (readOnly_) return rc::WRITE_FAILED;
    const std::string norm = normaliseKey(key);
    if (norm.empty()) return rc::BAD_ARGUMENT;
    // Loads what others have written since the last read, so that saving the whole tree does not
    // put back old contents.
    refresh();
    const Keys before = keys_;
    const std::string folded = fold(norm);
    if (v) {
        Key& k = keys_[folded];
        // Only a new entry has an empty name; an existing key keeps its first spelling even if the
        // caller writes it in other case.
        if (k.name.empty()) k.name = norm;
        Entry& e = k.values[fold(name)];
        if (e.name.empty()) e.name = std::string(name);
        e.value = *v;
    } else {
        const auto k = keys_.find(folded);
        // Nothing has changed on this path, so it returns without writing. Deleting the last value
        // of a key leaves the key itself in place.
        if (k == keys_.end() || k->second.values.erase(fold(name)) == 0) return rc::FILE_NOT_FOUND;
    }
    const int r = persist();
    if (r != rc::OK) keys_ = before;
    return r;
}

// Parses into a separate tree first, so a text with an error leaves the present contents
// untouched.
bool RegistryFile::parse(std::string_view text) {
    Keys keys;
    if (!parseText(text, keys)) return false;
    keys_ = std::move(keys);
    return true;
}

bool RegistryFile::parseText(std::string_view text, Keys& keys) {
    Key* current = nullptr;
    bool sawMagic = false;
    std::size_t pos = 0;
    // A last line without a newline is handled too: eol becomes the text size and pos goes one
    // past it, which ends the loop. A text ending in a newline gives one more empty line, which is
    // skipped.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (!sawMagic) {
            if (line != kMagic) return false;
            sawMagic = true;
            continue;
        }
        if (line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') return false;
            std::string name;
            if (!unescape(line.substr(1, line.size() - 2), name)) return false;
            name = normaliseKey(name);
            if (name.empty()) return false;
            // A section that appears twice adds to the same key, with the spelling of the first.
            current = &keys[fold(name)];
            if (current->name.empty()) current->name = name;
            continue;
        }
        // In "sz:Name=text" the first ':' ends the type and the first '=' ends the name. A value
        // line before any section, or with '=' ahead of ':', fails the whole text.
        const std::size_t colon = line.find(':');
        const std::size_t eq = line.find('=');
        if (!current || colon == std::string_view::npos || eq == std::string_view::npos || eq < colon)
            return false;
        const std::string_view type = line.substr(0, colon);
        Entry e;
        if (!unescape(line.substr(colon + 1, eq - colon - 1), e.name)) return false;
        const std::string_view data = line.substr(eq + 1);
        if (type == "dword") {
            if (data.size() != 8) return false;
            std::string raw;
            // Serves only as a check that all eight characters are hex digits, since strtoul would
            // accept a sign or stop early. "0000001f" then gives 31.
            if (!unhex(data, raw)) return false;
            e.value.type = Type::Dword;
            e.value.dword = static_cast<std::uint32_t>(std::strtoul(std::string(data).c_str(), nullptr, 16));
        } else if (type == "sz") {
            e.value.type = Type::String;
            if (!unescape(data, e.value.bytes)) return false;
        } else if (type == "hex") {
            e.value.type = Type::Binary;
            if (!unhex(data, e.value.bytes)) return false;
        } else {
            return false;
        }
        // When names differ only in case, the later line wins.
        current->values[fold(e.name)] = std::move(e);
    }
    // A text of nothing but blank lines and comments is not a valid registry.
    return sawMagic;
}

// Writes keys and values in map order, in the form parseText() reads back.
std::string RegistryFile::serialise() const {
    std::string out(kMagic);
    out += '\n';
    for (const auto& [folded, key] : keys_) {
        out += '[';
        appendEscaped(out, key.name);
        out += "]\n";
        for (const auto& [vf, e] : key.values) {
            switch (e.value.type) {
            case Type::Dword: {
                // Eight digits and the closing NUL.
                char buf[9];
                std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(e.value.dword));
                out += "dword:";
                appendEscaped(out, e.name);
                out += '=';
                out += buf;
                break;
            }
            case Type::String:
                out += "sz:";
                appendEscaped(out, e.name);
                out += '=';
                appendEscaped(out, e.value.bytes);
                break;
            case Type::Binary:
                out += "hex:";
                appendEscaped(out, e.name);
                out += '=';
                for (unsigned char c : e.value.bytes) {
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                }
                break;
            }
            out += '\n';
        }
    }
    return out;
}

// Brings memory in line with the file, and is const because lookups need it too. Inode, size and
// modification time serve as the file's identity; as long as all four numbers match, the file is
// not read again.
void RegistryFile::refresh() const {
    if (path_.empty()) return;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // Keys are dropped only if a file had been seen before, so contents loaded through parse()
        // survive while no file exists.
        if (exists_) keys_.clear();
        exists_ = false;
        corrupt_ = false;
        stamp_[0] = stamp_[1] = stamp_[2] = stamp_[3] = 0;
        return;
    }
    const std::uint64_t stamp[4] = {static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
                                    static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
    if (exists_ && std::equal(stamp, stamp + 4, stamp_)) return;
    std::copy(stamp, stamp + 4, stamp_);
    exists_ = true;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    Keys keys;
    const std::string content = text.str();
    // An empty file counts as a valid registry without keys; one that cannot be opened or parsed
    // is marked corrupt.
    corrupt_ = !in || (!content.empty() && !parseText(content, keys));
    // Parsing may have stored some keys before it met the error; a half-read tree must not be
    // used.
    if (corrupt_) keys.clear();
    keys_ = std::move(keys);
}

// Writes the whole tree to a temporary file and renames it over the target, so a reader sees
// either the old contents or the new, never a part.
int RegistryFile::persist() const {
    namespace fs = std::filesystem;
    const fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return rc::WRITE_FAILED;
    }
    // Keep a file we could not read rather than overwrite it unseen.
    if (corrupt_) {
        fs::rename(target, fs::path(path_ + ".corrupt"), ec);
        corrupt_ = false;
    }
    // The temporary file lies in the target's own folder because rename() cannot cross file
    // systems. mkstemp() replaces the X's in place, so it needs a writable string.
    std::string tmpl = path_ + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return rc::WRITE_FAILED;
    const std::string text = serialise();
    std::size_t done = 0;
    bool ok = true;
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first in the expression so that it runs even after a failed write; its own
    // failure also counts.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmpl.c_str(), path_.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        return rc::WRITE_FAILED;
    }
    // What we wrote is what memory holds: note the new file's identity.
    exists_ = false;
    // With the new stamp stored, the next refresh() skips reading back our own write. If stat
    // fails, exists_ stays false and a later refresh() reads the file anew.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        stamp_[0] = static_cast<std::uint64_t>(st.st_ino);
        stamp_[1] = static_cast<std::uint64_t>(st.st_size);
        stamp_[2] = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
        stamp_[3] = static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
        exists_ = true;
    }
    return rc::OK;
}
