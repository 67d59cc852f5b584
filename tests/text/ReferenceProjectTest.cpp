// The reference passes over the sections of a real project file: which
// sections the project's sections refer to, which of them are missing, and
// a renumbered section carried into every section that refers to it.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "LineForm.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/StoreFileTest.h"
#include "text/exports/DocExportMeta.h"
#include "text/exports/KVTEditExport.h"
#include "text/references/CompileMetaDataReferences.h"
#include "text/references/UpdateMetaDataReferences.h"

using namespace lineform;

namespace {

constexpr char kHard = static_cast<char>(0xB0);

struct Spec {
    std::string number;  // as the record holds it
    std::string title;
    std::string body;    // lines after the header
};

std::string sectionText(const Spec& s) {
    return englishRuler() + line(0, at(at("Velmoran Regional", 27, s.title), 57, "Section " + s.number)) +
           line(0, at("Master Construction", 57, "Page 1")) + attr('@', std::string(72, '_')) + line(0, "") +
           line(0, "PART 1 GENERAL") + line(0, "") + s.body;
}

const std::string kTestReports = ".1   Submit test reports as in Section 01330 - Submittal Procedures.";

// The sections refer to one another: 01330 names 01400, 01400 names 01330, and 03300 names both as
// well as 09900, which is not in the project. The expected missing section and the places a new
// number must reach both follow from this table.
const std::vector<Spec> kSections = {
    {"01330", "SUBMITTAL PROCEDURES",
     line(1, ".1   Quality assurance submittals: Section 01400 - Quality Requirements.") + line(0, "")},
    {"01400", "QUALITY REQUIREMENTS",
     line(1, kTestReports) + attr('A', std::string(kTestReports.find("Procedures"), ' ') + "__________") + line(1, ".2   Testing to CAN/CSA-A23.2.") + line(0, "")},
    {"03300", "CAST-IN-PLACE CONCRETE",
     line(1, ".1   Submittals: [01330]; testing: Section 01400 - Quality.") +
         line(1, ".2   Painting: Section 09900 - Painting.") + line(1, ".3   Concrete to CAN/CSA-A23.1.") +
         line(0, "")},
};

std::string withoutBreaks(std::string s) {
    for (std::size_t p; (p = s.find("<br>")) != std::string::npos;) s.replace(p, 4, " ");
    return s;
}

// The text of a section, its ruler line first.
std::string textOf(KVTPIO& store, codenum code) {
    // The section is opened, its buffer copied and the section reset, in this order, so the copy
    // does not depend on what the store does with its buffer. A null buffer reads as empty text.
    // EXPECT is used since a fatal assertion cannot stand in a function that returns a string.
    EXPECT_EQ(store.ZopenSection(code, 0, false, 0, false, false, nullptr, true), rc::OK);
    const std::string* t = store.getSectionBuffer(code);
    std::string text = t ? *t : std::string();
    store.resetSection(code);
    return text;
}

// Each test gets a project of its own: the constructor creates it and adds the sections of
// kSections, and codes maps a section's number to the code the store handed back.
class ReferenceProject : public StoreFileTest {
protected:
    ReferenceProject() {
        const std::string p = path("project.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        for (const Spec& s : kSections) {
            SectionEntry e;
            e.parseNumber(s.number);
            codenum code = kNoSection;
            EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, sectionText(s)), rc::OK);
            codes[s.number] = code;
        }
    }
    std::map<std::string, codenum> codes;
};

}  // namespace

TEST_F(ReferenceProject, CrossReferencesAndMissingSections) {
    std::map<std::string, std::set<std::string>> refersTo;
    std::map<std::string, std::set<std::string>> standards;
    for (const auto& [number, code] : codes) {
        DocExportMeta parser(0);
        const std::string text = textOf(*store, code);
        parser.setInput(text);
        parser.newMetaList(0);
        ASSERT_EQ(parser.parseSection(true), 1);
        CListRefIDElement refs;
        refs.ownsElements = 1;
        CListStdNoElement stds;
        stds.ownsElements = 1;
        CompileMetaDataReferences compile(parser.metaList(), &refs, &stds);
        compile.run(0, 1);
        // The numbers are copied out as strings because refs owns its elements and goes away at
        // the end of this round. In a set, a number named several times counts once.
        for (RefIDElem* e : refs) refersTo[number].insert(e->number.str());
        for (StdNoElem* e : stds) standards[number].insert(e->number.str());
    }
    EXPECT_EQ(refersTo["01330"], (std::set<std::string>{"01400"}));
    EXPECT_EQ(refersTo["01400"], (std::set<std::string>{"01330"}));
    EXPECT_EQ(refersTo["03300"], (std::set<std::string>{"01330", "01400", "09900"}));
    EXPECT_EQ(standards["01400"], (std::set<std::string>{"CAN/CSA-A23.2"}));
    EXPECT_EQ(standards["03300"], (std::set<std::string>{"CAN/CSA-A23.1"}));

    std::set<std::string> missing;
    // A target is missing when no section was stored under its number.
    for (const auto& [from, targets] : refersTo)
        for (const std::string& t : targets)
            if (!codes.count(t)) missing.insert(t);
    EXPECT_EQ(missing, (std::set<std::string>{"09900"}));
}

