// Every save is all or nothing: a write, flush, truncation, rename or
// removal made to fail at each point of each writing operation (once, or
// from there on as a device that stays broken) leaves the project, once
// reopened, exactly as it was before or as it is after the operation; the
// operation reports the failure; the project stays open with its changes
// unless its file could not be put back; and asked again once the fault has
// cleared, the operation gives the clean result.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/RollbackJournal.h"
#include "store/SectionCodeList.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using savefaults::retitle;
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

// Division 1 holds two sections, division 2 is full (64, the tenth one
// retired), division 3 holds
// one; with fullLast, division 3 is full as well, so that a new version
// needs a new division block.
fixture::Bytes projectImage(bool fullLast, const std::string& name = "NewProject") {
    fixture::ProjectImage image;
    image.header.name = name;
    image.addSection(section("ONE", "First."));
    image.addSection(section("TWO", "Second."));
    image.addDivision();
    for (int n = 1; n <= 64; ++n) {
        fixture::Section& s = image.addSection(section("FULL " + std::to_string(n), "Filler."));
        if (n == 10) s.retired = fixture::stampBytes("2006/07/08", "09:10:11");  // a removed section
    }
    image.addDivision();
    const int last = fullLast ? 64 : 1;
    for (int n = 1; n <= last; ++n) image.addSection(section("LAST " + std::to_string(n), "Last."));
    return image.build();
}

// One writing operation: `run` makes it (faults may strike), `finish`
// completes it on a project that stayed open after a failure (no faults).
struct Scenario {
    std::string name;
    bool fullLast = false;
    std::function<int(KVTPIO&, int&)> run;
    std::function<int(KVTPIO&, int&)> finish;
    std::string observed = "p.spp";  // the project file whose state is compared
    std::string exported;            // a folder the operation writes files into, also compared
    std::function<fixture::Bytes()> image;  // the project, when not projectImage(fullLast)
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

