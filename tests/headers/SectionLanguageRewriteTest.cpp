// Upper-casing titles and renumbering to MasterFormat 2004 read a section
// in its language and keep it in the new version, whether the section is
// French by its language mark (as the sample projects mark it) or by its
// format.

#include <gtest/gtest.h>

#include "headers/SectionRenumbering.h"
#include "headers/SectionTitleUpperCasing.h"
#include "tests/headers/ProjectOperationsFixture.h"

namespace {

enum class Language { English, FrenchByMark, FrenchByFormat };

class SectionLanguageRewrite : public ops::ProjectOperationsTest {
protected:
    // For both French cases add is asked for a French section. For FrenchByMark the format bit is
    // then taken away and bit 0 set in both languageMask and languageValue, so that the mark has
    // to tell the language without the format's help.
    codenum addIn(Language language, const std::string& number, const std::string& title) {
        const codenum code = add(number, title, {"Nothing referred to."}, language != Language::English);
        SectionRecord& r = *store->getSectionRecord(code);
        if (language == Language::FrenchByMark) {
            r.format.flags = static_cast<std::uint8_t>(r.format.flags & ~SectionFormat::kFrench);
            r.languageMask |= 0x01;
            r.languageValue |= 0x01;
        }
        return code;
    }
    // Takes the last current section as the newest, which relies on withFlag listing them in the
    // order they were added.
    codenum newest() {
        const std::vector<codenum> current = withFlag(SectionCriteria::kAnyFlags);
        return current.empty() ? kNoSection : current.back();
    }
    std::string xref = ops::databasePath("SectXref.mdb");
};

}  // namespace

// All cases share one store and their sections pile up in it, so newest() has to be asked right
// after each operation.
TEST_F(SectionLanguageRewrite, UpperCasingAndRenumberingKeepTheLanguage) {
    struct Case {
        Language language;
        const char* name;
        const char* renumberedTitle;  // the 2004 title the header takes
    } cases[] = {
        {Language::English, "English", "Painting and Coating"},
        {Language::FrenchByMark, "French by mark", "Peinture et rev\xEAtements"},
        {Language::FrenchByFormat, "French by format", "Peinture et rev\xEAtements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both French cases must end the same, so one yes or no is enough as the expectation.
        const bool french = c.language != Language::English;

        const codenum upper = addIn(c.language, "01300", "Submittals");
        ASSERT_EQ(SectionTitleUpperCasing::upperCaseSectionTitles(*store, upper, SectionTitleUpperCasing::kBoth, {}),
                  0);
        const codenum upperMade = newest();
        // Guards the language check: had no new version been made, newest() would give the old
        // section, whose language is right anyway.
        ASSERT_NE(upperMade, upper);
        EXPECT_EQ(KVTPIO::isFrenchVersion(*store->getSectionRecord(upperMade)), french) << "upper-cased";

        // The title is English in all three cases, so the 2004 title found afterwards shows which
        // language was read from the table.
        const codenum renumbered = addIn(c.language, "09900", "PAINTING");
        messages.messages.clear();
        SectionRenumbering renumber(*store, xref);
        ASSERT_EQ(renumber.renumberSection(renumbered, nullptr), 0);
        const codenum made = newest();
        ASSERT_NE(made, renumbered);
        const SectionRecord& r = *store->getSectionRecord(made);
        EXPECT_EQ(KVTPIO::isFrenchVersion(r), french) << "renumbered";
        EXPECT_EQ(r.formatNumber(), "09 90 00");
        EXPECT_EQ(std::string(r.title.data()), c.renumberedTitle);
    }
}
