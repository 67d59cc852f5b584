/*
 * Turns the text of a string table into two maps, one by number and one by name, that the lookups
 * then read. A load reads the whole file and hands it to parse, which empties the library first,
 * so a new table replaces the old one and never merges with it. One bad line empties both maps
 * again.
 */
#include "resources/ResourceLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/PathMapper.h"

namespace {

// A backslash at the very end or before an unlisted letter refuses the whole text; out then holds
// only the part done so far.
bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

// Nine digits at most keep std::stoi within a 32-bit int; a longer run of digits is filed as a
// name.
bool isNumber(std::string_view key) {
    if (key.empty() || key.size() > 9) return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool ResourceLibrary::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        numbered_.clear();
        names_.clear();
        loaded_ = false;
        error_ = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

bool ResourceLibrary::parse(std::string_view fileText) {
    numbered_.clear();
    names_.clear();
    loaded_ = false;
    error_.clear();
    int lineNumber = 0;
    while (!fileText.empty()) {
        ++lineNumber;
        const std::size_t end = fileText.find('\n');
        std::string_view line = fileText.substr(0, end);
        fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        std::string value;
        // An empty key is refused, but an empty text after the tab is a valid entry. The UTF-8
        // check comes last because unescape fills value.
        if (tab == std::string_view::npos || tab == 0 || !unescape(line.substr(tab + 1), value) ||
            !PathMapper::isValidUtf8(value)) {
            error_ = "line " + std::to_string(lineNumber) + " is not an entry";
            numbered_.clear();
            names_.clear();
            return false;
        }
        // Characters outside the code page become '?', as a resource
        // compiler would make them.
        std::string bytes = PathMapper::utf8ToAnsi(value).value_or(std::string());
        // An empty result for a non-empty text means the conversion failed. Each lead byte then
        // gives one '?' and continuation bytes are dropped, so the three bytes E2 86 92 become a
        // single '?'.
        if (bytes.empty() && !value.empty()) {
            for (unsigned char c : value)
                if (c < 0x80 || c >= 0xC0) bytes += c < 0x80 ? static_cast<char>(c) : '?';
        }
        const std::string_view key = line.substr(0, tab);
        // A repeated key keeps its last text, and "007" and "7" are the same number.
        if (isNumber(key)) numbered_[std::stoi(std::string(key))] = std::move(bytes);
        else names_[std::string(key)] = std::move(bytes);
    }
    loaded_ = true;
    return true;
}

std::optional<std::string> ResourceLibrary::text(int number) const {
    const auto it = numbered_.find(number);
    if (it == numbered_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ResourceLibrary::named(std::string_view name) const {
    const auto it = names_.find(name);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}