    std::string observedState(const Scenario& sc) {
        std::string state = projectState(path(sc.observed), true);
        if (sc.exported.empty()) return state;
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(path(sc.exported)))
            files.push_back(e.path().filename().string() + " " +
                            std::to_string(std::hash<std::string>{}(fixture::readFile(e.path().string()))));
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) state += "exported " + f + "\n";
        return state;
    }

    void writeFiles(const Scenario& sc) {
        if (!sc.exported.empty()) {
            fs::remove_all(path("out"));
            fs::create_directories(path("out"));
        }
        fixture::writeFile(path("p.spp"), sc.image ? sc.image() : projectImage(sc.fullLast));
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

    // Runs the scenario at every failure point, failing once and failing
    // for good, and checks the outcome.
    void checkEveryFailurePoint(const Scenario& sc) {
        SCOPED_TRACE(sc.name);
        const bool savesProject = sc.observed == "p.spp" && sc.exported.empty();
        writeFiles(sc);
        const std::string before = observedState(sc);
        const std::string beforeCrash = projectState(path(sc.observed), false);
        const fixture::Bytes source = fixture::readFile(path("p.spp"));
        prepare(sc);
        int operations = 0;
        {
            FaultInjector count;
            ASSERT_EQ(sc.run(*store, slot), rc::OK);
            operations = count.count;
        }
        store.reset();
        const std::string after = observedState(sc);
        const std::string afterCrash = projectState(path(sc.observed), false);
        ASSERT_NE(before, after);
        ASSERT_GT(operations, 0);

        for (const bool lasting : {false, true})
            for (int n = 1; n <= operations; ++n) {
                SCOPED_TRACE((lasting ? "failing every operation from "s : "failing operation "s) +
                             std::to_string(n) + " of " + std::to_string(operations));
                prepare(sc);
                messages.messages.clear();
                int result = rc::OK;
                {
                    FaultInjector fault(n, {}, false, lasting);
                    result = sc.run(*store, slot);
                    ASSERT_TRUE(fault.failed);
                }
                EXPECT_NE(result, rc::OK) << "a failed save is reported";
                const bool open = store->checkSlot(slot) == rc::OK;
                const bool asBefore = fixture::readFile(path("p.spp")).substr(0, source.size()) == source;
                // Closed only when the file could not be put back; a fault
                // that does not last always lets it be.
                if (!lasting) {
                    EXPECT_TRUE(open) << "the project stays open";
                }
                if (!open) {
                    EXPECT_FALSE(asBefore) << "closed although its file is as before";
                }
                if (open && savesProject) {
                    EXPECT_EQ(result, rc::SAVE_UNDONE);
                    ASSERT_FALSE(messages.messages.empty());
                    const std::string& text = messages.messages[0].text;
                    EXPECT_NE(text.find("stays open with all its changes"), std::string::npos) << text;
                }
                if (sc.observed == "p.spp" && open) {
                    const std::string crash = crashView("p.spp");
                    EXPECT_TRUE(crash == beforeCrash || crash == afterCrash)
                        << savefaults::differences(crash, beforeCrash);
                }
                if (open) {
                    // Still open: asked again once the fault has cleared, the
                    // operation goes through.
                    EXPECT_EQ(sc.finish(*store, slot), rc::OK);
                    EXPECT_EQ(store->closeProject(slot), rc::OK);
                    store.reset();
                    EXPECT_FALSE(fs::exists(journal(sc.observed))) << "no journal left after the clean save";
                    const std::string state = observedState(sc);
                    EXPECT_EQ(state, after) << savefaults::differences(state, after);
                } else {
                    store.reset();
                    const std::string state = observedState(sc);
                    EXPECT_TRUE(state == before || state == after) << savefaults::differences(state, before);
                }
                EXPECT_FALSE(fs::exists(journal(sc.observed)));
                if (sc.observed != "p.spp" || !sc.exported.empty()) {
                    EXPECT_EQ(fixture::readFile(path("p.spp")), source) << "the source project is left alone";
                }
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

// A version chain that branches: A (retired) has two derived versions, B
// (superseded by D) and C; D is the newest of the main line.
fixture::Bytes branchedImage() {
    fixture::ProjectImage image;
    const auto add = [&](int state, std::uint16_t previous, bool retired, const std::string& title) {
        fixture::Section s = section(title, title + " text.");
        s.state = state;
        s.previous = previous;
        s.number = "011100";
        if (retired) s.retired = fixture::stampBytes("2006/01/02", "03:04:05");
        image.addSection(s);
    };
    add(2, 0, true, "A");
    add(6, 0x8000 | 0, true, "B");
    add(4, 0x8000 | 0, false, "C");
    add(4, 0x8000 | 1, false, "D");
    return image.build();
}

// Adds the sections named in `titles` that are not added yet (`made` holds
// those that are), each a new entry with its text.
int addNewSections(KVTPIO& store, int slot, const std::vector<std::string>& titles, std::vector<codenum>& made) {
    while (made.size() < titles.size()) {
        SectionEntry entry;
        entry.state = SectionEntry::kStateNormal;
        titles[made.size()].copy(entry.title.data(), entry.title.size() - 1);
        codenum code = kNoSection;
        const std::string text = fixture::textLines({"\x00" "PART 1 GENERAL"s, "\x00" + titles[made.size()]});
        if (const int r = store.addSectionBuffer(slot, entry, nullptr, code, text); r != rc::OK) return r;
        made.push_back(code);
    }
    return rc::OK;
}

SectionCodeList listOf(const std::vector<codenum>& codes) {
    SectionCodeList list(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) list.items[i] = codes[i];
    list.lastIndex = static_cast<int>(codes.size()) - 1;
    return list;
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
        s.name = "close a version of a branched chain into a new one, then saveSection";
        s.image = branchedImage;
        auto branched = std::make_shared<codenum>(kNoSection);
        s.run = [branched](KVTPIO& store, int& slot) {
            return closeIntoNewVersion(store, slot, makeCode(slot, 1, 4), *branched);
        };
        s.finish = [branched](KVTPIO& store, int& slot) {
            if (isNoSection(*branched)) {
                store.resetSection(makeCode(slot, 1, 4));
                return closeIntoNewVersion(store, slot, makeCode(slot, 1, 4), *branched);
            }
            return store.saveSection(*branched, makeCode(slot, 1, 4));
        };
        list.push_back(s);
    }
    {
        // The last division is full: the new section needs a new division.
        Scenario s;
        s.name = "add a section into a new division, then saveSection";
        s.fullLast = true;
        auto added = std::make_shared<std::vector<codenum>>();
        s.run = [added](KVTPIO& store, int& slot) {
            added->clear();
            if (const int r = addNewSections(store, slot, {"NEW ONE"}, *added); r != rc::OK) return r;
            return store.saveSection(added->back());
        };
        s.finish = [added](KVTPIO& store, int& slot) {
            if (const int r = addNewSections(store, slot, {"NEW ONE"}, *added); r != rc::OK) return r;
            return store.saveSection(added->back());
        };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "add sections into a new division, then save them together";
        s.fullLast = true;
        auto added = std::make_shared<std::vector<codenum>>();
        const std::vector<std::string> titles{"NEW ONE", "NEW TWO", "NEW THREE"};
        s.run = [added, titles](KVTPIO& store, int& slot) {
            added->clear();
            if (const int r = addNewSections(store, slot, titles, *added); r != rc::OK) return r;
            return store.saveSections(listOf(*added), true);
        };
        s.finish = [added, titles](KVTPIO& store, int& slot) {
            if (const int r = addNewSections(store, slot, titles, *added); r != rc::OK) return r;
            return store.saveSections(listOf(*added), true);
        };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "export a section";
        s.exported = "out";
        const auto exportOne = [](KVTPIO& store, int& slot, bool again) {
            std::string name;
            const std::string folder = store.slotAt(slot)->path.substr(0, store.slotAt(slot)->path.rfind('/') + 1) + "out";
            // Asked again, the writer replaces a file a failed export left
            // (the folder's flush fails after the new file took its name).
            if (again)
                for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
            return store.exportSectionToFile(makeCode(slot, 1, 2), name, folder, nullptr, true, 0, false, nullptr);
        };
        s.run = [exportOne](KVTPIO& store, int& slot) { return exportOne(store, slot, false); };
        s.finish = [exportOne](KVTPIO& store, int& slot) { return exportOne(store, slot, true); };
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
        s.name = "restore";
        s.run = [](KVTPIO& store, int& slot) {
            store.restoreSection(makeCode(slot, 2, 10));
            return store.saveSection(makeCode(slot, 2, 10));
        };
        s.finish = [](KVTPIO& store, int& slot) { return store.saveSection(makeCode(slot, 2, 10)); };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "project defaults imposed on every section, then save project";
        s.run = [](KVTPIO& store, int& slot) {
            store.slotAt(slot)->header->defaultFormat.width = 550;
            store.applyProjectDefaults(slot, SectionFormat::kWidthGiven);
            return store.saveProject(slot);
        };
        s.finish = [](KVTPIO& store, int& slot) { return store.saveProject(slot); };
        list.push_back(s);
    }
    {
        Scenario s;
        s.name = "save a list with counts";
        // One section in each division.
        const auto listed = [](int slot) {
            SectionCodeList codes(3);
            codes.items[0] = makeCode(slot, 1, 1);
            codes.items[1] = makeCode(slot, 2, 64);
            codes.items[2] = makeCode(slot, 3, 1);
            codes.lastIndex = 2;
            return codes;
        };
        s.run = [listed](KVTPIO& store, int& slot) {
            const SectionCodeList codes = listed(slot);
            for (int i = 0; i < 3; ++i) retitle(store, static_cast<codenum>(codes.items[static_cast<std::size_t>(i)]), "LISTED");
            store.slotAt(slot)->divisions->stateOf(2)->countChanged = 1;
            store.slotAt(slot)->divisions->stateOf(2)->linkChanged = 1;
            return store.saveSections(codes, true);
        };
        s.finish = [listed](KVTPIO& store, int& slot) { return store.saveSections(listed(slot), true); };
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

// A crash at any point of a save (simulated by copying the files as they
// are just before each file operation, so that nothing after it runs): the
// copy, once opened, is the project before the save, and a copy whose
// journal was already written is played back to it.
TEST_F(SaveFaultTest, ACrashAtAnyPointLeavesTheStateBefore) {
    for (bool fullLast : {false, true}) {
        SCOPED_TRACE(fullLast ? "new division" : "room in the last division");
        store = std::make_unique<KVTPIO>();
        fixture::writeFile(path("p.spp"), projectImage(fullLast));
        const std::string before = projectState(path("p.spp"), false);
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);

        struct Snapshot {
            std::string folder;
            bool withJournal;
        };
        std::vector<Snapshot> snapshots;
        {
            FaultInjector watch(0, [&](int n, const FileOperation&) {
                const std::string folder = path("snap" + std::to_string(n));
                fs::create_directories(folder);
                fs::copy_file(path("p.spp"), folder + "/p.spp");
                const bool hot = fs::exists(journal());
                if (hot) fs::copy_file(journal(), folder + "/p.spp-journal");
                snapshots.push_back({folder, hot});
            });
            codenum made = kNoSection;
            ASSERT_EQ(closeIntoNewVersion(*store, slot, makeCode(slot, 1, 2), made), rc::OK);
        }
        ASSERT_EQ(store->closeProject(slot), rc::OK);
        store.reset();
        const std::string after = projectState(path("p.spp"), false);
        ASSERT_NE(before, after);

        int played = 0;
        for (const Snapshot& snap : snapshots) {
            SCOPED_TRACE(snap.folder);
            const std::string state = projectState(snap.folder + "/p.spp", false);
            EXPECT_EQ(state, before) << savefaults::differences(state, before);
            EXPECT_FALSE(fs::exists(snap.folder + "/p.spp-journal")) << "played back and removed";
            played += snap.withJournal ? 1 : 0;
            fs::remove_all(snap.folder);
        }
        // The journal is there while the old record, the count and the link
        // are written over, and while the file is flushed and the journal
        // removed.
        EXPECT_GE(played, 3);
    }
}

TEST_F(SaveFaultTest, HotJournalsOnOpen) {
    fixture::writeFile(path("p.spp"), projectImage(false));
    const fixture::Bytes original = fixture::readFile(path("p.spp"));
    const std::string before = projectState(path("p.spp"), true);

    // A save stopped half way: the journal holds the old bytes, what the
    // save writes and the committed length; the file has a damaged record
    // (its first 300 bytes written) and a tail.
    fixture::Bytes damaged = original;
    for (std::size_t i = 0; i < 300; ++i) damaged[1648 + 384 + i] = 'X';
    damaged += std::string(5000, 'T');
    fixture::Bytes saved = damaged.substr(0, original.size());
    saved[672] = 'Q';
    std::vector<RollbackJournal::Entry> entries{
        {1648 + 384, original.substr(1648 + 384, 512), saved.substr(1648 + 384, 512), {}},
        {672, original.substr(672, 8), saved.substr(672, 8), {}}};
    const auto writeHot = [&] {
        fixture::writeFile(path("p.spp"), damaged);
        FileHandle project;
        ASSERT_EQ(project.open(path("p.spp"), FileHandle::modeRead), 0);
        ASSERT_EQ(RollbackJournal::write(journal(), project, static_cast<std::uint32_t>(original.size()), entries),
                  rc::OK);
    };

    // Played back before anything is read, whatever the mode.
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        writeHot();
        ASSERT_EQ(store->openProject(path("p.spp"), mode, slot), rc::OK);
        EXPECT_FALSE(fs::exists(journal()));
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_EQ(fixture::readFile(path("p.spp")), original);
    }

    // A journal that cannot be played back now, as another program holds
    // the file while it saves, refuses the open and says to try again; it
    // stays for later.
    writeHot();
    {
        FileHandle holder;
        ASSERT_EQ(holder.open(path("p.spp"), FileHandle::modeReadWrite | FileHandle::shareDenyWrite), 0);
        for (int mode : {1, 2, 3}) {
            messages.messages.clear();
            EXPECT_EQ(store->openProject(path("p.spp"), mode, slot), rc::OPEN_FAILED);
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].text.find("being saved by another program"), std::string::npos);
            EXPECT_NE(messages.messages[0].text.find("Try again"), std::string::npos);
        }
        EXPECT_TRUE(fs::exists(journal()));
    }
    EXPECT_EQ(projectState(path("p.spp"), true), before);
}

