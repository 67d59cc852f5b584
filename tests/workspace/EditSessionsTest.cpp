// Edit sessions from the project window, without windows: the refusals, the
// session files, the editor's reports stored as versions and the one-file
// project written back, over real project files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/sessions/CKVT2000Doc.h"
#include "common/FileHelpers.h"
#include "platform/FileOperationHook.h"
#include "store/DivisionTable.h"
#include "store/ProjectHeader.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "tests/headers/LegacyText.h"
#include "tests/store/MasterConverterStandIn.h"
#include "tests/store/StoreFileTest.h"
#include "workspace/projectwindow/ProjectEditSessions.h"

namespace {

// The project window as the sessions see it.
class FakeWindow : public EditSessionWindow {
public:
    void statusText(int number) override { status.push_back(number); }
    // Image 2 marks a section that is already being edited. The refusal test sets busy to provoke
    // that answer, and a started session is expected to set the same image on its row.
    int rowImage(codenum code) override { return code == busy ? 2 : 1; }
    void setRowImage(codenum code, int image) override { images.emplace_back(code, image); }
    // Counts the question as well as answering it, so a test can tell that the filter was asked
    // for. An empty optional plays the user who cancels.
    std::optional<int> sectionFilter() override {
        ++filterAsked;
        return filter;
    }
    // The path is recorded before a possible refusal, so a test can find and remove the index file
    // even when no session came about. The window owns the documents; a returned pointer stays
    // valid when the vector grows, because only the unique_ptr moves.
    CKVT2000Doc* openSessionDocument(const std::string& indexPath) override {
        indexFiles.push_back(indexPath);
        if (!opens) return nullptr;
        docs.push_back(std::make_unique<CKVT2000Doc>());
        return docs.back().get();
    }
    void refresh() override { ++refreshes; }
    bool documentModified() override { return modified; }
    void setDocumentModified(bool m) override { modified = m; }

    // No real section has this code, so by default no row looks busy.
    codenum busy = kNoSection;
    std::optional<int> filter = 2;
    bool opens = true;
    bool modified = false;
    int filterAsked = 0;
    int refreshes = 0;
    std::vector<int> status;
    std::vector<std::pair<codenum, int>> images;
    std::vector<std::string> indexFiles;
    std::vector<std::unique_ptr<CKVT2000Doc>> docs;
};

// The smallest legacy text the tests need: ruler, framed header rows, an empty line and two body
// lines. The last line can be replaced, so that a test can recognise its own text later.
std::string legacySection(const std::string& bodyLine = "1.1  SUMMARY") {
    return legacy::ruler() + legacy::rule() + legacy::threeRows() + legacy::rule() + legacy::empty() +
           legacy::line('\0', "PART 1 GENERAL") + legacy::line('\0', bodyLine);
}

class EditSessions : public StoreFileTest {
protected:
    // Builds a project with one section, 01 33 00, whose code most tests use. The checks are
    // EXPECT because ASSERT returns from the function, which a constructor does not allow.
    EditSessions() {
        const std::string p = path("Tower.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        code = add("013300");
        // The sessions object is built before the project exists, so it learns the slot only now;
        // this has to come before the first edit.
        sessions.setSlot(slot);
    }

    // Returns the code the store assigned, or kNoSection if adding failed. The check is EXPECT
    // here too, since ASSERT cannot be used in a function that returns a value.
    codenum add(const std::string& number, std::int32_t kind = 0, std::int32_t state = 4) {
        SectionEntry e;
        e.kind = kind;
        e.state = state;
        e.parseNumber(number);
        codenum made = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, made, legacySection()), rc::OK);
        return made;
    }

