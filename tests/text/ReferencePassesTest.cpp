/*
 * Exercises three passes that work over one parsed list of section elements.
 * CompileMetaDataReferences finds section and standard numbers and records each place both in the
 * paragraph and in the element for that number; the update pass and the hyperlink pass then
 * rewrite the text at those places. They depend on the recorded columns, so the occurrences have
 * to be there first, whether the compile pass or the test itself made them. Text and its underline
 * marks are two parallel strings, and much of the checking is that marks stay over the same
 * letters after a rewrite.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "LineForm.h"
#include "common/RefIDItemInstance.h"
#include "common/StdNoItemInstance.h"
#include "document/formatter/FormatStandardNumber.h"
#include "text/exports/DocExportMeta.h"
#include "text/exports/KVTEditExport.h"
#include "text/references/CompileMetaDataReferences.h"
#include "text/references/HyperlinkMetaDataReferences.h"
#include "text/references/UpdateMetaDataReferences.h"

using namespace lineform;

namespace {

constexpr char kHard = static_cast<char>(0xB0);

std::string head(const std::string& number, const std::string& title) {
    return englishRuler() + line(0, at(at("Velmoran Regional", 27, title), 57, "Section " + number)) +
           line(0, at("Master Construction", 57, "Page 1")) + attr('@', std::string(72, '_')) + line(0, "");
}

// Underlines the words of `underlined` where they stand in `text`.
std::string underline(const std::string& text, const std::string& underlined) {
    // The words must occur in the text: if find returned npos, the string of blanks could not be
    // built and std::string would throw. Only the first occurrence is marked. For "ab cd" and "cd"
    // the result is "   __"; it ends with the last mark and is not padded to the length of the
    // text.
    const std::size_t at = text.find(underlined);
    std::string marks(at, ' ');
    for (char c : underlined) marks += c == ' ' ? ' ' : '_';
    return marks;
}

// The first five characters are the label and its gap, which the parser splits off; that is why
// element text is later compared with substr(5) of such a string. The marks in qualitySection are
// built from the full strings so that they line up with the raw lines.
const std::string kPara1 = ".1   Submit copies as in Section 01330 - Submittal Procedures and Section 01450 - Quality Control.";
const std::string kPara2 = ".2   Concrete to CAN/CSA-A23.1. Test cylinders to ASTM C39/C39M.";
const std::string kPara3 = ".1   See [01330] and [01500]; 01400 unmarked.";

std::string qualitySection() {
    return head("01400", "QUALITY REQUIREMENTS") + line(0, "PART 1 GENERAL") + line(0, "") +
           line(1, kPara1) + attr('A', underline(kPara1, "Quality Control")) + line(1, kPara2) +
           attr('A', underline(kPara2, "Test cylinders")) + line(0, "") + line(0, "PART 2 PRODUCTS") +
           line(0, "") + line(1, kPara3) + line(0, "");
}

struct Parsed {
    DocExportMeta parser;
    explicit Parsed(const std::string& text, int layout = 0, bool keepFirstLine = false) : parser(layout) {
        parser.setInput(text);
        parser.newMetaList(layout);
        // Unless keepFirstLine is set, the ruler line is left out of the list; a test that writes
        // the section back needs it. EXPECT is used because a fatal assertion cannot stand in a
        // constructor.
        EXPECT_EQ(parser.parseSection(!keepFirstLine), 1);
    }
    MyMetaList& list() { return *parser.metaList(); }
    // Numbered paragraphs and notes in order.
    std::vector<DocMeta*> paragraphs() {
        // The list keeps ownership, so these pointers are good only while this object lives.
        std::vector<DocMeta*> out;
        for (auto& e : list())
            if (e->kindIndex == ElementKind::Paragraph || e->kindIndex == ElementKind::Note) out.push_back(e.get());
        return out;
    }
};

// The characters that carry a mark, line by line: what must survive any
// rewriting of a paragraph (blanks left out).
std::string markedCharacters(const DocMeta& e) {
    std::string out;
    // t and a are the starts of the current line in the text and in the marks. The two strings are
    // split at their breaks separately, because a line of marks may be shorter than its text. Text
    // lines "ab cd" and "ef" over mark lines "   __" and "_" give "cde".
    std::size_t t = 0, a = 0;
    for (;;) {
        const std::size_t tb = e.text.find("<br>", t), ab = e.attribute.find("<br>", a);
        const std::string tl = e.text.substr(t, tb == std::string::npos ? std::string::npos : tb - t);
        const std::string al = a <= e.attribute.size()
                                   ? e.attribute.substr(a, ab == std::string::npos ? std::string::npos : ab - a)
                                   : std::string();
        for (std::size_t i = 0; i < tl.size() && i < al.size(); ++i)
            if (al[i] != ' ' && tl[i] != ' ') out += tl[i];
        if (tb == std::string::npos) return out;
        t = tb + 4;
        // When the marks run out of lines before the text does, a is put one past the end; the
        // size test above then yields an empty line, where substr from that position would throw.
        a = ab == std::string::npos ? e.attribute.size() + 1 : ab + 4;
    }
}

std::string withoutBreaks(std::string s) {
    for (std::size_t p; (p = s.find("<br>")) != std::string::npos;) s.replace(p, 4, " ");
    return s;
}

struct OwnedLists {
    CListRefIDElement references;
    CListStdNoElement standards;
    // The lists are flagged as owners here and the compile passes are not told to delete the
    // elements, so just one side frees them.
    OwnedLists() {
        references.ownsElements = 1;
        standards.ownsElements = 1;
    }
};

}  // namespace

TEST(ReferencePasses, CompileCollectsReferencesAndStandards) {
    Parsed p(qualitySection());
    OwnedLists lists;
    CompileMetaDataReferences compile(&p.list(), &lists.references, &lists.standards);
    ASSERT_EQ(compile.run(0, 1), 1);
    EXPECT_TRUE(compile.outputList()->empty());

    // 01330 twice (keyword, then bracketed in PART 2), 01450 once, 01500
    // first met in PART 2; the unmarked 01400 is not a reference.
    ASSERT_EQ(lists.references.size(), 3u);
    // Elements stand in the order in which their numbers were first met, which is why 01500 comes
    // last.
    EXPECT_EQ(lists.references.at(2)->number.str(), "01500");
    EXPECT_EQ(lists.references.at(2)->inPartOne, 0);
    const RefIDElem& r1 = *lists.references.at(0);
    const RefIDElem& r2 = *lists.references.at(1);
    EXPECT_EQ(r1.number.str(), "01330");
    EXPECT_EQ(r1.count, 2);
    EXPECT_EQ(r1.inPartOne, 1);
    // The title is taken up to the end of the paragraph, so it takes in the second reference as
    // well.
    EXPECT_EQ(r1.title.str(), "Submittal Procedures and Section 01450 - Quality Control.");
    EXPECT_EQ(r2.number.str(), "01450");
    EXPECT_EQ(r2.title.str(), "Quality Control.");
    std::list<std::string> keys;
    compile.sectionReferenceMap->sortedKeys(keys);
    EXPECT_EQ(keys, (std::list<std::string>{"01330", "01450", "01500"}));

    // Standards without a closing period.
    ASSERT_EQ(lists.standards.size(), 2u);
    EXPECT_EQ(lists.standards.at(0)->number.str(), "CAN/CSA-A23.1");
    EXPECT_EQ(lists.standards.at(1)->number.str(), "ASTM C39/C39M");

    // Every occurrence stands in its element's list and its paragraph's.
    const std::vector<DocMeta*> paras = p.paragraphs();
    ASSERT_EQ(paras.size(), 3u);
    ASSERT_TRUE(paras[0]->referenceOccurrences);
    ASSERT_EQ(paras[0]->referenceOccurrences->size(), 2u);
    EXPECT_EQ(paras[0]->referenceOccurrences->ownerElement, &r1);
    // The same occurrence object is in both lists, so only one of them may free it.
    EXPECT_EQ(r1.occurrences->at(0), paras[0]->referenceOccurrences->at(0));
    EXPECT_EQ(r1.occurrences->at(1), paras[2]->referenceOccurrences->at(0));
    const auto& o = static_cast<const RefIDItemInstance&>(*paras[0]->referenceOccurrences->at(1));
    // Recorded columns count from 1 and string positions from 0, hence the subtraction.
    EXPECT_EQ(paras[0]->text.substr(static_cast<std::size_t>(o.numberColumn - 1), 5), "01450");
    ASSERT_TRUE(paras[1]->standardOccurrences);
    const auto& s = static_cast<const StdNoItemInstance&>(*paras[1]->standardOccurrences->at(0));
    EXPECT_EQ(paras[1]->text.substr(static_cast<std::size_t>(s.column - 1), static_cast<std::size_t>(s.length)),
              "CAN/CSA-A23.1");
    // A paragraph without standards has no list at all, not an empty one.
    EXPECT_FALSE(paras[0]->standardOccurrences);

    // Without the standard map only section references are collected.
    Parsed q(qualitySection());
    OwnedLists other;
    CompileMetaDataReferences sectionsOnly(&q.list(), &other.references, &other.standards);
    // Dropping the map before run is what turns the standards off; the list passed in stays empty.
    sectionsOnly.standardNumberMap.reset();
    sectionsOnly.run(0, 1);
    EXPECT_EQ(other.references.size(), 3u);
    EXPECT_TRUE(other.standards.empty());
}

TEST(ReferencePasses, UpdateRewritesNumbersAndTitlesAndKeepsMarksOverTheirCharacters) {
    Parsed p(qualitySection(), 0, true);
    OwnedLists lists;
    CompileMetaDataReferences compile(&p.list(), &lists.references, nullptr);
    compile.run(0, 1);
    ASSERT_EQ(lists.references.size(), 3u);
    RefIDElem& submittals = *lists.references.at(0);
    RefIDElem& quality = *lists.references.at(1);
    // newNumber is given as bare digits and written in groups, 013300 as 01, 33 and 00 with hard
    // spaces between. The compiled title reached to the end of the paragraph, so it is cut down
    // here to the words to replace; otherwise the second reference would lie inside the title.
    submittals.newNumber = "013300";
    submittals.title = "SUBMITTAL PROCEDURES";  // found in any letter case
    submittals.newTitle = "Submittal Procedures and Shop Drawings";
    quality.newNumber = "014500";

    const std::vector<DocMeta*> paras = p.paragraphs();
    const std::string marked = markedCharacters(*paras[0]);
    EXPECT_EQ(marked, "QualityControl");

    UpdateMetaDataReferences update(&p.list(), &lists.references, compile.sectionReferenceMap.get());
    ASSERT_EQ(update.run(0, 1), 1);

    const std::string want = std::string("Submit copies as in Section 01") + kHard + "33" + kHard +
                             "00 - Submittal Procedures and Shop Drawings and Section 01" + kHard + "45" + kHard +
                             "00 - Quality Control.";
    EXPECT_EQ(withoutBreaks(paras[0]->text), want);
    // Wrapped at the level-1 widths: 45 after the mark, 45 at column 27.
    std::size_t lines = 0;
    // On the last line b becomes npos, which ends the loop only after the increment, so lines
    // counts that line too. The new text has 117 characters and 45 fit on a line: two lines cannot
    // hold it, so three are needed.
    for (std::size_t from = 0, b = 0; b != std::string::npos; from = b + 4, ++lines) {
        b = paras[0]->text.find("<br>", from);
        EXPECT_LE(paras[0]->text.substr(from, b == std::string::npos ? b : b - from).size(), 45u);
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(markedCharacters(*paras[0]), marked);
    // The three rewrites are the number and the title in the first paragraph and the bracketed
    // number in PART 2.
    EXPECT_EQ(submittals.marks, 3);
    EXPECT_EQ(submittals.titleMatched, 1);
    EXPECT_EQ(quality.marks, 1);
    // The bracketed reference has no title to replace: only its number.
    EXPECT_EQ(paras[2]->text, std::string("See [01") + kHard + "33" + kHard + "00] and [01500]; 01400 unmarked.");
    // A paragraph without references is left alone.
    EXPECT_EQ(paras[1]->text, kPara2.substr(5));

    // Written back, the section reads the same again.
    KVTEditExport e(&p.list());
    e.run(0, 1);
    std::string text;
    ASSERT_EQ(e.toSectionText(text), 0);
    Parsed again(text, 0, true);
    const std::vector<DocMeta*> reread = again.paragraphs();
    ASSERT_EQ(reread.size(), 3u);
    EXPECT_EQ(reread[0]->text, paras[0]->text);
    EXPECT_EQ(reread[0]->attribute, paras[0]->attribute);
    EXPECT_EQ(markedCharacters(*reread[0]), marked);
}

TEST(ReferencePasses, UpdateLeavesEqualNumbersButWrapsAgain) {
    // No new number is set in this test. The source breaks after Submittal, but the whole text has
    // 41 characters and fits the width of 45, so the pass joins it into one line without counting
    // a mark.
    const std::string text = head("01400", "QUALITY") + line(0, "PART 1 GENERAL") + line(0, "") +
                             line(1, ".1   See Section 01330 - Submittal") + line(2, "Procedures.") + line(0, "");
    Parsed p(text);
    OwnedLists lists;
    CompileMetaDataReferences compile(&p.list(), &lists.references, nullptr);
    compile.run(0, 1);
    UpdateMetaDataReferences update(&p.list(), &lists.references, compile.sectionReferenceMap.get());
    update.run(0, 1);
    EXPECT_EQ(p.paragraphs()[0]->text, "See Section 01330 - Submittal Procedures.");
    EXPECT_EQ(lists.references.at(0)->marks, 0);
}

TEST(ReferencePasses, HyperlinkWrapsDesignationsAndMovesTheMarksWithTheText) {
    Parsed p(qualitySection());
    OwnedLists lists;
    CompileMetaDataReferences compile(&p.list(), &lists.references, &lists.standards);
    compile.run(0, 1);
    DocMeta& para = *p.paragraphs()[1];
    para.attribute = underline(para.text, "Test cylinders");
    HyperlinkMetaDataReferences link(&p.list(), &lists.standards, compile.standardNumberMap.get());
    ASSERT_EQ(link.run(0, 1), 1);
    const std::string open = "<A><FONT COLOR=DARKBLUE><B>", close = "</B></FONT></A>";
    std::string first, second;
    FormatStandardNumber(first, "CAN/CSA-A23.1", 13, static_cast<const StdNoItemInstance&>(*para.standardOccurrences->at(0)).organisation);
    FormatStandardNumber(second, "ASTM C39/C39M", 13, static_cast<const StdNoItemInstance&>(*para.standardOccurrences->at(1)).organisation);
    // Shows that the formatter changes this number, so the comparison below cannot pass with
    // unformatted text.
    EXPECT_NE(second, "ASTM C39/C39M");  // hard spaces put in
    EXPECT_EQ(para.text, "Concrete to " + open + first + close + ". Test cylinders to " + open + second + close + ".");
    EXPECT_EQ(markedCharacters(para), "Testcylinders");
    // The opening tags take 27 characters and the closing ones 15, so Test moves right by 42 plus
    // whatever formatting added to the first number, and its marks must move by as much.
    EXPECT_EQ(para.attribute.find('_'), para.text.find("Test"));
}

// marksFor takes the old designation, the new one and the marks over the old. The literals are
// split after \xB0 because a following A or 1 would be read as a further hexadecimal digit.
TEST(ReferencePasses, HyperlinkMarksOfADesignationFollowItsHardSpaces) {
    // "ASTM A123" underlined whole: the hard spaces put in are underlined.
    EXPECT_EQ(HyperlinkMetaDataReferences::marksFor("ASTM A123/A123M", "ASTM\xB0" "A\xB0" "123/A\xB0" "123M",
                                                   std::string(15, '_')),
              std::string(17, '_'));
    // Only "A123M" underlined: the hard space inside it is, the others not.
    EXPECT_EQ(HyperlinkMetaDataReferences::marksFor("ASTM A123/A123M", "ASTM\xB0" "A\xB0" "123/A\xB0" "123M",
                                                   "          _____"),
              std::string(11, ' ') + "______");
    // A character left out takes its mark with it.
    EXPECT_EQ(HyperlinkMetaDataReferences::marksFor("CSA- [X]", "CSA-[X]", "*** ____"), "*** ___");
}

TEST(ReferencePasses, UpdateNeverStartsALineWithAParagraphMark) {
    // Renumbered, ".5" would begin the second line and read back as a
    // paragraph of its own: the word before it goes along.
    const std::string text = head("01400", "QUALITY") + line(0, "PART 1 GENERAL") + line(0, "") +
                             line(1, ".1   See Section 01330 - Title. aaaa bbbb cccc .5 mm plates.") + line(0, "");
    Parsed p(text);
    OwnedLists lists;
    CompileMetaDataReferences compile(&p.list(), &lists.references, nullptr);
    compile.run(0, 1);
    // The longer number moves the end of cccc from column 41 to 44 and the end of .5 from 44 to
    // 47, past the width of 45. A plain wrap would thus break just before .5.
    lists.references.at(0)->newNumber = "013300";
    UpdateMetaDataReferences update(&p.list(), &lists.references, compile.sectionReferenceMap.get());
    update.run(0, 1);
    EXPECT_EQ(p.paragraphs()[0]->text,
              std::string("See Section 01") + kHard + "33" + kHard + "00 - Title. aaaa bbbb<br>cccc .5 mm plates.");
}

TEST(ReferencePasses, UpdateAndLinkWorkFromMapsFilledByAnotherReader) {
    // Occurrences and elements made by hand, as a reader of structured
    // text records them, without the compile pass.
    auto* list = new MyMetaList(0);
    auto add = [&](const std::string& text, const std::string& underlined) -> DocMeta& {
        auto e = std::make_unique<DocMeta>(2, DocMeta::Numbered, ".1");
        e->text = text;
        e->attribute = underline(text, underlined);
        return list->addTail(std::move(e));
    };
    DocMeta& renumbered = add("Refer to Section 01330 and to the report.", "report");
    DocMeta& linked = add("Test to ASTM C39/C39M and report.", "report");
    RefIDElem section;
    section.number = "01330";
    section.newNumber = "013300";
    section.ownsOccurrences = 0;  // the paragraphs' lists free them
    StdNoElem standard;
    standard.number = "ASTM C39/C39M";
    standard.ownsOccurrences = 0;
    auto* r = new RefIDItemInstance;
    r->numberColumn = static_cast<int>(renumbered.text.find("01330")) + 1;
    r->numberLength = 5;
    renumbered.referenceOccurrences = std::make_unique<SRItemInstanceList>();
    // As the compile pass does, the test puts the same occurrence into the paragraph's list and
    // into the element's.
    renumbered.referenceOccurrences->add(r);
    section.occurrenceList().add(r);
    auto* s = new StdNoItemInstance;
    s->column = static_cast<int>(linked.text.find("ASTM")) + 1;
    s->length = 13;
    s->organisation = 23;
    linked.standardOccurrences = std::make_unique<SRItemInstanceList>();
    linked.standardOccurrences->add(s);
    standard.occurrenceList().add(s);
    CMapStringToReferenceID sections;
    sections.setAt(&section);
    CMapStringToStandardNo standards;
    standards.setAt(&standard);

    // With no list given, the pass has only the map to work from.
    UpdateMetaDataReferences update(list, nullptr, &sections);
    update.run(0, 1);
    EXPECT_EQ(withoutBreaks(renumbered.text), std::string("Refer to Section 01") + kHard + "33" + kHard + "00 and to the report.");
    EXPECT_EQ(markedCharacters(renumbered), "report");
    EXPECT_EQ(section.marks, 1);

    HyperlinkMetaDataReferences link(list, nullptr, &standards);
    link.run(0, 1);
    EXPECT_EQ(linked.text.find("Test to <A><FONT COLOR=DARKBLUE><B>ASTM"), 0u);
    EXPECT_EQ(markedCharacters(linked), "report");
    // This must come after the last look at renumbered and linked. The occurrences go with their
    // paragraphs, which is why section and standard, destroyed later, must not free them again.
    deleteDocMetaList(list, true, true);
}
