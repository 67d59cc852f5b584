// A section's language goes through every new version the store makes: an
// edit through the editor's data file, an edit in memory, a copy to another
// project and a filtered copy of a master; text brought into a French
// project is French. Each path is tried with an English section, a section
// marked French only by its language mark (as the sample projects mark
// them) and one French only by its format.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/MasterSectionFixture.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using namespace mastersection;

namespace {

constexpr std::size_t kLanguageByte = 45;  // of the ruler line: '!' French, blank English

enum class Language { English, FrenchByMark, FrenchByFormat };

const char* nameOf(Language l) {
    switch (l) {
    case Language::English: return "English";
    case Language::FrenchByMark: return "French by its language mark";
    case Language::FrenchByFormat: return "French by its format";
    }
    return "";
}

bool isFrench(Language l) { return l != Language::English; }

// The text as an editor hands it back: its ruler's language byte blank, as
// the fixture's ruler has it.
std::string editedText(const std::string& body) { return legacyText("013300", body); }

class SectionLanguage : public StoreFileTest {
protected:
    SectionLanguage() {
        const std::string a = path("source.spp");
        const std::string b = path("target.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &a, true), rc::OK);
        EXPECT_EQ(store->createProject(3, other, 0, 1, &b, true), rc::OK);
    }

    codenum add(Language language) {
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, entry("013300"), nullptr, code, editedText("First.")), rc::OK);
        SectionRecord& r = *store->getSectionRecord(code);
        r.format.flags = static_cast<std::uint8_t>(r.format.flags & ~SectionFormat::kFrench);
        if (language == Language::FrenchByMark) {
            r.languageMask = 0x01;
            r.languageValue = 0x01;
        } else if (language == Language::FrenchByFormat) {
            r.format.flags |= SectionFormat::kValid | SectionFormat::kFrench;
        }
        EXPECT_EQ(KVTPIO::isFrenchVersion(r), isFrench(language));
        return code;
    }
    bool french(codenum code) { return KVTPIO::isFrenchVersion(*store->getSectionRecord(code)); }
    static std::string readAll(const std::string& stored) {
        std::ifstream in(localPath(stored), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int other = 0;
};

}  // namespace

TEST_F(SectionLanguage, EveryNewVersionKeepsTheLanguage) {
    for (const Language language : {Language::English, Language::FrenchByMark, Language::FrenchByFormat}) {
        SCOPED_TRACE(nameOf(language));
        const char expectedByte = isFrench(language) ? '!' : ' ';

        // Edit through the editor's data file, closed and kept open.
        for (const bool keepOpen : {false, true}) {
            SCOPED_TRACE(keepOpen ? "kept open" : "closed");
            const codenum old = add(language);
            std::string dataFile;
            ASSERT_EQ(store->extractSectionToTemp(old, dataFile, false, 0), rc::OK);
            const std::string handedOut = readAll(dataFile);
            ASSERT_GT(handedOut.size(), kLanguageByte);
            EXPECT_EQ(handedOut[kLanguageByte], expectedByte) << "the data file's language byte";
            std::ofstream(localPath(dataFile), std::ios::binary | std::ios::trunc) << editedText("Edited.");
            codenum made = kNoSection;
            ASSERT_EQ(store->closeSection(old, made, keepOpen, false), rc::OK);
            EXPECT_EQ(french(made), isFrench(language)) << "edited version";
            if (keepOpen) {
                codenum third = kNoSection;
                std::ofstream(localPath(dataFile), std::ios::binary | std::ios::trunc) << editedText("Again.");
                ASSERT_EQ(store->closeSection(made, third, false, false), rc::OK);
                EXPECT_EQ(french(third), isFrench(language)) << "the version after a kept-open one";
            }
        }

        // Edit in memory (page-header changes, upper-casing and renumbering
        // store their texts this way), with and without the format copy.
        for (const bool keepFormat : {false, true}) {
            SCOPED_TRACE(keepFormat ? "format kept" : "no format copy");
            const codenum old = add(language);
            ASSERT_EQ(store->ZopenSection(old, 2, false, 0, false, false, nullptr, keepFormat), rc::OK);
            EXPECT_EQ((*store->getSectionBuffer(old))[kLanguageByte], expectedByte) << "the open text's ruler";
            codenum made = kNoSection;
            ASSERT_EQ(store->zcloseSection(old, editedText("Changed."), made, false), rc::OK);
            EXPECT_EQ(french(made), isFrench(language)) << "version stored from memory";
        }

        // Copy to another project.
        {
            const codenum source = add(language);
            codenum copy = kNoSection;
            ASSERT_EQ(store->copySectionToProject(other, source, 0, 1, copy), rc::OK);
            EXPECT_EQ(french(copy), isFrench(language)) << "copy";
        }
    }
}

TEST_F(SectionLanguage, AMasterEditedOrSpawnedInALanguageStaysInIt) {
    codenum master = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, entry("092116", SectionEntry::kKindMaster), nullptr, master,
                                      kRuler + kMaster),
              rc::OK);
    for (const bool inFrench : {false, true}) {
        SCOPED_TRACE(inFrench ? "French" : "English");
        codenum spawned = kNoSection;
        ASSERT_EQ(store->spawnFilteredSection(master, spawned, 0, 0, inFrench), rc::OK);
        EXPECT_EQ(french(spawned), inFrench) << "filtered copy";
        std::string text;
        std::size_t length = 0;
        ASSERT_EQ(store->copySectionText(spawned, text, length, 1 << 20), rc::OK);
        EXPECT_TRUE(contains(text, inFrench ? "PUBLICMOTS" : "PUBLICWORDS"));

        // The copy edited through the editor, which hands back a blank
        // language byte.
        std::string dataFile;
        ASSERT_EQ(store->extractSectionToTemp(spawned, dataFile, false, 0), rc::OK);
        std::ofstream(localPath(dataFile), std::ios::binary | std::ios::trunc) << editedText("Edited copy.");
        codenum made = kNoSection;
        ASSERT_EQ(store->closeSection(spawned, made, false, false), rc::OK);
        EXPECT_EQ(french(made), inFrench) << "edited copy";
    }
}

TEST_F(SectionLanguage, TextBroughtIntoAFrenchProjectIsFrench) {
    int french = 0;
    const std::string f = path("french.spp");
    ASSERT_EQ(store->createProject(3, french, 1, 1, &f, true), rc::OK);
    for (const auto& [projectSlot, expected] : {std::pair{slot, ' '}, std::pair{french, '!'}}) {
        std::string ruler;
        ASSERT_EQ(store->getProjectRuler(projectSlot, ruler), rc::OK);
        ASSERT_GT(ruler.size(), kLanguageByte);
        EXPECT_EQ(ruler[kLanguageByte], expected) << "slot " << projectSlot;
        // A Word document is stored behind this ruler.
        codenum code = kNoSection;
        ASSERT_EQ(store->addSectionBuffer(projectSlot, entry("013300"), nullptr, code, ruler + line("Body.")), rc::OK);
        EXPECT_EQ(KVTPIO::isFrenchVersion(*store->getSectionRecord(code)), expected == '!');
    }
}