// A journal at the journal's name is renamed there only once whole and
// flushed: one that is cut short, emptied or has a changed byte says
// nothing about the half-saved file beside it. It is kept; the project is
// not opened for writing (the caller offers read-only opening), and opened
// read-only it is read as it stands.
TEST_F(SaveFaultTest, ADamagedJournalIsKeptAndRefusesWriting) {
    fixture::writeFile(path("p.spp"), projectImage(false));
    const fixture::Bytes original = fixture::readFile(path("p.spp"));
    fixture::Bytes half = original;
    for (std::size_t i = 0; i < 300; ++i) half[1648 + 384 + i] = 'X';
    std::vector<RollbackJournal::Entry> entries{
        {1648 + 384, original.substr(1648 + 384, 512), half.substr(1648 + 384, 512), {}}};
    {
        FileHandle project;
        ASSERT_EQ(project.open(path("p.spp"), FileHandle::modeRead), 0);
        ASSERT_EQ(RollbackJournal::write(journal(), project, static_cast<std::uint32_t>(original.size()), entries),
                  rc::OK);
    }
    const fixture::Bytes whole = fixture::readFile(journal());
    fixture::Bytes flipped = whole;
    flipped[whole.size() - 3] = static_cast<char>(flipped[whole.size() - 3] ^ 1);
    const std::vector<std::pair<std::string, fixture::Bytes>> cases{
        {"emptied", ""}, {"cut to 10", whole.substr(0, 10)}, {"cut in half", whole.substr(0, whole.size() / 2)},
        {"cut by one", whole.substr(0, whole.size() - 1)}, {"one byte flipped", flipped}};
    fixture::writeFile(path("p.spp"), half);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fixture::writeFile(journal(), bytes);
        for (int mode : {2, 3}) {
            slot = 0;
            EXPECT_EQ(store->openProject(path("p.spp"), mode, slot), rc::JOURNAL_UNTRUSTED);
            EXPECT_EQ(slot, 0);
            EXPECT_NE(store->journalProblem().find("damaged"), std::string::npos);
            EXPECT_NE(store->journalProblem().find(journal()), std::string::npos);
        }
        EXPECT_EQ(fixture::readFile(journal()), bytes) << "kept as it is";
        EXPECT_EQ(fixture::readFile(path("p.spp")), half) << "the file is not touched";
        ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(store->slotAt(slot)->header->readOnly, 1);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_TRUE(fs::exists(journal()));
        EXPECT_EQ(fixture::readFile(path("p.spp")), half);
    }
}

