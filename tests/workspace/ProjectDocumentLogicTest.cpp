/*
 * Takes project documents through new, open, save, Save As, import and close against a store and
 * files in a test directory. A check covers three things together: the returned bool, the texts
 * and buttons the message sink recorded, and the state left in the store. A document and the store
 * are tied by projectSlot, which is 0 while the document holds no slot and otherwise is the number
 * the tests pass to the store. Answers to message boxes must be queued before the step that asks,
 * and recorded messages are cleared before a step whose messages are counted.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileOperationHook.h"
#include "platform/MessageTexts.h"
#include "resources/ResourceLibrary.h"
#include "store/SettingsBlock.h"
#include "tests/store/StoreFileTest.h"
#include "workspace/projectwindow/ProjectDocumentLogic.h"

namespace {

class ProjectDocumentLogicTest : public StoreFileTest {
protected:
    // Numbers the sections 01100, 02100, 03100 and so on. From the tenth section on the number
    // would gain a digit (010100), so keep the count at nine or fewer if five digits matter.
    fixture::Bytes sample(int sections = 3) {
        fixture::ProjectImage image;
        for (int i = 0; i < sections; ++i) {
            fixture::Section s;
            s.number = "0" + std::to_string(1 + i) + "100";
            s.title = "Section " + std::to_string(i);
            s.text = fixture::textLines({"Text " + std::to_string(i)});
            image.addSection(s);
        }
        return image.build();
    }
    // Returns the full path so that the call can stand directly as the argument of openProject or
    // saveTo.
    std::string write(const std::string& name, const fixture::Bytes& bytes) {
        fixture::writeFile(path(name), bytes);
        return path(name);
    }
    // Counts what the store has loaded for slot s, not what is in the file. The slot must be open,
    // because the result of slotAt is used without a check.
    int sectionCount(int s) {
        int n = 0;
        const DivisionTable& t = *store->slotAt(s)->divisions;
        // Divisions are numbered from 1, so the loop includes t.count itself.
        for (int d = 1; d <= t.count; ++d) n += t.blockOf(d)->sectionCount;
        return n;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages.messages) out.push_back(m.text);
        return out;
    }
    // Documents work on this object rather than on a copy: a folder set here after construction
    // shows up in proposedPath, and rememberSaveFolder writes back into it.
    SettingsBlock settings;
};

}  // namespace

TEST_F(ProjectDocumentLogicTest, NinthProjectIsRefusedForNewAndOpen) {
    // The eight documents have to stay alive and open while the ninth tries, since it is their
    // slots that use up the limit.
    std::vector<std::unique_ptr<ProjectDocumentLogic>> docs;
    for (int i = 0; i < 8; ++i) {
        docs.push_back(std::make_unique<ProjectDocumentLogic>(*store, settings));
        ASSERT_TRUE(docs.back()->newProject());
    }
    ProjectDocumentLogic ninth(*store, settings);
    EXPECT_FALSE(ninth.newProject());
    EXPECT_FALSE(ninth.openProject(write("p.spp", sample())));
    // Two copies of the text, one for the refused new project and one for the refused open, so
    // both routes must give exactly this message and nothing else.
    EXPECT_EQ(texts(), (std::vector<std::string>(2, "ERROR: Too many projects open (maximum is 8).")));
    EXPECT_EQ(ninth.projectSlot, 0);
    for (auto& d : docs) EXPECT_TRUE(d->close());
}

TEST_F(ProjectDocumentLogicTest, OpenResults) {
    // Newer version: refused.
    fixture::Bytes newer = sample();
    // Only the byte at offset 4 differs from a good image, so the refusal can come from nothing
    // but that value.
    fixture::put8(newer, 4, 9);
    ProjectDocumentLogic a(*store, settings);
    EXPECT_FALSE(a.openProject(write("newer.spp", newer)));
    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, which makes this a test
    // for a prefix; the rest of the message is left open.
    EXPECT_EQ(messages.messages[0].text.rfind("ERROR:\tUnable to open this project file as it was created", 0), 0u);

    // A file that cannot be read as a project: the open text with its code.
    ProjectDocumentLogic b(*store, settings);
    EXPECT_FALSE(b.openProject(write("junk.spp", fixture::Bytes(10, 'x'))));
    // The prefix ends in a minus sign, so the error code must be negative, but its value is not
    // fixed here.
    EXPECT_EQ(messages.messages.back().text.rfind("KVT-3 Project: Unable to initialise an old project; error=-", 0),
              0u);

    // A good project opens and reports the opened slot once.
    ProjectDocumentLogic c(*store, settings);
    std::vector<int> opened;
    c.onOpened = [&](int s) { opened.push_back(s); };
    ASSERT_TRUE(c.openProject(write("good.spp", sample())));
    // One comparison covers both how often the callback ran and with which slot. The braces
    // matter: they make a list holding the slot number, where parentheses would make that many
    // zeros.
    EXPECT_EQ(opened, std::vector<int>{c.projectSlot});
    EXPECT_EQ(sectionCount(c.projectSlot), 3);
    EXPECT_TRUE(c.close());
    EXPECT_EQ(c.projectSlot, 0);
}

TEST_F(ProjectDocumentLogicTest, SaveAsOntoASymlinkOfItselfSavesInPlace) {
    const std::string file = write("p.spp", sample());
    std::filesystem::create_symlink(file, path("link.spp"));
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.openProject(file));
    const int before = doc.projectSlot;
    // Both names differ from the opened path as text but lead to the same file, so saveTo has to
    // recognise the file itself. Taking either for a new target would show as another slot or as
    // savedAsNewFile set to 1.
    for (const std::string& other : {path("link.spp"), dir.path() + "/./p.spp"}) {
        ASSERT_TRUE(doc.saveTo(other)) << other;
        EXPECT_EQ(doc.projectSlot, before);
        EXPECT_EQ(doc.savedAsNewFile, 0);
        EXPECT_EQ(sectionCount(doc.projectSlot), 3);
    }
    // The save must go through the link to its target; replacing the link with a plain file would
    // leave two separate projects.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.spp")));
    EXPECT_TRUE(doc.close());
    // A second document reads the file afresh, because the counts above come from memory and would
    // not reveal a file damaged by saving onto itself.
    ProjectDocumentLogic again(*store, settings);
    ASSERT_TRUE(again.openProject(file));
    EXPECT_EQ(sectionCount(again.projectSlot), 3);
    EXPECT_TRUE(again.close());
}

TEST_F(ProjectDocumentLogicTest, NewProjectSavedAsAFreshFileAndReopened) {
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.newProject());
    EXPECT_TRUE(doc.isTemporary());
    std::filesystem::create_directory(path("fresh"));
    const std::string target = path("fresh") + "/New.spp";
    int reopened = 0;
    // Set only after newProject, so the count covers saveTo alone: saving a temporary project
    // under a name reports an opened project once more.
    doc.onOpened = [&](int) { ++reopened; };
    ASSERT_TRUE(doc.saveTo(target));
    EXPECT_EQ(doc.savedAsNewFile, 1);
    EXPECT_EQ(reopened, 1);
    EXPECT_FALSE(doc.isTemporary());
    EXPECT_EQ(doc.storedPath(), target);
    doc.rememberSaveFolder(doc.storedPath());
    // The folder is kept with its final slash, which lets proposedPath append a title directly.
    EXPECT_EQ(settings.SaveFilePath, path("fresh") + "/");
    EXPECT_TRUE(doc.close());
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(ProjectDocumentLogicTest, ProposedPathDropsOnlyTheCapitalExtension) {
    ProjectDocumentLogic doc(*store, settings);
    settings.SaveFilePath = "/home/u/";
    // Without a current path the proposal is the remembered folder plus the title. In the next two
    // lines a path is given, and then folder and title are ignored.
    EXPECT_EQ(doc.proposedPath("", "Untitled"), "/home/u/Untitled");
    EXPECT_EQ(doc.proposedPath("/x/OLD.PRJ", "t"), "/x/OLD");
    EXPECT_EQ(doc.proposedPath("/x/old.prj", "t"), "/x/old.prj");
    // A name without a slash has no folder part, so the remembered "/home/u/" is replaced by an
    // empty text instead of being kept.
    doc.rememberSaveFolder("plain");
    EXPECT_EQ(settings.SaveFilePath, "");
}

TEST_F(ProjectDocumentLogicTest, SaveModifiedAsksAndShows114ForUnsavedSections) {
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.openProject(write("p.spp", sample())));
    ProjectSlot& s = *store->slotAt(doc.projectSlot);
    // Unchanged: no question at all.
    int asked = 0;
    auto no = [&] { ++asked; return ProjectDocumentLogic::Answer::No; };
    auto save = [] { return true; };
    EXPECT_TRUE(doc.saveModified(no, save));
    EXPECT_EQ(asked, 0);

    // A changed section record: No, then 114.
    s.divisions->stateOf(1)->recordChanged[0] = 1;
    ASSERT_EQ(store->getModifiedState(doc.projectSlot), 2);
    struct Case { MessageAnswer on114; bool result; int questions; };
    // Abort stops the close after one question. Ignore goes on and gives up the changes. Retry
    // puts the question again, and the second No is accepted without another 114, hence two
    // questions but one message.
    for (const Case c : {Case{MessageAnswer::Abort, false, 1}, Case{MessageAnswer::Ignore, true, 1},
                         Case{MessageAnswer::Retry, true, 2}}) {
        asked = 0;
        messages.messages.clear();
        messages.answers = {c.on114};
        EXPECT_EQ(doc.saveModified(no, save), c.result);
        EXPECT_EQ(asked, c.questions);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].buttons, MessageButtons::AbortRetryIgnore);
    }
    // Cancel keeps the document; Yes saves without 114.
    messages.messages.clear();
    EXPECT_FALSE(doc.saveModified([] { return ProjectDocumentLogic::Answer::Cancel; }, save));
    bool saved = false;
    // The assignment is also the callback's return value, so Yes both records the call and reports
    // a successful save.
    EXPECT_TRUE(doc.saveModified([] { return ProjectDocumentLogic::Answer::Yes; }, [&] { return saved = true; }));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(messages.messages.empty());
    // The hidden master-file project never asks.
    doc.ordinaryProject = 0;
    doc.modified = false;
    asked = 0;
    EXPECT_TRUE(doc.saveModified(no, save));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(doc.close());
}

TEST_F(ProjectDocumentLogicTest, ReadOnlyProjectRefusesFileSave) {
    fixture::ProjectImage image;
    // The flag is part of the file's header, so opening succeeds as usual and the refusal comes
    // only when saving.
    image.header.readOnly = 1;
    fixture::Section s;
    image.addSection(s);
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.openProject(write("ro.spp", image.build())));
    messages.messages.clear();
    EXPECT_FALSE(doc.saveInPlace(true));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Project is read-only; no changes were saved.\nSaveAs to a new project to make changes.");
    EXPECT_TRUE(doc.close());
}

TEST_F(ProjectDocumentLogicTest, FailedImportReportsAndCloseReleasesTheNewSlot) {
    ProjectDocumentLogic doc(*store, settings);
    doc.projectKind = 5;
    EXPECT_FALSE(doc.importOldProject(path("missing.prj")));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.rfind("Create KVT-2 Project: Unable to import old project; error=-", 0), 0u);
    // A failed import leaves the document holding its newly taken slot, unlike a failed load,
    // which resets projectSlot to 0. The number is copied because close clears it.
    const int taken = doc.projectSlot;
    ASSERT_NE(taken, 0);
    EXPECT_TRUE(doc.close());
    EXPECT_NE(store->checkSlot(taken), rc::OK);
    // Closing a slot the store already released offers no Cancel.
    ProjectDocumentLogic stale(*store, settings);
    // Plants a number the store no longer knows. close must then succeed silently and forget it,
    // or the document could never be closed.
    stale.projectSlot = taken;
    messages.messages.clear();
    EXPECT_TRUE(stale.close());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(stale.projectSlot, 0);
}

TEST_F(ProjectDocumentLogicTest, DamagedDivisionsOpenWithoutLinksAndAFailedLoadForgetsTheSlot) {
    fixture::ProjectImage image;
    for (int d = 0; d < 3; ++d) {
        image.addDivision();
        fixture::Section s;
        s.number = "0" + std::to_string(d + 1) + "100";
        image.addSection(s);
    }
    fixture::Bytes damaged = image.build();
    // Spoils the first byte of division 3 only. The other two divisions, with one section each,
    // stay readable, which gives the count of 2 below.
    damaged[image.divisionOffset(3)] = 'Q';
    ProjectDocumentLogic doc(*store, settings);
    int linked = 0;
    doc.onOpened = [&](int) { ++linked; };
    ASSERT_TRUE(doc.openProject(write("damaged.spp", damaged)));
    // The project opens, yet onOpened is not called when divisions were damaged.
    EXPECT_EQ(linked, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "KVT-3 Project: Errors were detected while reading section data; the latest edits may be unavailable.");
    EXPECT_EQ(sectionCount(doc.projectSlot), 2);
    EXPECT_TRUE(doc.close());

    // An event block that is not one: the load fails and the store lets
    // the slot go, so the document no longer names it.
    fixture::Bytes broken = image.build();
    broken[672] = 'X';
    ProjectDocumentLogic failed(*store, settings);
    messages.messages.clear();
    EXPECT_FALSE(failed.openProject(write("broken.spp", broken)));
    // at(0) throws if no message was recorded, so an empty list ends the test instead of being
    // read out of bounds.
    EXPECT_EQ(messages.messages.at(0).text.rfind("KVT-3 Project: Unable to load old project data; error=-", 0), 0u);
    EXPECT_EQ(failed.projectSlot, 0);
    messages.messages.clear();
    EXPECT_TRUE(failed.close());
    EXPECT_TRUE(messages.messages.empty());
}

// The last save did not finish and its journal is damaged: the project is
// not opened for changes; the user is told why and may open it read-only.
TEST_F(ProjectDocumentLogicTest, ADamagedJournalOffersReadOnlyOpening) {
    const std::string p = write("p.spp", sample());
    const std::string journal = p + "-journal";
    // The space after \x02 ends the hex escape; without it the c of "cut" would be read as another
    // hex digit.
    fixture::writeFile(journal, "KVTJRNL\x02 cut short");
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        messages.messages.clear();
        messages.answers = {answer};
        ProjectDocumentLogic doc(*store, settings);
        const bool opened = doc.openProject(p);
        ASSERT_EQ(messages.messages.size(), 1u);
        const auto& asked = messages.messages[0];
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_NE(asked.text.find("did not finish"), std::string::npos);
        EXPECT_NE(asked.text.find("cannot be undone automatically"), std::string::npos);
        EXPECT_NE(asked.text.find(journal + " is damaged"), std::string::npos);
        EXPECT_NE(asked.text.find("Open it read-only?"), std::string::npos);
        EXPECT_EQ(opened, answer == MessageAnswer::Yes);
        if (opened) {
            EXPECT_TRUE(doc.isReadOnly());
            EXPECT_TRUE(doc.close());
        } else {
            EXPECT_EQ(doc.projectSlot, 0);
        }
        // The journal has to survive both answers. The second pass relies on this too, since it
        // opens the same project and expects the same question.
        EXPECT_TRUE(std::filesystem::exists(journal));
    }
}

// A save that cannot create its journal tells the user once (where and
// why) and keeps the project open with its changes.
TEST_F(ProjectDocumentLogicTest, ABlockedJournalKeepsTheProjectOpen) {
    const std::string p = write("p.spp", sample());
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.openProject(p));
    // Gives the save something to write; the flag must still be set after the failure for
    // modifiedState to return 1.
    store->slotAt(doc.projectSlot)->headerChanged = 1;
    // A directory under the journal's name keeps a file of that name from being created. It stays
    // empty, so the remove further down can delete it.
    std::filesystem::create_directory(p + "-journal");
    messages.messages.clear();
    EXPECT_FALSE(doc.saveInPlace(true));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(p + "-journal"), std::string::npos);
    EXPECT_NE(messages.messages[0].text.find("stays open with its changes"), std::string::npos);
    EXPECT_EQ(store->checkSlot(doc.projectSlot), rc::OK);
    EXPECT_EQ(doc.modifiedState(), 1);
    std::filesystem::remove(p + "-journal");
    EXPECT_TRUE(doc.saveInPlace(true));
    EXPECT_TRUE(doc.close());
}

// A save refused by a full disk or a failing device before the file is
// touched: one message in the interface language saying what failed and
// that saving again will do; the project stays open with its changes (no
// close, no second box), and the next save stores them.
TEST_F(ProjectDocumentLogicTest, AFullDiskKeepsTheProjectOpenToBeSavedAgain) {
    const std::string p = write("p.spp", sample());
    struct Language {
        const char* table;
        const char* says;
    };
    // A null table stands for the texts used when no library is set. All passes share one file,
    // and each ends with a finished save and a closed project, so the next starts unchanged.
    for (const Language language : {Language{nullptr, "the disk is full"},
                                    Language{"KVTResE.txt", "the disk is full"},
                                    Language{"KVTResF.txt", "le disque est plein"}}) {
        SCOPED_TRACE(language.table ? language.table : "no table");
        ResourceLibrary texts;
        if (language.table) {
            ASSERT_TRUE(texts.load(std::string(KVT_TEST_SOURCE_DIR) + "/../resources/strings/" + language.table));
        }
        const MessageTexts* previous = MessageTexts::setCurrent(language.table ? &texts : nullptr);
        ProjectDocumentLogic doc(*store, settings);
        ASSERT_TRUE(doc.openProject(p));
        store->slotAt(doc.projectSlot)->headerChanged = 1;
        messages.messages.clear();
        bool saved = true;
        {
            // Every write of the journal fails as on a full disk.
            const FileOperationHook hook = setFileOperationHook([&](const FileOperation& op) {
                return op.kind == FileOperationKind::Write && op.path != p ? ENOSPC : 0;
            });
            saved = doc.saveInPlace(true);
            setFileOperationHook(hook);
        }
        // The current texts point at an object local to this pass, so the pointer must be put back
        // before that object goes. The checks below read only the recorded message.
        MessageTexts::setCurrent(previous);
        EXPECT_FALSE(saved);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].text.find(language.says), std::string::npos) << messages.messages[0].text;
        EXPECT_NE(messages.messages[0].text.find(p), std::string::npos);
        EXPECT_EQ(store->checkSlot(doc.projectSlot), rc::OK);
        EXPECT_EQ(doc.modifiedState(), 1);
        // With the hook gone the same call succeeds and modifiedState falls from 1 to 0, which
        // shows that the failed attempt lost neither the changes nor the slot.
        EXPECT_TRUE(doc.saveInPlace(true));
        EXPECT_EQ(doc.modifiedState(), 0);
        EXPECT_TRUE(doc.close());
    }
}

// Save As onto a project another program holds for writing is refused
// with the message that the file is in use.
TEST_F(ProjectDocumentLogicTest, SaveAsOntoAFileInUseIsRefused) {
    const std::string held = write("held.spp", sample());
    // A second store instance with its own slots plays the other program and keeps the file open
    // for writing until the end of the test.
    KVTPIO other;
    int otherSlot = 0;
    ASSERT_EQ(other.openProject(held, 2, otherSlot), rc::OK);
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.openProject(write("p.spp", sample(2))));
    messages.messages.clear();
    EXPECT_FALSE(doc.saveTo(held));
    // Only the first message is fixed; further ones are allowed.
    ASSERT_GE(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "The file " + held + " is in use by another program and cannot be replaced.");
    EXPECT_EQ(store->checkSlot(doc.projectSlot), rc::OK);
    EXPECT_TRUE(doc.close());
    EXPECT_EQ(other.closeProject(otherSlot), rc::OK);
}

// Save As onto a link that leads nowhere is refused (the name is taken),
// and the message says so without speaking of another program.
TEST_F(ProjectDocumentLogicTest, SaveAsOntoALinkToNothingSaysTheNameIsTaken) {
    const std::string link = path("dangling.spp");
    std::filesystem::create_symlink(path("nowhere/at/all.spp"), link);
    ProjectDocumentLogic doc(*store, settings);
    ASSERT_TRUE(doc.openProject(write("p.spp", sample(2))));
    messages.messages.clear();
    EXPECT_FALSE(doc.saveTo(link));
    ASSERT_GE(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "The name " + link +
                                             " is taken by a link that leads nowhere, so the project cannot be saved "
                                             "under it. Choose another name.");
    // is_symlink looks at the link itself. exists would follow it and give false here even with
    // the link still in place.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(store->checkSlot(doc.projectSlot), rc::OK);
    EXPECT_TRUE(doc.close());
}