    // With true, the walk visits current versions only, so a section saved several times counts
    // once. allVersions passes false and counts the older versions too.
    int currentVersions() {
        int n = 0;
        // The criteria admit any kind, state and flags, so nothing but the current-version switch
        // narrows the walk.
        SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        for (codenum c = store->firstSection(slot, true, all); !isNoSection(c); c = store->nextSection(c, true, all)) ++n;
        return n;
    }
    int allVersions() {
        int n = 0;
        SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        for (codenum c = store->firstSection(slot, false, all); !isNoSection(c); c = store->nextSection(c, false, all))
            ++n;
        return n;
    }

    // Declared before sessions on purpose: members are constructed in order of declaration, and
    // sessions is built from both settings and window.
    SettingsBlock settings;
    FakeWindow window;
    ProjectEditSessions sessions{*store, settings, window};
    codenum code = kNoSection;
};

// Each case prepares a section that may not be edited, asks for an edit and checks the answer. It
// then checks that nothing was left behind: no options, no index file and no open buffer.
TEST_F(EditSessions, RefusalsAnswerWithTheirTextAndFreeTheOptions) {
    struct Case {
        const char* name;
        int status;   // expected status text, 0 none
        int box;      // expected numbered box in the message, 0 none
        int result;
    };
    // The result is not the same for all refusals: a section that is already open answers 1, the
    // other three answer 0.
    const Case cases[] = {{"open", 140, 0, 1}, {"retired", 143, 0, 0}, {"external", 198, 0, 0}, {"distribution", 0, 232, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codenum target = add("014000");
        const std::string n = c.name;
        if (n == "open") window.busy = target;
        if (n == "retired") {
            ASSERT_EQ(store->retireSectionVersion(target), rc::OK);
        }
        // State 7 makes the section external. The section added at the top of the loop is left
        // unused in this case and the next.
        if (n == "external") target = add("014100", 0, 7);
        if (n == "distribution") {
            target = add("014200", SectionEntry::kKindMaster);
            // The project type is changed only after the master has been added, and it is put back
            // at the end of the round so that the next case starts from an ordinary project.
            store->slotAt(slot)->header->projectType = ProjectHeader::kTypeMasterDistribution;
        }
        // Options are planted beforehand; only then does the null check after the call prove that
        // the refusal released them.
        store->setEditSessionOptions(target, std::make_unique<EditSessionOptions>());
        window.status.clear();
        messages.messages.clear();
        EXPECT_EQ(sessions.editSection(target, 0, 2), c.result);
        if (c.status) {
            EXPECT_EQ(window.status, std::vector<int>{c.status});
        }
        if (c.box) {
            EXPECT_EQ(messages.messages.size(), 1u);
        }
        EXPECT_EQ(store->getEditSessionOptions(target), nullptr);
        EXPECT_TRUE(window.indexFiles.empty());
        EXPECT_EQ(store->getSectionBuffer(target), nullptr);
        store->slotAt(slot)->header->projectType = ProjectHeader::kTypeProject;
        window.busy = kNoSection;
    }
}

// Starts one edit and reads the index file back as the editor would, then compares its fields, the
// file's permissions and the state of the window and the store.
TEST_F(EditSessions, TheIndexLineNamesTheSectionAndItsDataFile) {
    sessions.setFrenchInterface(true);
    ASSERT_EQ(sessions.editSection(code, 0, 1), 1);
    ASSERT_EQ(window.indexFiles.size(), 1u);
    const std::string& indexPath = window.indexFiles[0];
    // A second argument of 0 gives a .spe file with the run mode EDITOR, while the 13 used in the
    // next test gives a PXRExec name ending in .spd.
    EXPECT_EQ(indexPath.substr(indexPath.size() - 4), ".spe");
    EXPECT_NE(indexPath.find("/PXR"), std::string::npos);
    std::string line;
    ASSERT_EQ(EditSessionIndexFile::readLine(indexPath, line), rc::OK);
    EditSessionIndex index;
    ASSERT_EQ(EditSessionIndex::parse(line, index), rc::OK);
    EXPECT_EQ(index.code, code);
    EXPECT_EQ(index.editor, "KVTEDIT");
    EXPECT_EQ(index.runMode, "EDITOR");
    // Follows from the French interface set at the start of the test.
    EXPECT_EQ(index.language, "FRN");
    EXPECT_TRUE(fileExists(index.data));
    std::string written;
    EXPECT_EQ(EditSessionIndexFile::readWritten(indexPath, written), rc::OK);  // this run's file, unchanged
    EXPECT_EQ(written, line);
    struct stat st {};
    ASSERT_EQ(::stat(indexPath.c_str(), &st), 0);
    // The mask 0277 covers the owner's write bit and all bits of group and others. Mode 0400
    // passes; 0600 would leave 0200 and fail.
    EXPECT_EQ(st.st_mode & 0277, 0);  // the owner's and read-only
    // The session holds the section; its row shows it.
    EXPECT_NE(store->getSectionBuffer(code), nullptr);
    ASSERT_EQ(window.images.size(), 1u);
    EXPECT_EQ(window.images[0].second, 2);
    // Searching backwards from position 0 can match only at the start, so this tests the title's
    // prefix and leaves the project name after it open.
    EXPECT_EQ(window.docs[0]->title.rfind("01 33 00 of Project ", 0), 0u);
    EXPECT_EQ(store->getEditSessionOptions(code), nullptr);
    EditSessionIndexFile::remove(indexPath);
}

// Both counters stand at 1 after one edit each, so names made from the counter alone would
// collide; the check on a and b shows that something more goes into them.
TEST_F(EditSessions, ExecFileNamesAreUniqueAcrossProjectWindows) {
    // Two project windows of the same program, each with its own counter.
    FakeWindow otherWindow;
    ProjectEditSessions other(*store, settings, otherWindow);
    other.setSlot(slot);
    // The second window edits another section, because the first one is held open by the first
    // window's session.
    const codenum second = add("014000");
    ASSERT_EQ(sessions.editSection(code, 13, 0), 1);
    ASSERT_EQ(other.editSection(second, 13, 0), 1);
    EXPECT_EQ(sessions.execFileCounter, 1);
    EXPECT_EQ(other.execFileCounter, 1);
    ASSERT_EQ(window.indexFiles.size(), 1u);
    ASSERT_EQ(otherWindow.indexFiles.size(), 1u);
    const std::string a = window.indexFiles[0], b = otherWindow.indexFiles[0];
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        EXPECT_NE(name.find("/PXRExec"), std::string::npos);
        EXPECT_EQ(name.substr(name.size() - 4), ".spd");
        EditSessionIndexFile::remove(name);
    }
}