// A journal of another file is never played back: another project copied
// over the crashed one, or a good copy of it restored under its name, keep
// every byte; the journal is kept aside under another name and the user
// told. (A copy whose only changes lie in the pieces the save wrote cannot
// be told from a torn write of that save: it is played back.)
TEST_F(SaveFaultTest, AJournalOfAnotherFileIsKeptAside) {
    fixture::writeFile(path("p.spp"), projectImage(true));
    const fixture::Bytes crashed = fixture::readFile(path("p.spp"));
    // The save that crashed rewrote two records of division 2.
    std::vector<RollbackJournal::Entry> entries;
    for (std::uint32_t at : {1648u + 33152u + 384u, 1648u + 33152u + 384u + 512u * 5u})
        entries.push_back({at, crashed.substr(at, 512), std::string(512, 'N'), {}});
    const auto plant = [&] {
        FileHandle project;
        ASSERT_EQ(project.open(path("p.spp"), FileHandle::modeRead), 0);
        ASSERT_EQ(RollbackJournal::write(journal(), project, static_cast<std::uint32_t>(crashed.size()), entries),
                  rc::OK);
    };
    // Another project copied over it, and the good copy with later changes
    // (a record saved after the crash, and the division's section count
    // beside it) restored under its name.
    fixture::Bytes later = crashed;
    for (std::size_t i = 80; i < 90; ++i) later[1648 + 33152 + 384 + i] = 'L';
    later[1648 + 33152 + 22] = static_cast<char>(later[1648 + 33152 + 22] + 1);
    const std::vector<std::pair<std::string, fixture::Bytes>> cases{
        {"another project", projectImage(false, "Another project")}, {"a later copy", later}};
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        fixture::writeFile(path("p.spp"), crashed);
        plant();
        fixture::writeFile(path("p.spp"), file);
        const fixture::Bytes planted = fixture::readFile(journal());
        messages.messages.clear();
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_EQ(fixture::readFile(path("p.spp")), file) << "not a byte changed";
        EXPECT_FALSE(fs::exists(journal()));
        ASSERT_TRUE(fs::exists(journal() + ".kept"));
        EXPECT_EQ(fixture::readFile(journal() + ".kept"), planted);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].text.find("does not belong to this file"), std::string::npos);
        EXPECT_NE(messages.messages[0].text.find(journal() + ".kept"), std::string::npos);
        fs::remove(journal() + ".kept");
    }
}

