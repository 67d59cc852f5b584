// The store's master converter is one setting for the whole test program:
// the store starts with the document reader's, and every test that stands
// another in puts back what it found (MasterConverterStandIn), so a test
// never passes on a converter an earlier test installed.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "document/output/MasterTextConverter.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/MasterSectionFixture.h"
#include "tests/store/StoreFileTest.h"

using namespace mastersection;

namespace {

using ConverterFunction = int (*)(std::string_view, int, int, int, std::string&);

// The plain function the installed converter holds (null: none, or a test's
// own).  Looking puts the document reader's in when there was none.
ConverterFunction installedFunction() {
    KVTPIO::MasterTextConverter found = KVTPIO::setMasterTextConverter(nullptr);
    const ConverterFunction* held = found.target<ConverterFunction>();
    const ConverterFunction function = held ? *held : nullptr;
    KVTPIO::setMasterTextConverter(std::move(found));
    return function;
}

// Before the first test and after the last: the store holds the document
// reader's converter, whatever order the tests ran in.
class ConverterLeftAsFound : public ::testing::Environment {
public:
    void SetUp() override { atStart_ = installedFunction(); }
    void TearDown() override {
        EXPECT_EQ(atStart_, &convertMasterText) << "the store starts without the document reader's converter";
        EXPECT_EQ(installedFunction(), &convertMasterText) << "a test left its own converter installed";
    }

private:
    ConverterFunction atStart_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kConverterCheck =
    ::testing::AddGlobalTestEnvironment(new ConverterLeftAsFound);

class MasterConverterDefault : public StoreFileTest {};

}  // namespace

// Run alone too (CTest store_master_converter_untouched): no other test has
// touched the setting there.
TEST_F(MasterConverterDefault, UntouchedItHandsAStructuredMasterOutAsLegacyText) {
    const std::string p = path("project.spp");
    ASSERT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
    codenum master = kNoSection;
    ASSERT_EQ(store->addSectionBuffer(slot, entry("092116", SectionEntry::kKindMaster), nullptr, master, kRuler + kMaster),
              rc::OK);
    std::string direct;
    ASSERT_EQ(convertMasterText(kMaster, 0, 0, 0, direct), 0);
    ASSERT_GT(direct.size(), 48u);
    ASSERT_NE(direct.find("PUBLICWORDS board on framing."), std::string::npos);

    ASSERT_EQ(store->ZopenSection(master, 0, true, 0, false, false), rc::OK);
    // Behind the ruler line (rebuilt from the section's format), the converter's text.
    const std::string& text = *store->getSectionBuffer(master);
    const std::size_t rulerEnd = text.find("\r\n");
    ASSERT_NE(rulerEnd, std::string::npos);
    EXPECT_EQ(text.substr(rulerEnd + 2), direct.substr(48));
    EXPECT_EQ(text.find("<kvt>"), std::string::npos);
    store->resetSection(master);
    EXPECT_EQ(installedFunction(), &convertMasterText);
}