TEST_F(EditSessions, WithoutASessionTheSectionIsNotLeftOpen) {
    window.opens = false;
    // No session: the start failed, which the caller hears (a range print
    // stops there instead of counting the section as printed).
    ASSERT_EQ(sessions.editSection(code, 0, 0), 0);
    // The section was opened for the edit before the window declined, so the failed start has to
    // close it again.
    EXPECT_EQ(store->getSectionBuffer(code), nullptr);
    for (const auto& f : window.indexFiles) EditSessionIndexFile::remove(f);
}

// The last argument of saveSectionEdit packs three values: page width in the low 16 bits, page
// count in the next 8 and character size in the top 8. The first save passes 0x0C030000, which is
// width 0, 3 pages and size 12.
TEST_F(EditSessions, SavesMakeVersionsAndTheSessionFollowsTheNewest) {
    ASSERT_EQ(sessions.editSection(code, 0, 0), 1);
    CKVT2000Doc* doc = window.docs.at(0).get();
    const int before = allVersions();
    // Save and keep editing: width 0 leaves the width alone.
    ASSERT_EQ(sessions.saveSectionEdit(1, code, nullptr, (3u << 16) | (12u << 24)), rc::OK);
    EXPECT_EQ(allVersions(), before + 1);
    // A save makes a new version with a new code. The session moves on to it in currentCode, while
    // editorCode keeps the code the editor was started with.
    const codenum first = doc->currentCode;
    EXPECT_NE(first, code);
    EXPECT_EQ(doc->editorCode, code);
    EXPECT_NE(store->getSectionBuffer(first), nullptr);
    // The report carried a character size of 12, yet the slot's line basis is back at 0 once the
    // save has returned.
    EXPECT_EQ(store->slotAt(slot)->lineBasis, 0);
    // Save and close: the page count is stored, the session document stays.
    ASSERT_EQ(sessions.saveSectionEdit(2, first, nullptr, 7u << 16), rc::OK);
    // Event 2 stores one more version and closes it. The older ones remain in the store, but only
    // the newest counts as current.
    EXPECT_EQ(allVersions(), before + 2);
    EXPECT_EQ(currentVersions(), 1);
    // The closing save does not move the session on: currentCode still names the version made by
    // the first save.
    EXPECT_EQ(doc->currentCode, first);
    SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    // Exactly one version is current at this point, so the first one found is the newest.
    const codenum newest = store->firstSection(slot, true, all);
    // The page count travels in bits 16 to 23, so 7u << 16 arrives as 7.
    EXPECT_EQ(store->getSectionRecord(newest)->attributeUse, 7);
    EXPECT_EQ(store->getSectionBuffer(newest), nullptr);
    // The section is closed now: discard-if-open is no error, an unknown event is.
    EXPECT_EQ(sessions.saveSectionEdit(5, newest, nullptr, 0), rc::OK);
    EXPECT_EQ(sessions.saveSectionEdit(4, newest, nullptr, 0), -39);
    EXPECT_EQ(store->slotAt(slot)->lineBasis, 0);
    for (const auto& f : window.indexFiles) EditSessionIndexFile::remove(f);
}

