#pragma once
// Helpers for the parser and document tree tests: a fixture that starts the
// program's parser on a text with the conversion log captured, and readers
// that build trees from it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/output/ConversionLogSink.h"
#include "document/parser/SGMLParser.h"

namespace parsertest {

class CapturedLog : public ConversionLogSink {
public:
    void writeLogLine(std::string_view line) override { lines.emplace_back(line); }
    bool contains(std::string_view part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

class ParserTest : public ::testing::Test {
protected:
    void SetUp() override { sgmlParser().lexer().setLogSink(&log); }
    void TearDown() override {
        sgmlParser().lexer().setLogSink(nullptr);
        sgmlParser().setInputBuffer({});
    }

    // Selects and opens the text.
    void open(std::string_view text) {
        SGMLParser& p = sgmlParser();
        p.setInputBuffer(text);
        ASSERT_EQ(p.openInput(), 1);
    }

    // The next top-level element of the open input as a generic element;
    // null at the end of the input.
    static std::unique_ptr<Tag> nextElement() {
        SGMLParser& p = sgmlParser();
        int start = 0;
        int number = 0;
        while (p.nextTag(start, number)) {
            if (start) {
                p.pending().clearText();  // what stood before the element is not its content
                return std::make_unique<Tag>(number, nullptr, false);
            }
            p.clearText();
        }
        return nullptr;
    }

    std::unique_ptr<Tag> readTree(std::string_view text) {
        open(text);
        return nextElement();
    }

    CapturedLog log;
};

inline const Text* textAt(const Tag& tag, std::size_t i) {
    return tag.children() ? dynamic_cast<const Text*>(tag.children()->at(i)) : nullptr;
}
inline Tag* tagAt(const Tag& tag, std::size_t i) {
    return tag.children() ? dynamic_cast<Tag*>(tag.children()->at(i)) : nullptr;
}

// The tree as one line: elements as name(children...), texts in quotes.
inline std::string shape(const Tag& tag) {
    std::string name(sgmlParser().tagName(tag.tagNumber()));
    name.erase(name.find_last_not_of(' ') + 1);
    std::string s = name;
    if (!tag.children()) return s;
    s += "(";
    bool first = true;
    for (const auto& node : *tag.children()) {
        if (!first) s += ",";
        first = false;
        if (const auto* t = dynamic_cast<const Text*>(node.get()))
            s += "'" + std::string(t->view()) + "'";
        else if (const auto* e = dynamic_cast<const Tag*>(node.get()))
            s += shape(*e);
    }
    return s + ")";
}

}  // namespace parsertest
