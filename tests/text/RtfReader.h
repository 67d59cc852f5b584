#pragma once
// Test support: a small reader of the RTF the export writes, independent of
// the writer: group structure and the document's text in Windows-1252.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace rtfreader {

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

struct Structure {
    bool balanced = false;      // every group closed, none closed twice
    bool oneOuterGroup = false;  // depth reaches 0 only at the last brace
    bool plainBytes = true;     // nothing outside printable ASCII and line ends
};

inline Structure structureOf(const std::string& doc) {
    Structure st;
    int depth = 0;
    bool early = false;
    std::size_t lastBrace = doc.rfind('}');
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto c = static_cast<unsigned char>(doc[i]);
        if (c != '\r' && c != '\n' && (c < 0x20 || c > 0x7E)) st.plainBytes = false;
        if (c == '\\') {
            ++i;  // the escaped character, or the first of a control word
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}') {
            if (--depth < 0) return st;
            if (depth == 0 && i != lastBrace) early = true;
        }
    }
    st.balanced = depth == 0;
    st.oneOuterGroup = st.balanced && !early;
    return st;
}

// The text of the body and (with header) of the page header: destinations
// such as tables, field instructions and list texts are skipped; "\tab"
// gives a tab, "\par", "\line", "\cell" and "\row" a line end, "\~" the
// byte 0xA0.
inline std::string textOf(const std::string& doc, bool withHeader = false) {
    std::string out;
    std::vector<bool> skip{false};
    static const std::vector<std::string> kSkipped = {"fonttbl", "colortbl", "stylesheet", "listtable",
                                                      "listoverridetable", "fldinst", "listtext"};
    auto emit = [&](char c) {
        if (!skip.back()) out += c;
    };
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const char c = doc[i];
        if (c == '{') {
            skip.push_back(skip.back());
        } else if (c == '}') {
            if (skip.size() > 1) skip.pop_back();
        } else if (c == '\r' || c == '\n') {
        } else if (c != '\\') {
            emit(c);
        } else if (i + 1 < doc.size()) {
            const char n = doc[++i];
            if (n == '\\' || n == '{' || n == '}') {
                emit(n);
            } else if (n == '~') {
                emit('\xA0');
            } else if (n == '*') {
                skip.back() = true;
            } else if (n == '\'' && i + 2 < doc.size()) {
                emit(static_cast<char>(std::stoi(doc.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else if (std::isalpha(static_cast<unsigned char>(n))) {
                std::size_t e = i;
                while (e < doc.size() && std::isalpha(static_cast<unsigned char>(doc[e]))) ++e;
                const std::string word = doc.substr(i, e - i);
                if (e < doc.size() && (doc[e] == '-' || std::isdigit(static_cast<unsigned char>(doc[e])))) ++e;
                while (e < doc.size() && std::isdigit(static_cast<unsigned char>(doc[e]))) ++e;
                if (e < doc.size() && doc[e] == ' ') ++e;
                i = e - 1;
                for (const auto& k : kSkipped)
                    if (word == k) skip.back() = true;
                if (word == "header" && !withHeader) skip.back() = true;
                if (word == "tab") emit('\t');
                if (word == "par" || word == "line" || word == "cell" || word == "row") emit('\n');
            }
        }
    }
    return out;
}

}  // namespace rtfreader
