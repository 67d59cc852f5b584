#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LineForm.h"
#include "store/ResultCodes.h"
#include "text/DocExportMeta.h"
#include "text/KVTEditExport.h"

using namespace lineform;

namespace {

struct Edits {
    TitleEditRange number;
    TitleEditRange title;
    TitleEditRange article;
};

// Parses the text keeping its identification line, as the re-emission
// does, and writes it back.
std::string reEmit(const std::string& text, int layout, const Edits& edits = {}) {
    DocExportMeta parser(layout);
    parser.setInput(text);
    parser.newMetaList(layout);
    EXPECT_EQ(parser.parseSection(false), 1);
    KVTEditExport e(parser.metaList());
    e.numberEdit = edits.number;
    e.titleEdit = edits.title;
    e.articleEdit = edits.article;
    EXPECT_EQ(e.run(0, 1), 1);
    std::string out;
    EXPECT_EQ(e.toSectionText(out), rc::OK);
    return out;
}

// Shows the bytes below 0x20 so that a failing comparison can be read.
std::string shown(const std::string& s) {
    std::string r;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') r += "\\n\n";
        else if (u < 0x20) r += "\\x" + std::string(1, "0123456789ABCDEF"[u >> 4]) + "0123456789ABCDEF"[u & 15];
        else r += c;
    }
    return r;
}

#define EXPECT_BYTES(a, b) EXPECT_EQ(shown(a), shown(b))

const std::string kRow1 = at(at("Velmoran Regional", 27, "SUBMITTAL PROCEDURES"), 57, "Section 01330");
const std::string kRow2 = at("Master Construction", 57, "Page 1");
const std::string kRow3 = at("Specification", 57, "2024-05-01");

// A section already in the form the re-emission writes: it comes back
// byte for byte, the ruler's trailing blanks and single marks included.
std::string canonicalLayout0() {
    return englishRuler() + line(0, kRow1) + line(0, kRow2) + line(0, kRow3) + attr('@', std::string(72, '_')) +
           line(0, "") + line(0, "PART 1 GENERAL") + attr('@', std::string(14, '_')) + line(0, "") +
           line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal")) +
           attr('@', "     _______" + blanks(26) + "_") +
           line(0, at("     PROCEDURES", 27, "procedures.")) +
           line(1, ".2   Related requirements: Section 01 33 00.") + line(2, "continued at level-2 column.") +
           line(2, ".1   Sub-paragraph with [______] fill-in.") + attr('B', blanks(24) + "________") +
           line(1, ".3   Use type X cement.") + attr('A', blanks(14) + "*") +
           line(1, "SPEC NOTE: Edit to suit project.") + attr('A', "_________") + line(0, "$TABLE 3") +
           line(0, "") + line(0, "PART 2 PRODUCTS") + attr('@', std::string(15, '_'));
}

}  // namespace

TEST(KVTEditExport, CanonicalSectionComesBackByteForByte) {
    const std::string text = canonicalLayout0();
    EXPECT_BYTES(reEmit(text, 0), text);
}
