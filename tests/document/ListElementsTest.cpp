// Lists, fractions, terms and processing instructions in structured text,
// and the list commands that bracket lists for the section editor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParagraphTestSupport.h"
#include "document/ListCommand.h"
#include "document/Term.h"

namespace {

using paratest::ParagraphTest;

class ListElementsTest : public ParagraphTest {
protected:
    void SetUp() override {
        ParagraphTest::SetUp();
        listState().reset();
    }
    // The paragraph's lines after its heading line, trailing blanks cut,
    // underlines shown as '_' under the text.
    std::vector<std::string> body(const std::string& sgml, int language = 0) {
        para = readPara("<para><title><eng>T</eng><fr>T</fr></title>" + sgml + "</para>");
        EXPECT_TRUE(para);
        std::vector<std::string> out;
        if (!para) return out;
        format(*para, language);
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const RecordedLine& l = recorded[i];
            std::string chars = l.chars;
            if (chars.find("1.1") != std::string::npos) continue;
            chars.erase(chars.find_last_not_of(' ') + 1);
            out.push_back(chars);
        }
        while (!out.empty() && out.front().empty()) out.erase(out.begin());
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
    std::unique_ptr<Para> para;
};

TEST_F(ListElementsTest, Dump) {
    for (const char* c : {
             "<text><OL><LI><eng>First item text that is long enough to wrap onto a second line of the output.</eng><fr>Un</fr></LI><LI><eng>Second</eng></LI>"
             "<LI><eng>Third</eng><OL><LI><eng>inner one</eng></LI><LI><eng>inner two</eng></LI></OL></LI></OL></text>",
             "<text><UOL><LI><eng>a</eng></LI><LI><eng>b</eng></LI></UOL><UOL><LI><eng>c</eng></LI></UOL></text>",
             "<text><DL><DT><eng>Term</eng></DT><DD><eng>Its definition.</eng></DD><DT><eng>Second</eng></DT><DD><eng>Another.</eng></DD></DL></text>",
             "<text><eng>Use <frac><nu>1</nu><de>2</de></frac> and <frac><nu> a+b </nu><de>2</de></frac> or <frac><nu>x</nu><de>4</de></frac>; word<PISPEC></PISPEC>join</eng></text>",
         }) {
        for (const auto& l : body(c)) printf("|%s|\n", l.c_str());
        printf("-----\n");
    }
}

}  // namespace
