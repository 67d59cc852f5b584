/*
 * Builds HTML pages from sections of a generated project and reads them back to search for
 * expected words. One fixture holds a section in two versions, to see whether the page marks the
 * change between them; the other holds an edited translation, to see when the source's language
 * replaces it. Each fixture loads its project and then rebuilds the version links before a page is
 * built. Section buffers are checked afterwards, because a build must not leave them open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "store/SettingsBlock.h"
#include "tests/store/StoreFileTest.h"
#include "tests/text/LineForm.h"
#include "tests/workspace/TranslationFixture.h"
#include "workspace/projectwindow/SectionHtmlPage.h"

namespace {

class SectionHtmlPageTest : public StoreFileTest {
protected:
    void SetUp() override {
        fixture::ProjectImage image;
        fixture::Section v1;
        v1.number = "031000";
        v1.retired = fixture::stampBytes("2005/01/01", "01:01:01");
        using namespace lineform;
        // Both versions share this head, so the Old or New paragraph is the only text in which
        // they differ.
        const std::string head = line(0, at("Project", 57, "Section 03 10 00")) + line(0, at("FORMS", 57, "Page 1")) +
                                 attr('@', std::string(72, '_')) + line(0, "") + line(0, "PART 1 GENERAL") +
                                 line(0, "");
        v1.text = head + line(0, at("1.1  SCOPE", 22, ".1   Old words here.")) + line(0, "");
        image.addSection(v1);
        fixture::Section v2 = v1;
        // The copy keeps the section number; clearing the retirement stamp makes this the current
        // version, with the first one as its predecessor.
        v2.retired.clear();
        v2.previous = 0x8000;  // section 1 of division 1
        v2.text = head + line(0, at("1.1  SCOPE", 22, ".1   New words here.")) + line(0, "");
        image.addSection(v2);
        ASSERT_EQ(openAndLoad(image.build()), rc::OK);
        ASSERT_EQ(store->rebuildVersionLinks(slot), rc::OK);
        older = makeCode(slot, 1, 1);
        newer = makeCode(slot, 1, 2);
    }
    std::string page(const std::string& base) {
        // A page that cannot be opened reads as an empty string, on which a "not found" check
        // would pass. That is why the tests first assert that build returned rc::OK.
        std::ifstream in(base + ".htm", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    SettingsBlock settings;
    codenum older = 0, newer = 0;
};

}  // namespace

TEST_F(SectionHtmlPageTest, VersionWithAndWithoutAnEarlierOne) {
    // The last argument asks for the comparison with the earlier version; page "b" is the same
    // section built without it.
    ASSERT_EQ(SectionHtmlPage::build(*store, settings, newer, path("a"), false, true), rc::OK);
    const std::string marked = page(path("a"));
    EXPECT_NE(marked.find("New words"), std::string::npos);
    EXPECT_NE(marked.find("font-family: Courier New, monospace;"), std::string::npos);
    ASSERT_EQ(SectionHtmlPage::build(*store, settings, newer, path("b"), false, false), rc::OK);
    EXPECT_NE(marked, page(path("b")));  // the comparison marks the change
    // The older version has no predecessor, so asking for a comparison must still succeed and give
    // its own text.
    ASSERT_EQ(SectionHtmlPage::build(*store, settings, older, path("c"), false, true), rc::OK);
    EXPECT_NE(page(path("c")).find("Old words"), std::string::npos);
    // Nothing stays open.
    EXPECT_EQ(store->getSectionBuffer(newer), nullptr);
    EXPECT_EQ(store->getSectionBuffer(older), nullptr);
}

TEST_F(SectionHtmlPageTest, MarkedSectionIsNotRendered) {
    // Set directly on the store's record: a marked section makes build return -21 and leaves no
    // .htm file behind.
    store->getSectionRecord(newer)->mark = 1;
    EXPECT_EQ(SectionHtmlPage::build(*store, settings, newer, path("m"), false, true), -21);
    EXPECT_FALSE(std::filesystem::exists(path("m") + ".htm"));
}

namespace {

// An English section, the French copy filtered from it and that copy edited.
class TranslationPageTest : public StoreFileTest {
protected:
    void SetUp() override {
        ASSERT_EQ(openAndLoad(translation::project()), rc::OK);
        ASSERT_EQ(store->rebuildVersionLinks(slot), rc::OK);
        // The edited French copy, from which every page below is built.
        current = makeCode(slot, 1, 3);
    }
    std::string page(const std::string& base) {
        std::ifstream in(base + ".htm", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    SettingsBlock settings;
    codenum current = 0;
};

}  // namespace

TEST_F(TranslationPageTest, FamilyNodeCarriesTheOtherLanguageSource) {
    // The source's language appears only when this setting is on and the fifth argument, true for
    // a family node, is passed as well. The two later builds each drop one of these conditions.
    settings.ViewSectionsForTranslation = 1;
    ASSERT_EQ(SectionHtmlPage::build(*store, settings, current, path("t"), true, true), rc::OK);
    const std::string translated = page(path("t"));
    // What the edit left alone reads in the source's language; the edited
    // paragraph has no counterpart and stays as written.
    EXPECT_NE(translated.find("Supply the formwork."), std::string::npos);
    // The French sentence must be gone, which shows that the English replaces it and is not merely
    // added beside it.
    EXPECT_EQ(translated.find("Fournir le coffrage."), std::string::npos);
    EXPECT_NE(translated.find("apres 3 jours"), std::string::npos);

    // Not for a version node, nor with the setting off.
    ASSERT_EQ(SectionHtmlPage::build(*store, settings, current, path("v"), false, true), rc::OK);
    EXPECT_EQ(page(path("v")).find("Supply the formwork."), std::string::npos);
    settings.ViewSectionsForTranslation = 0;
    ASSERT_EQ(SectionHtmlPage::build(*store, settings, current, path("f"), true, true), rc::OK);
    EXPECT_EQ(page(path("f")).find("Supply the formwork."), std::string::npos);
    EXPECT_NE(page(path("f")).find("Fournir le coffrage."), std::string::npos);
    // Looks at all three sections, not just the one requested, since the translated page also
    // takes text from its source.
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(store->getSectionBuffer(makeCode(slot, 1, s)), nullptr);
}