// Only a plain file owned by the project's owner or the user is played
// back; links are not followed. Anything else is left alone, and the
// project is not opened for writing.
TEST_F(SaveFaultTest, JournalsOfOtherOwnersAndLinksAreNotPlayedBack) {
    fixture::writeFile(path("p.spp"), projectImage(false));
    const fixture::Bytes original = fixture::readFile(path("p.spp"));
    fixture::Bytes planted = original;
    for (std::size_t i = 0; i < 512; ++i) planted[1648 + 384 + i] = 'P';
    std::vector<RollbackJournal::Entry> entries{
        {1648 + 384, planted.substr(1648 + 384, 512), original.substr(1648 + 384, 512), {}}};
    {
        FileHandle project;
        ASSERT_EQ(project.open(path("p.spp"), FileHandle::modeRead), 0);
        ASSERT_EQ(RollbackJournal::write(path("elsewhere"), project, static_cast<std::uint32_t>(original.size()),
                                         entries),
                  rc::OK);
    }
    // A link at the journal's name to a journal that would match.
    fs::create_symlink(path("elsewhere"), journal());
    EXPECT_EQ(store->openProject(path("p.spp"), 3, slot), rc::JOURNAL_UNTRUSTED);
    EXPECT_NE(store->journalProblem().find("link"), std::string::npos);
    EXPECT_EQ(fixture::readFile(path("p.spp")), original);
    EXPECT_TRUE(fs::is_symlink(journal()));
    fs::remove(journal());

    // A journal of another owner (only a privileged test run can make one).
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another owner";
    fs::copy_file(path("elsewhere"), journal());
    ASSERT_EQ(::chown(journal().c_str(), 65534, 65534), 0);
    EXPECT_EQ(store->openProject(path("p.spp"), 2, slot), rc::JOURNAL_UNTRUSTED);
    EXPECT_NE(store->journalProblem().find("another user"), std::string::npos);
    EXPECT_EQ(fixture::readFile(path("p.spp")), original);
    EXPECT_TRUE(fs::exists(journal()));
    // The same journal owned by the user is played back.
    ASSERT_EQ(::chown(journal().c_str(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_EQ(fixture::readFile(path("p.spp")), planted);
}

// The journal carries the project file's mode, and a new project made
// under the name of a file with a journal never gets that journal.
TEST_F(SaveFaultTest, JournalModeAndStaleJournals) {
    fixture::writeFile(path("p.spp"), projectImage(false));
    ASSERT_EQ(::chmod(path("p.spp").c_str(), 0640), 0);
    std::uint32_t mode = 0;
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    {
        FaultInjector watch(0, [&](int, const FileOperation& op) {
            struct stat st {};
            if (op.kind == FileOperationKind::Remove && ::stat(journal().c_str(), &st) == 0) mode = st.st_mode & 0777;
        });
        retitle(*store, makeCode(slot, 1, 1), "MODE");
        ASSERT_EQ(store->saveSection(makeCode(slot, 1, 1)), rc::OK);
    }
    EXPECT_EQ(mode, 0640u);
    ASSERT_EQ(store->closeProject(slot), rc::OK);

    // A stale journal beside a name that a new project or Save As takes.
    const fixture::Bytes stale = "KVTJRNL\x01 not for this file";
    fixture::writeFile(journal("New.spp"), stale);
    int created = 0;
    const std::string newPath = path("New.spp");
    ASSERT_EQ(store->createProject(3, created, 0, 0, &newPath, true), rc::OK);
    EXPECT_FALSE(fs::exists(journal("New.spp")));
    store->releaseSlot(created);

    fixture::writeFile(journal("Target.spp"), stale);
    fixture::writeFile(path("Target.spp"), projectImage(true));
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    int saved = 0;
    ASSERT_EQ(store->saveProjectAs(slot, path("Target.spp"), saved, 3), rc::OK);
    EXPECT_FALSE(fs::exists(journal("Target.spp")));
    ASSERT_EQ(store->closeProject(saved), rc::OK);
}

// A device that fails for good once the save has written: the old bytes
// cannot be put back, so the file differs from its last save. The project
// is closed with a message, its journal stays, and the next open restores
// the project as it was.
TEST_F(SaveFaultTest, AFailedPlayBackClosesTheProjectAndKeepsTheJournal) {
    fixture::writeFile(path("p.spp"), projectImage(false));
    const std::string before = projectState(path("p.spp"), true);
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    retitle(*store, makeCode(slot, 1, 1), "LOST ONE");
    retitle(*store, makeCode(slot, 3, 1), "LOST TWO");
    {
        const std::string project = path("p.spp");
        bool broken = false;
        const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
            if (op.path != project) return 0;
            broken = broken || op.kind == FileOperationKind::Flush;
            return broken ? EIO : 0;
        });
        SectionCodeList codes(2);
        codes.items[0] = makeCode(slot, 1, 1);
        codes.items[1] = makeCode(slot, 3, 1);
        codes.lastIndex = 1;
        EXPECT_EQ(store->saveSections(codes, false), rc::WRITE_FAILED);
        setFileOperationHook(previous);
    }
    EXPECT_EQ(store->checkSlot(slot), rc::SLOT_UNUSED);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(fs::exists(journal()));

    const std::string state = projectState(path("p.spp"), true);
    EXPECT_EQ(state, before) << savefaults::differences(state, before);
    EXPECT_FALSE(fs::exists(journal()));
}

// A save's own journal that a lasting fault leaves at its name, with the
// file put back as it was (a device that fails every flush once the save
// has begun writing still holds the old bytes put back): the project stays
// open with its changes, and the store removes that journal before the
// next save once it can, which then goes through. Anything else found at
// the name is not removed.
TEST_F(SaveFaultTest, AJournalALastingFaultLeftGoesBeforeTheNextSave) {
    const std::string project = path("p.spp");
    const auto edit = [&] {
        retitle(*store, makeCode(slot, 1, 1), "SAVED ONE");
        retitle(*store, makeCode(slot, 3, 1), "SAVED TWO");
    };
    fixture::writeFile(project, projectImage(false));
    const fixture::Bytes original = fixture::readFile(project);
    ASSERT_EQ(store->openProject(project, 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    edit();
    ASSERT_EQ(store->saveProject(slot), rc::OK);
    ASSERT_EQ(store->closeProject(slot), rc::OK);
    const std::string after = projectState(project, true);

    struct Fault {
        std::string name;
        std::function<int(const FileOperation&, bool& broken)> fails;  // the errno, or 0
    };
    const auto isJournal = [&](const FileOperation& op) { return op.path == journal(); };
    const std::vector<Fault> faults{
        {"its removal fails",
         [&](const FileOperation& op, bool&) { return op.kind == FileOperationKind::Remove && isJournal(op) ? EIO : 0; }},
        {"its close and its removal fail",
         [&](const FileOperation& op, bool&) {
             const bool side = op.path.find("-journal.") != std::string::npos;
             return (op.kind == FileOperationKind::Close && side) ||
                            (op.kind == FileOperationKind::Remove && isJournal(op))
                        ? EIO
                        : 0;
         }},
        {"everything fails from the first write of the file on",
         [&](const FileOperation& op, bool& broken) {
             broken = broken || (op.kind == FileOperationKind::Write && op.path == project);
             return broken && op.kind != FileOperationKind::Close ? EIO : 0;
         }},
        {"every flush fails from the first flush of the file on",
         [&](const FileOperation& op, bool& broken) {
             broken = broken || (op.kind == FileOperationKind::Flush && op.path == project);
             return broken && op.kind == FileOperationKind::Flush ? EIO : 0;
         }},
    };
    for (const bool replaced : {false, true})
        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.name + (replaced ? ", then another file put at its name" : ""));
            fixture::writeFile(project, original);
            store = std::make_unique<KVTPIO>();
            ASSERT_EQ(store->openProject(project, 2, slot), rc::OK);
            ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
            edit();
            const int modified = store->getModifiedState(slot);
            messages.messages.clear();
            bool broken = false;
            const FileOperationHook previous = setFileOperationHook(
                [&](const FileOperation& op) { return fault.fails(op, broken); });
            EXPECT_EQ(store->saveProject(slot), rc::SAVE_UNDONE);
            ASSERT_EQ(store->checkSlot(slot), rc::OK) << "the file is as before: the project stays open";
            EXPECT_EQ(store->getModifiedState(slot), modified);
            EXPECT_EQ(fixture::readFile(project), original);
            ASSERT_TRUE(fs::exists(journal())) << "left at its name";
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].text.find("save again"), std::string::npos);

            // While the fault lasts, the next save says what is in the way.
            messages.messages.clear();
            broken = true;
            EXPECT_EQ(store->saveProject(slot), rc::SAVE_UNDONE);
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].text.find("could not be removed"), std::string::npos)
                << messages.messages[0].text;
            EXPECT_NE(messages.messages[0].text.find(journal()), std::string::npos);
            setFileOperationHook(previous);
            EXPECT_EQ(fixture::readFile(project), original);

            if (replaced) {
                // A file that is not the journal as written stays, and the
                // save is refused before it writes.
                fixture::Bytes copy = fixture::readFile(journal());
                copy[copy.size() / 2] = static_cast<char>(copy[copy.size() / 2] ^ 1);
                fs::remove(journal());
                fixture::writeFile(journal(), copy);
                EXPECT_EQ(store->saveProject(slot), rc::JOURNAL_BLOCKED);
                EXPECT_EQ(fixture::readFile(journal()), copy);
                EXPECT_EQ(fixture::readFile(project), original);
                fs::remove(journal());
            }
            // Cleared: the journal goes and the save goes through.
            EXPECT_EQ(store->saveProject(slot), rc::OK);
            EXPECT_FALSE(fs::exists(journal()));
            EXPECT_EQ(store->closeProject(slot), rc::OK);
            store.reset();
            const std::string state = projectState(project, true);
            EXPECT_EQ(state, after) << savefaults::differences(state, after);
        }
}