// Works in two rounds: first the sections are parsed, changed, written back and closed, then the
// stored texts are read again. updated holds the codes that zcloseSection gave out, and the second
// round reads by these instead of the old ones.
TEST_F(ReferenceProject, RenumberedSectionIsUpdatedEverywhere) {
    const std::string newNumber = "013300";
    const std::string shownNumber = std::string("01") + kHard + "33" + kHard + "00";
    std::map<std::string, codenum> updated;
    std::map<std::string, std::string> rulers;
    for (const auto& [number, code] : codes) {
        // textOf is not used here because it would reset the section, which has to stay open until
        // zcloseSection stores the new text.
        ASSERT_EQ(store->ZopenSection(code, 0, false, 0, false, false, nullptr, true), rc::OK);
        const std::string text = *store->getSectionBuffer(code);
        rulers[number] = text.substr(0, text.find("\r\n") + 2);
        DocExportMeta parser(0);
        parser.setInput(text);
        parser.newMetaList(0);
        ASSERT_EQ(parser.parseSection(false), 1);  // the ruler line is written back

        CListRefIDElement refs;  // the pass deletes the elements
        CompileMetaDataReferences compile(parser.metaList(), &refs, nullptr);
        compile.standardNumberMap.reset();
        // With this flag the pass frees the elements, so refs is not flagged as their owner; with
        // both set they would be freed twice.
        compile.deleteReferenceElements = 1;
        compile.run(0, 1);
        // Only references to 01330 get a new number; the others keep theirs. Section 01330 does
        // not name itself, so its own number is changed through numberEdit, which has to be set
        // before edit runs.
        for (RefIDElem* e : refs)
            if (e->number.str() == "01330") e->newNumber = newNumber;
        UpdateMetaDataReferences update(parser.metaList(), &refs, compile.sectionReferenceMap.get());
        update.run(0, 1);

        KVTEditExport edit(parser.metaList());
        if (number == "01330") {
            // The section's own number in its page header (line 2).
            edit.numberEdit = {0, 57, 2, 72, 2, 0, std::string("01 33 00")};
        }
        edit.run(0, 1);
        std::string out;
        ASSERT_EQ(edit.toSectionText(out), rc::OK);
        codenum made = kNoSection;
        ASSERT_EQ(store->zcloseSection(code, out, made, false), rc::OK);
        updated[number] = made;
    }

    for (const auto& [number, made] : updated) {
        SCOPED_TRACE(number);
        const std::string text = textOf(*store, made);
        // The ruler line came through whole and nothing after it was taken.
        EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), rulers[number]);
        // This holds for section 01330 too, whose page header now shows the number with plain
        // blanks, unlike the hard spaces in references.
        EXPECT_EQ(text.find("01330"), std::string::npos);
        DocExportMeta parser(0);
        parser.setInput(text);
        parser.newMetaList(0);
        ASSERT_EQ(parser.parseSection(true), 1);
        // With the ruler dropped by parseSection(true), the title line is the first element.
        const DocMeta& title = *parser.metaList()->elements.front();
        if (number == "01330") {
            EXPECT_NE(title.text.find("Section 01 33 00"), std::string::npos) << title.text;
        } else {
            EXPECT_NE(title.text.find("Section " + number), std::string::npos);
        }
        std::string body;
        for (const auto& e : *parser.metaList())
            if (e->kindIndex == ElementKind::Paragraph) body += withoutBreaks(e->text) + "\n";
        if (number == "01400") {
            EXPECT_NE(body.find("Section " + shownNumber + " - Submittal Procedures."), std::string::npos) << body;
        }
        if (number == "03300") {
            EXPECT_NE(body.find("[" + shownNumber + "]"), std::string::npos) << body;
            EXPECT_NE(body.find("Section 09900 - Painting."), std::string::npos);
        }
    }
    // The marks of 01400's first paragraph still underline its last word.
    const std::string text = textOf(*store, updated["01400"]);
    DocExportMeta parser(0);
    parser.setInput(text);
    parser.newMetaList(0);
    parser.parseSection(true);
    for (const auto& e : *parser.metaList()) {
        if (e->kindIndex != ElementKind::Paragraph || e->label != ".1") continue;
        // With the longer number the first line ends after the dash at 44 characters, since
        // Submittal would pass 45. The second line is "Submittal Procedures."; its marks begin
        // after ten blanks, and the ten characters from there spell Procedures.
        const std::size_t brk = e->text.find("<br>");
        const std::string last = e->text.substr(brk + 4);
        const std::string marks = e->attribute.substr(e->attribute.find("<br>") + 4);
        EXPECT_EQ(last.substr(marks.find('_'), marks.size() - marks.find('_')), "Procedures");
    }
}

TEST_F(ReferenceProject, ShortRulerLineIsStoredWhole) {
    // A short ruler ends in blanks that the reader trims; written back
    // trimmed, the store would take the start of the next line as ruler.
    const codenum code = codes["01330"];
    ASSERT_EQ(store->ZopenSection(code, 0, false, 0, false, false, nullptr, true), rc::OK);
    const std::string text = sectionText(kSections[0]);
    // The ruler takes 48 bytes with its line end. The last check relies on this: it compares what
    // follows the first line end in the stored text with everything from position 48 here.
    ASSERT_EQ(text.substr(0, 48), englishRuler());
    DocExportMeta parser(0);
    parser.setInput(text);
    parser.newMetaList(0);
    ASSERT_EQ(parser.parseSection(false), 1);
    KVTEditExport edit(parser.metaList());
    edit.run(0, 1);
    std::string out;
    ASSERT_EQ(edit.toSectionText(out), rc::OK);
    // Without an update pass the export must give back its input byte for byte, the blanks at the
    // end of the ruler included.
    ASSERT_EQ(out, text);
    codenum made = kNoSection;
    ASSERT_EQ(store->zcloseSection(code, out, made, false), rc::OK);
    const std::string stored = textOf(*store, made);
    EXPECT_EQ(stored.substr(stored.find("\r\n") + 2), text.substr(48));
}
