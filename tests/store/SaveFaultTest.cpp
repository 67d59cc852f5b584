// Every save is all or nothing: a write, flush, truncation, rename or
// removal made to fail at each point of each writing operation leaves the
// project, once reopened, exactly as it was before or as it is after the
// operation; the operation reports the failure; and a project that stays
// open saves the change when asked again.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/FileHelpers.h"
#include "store/KVTPIO.h"
#include "store/ResultCodes.h"
#include "store/RollbackJournal.h"
#include "store/SectionCodeList.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
namespace fs = std::filesystem;
using savefaults::FaultInjector;
using savefaults::projectState;

namespace {

fixture::Section section(const std::string& title, const std::string& body) {
    fixture::Section s;
    s.title = title;
    s.text = fixture::textLines({"\x00" "PART 1 GENERAL"s, "\x00" + body});
    return s;
}

// Division 1 holds two sections, division 2 is full (64), division 3 holds
// one; with fullLast, division 3 is full as well, so that a new version
// needs a new division block.
fixture::Bytes projectImage(bool fullLast) {
    fixture::ProjectImage image;
    image.addSection(section("ONE", "First."));
    image.addSection(section("TWO", "Second."));
    image.addDivision();
    for (int n = 1; n <= 64; ++n) image.addSection(section("FULL " + std::to_string(n), "Filler."));
    image.addDivision();
    const int last = fullLast ? 64 : 1;
    for (int n = 1; n <= last; ++n) image.addSection(section("LAST " + std::to_string(n), "Last."));
    return image.build();
}

void retitle(KVTPIO& store, codenum code, const std::string& title) {
    SectionRecord& r = *store.getSectionRecord(code);
    r.title.fill('\0');
    title.copy(r.title.data(), r.title.size() - 1);
    store.slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code))->recordChanged[static_cast<std::size_t>(
        codeSection(code) - 1)] = 1;
}

// One writing operation: `run` makes it (faults may strike), `finish`
// completes it on a project that stayed open after a failure (no faults).
struct Scenario {
    std::string name;
    bool fullLast = false;
    std::function<int(KVTPIO&, int&)> run;
    std::function<int(KVTPIO&, int&)> finish;
    std::string observed = "p.spp";  // the file whose state is compared
};

class SaveFaultTest : public StoreFileTest {
protected:
    std::string journal(const std::string& name = "p.spp") { return RollbackJournal::pathFor(path(name)); }

    // The file as it would be found after a crash now: copied with its
    // journal to a folder of its own and opened there.
    std::string crashView(const std::string& name) {
        const std::string folder = path("crash");
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(path(name), folder + "/" + name);
        if (fs::exists(journal(name))) fs::copy_file(journal(name), folder + "/" + name + "-journal");
        return projectState(folder + "/" + name, false);
    }

    void writeFiles(const Scenario& sc) {
        fixture::writeFile(path("p.spp"), projectImage(sc.fullLast));
        if (sc.observed != "p.spp") {
            fixture::ProjectImage old;
            old.addSection(section("OLD TARGET", "Old."));
            fixture::writeFile(path(sc.observed), old.build());
        }
    }
    void prepare(const Scenario& sc) {
        store = std::make_unique<KVTPIO>();
        writeFiles(sc);
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    }

    // Runs the scenario at every failure point and checks the outcome.
    void checkEveryFailurePoint(const Scenario& sc) {
        SCOPED_TRACE(sc.name);
        const std::string observed = path(sc.observed);
        writeFiles(sc);
        const std::string before = projectState(observed, true);
        const std::string beforeCrash = projectState(observed, false);
        const fixture::Bytes source = fixture::readFile(path("p.spp"));
        prepare(sc);
        int operations = 0;
        {
            FaultInjector count;
            ASSERT_EQ(sc.run(*store, slot), rc::OK);
            operations = count.count;
        }
        store.reset();
        const std::string after = projectState(observed, true);
        const std::string afterCrash = projectState(observed, false);
        ASSERT_NE(before, after);
        ASSERT_GT(operations, 0);

        for (int n = 1; n <= operations; ++n) {
            SCOPED_TRACE("failing operation " + std::to_string(n) + " of " + std::to_string(operations));
            prepare(sc);
            int result = rc::OK;
            {
                FaultInjector fault(n);
                result = sc.run(*store, slot);
                ASSERT_TRUE(fault.failed);
            }
            EXPECT_NE(result, rc::OK) << "a failed save is reported";
            if (sc.observed == "p.spp" && store->checkSlot(slot) == rc::OK) {
                const std::string crash = crashView("p.spp");
                EXPECT_TRUE(crash == beforeCrash || crash == afterCrash) << savefaults::differences(crash, beforeCrash);
            }
            if (store->checkSlot(slot) == rc::OK) {
                // Still open: asked again, the save goes through.
                EXPECT_EQ(sc.finish(*store, slot), rc::OK);
                EXPECT_EQ(store->closeProject(slot), rc::OK);
                store.reset();
                const std::string state = projectState(observed, true);
                EXPECT_EQ(state, after) << savefaults::differences(state, after);
            } else {
                store.reset();
                const std::string state = projectState(observed, true);
                EXPECT_TRUE(state == before || state == after) << savefaults::differences(state, before);
            }
            EXPECT_FALSE(fs::exists(journal(sc.observed)));
            if (sc.observed != "p.spp") EXPECT_EQ(fixture::readFile(path("p.spp")), source);
        }
    }
};