// Event 3 on a section that is not open succeeds and makes no version, but the 9 pages in the
// report are still stored in the existing record.
TEST_F(EditSessions, ADiscardWithoutABufferKeepsThePageCount) {
    ASSERT_EQ(sessions.saveSectionEdit(3, code, nullptr, 9u << 16), rc::OK);
    EXPECT_EQ(store->getSectionRecord(code)->attributeUse, 9);
    EXPECT_EQ(allVersions(), 1);
}

// 0x0C000000 carries only a character size of 12. The line basis must be 0 afterwards although the
// save failed, or the size would stay in force for later work on the slot.
TEST_F(EditSessions, AFailedSaveStillResetsTheCharacterSize) {
    // Not open: closeSection fails; the text names the section.
    EXPECT_NE(sessions.saveSectionEdit(1, code, nullptr, 0x0C000000u), rc::OK);
    EXPECT_EQ(store->slotAt(slot)->lineBasis, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    // The section was added as "013300", and the message shows the number in its spaced form.
    EXPECT_NE(messages.messages[0].text.find("section-changes '01 33 00'"), std::string::npos);
}

// In the flags, 0x08 marks a width that overrides the project's, and 0x80 is set along with either
// change. A width of 700 turns 0x00 into 0x88; going back to the project's width turns 0x88 into
// 0x80.
TEST_F(EditSessions, PageWidthOverrideRules) {
    struct Case {
        std::uint16_t width;
        bool overridden;
        std::uint16_t oldWidth;
        std::uint8_t flagsBefore;
        std::uint8_t flagsAfter;
    };
    // The top bit is masked off so that only the width itself is compared and passed on.
    const std::uint16_t project = store->slotAt(slot)->header->defaultFormat.width & 0x7FFF;
    const Case cases[] = {
        {700, false, 660, 0x00, 0x88},                  // a width of its own: overridden
        {project, false, 660, 0x88, 0x80},             // the project's width: override cleared
        {700, true, 660, 0x00, 0x00},                   // the old version's override stays as it was
        {660, false, 660, 0x80, 0x80},                  // already clear and marked: nothing more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SectionRecord& r = *store->getSectionRecord(code);
        // A stored width of 1 differs from the 700 and 660 under test, so the call cannot stop
        // early because the width is already there.
        r.format.width = 1;
        r.format.flags = c.flagsBefore;
        sessions.setSectionPageWidth(code, c.width, c.overridden, c.oldWidth);
        EXPECT_EQ(r.format.width, c.width);
        EXPECT_EQ(r.format.flags, c.flagsAfter);
    }
    // The stored width already: nothing at all.
    SectionRecord& r = *store->getSectionRecord(code);
    // With flags at 0, any bit the call set would show. Passing the stored width back must leave
    // them at 0, even though the other arguments would allow an override.
    r.format.flags = 0;
    sessions.setSectionPageWidth(code, r.format.width, false, 0);
    EXPECT_EQ(r.format.flags, 0);
}

TEST_F(EditSessions, AStructuredMasterIsEditedThroughAFilteredCopy) {
    // Masters are handed out as legacy text by the document layer.
    const MasterConverterStandIn standIn([](std::string_view text, int, int, int privacy, std::string& out) {
        // Privacy 2 leaves the word PUBLIC at the end of the converted text, so the filter's value
        // has an effect on the result.
        out = legacy::ruler() + std::string(text.substr(legacy::ruler().size())) + (privacy == 2 ? "PUBLIC" : "");
        return 0;
    });
    const codenum master = add("099000", SectionEntry::kKindMaster, 0);
    // Cancelling the filter question still answers 1 but starts nothing: no index file is written,
    // and the window was asked exactly once.
    window.filter = std::nullopt;
    EXPECT_EQ(sessions.editSection(master, 0, 0), 1);
    EXPECT_TRUE(window.indexFiles.empty());
    EXPECT_EQ(window.filterAsked, 1);
    // Public: a filtered copy is made and edited; the master stays closed.
    window.filter = 2;
    // Counted after the cancelled attempt, so the one extra version found below can only be the
    // filtered copy.
    const int before = allVersions();
    EXPECT_EQ(sessions.editSection(master, 0, 0), 1);
    EXPECT_EQ(allVersions(), before + 1);
    ASSERT_EQ(window.indexFiles.size(), 1u);
    EXPECT_EQ(store->getSectionBuffer(master), nullptr);
    std::string line;
    EditSessionIndex index;
    ASSERT_EQ(EditSessionIndexFile::readLine(window.indexFiles[0], line), rc::OK);
    ASSERT_EQ(EditSessionIndex::parse(line, index), rc::OK);
    // The editor is given the code of the copy, which is an ordinary section and is the one held
    // open.
    EXPECT_NE(index.code, master);
    EXPECT_EQ(store->getSectionRecord(index.code)->kind, SectionEntry::kKindOrdinary);
    EXPECT_NE(store->getSectionBuffer(index.code), nullptr);
    EditSessionIndexFile::remove(window.indexFiles[0]);
}

// The temporary project that wraps one master file.
class OneFileProject : public EditSessions {
protected:
    // Switches the sessions from an ordinary project to the temporary kind that addAndEditMaster
    // and saveBackMasterFile are used with here.
    OneFileProject() { sessions.setOrdinaryProject(false); }

    // Adds the file, opens it and stores one edit as the editor would.
    void editOnce(const std::string& file) {
        ASSERT_EQ(sessions.addAndEditMaster(file), 0);
        SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        // The new section's code is not returned, so it is found as the current version that has
        // an open buffer.
        codenum opened = kNoSection;
        for (codenum c = store->firstSection(slot, true, all); !isNoSection(c); c = store->nextSection(c, true, all))
            if (store->getSectionBuffer(c)) opened = c;
        ASSERT_FALSE(isNoSection(opened));
        // The section's buffer names its data file. Writing there replaces the text as an editor
        // would, and the event 2 report that follows stores it as a new version and closes the
        // section.
        const std::string data = localPath(*store->getSectionBuffer(opened));
        ASSERT_EQ(writeBufferToFile(data, legacySection("1.1  EDITED")), rc::OK);
        ASSERT_EQ(sessions.saveSectionEdit(2, opened, nullptr, 0), rc::OK);
        for (const auto& f : window.indexFiles) EditSessionIndexFile::remove(f);
    }

    std::string text(const std::string& file) {
        std::string bytes;
        readFileToBuffer(file, bytes);
        return bytes;
    }
};

TEST_F(OneFileProject, AMissingFileAddsNothingAndReportsIt) {
    // The section made by the fixture is retired first, and the versions are counted after that,
    // so the comparison covers only what the failed call did.
    store->retireSectionVersion(code);
    const int before = allVersions();
    EXPECT_NE(sessions.addAndEditMaster(path("missing.mas")), 0);
    EXPECT_EQ(allVersions(), before);
    EXPECT_TRUE(window.indexFiles.empty());
    EXPECT_FALSE(messages.messages.empty());
}

TEST_F(OneFileProject, WritingBackKeepsTheOldFileBesideIt) {
    // This project's own first section stands for the file's.
    store->retireSectionVersion(code);
    // All three names share one stem, so the backup is spec.bak each time. In the last round the
    // file itself has that name, and no separate copy of the old text is looked for.
    for (const char* name : {"spec.txt", "spec.mas", "spec.bak"}) {
        SCOPED_TRACE(name);
        const std::string file = path(name);
        ASSERT_EQ(writeBufferToFile(file, legacySection("1.1  ORIGINAL")), rc::OK);
        // Clears the backup of the round before. In the last round this deletes the file that was
        // just written, which is why it is written again below.
        deleteFile(path("spec.bak"));
        if (std::string(name) == "spec.bak") {
            ASSERT_EQ(writeBufferToFile(file, legacySection("1.1  ORIGINAL")), rc::OK);
        }
        editOnce(file);
        ASSERT_EQ(sessions.saveBackMasterFile(), rc::OK);
        EXPECT_NE(text(file).find("EDITED"), std::string::npos);
        if (std::string(name) != "spec.bak") {
            EXPECT_NE(text(path("spec.bak")).find("ORIGINAL"), std::string::npos);
        }
        // Writing back counts as saving: the project is no longer reported as modified.
        EXPECT_EQ(store->getModifiedState(slot), 0);
        // The next round starts from a project of retired versions only.
        SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        // Each version is retired before the walk steps on from it, so the loop relies on
        // nextSection finding its way from a version that is no longer current.
        for (codenum c = store->firstSection(slot, true, all); !isNoSection(c); c = store->nextSection(c, true, all))
            store->retireSectionVersion(c);
    }
}

TEST_F(OneFileProject, AFailedWriteLeavesTheFileAsItWas) {
    store->retireSectionVersion(code);
    const std::string file = path("spec.txt");
    ASSERT_EQ(writeBufferToFile(file, legacySection("1.1  ORIGINAL")), rc::OK);
    // The edit is finished before the hook is installed, so the failure can hit only the writing
    // back.
    editOnce(file);
    // The hook answers 5 for a rename whose path contains spec.txt, which makes that step fail,
    // and 0 for other operations, which go ahead normally.
    setFileOperationHook([&](const FileOperation& op) {
        return op.kind == FileOperationKind::Rename && op.path.find("spec.txt") != std::string::npos ? 5 : 0;
    });
    EXPECT_NE(sessions.saveBackMasterFile(), rc::OK);
    // The hook is not tied to this fixture, so it is cleared here; it would otherwise stay in
    // force for the tests that follow.
    setFileOperationHook({});
    // The old text is still in place under the file's own name, so the failed step came before
    // anything had replaced it.
    EXPECT_NE(text(file).find("ORIGINAL"), std::string::npos);
    ASSERT_FALSE(messages.messages.empty());
}

}  // namespace
