// The sample projects as built: they must show what the program does, so
// the exports find their structured masters, the preview marks the changes
// between versions, and the French sample is French wherever a section or
// the project says its language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionCriteria.h"
#include "store/SectionFormat.h"
#include "store/SectionRecord.h"
#include "store/SettingsBlock.h"
#include "workspace/projectwindow/SectionHtmlPage.h"

namespace fs = std::filesystem;

namespace {

struct Sample {
    const char* file;
    bool french;
};

class SampleProjects : public ::testing::TestWithParam<Sample> {
protected:
    void SetUp() override {
        folder = fs::path(KVT_TEST_BINARY_DIR) / "sample-projects" / GetParam().file;
        fs::remove_all(folder);
        fs::create_directories(folder);
        // A copy: the built sample stays as it is.
        const fs::path project = folder / GetParam().file;
        fs::copy_file(fs::path(KVT_DATA_DIR) / "samples" / GetParam().file, project);
        store = std::make_unique<KVTPIO>();
        ASSERT_EQ(store->openProject(project.string(), 1, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    }
    void TearDown() override {
        if (store) store->closeProject(slot);
    }

    // Codes of the sections one criteria term finds, retired versions too.
    std::vector<codenum> find(std::int32_t kind, std::int32_t state) {
        SectionCriteria criteria;
        criteria.add(kind, state, SectionCriteria::kAnyFlags, 0);
        std::vector<codenum> codes;
        for (codenum c = store->firstSection(slot, false, criteria); !isNoSection(c);
             c = store->nextSection(c, false, criteria))
            codes.push_back(c);
        return codes;
    }

    std::string rulerLine(codenum code) {
        if (store->ZopenSection(code, 0, false, 0, false, false) != rc::OK) return {};
        const std::string* text = store->getSectionBuffer(code);
        std::string line = text ? text->substr(0, text->find('\n')) : std::string();
        store->resetSection(code);
        return line;
    }

    fs::path folder;
    std::unique_ptr<KVTPIO> store;
    int slot = 0;
};

TEST_P(SampleProjects, StructuredMastersAreFoundByTheStructuredExports) {
    // The structured choice of an export or print run asks for kind 1 in state 0.
    const auto masters = find(SectionEntry::kKindMaster, 0);
    EXPECT_EQ(masters.size(), 6u);
    EXPECT_TRUE(find(SectionEntry::kKindMaster, SectionEntry::kStateNormal).empty());
}

TEST_P(SampleProjects, LegacySectionsAreInTheProjectsLanguageThroughout) {
    const bool french = GetParam().french;
    const ProjectHeader& header = *store->slotAt(slot)->header;
    EXPECT_EQ(header.language, french ? 1 : 0);
    EXPECT_EQ((header.defaultFormat.flags & SectionFormat::kFrench) != 0, french);
    const auto sections = find(SectionEntry::kKindOrdinary, SectionCriteria::kAnyState);
    ASSERT_GE(sections.size(), 6u);
    for (codenum code : sections) {
        SCOPED_TRACE(store->formatSectionNumber(code));
        const SectionRecord& r = *store->getSectionRecord(code);
        EXPECT_TRUE(store->sectionMatchesLanguage(code, french ? 2 : 1));
        EXPECT_FALSE(store->sectionMatchesLanguage(code, french ? 1 : 2));
        EXPECT_EQ(r.languageMask & 1, 1);
        EXPECT_EQ(r.languageValue & 1, french ? 1 : 0);
        EXPECT_TRUE(r.format.flags & SectionFormat::kValid);
        EXPECT_EQ((r.format.flags & SectionFormat::kFrench) != 0, french);
        // Byte 45 of the ruler line: "!" French, blank English.
        const std::string ruler = rulerLine(code);
        ASSERT_GT(ruler.size(), 45u);
        EXPECT_EQ(ruler[45], french ? '!' : ' ');
    }
}

TEST_P(SampleProjects, EditedSectionsShowTheirChangesInThePreview) {
    SettingsBlock settings;
    int compared = 0;
    for (codenum code : find(SectionEntry::kKindOrdinary, SectionCriteria::kAnyState)) {
        std::uint16_t previous = 0;
        if (!store->getPreviousVersion(code, true, previous)) continue;
        SCOPED_TRACE(store->formatSectionNumber(code));
        ++compared;
        const std::string base = (folder / ("page" + std::to_string(compared))).string();
        ASSERT_EQ(SectionHtmlPage::build(*store, settings, code, base, false, true), rc::OK);
        std::ifstream in(base + ".htm", std::ios::binary);
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // What the version added, in green.
        EXPECT_NE(page.find("<font color=\"#006600\">"), std::string::npos);
    }
    EXPECT_EQ(compared, 3);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SampleProjects,
                         ::testing::Values(Sample{"KVTPDemo.spp", false}, Sample{"QELPDemo.spp", true}),
                         [](const auto& info) { return std::string(info.param.french ? "French" : "English"); });

}  // namespace