// A half-saved file cut below the length its last save committed (the end
// lost in a crash) cannot be put back: its journal, which agrees with the
// file as far as the file goes, stays, and the project is not opened for
// changes (the caller offers reading it as it stands). A cut file that
// disagrees with the journal is another file: the journal is kept aside.
TEST_F(SaveFaultTest, AFileCutBelowItsCommittedLengthRefusesWriting) {
    const fixture::Bytes original = projectImage(true);
    // A save that rewrote a record of division 1 and of division 3.
    const std::uint32_t first = 1648 + 384, last = 1648 + 2 * 33152 + 384 + 512 * 3;
    fixture::Bytes half = original;
    for (std::uint32_t at : {first, last})
        for (std::size_t i = 0; i < 300; ++i) half[at + i] = 'X';
    std::vector<RollbackJournal::Entry> entries;
    for (std::uint32_t at : {first, last})
        entries.push_back({at, original.substr(at, 512), std::string(300, 'X') + original.substr(at + 300, 212), {}});
    struct Cut {
        std::string name;
        std::size_t length;
        std::string header;  // the project's name in the file's header
        bool refused;
    };
    const std::vector<Cut> cuts{
        {"cut after the last record rewritten", last + 600, "NewProject", true},
        {"cut inside the last record rewritten", last + 100, "NewProject", true},
        {"cut before the last record rewritten", 1648 + 33152 + 40, "NewProject", true},
        {"cut to its header and first division", 1648 + 700, "NewProject", true},
        {"another project's header", last + 600, "Another project", false},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        fixture::writeFile(path("p.spp"), original);
        {
            FileHandle project;
            ASSERT_EQ(project.open(path("p.spp"), FileHandle::modeRead), 0);
            ASSERT_EQ(RollbackJournal::write(journal(), project, static_cast<std::uint32_t>(original.size()), entries),
                      rc::OK);
        }
        const fixture::Bytes planted = fixture::readFile(journal());
        fixture::Bytes file = cut.header == "NewProject" ? half : projectImage(true, cut.header);
        if (cut.header != "NewProject")
            for (std::uint32_t at : {first, last})
                for (std::size_t i = 0; i < 300; ++i) file[at + i] = 'X';
        file.resize(cut.length);
        fixture::writeFile(path("p.spp"), file);
        messages.messages.clear();
        if (!cut.refused) {
            ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
            EXPECT_EQ(store->closeProject(slot), rc::OK);
            EXPECT_TRUE(fs::exists(journal() + ".kept"));
            fs::remove(journal() + ".kept");
            continue;
        }
        for (int mode : {2, 3}) {
            slot = 0;
            EXPECT_EQ(store->openProject(path("p.spp"), mode, slot), rc::JOURNAL_UNTRUSTED);
            EXPECT_EQ(slot, 0);
            EXPECT_NE(store->journalProblem().find("cut short"), std::string::npos) << store->journalProblem();
            EXPECT_NE(store->journalProblem().find(journal()), std::string::npos);
        }
        EXPECT_TRUE(messages.messages.empty()) << "the caller tells, offering to read it";
        EXPECT_EQ(fixture::readFile(journal()), planted) << "kept as it is";
        EXPECT_EQ(fixture::readFile(path("p.spp")), file) << "the file is not touched";
        EXPECT_FALSE(fs::exists(journal() + ".kept"));
        ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
        EXPECT_EQ(store->slotAt(slot)->openMode, 1) << "read as it stands";
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_EQ(fixture::readFile(path("p.spp")), file);
        fs::remove(journal());
    }
}