// An edited text stored as a new version and saved with the old one.
int closeIntoNewVersion(KVTPIO& store, int slot, codenum old, codenum& made) {
    made = kNoSection;
    if (const int r = store.ZopenSection(old, 0, false, 0, false, false); r != rc::OK) return r;
    std::string text = *store.getSectionBuffer(old);
    text += "\x00" "Added line.\r\n"s;
    if (const int r = store.zcloseSection(old, text, made, false); r != rc::OK) return r;
    (void)slot;
    return store.saveSection(made, old);
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> list;
    auto made = std::make_shared<codenum>(kNoSection);
    for (bool fullLast : {false, true}) {
        Scenario s;
        s.name = fullLast ? "close into a new division, then saveSection" : "close into a new version, then saveSection";
        s.fullLast = fullLast;
        s.run = [made](KVTPIO& store, int& slot) {
            return closeIntoNewVersion(store, slot, makeCode(slot, 1, 2), *made);
        };
        s.finish = [made](KVTPIO& store, int& slot) {
            if (isNoSection(*made)) {
                // The edit was not stored: the section is still open with it.
                store.resetSection(makeCode(slot, 1, 2));
                return closeIntoNewVersion(store, slot, makeCode(slot, 1, 2), *made);
            }
            return store.saveSection(*made, makeCode(slot, 1, 2));
        };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "save project";
        s.run = [](KVTPIO& store, int& slot) {
            retitle(store, makeCode(slot, 1, 1), "RENAMED ONE");
            retitle(store, makeCode(slot, 3, 1), "RENAMED LAST");
            store.slotAt(slot)->header->setName("Renamed project");
            store.slotAt(slot)->headerChanged = 1;
            return store.saveProject(slot);
        };
        s.finish = [](KVTPIO& store, int& slot) { return store.saveProject(slot); };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "retire";
        s.run = [](KVTPIO& store, int& slot) {
            store.retireSection(makeCode(slot, 2, 5));
            return store.saveSection(makeCode(slot, 2, 5));
        };
        s.finish = [](KVTPIO& store, int& slot) { return store.saveSection(makeCode(slot, 2, 5)); };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "save a list with counts";
        s.run = [](KVTPIO& store, int& slot) {
            SectionCodeList codes(3);
            codes.items[0] = makeCode(slot, 1, 1);
            codes.items[1] = makeCode(slot, 2, 64);
            codes.items[2] = makeCode(slot, 3, 1);
            codes.lastIndex = 2;
            for (int i = 0; i < 3; ++i) retitle(store, static_cast<codenum>(codes.items[static_cast<std::size_t>(i)]), "LISTED");
            store.slotAt(slot)->divisions->stateOf(2)->countChanged = 1;
            store.slotAt(slot)->divisions->stateOf(2)->linkChanged = 1;
            return store.saveSections(codes, true);
        };
        s.finish = [](KVTPIO& store, int& slot) {
            SectionCodeList codes(3);
            codes.items[0] = makeCode(slot, 1, 1);
            codes.items[1] = makeCode(slot, 2, 64);
            codes.items[2] = makeCode(slot, 3, 1);
            codes.lastIndex = 2;
            return store.saveSections(codes, true);
        };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "auto-save of one record";
        s.run = [](KVTPIO& store, int& slot) {
            retitle(store, makeCode(slot, 2, 7), "FLUSHED");
            return store.flushSection(makeCode(slot, 2, 7));
        };
        s.finish = [](KVTPIO& store, int& slot) { return store.flushSection(makeCode(slot, 2, 7)); };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "Save As onto an existing project";
        s.observed = "Target.spp";
        const auto saveAs = [](KVTPIO& store, int& slot) {
            int saved = 0;
            const std::string target = store.slotAt(slot)->path;
            const int r = store.saveProjectAs(slot, target.substr(0, target.rfind('/') + 1) + "Target.spp", saved, 3);
            if (r == rc::OK) slot = saved;
            return r;
        };
        s.run = saveAs;
        s.finish = saveAs;
        list.push_back(s);
    }
    return list;
}

}  // namespace

TEST_F(SaveFaultTest, EveryFailurePointLeavesTheStateBeforeOrAfter) {
    for (const Scenario& sc : scenarios()) checkEveryFailurePoint(sc);
}
