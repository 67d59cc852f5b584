// Every save is all or nothing: a write, flush, truncation, rename or
// removal made to fail at each point of each writing operation leaves the
// project, once reopened, exactly as it was before or as it is after the
// operation; the operation reports the failure; and a project that stays
// open saves the change when asked again.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
fixture::Bytes projectImage(bool fullLast) {
    fixture::ProjectImage image;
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
            if (sc.observed != "p.spp") {
                EXPECT_EQ(fixture::readFile(path("p.spp")), source) << "Save As leaves its source alone";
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
        {"another project", projectImage(false)}, {"a later copy", later}};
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

// A device whose flushes fail for good: the save fails, and putting the old
// bytes back cannot be made durable either. The project is closed with a
// message, its journal stays, and the next open restores the project as it
// was.
TEST_F(SaveFaultTest, AFailedPlayBackClosesTheProjectAndKeepsTheJournal) {
    fixture::writeFile(path("p.spp"), projectImage(false));
    const std::string before = projectState(path("p.spp"), true);
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    retitle(*store, makeCode(slot, 1, 1), "LOST ONE");
    retitle(*store, makeCode(slot, 3, 1), "LOST TWO");
    {
        const std::string project = path("p.spp");
        const FileOperationHook previous = setFileOperationHook([&](const FileOperation& op) {
            return op.path == project && op.kind == FileOperationKind::Flush ? EIO : 0;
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
