// Index files of edit sessions: the line, its file, and the session
// document that decodes it.
#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/editorlink/EditSessionNames.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/SessionTextHandles.h"
#include "platform/RecordingMessageSink.h"
#include "platform/ResultCodes.h"
#include "platform/TempFolder.h"
#include "tests/platform/ScratchFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// These tests write index files through EditSessionIndexFile and open them through CKVT2000Doc,
// checking that the fields come back unchanged and that altered or foreign files are refused. The
// fixture points XDG_RUNTIME_DIR at a scratch folder before a test asks for the temp folder, so
// index files land in its kvt subfolder. Warnings raised on the way collect in one shared message
// sink. Since warned() wants exactly one message there, a test that goes through several cases
// empties the sink between them.
class IndexFiles : public ::testing::Test {
protected:
    IndexFiles() {
        env.set("XDG_RUNTIME_DIR", dir.path());
        EXPECT_EQ(TempFolder::path(), dir / "kvt/");
    }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed write
    // is recorded and the test goes on with whatever path holds.
    std::string write(const EditSessionIndex& index, bool frenchInterface = false) {
        std::string path;
        EXPECT_EQ(EditSessionIndexFile::write(index, frenchInterface, path), rc::OK);
        return path;
    }
    // A file this run did not write.
    std::string stray(const std::string& line) {
        // Same folder and same ending as a real index file, so a refusal comes from the file's
        // origin and not from its place or name.
        const std::string path = dir / "kvt/stray.spd";
        ScratchFolder::write(path, line);
        return path;
    }
    bool warned() const {
        // The size test comes first so that messages[0] is not read from an empty list. A second
        // warning makes the result false, just as a missing one does.
        return messages.messages.size() == 1 && messages.messages[0].text == CKVT2000Doc::kDecodeWarning &&
               messages.messages[0].icon == MessageIcon::Warning;
    }

    ScratchFolder dir;
    EnvGuard env;
    RecordingMessageSink messages;
    // Each part counts from zero inside the code: (2-1)*4096 + (2-1)*64 + (11-1) = 4170 = 0x104A.
    const codenum code = makeCode(2, 2, 11);  // 0x104A
};

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST_F(IndexFiles, RoundTripOverEditorsRunModesAndLanguages) {
    for (int editor = 0; editor <= 2; ++editor)
        for (int mode = 0; mode < EditSessionNames::kRunModes; ++mode)
            for (bool french : {false, true})
                for (bool frenchInterface : {false, true}) {
                    SCOPED_TRACE(testing::Message() << editor << " " << mode << " " << french << frenchInterface);
                    // The handle must stay issued until the document has decoded the line, because
                    // a number that is not a live handle is refused. It is released at the end of
                    // the round.
                    const std::uint32_t handle = SessionTextHandles::issue("Section text");
                    // The last field depends on the editor: Word gets the text handle as a decimal
                    // number, the others a file path. The length passed below, 12, is that of
                    // "Section text".
                    const std::string data = editor == EditSessionNames::kWord ? std::to_string(handle)
                                                                                : dir.path() + "/011100.mas";
                    const EditSessionIndex index = EditSessionIndex::forSection(
                        code, editor, mode, french, data, editor == EditSessionNames::kWord ? 12 : 0);
                    const std::string path = write(index, frenchInterface);
                    // The file ending follows the interface language, not the language of the
                    // session. The two flags vary independently here to show it.
                    EXPECT_EQ(path.substr(path.size() - 4), frenchInterface ? ".spe" : ".spd");
                    {
                        // The inner block ends the document before the check below it, since the
                        // index file is removed when the document is destroyed.
                        CKVT2000Doc doc;
                        ASSERT_EQ(doc.openDocument(path), rc::OK);
                        EXPECT_EQ(doc.openedCode, 0x104A);
                        EXPECT_EQ(doc.currentCode, 0x104A);
                        EXPECT_EQ(doc.editorCode, -1);
                        EXPECT_EQ(doc.editorKind, editor);
                        EXPECT_EQ(doc.runMode, mode);
                        EXPECT_EQ(doc.frenchSession, french ? 1 : 0);
                        if (editor == EditSessionNames::kWord) {
                            EXPECT_EQ(doc.textHandle, handle);
                            EXPECT_EQ(doc.textLength, 12);
                            EXPECT_TRUE(doc.dataPath.empty());
                        } else {
                            EXPECT_EQ(doc.dataPath, data);
                        }
                        struct stat st {};
                        // Taken while the document is still open. The mask 0777 strips the file
                        // type bits that st_mode also carries.
                        ASSERT_EQ(::stat(path.c_str(), &st), 0);
                        EXPECT_EQ(st.st_mode & 0777, 0400u);  // read-only while the session is open
                    }
                    EXPECT_FALSE(exists(path));  // gone with the document
                    SessionTextHandles::release(handle);
                }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(IndexFiles, TheLineAsTheEditorReadsIt) {
    const std::string path = write(EditSessionIndex::forSection(code, 0, 0, false, "/run/kvt/011100.mas"));
    // Slot, division and section follow the code as separate fields, the latter two padded to two
    // digits. The line ends in CR LF, and those two bytes count when the file is compared later.
    EXPECT_EQ(ScratchFolder::read(path), "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /run/kvt/011100.mas\r\n");
    CKVT2000Doc doc;
    ASSERT_EQ(doc.openDocument(path), rc::OK);
    // The log shows the code in decimal, 0x104A as 00004170, and names both the data file and the
    // index file it was read from.
    EXPECT_EQ(doc.decodeLogLine(), "KVTDoc: codenum=00004170 editor='KVTEDIT' runmode='EDITOR' lang='ENG' "
                                   "path='/run/kvt/011100.mas' (from '" + path + "')");
}

TEST_F(IndexFiles, LinesTheReaderRefuses) {
    // Each line breaks one rule of the nine blank-separated fields. Division 65, for example,
    // would add 64*64 = 4096, which is one whole slot, so 2/65/11 would pass for slot 3, division
    // 1, section 11.
    const char* lines[] = {
        "0000104A 2 02 11 KVTEDIT EDITOR ENG 0",                    // eight fields
        "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /a/b extra",         // a data word cut at a blank
        "0000904A 9 02 11 KVTEDIT EDITOR ENG 0 /a/b",               // slot 9
        "0000004A 0 02 11 KVTEDIT EDITOR ENG 0 /a/b",               // slot 0
        "0000104A 2 65 11 KVTEDIT EDITOR ENG 0 /a/b",               // division 65 would carry into the slot
        "0000104A 2 00 11 KVTEDIT EDITOR ENG 0 /a/b",               // division 0
        "0000104A 2 02 65 KVTEDIT EDITOR ENG 0 /a/b",               // section 65
        "0000104A 2 02 -1 KVTEDIT EDITOR ENG 0 /a/b",               // negative
        "0000104A 2 x2 11 KVTEDIT EDITOR ENG 0 /a/b",               // not a number
        "0000104G 2 02 11 KVTEDIT EDITOR ENG 0 /a/b",               // field 1 not hexadecimal
        "0000104A 2 02 11 KVTEDIT EDITOR ENG zero /a/b",            // length not a number
        "0000104A 2 02 11 MICROSWORD EDITOR ENG 12 140737488355328",  // an address, not a handle
        "0000104A 2 02 11 MICROSWORD EDITOR ENG 12 77",             // a handle never issued
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Without this the warnings of earlier lines would add up and warned() would fail from the
        // second line on.
        messages.messages.clear();
        CKVT2000Doc doc;
        // The line is handed over as text, so this path need not exist.
        doc.setPathName("/nowhere/PXR1.spd");
        EXPECT_EQ(doc.decodeIndexLine(line), rc::BAD_ARGUMENT);
        EXPECT_TRUE(warned());
        // A refused line must leave the new document in its starting state, with no field taken
        // over from the part that did parse.
        EXPECT_EQ(doc.openedCode, kNoSection);
        EXPECT_EQ(doc.currentCode, kNoSection);
        EXPECT_EQ(doc.editorKind, EditSessionNames::kNoEditor);
        EXPECT_EQ(doc.runMode, EditSessionNames::kNoRunMode);
        EXPECT_EQ(doc.textHandle, 0u);
    }
    // With the slash this makes a path of 257 characters, above the 255 that the writer still
    // accepts.
    std::string over(256, 'a');
    CKVT2000Doc doc;
    EXPECT_EQ(doc.decodeIndexLine("0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /" + over), rc::BAD_ARGUMENT);
}

TEST_F(IndexFiles, NamesAreExactAndFieldOneIsNotUsed) {
    struct Case {
        const char* line;
        codenum code;
        int editor;
        int mode;
        int french;
    };
    // Unknown names do not fail the line: an unknown editor becomes 3, an unknown run mode 16, and
    // a language other than ENG counts as French. Field 1 is ignored as a value, although a field
    // that is not hexadecimal is refused. The last two codes are the ends of the range, 8/64/64
    // giving 0x7FFF and 1/01/01 giving 0.
    const Case cases[] = {
        {"0000FFFF 2 02 11 KVTEDIT EDITOR ENG 0 /a", 0x104A, 0, 0, 0},  // the code from fields 2-4
        {"0000104A 2 02 11 KVTEDIT editor ENG 0 /a", 0x104A, 0, 16, 0},
        {"0000104A 2 02 11 kvtedit EDITOR ENG 0 /a", 0x104A, 3, 0, 0},  // nothing started, no warning
        {"0000104A 2 02 11 KVTEDIT EDITOR eng 0 /a", 0x104A, 0, 0, 1},  // any other word is French
        {"00007FFF 8 64 64 PRINTAPPVIAOLE PRINTOLE FRN 0 /a", 0x7FFF, 2, 14, 1},
        {"00000000 1 01 01 KVTEDIT EXECFILE ENG 0 /a", 0x0000, 0, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CKVT2000Doc doc;
        EXPECT_EQ(doc.decodeIndexLine(c.line), rc::OK);
        EXPECT_EQ(doc.openedCode, c.code);
        EXPECT_EQ(doc.editorKind, c.editor);
        EXPECT_EQ(doc.runMode, c.mode);
        EXPECT_EQ(doc.frenchSession, c.french);
    }
    // Checked after the loop, so it covers the unknown names as well: they pass without a warning.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(IndexFiles, TheWriterRefusesWhatTheReaderWouldCut) {
    // Starts filled so that the first refusal shows write() emptying the path.
    std::string path = "untouched";
    const auto refused = [&](const EditSessionIndex& index) {
        return EditSessionIndexFile::write(index, false, path) == rc::BAD_ARGUMENT && path.empty();
    };
    // A blank or tab would split the path into further fields, and an empty path would leave
    // eight. The writer therefore refuses them before a file exists.
    EXPECT_TRUE(refused(EditSessionIndex::forSection(code, 0, 0, false, "/My Documents/011100.mas")));
    EXPECT_TRUE(refused(EditSessionIndex::forSection(code, 0, 0, false, "/a\tb")));
    EXPECT_TRUE(refused(EditSessionIndex::forSection(code, 0, 0, false, "")));
    // 256 characters with the slash, one too many. The last check of this test uses 255, the
    // longest path that passes.
    EXPECT_TRUE(refused(EditSessionIndex::forSection(code, 0, 0, false, "/" + std::string(255, 'a'))));
    EXPECT_TRUE(refused(EditSessionIndex::forSection(code, 3, 0, false, "/a")));   // no editor name
    EXPECT_TRUE(refused(EditSessionIndex::forSection(code, 0, 16, false, "/a")));  // no run-mode name
    EXPECT_TRUE(refused(EditSessionIndex::forSection(kNoSection, 0, 0, false, "/a")));
    EXPECT_TRUE(write(EditSessionIndex::forSection(code, 0, 0, false, "/" + std::string(254, 'a'))).size() > 0);
}

TEST_F(IndexFiles, OnlyFilesOfThisRunUnchangedBecomeSessions) {
    // The same bytes the writer would produce for this section, so the content gives no ground to
    // refuse the stray file.
    const std::string line = "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /a\r\n";
    {
        CKVT2000Doc doc;
        EXPECT_EQ(doc.openDocument(stray(line)), rc::BAD_ARGUMENT);
        EXPECT_TRUE(warned());
        EXPECT_EQ(doc.openedCode, kNoSection);
    }
    messages.messages.clear();
    const std::string path = write(EditSessionIndex::forSection(code, 0, 0, false, "/a"));
    ::chmod(path.c_str(), 0600);
    // The new line is well formed and would decode to slot 3. It is the comparison with what was
    // written that has to refuse it. The chmod before makes the file writable.
    ScratchFolder::write(path, "0000204A 3 02 11 KVTEDIT EDITOR ENG 0 /a\r\n");
    CKVT2000Doc doc;
    EXPECT_EQ(doc.openDocument(path), rc::BAD_ARGUMENT);
    EXPECT_TRUE(warned());
    EXPECT_EQ(doc.openedCode, kNoSection);

    // A named pipe is not read (nothing would ever come).
    const std::string pipe = dir / "kvt/pipe.spd";
    // Opening a pipe that has no writer normally blocks, so a reader that did not check the file
    // type would hang the test here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string read;
    EXPECT_EQ(EditSessionIndexFile::readLine(pipe, read), rc::OPEN_FAILED);

    // A file without a line: nothing happens.
    messages.messages.clear();
    // This file is not from the run either, yet it gives SHORT_READ without a warning: a missing
    // line is settled before the question of origin.
    const std::string empty = dir / "kvt/empty.spd";
    ScratchFolder::write(empty, "");
    CKVT2000Doc none;
    EXPECT_EQ(none.openDocument(empty), rc::SHORT_READ);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(IndexFiles, AnIndexFileIsComparedWholeAndReadThroughNoLink) {
    const std::string line = "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /a\r\n";
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        int expected;
    };
    // The unchanged case also goes through the chmod below, which shows that a different file mode
    // alone does not cause a refusal.
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, rc::OK},
        {"line end changed to LF", [](const std::string& p) { ScratchFolder::write(p, "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /a\n"); },
         rc::BAD_ARGUMENT},
        {"a line appended",
         [&](const std::string& p) { ScratchFolder::write(p, line + "0000204A 3 02 11 KVTEDIT EDITOR ENG 0 /b\r\n"); },
         rc::BAD_ARGUMENT},
        {"the line end dropped", [](const std::string& p) { ScratchFolder::write(p, "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /a"); },
         rc::BAD_ARGUMENT},
        {"replaced by a link to the same bytes",
         [&](const std::string& p) {
             const std::string target = p + ".target";
             // The target holds the expected bytes, so it is the link itself that must be refused.
             ScratchFolder::write(target, line);
             ::unlink(p.c_str());
             // ASSERT leaves just this lambda when it fails; the loop carries on with opening the
             // document.
             ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
         },
         rc::BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        const std::string path = write(EditSessionIndex::forSection(code, 0, 0, false, "/a"));
        ::chmod(path.c_str(), 0600);
        c.change(path);
        CKVT2000Doc doc;
        EXPECT_EQ(doc.openDocument(path), c.expected) << c.what;
        EXPECT_EQ(doc.openedCode, c.expected == rc::OK ? code : kNoSection) << c.what;
        EXPECT_EQ(warned(), c.expected != rc::OK) << c.what;
    }
}

TEST_F(IndexFiles, NoIndexFileOutsideAPrivateFolder) {
    // mkdir reduces the requested mode by the umask, so the chmod after it is what really opens
    // the folder to others.
    ScratchFolder other;
    ::mkdir((other / "kvt").c_str(), 0777);
    ::chmod((other / "kvt").c_str(), 0777);  // open to others: not used
    env.set("XDG_RUNTIME_DIR", other.path());
    // Both ways of naming a file are tried, the ordinary one and the counted one for ExecFile.
    for (int mode : {0, EditSessionNames::kExecFile}) {
        std::string path = "untouched";
        EXPECT_EQ(EditSessionIndexFile::write(EditSessionIndex::forSection(code, 0, mode, false, "/a"), false, path),
                  rc::NO_TEMP_NAME);
        EXPECT_TRUE(path.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(other / "kvt"));
}

TEST_F(IndexFiles, ExecFileNamesAreCountedOnceForTheProgram) {
    const EditSessionIndex index = EditSessionIndex::forSection(code, 0, EditSessionNames::kExecFile, false, "/a");
    // The number the next write tries first. If it is 5, the old file occupies PXRExec5.spd and
    // the two writes get 6 and 7.
    const int next = EditSessionIndexFile::nextExecNumber() + 1;
    // A name left by an earlier run is passed over, not overwritten.
    ScratchFolder::write(dir / ("kvt/PXRExec" + std::to_string(next) + ".spd"), "old");
    const std::string first = write(index);
    const std::string second = write(index, true);
    EXPECT_EQ(first, dir / ("kvt/PXRExec" + std::to_string(next + 1) + ".spd"));
    // The .spe file takes the following number although its ending differs: both endings share one
    // counter.
    EXPECT_EQ(second, dir / ("kvt/PXRExec" + std::to_string(next + 2) + ".spe"));
    EXPECT_EQ(ScratchFolder::read(dir / ("kvt/PXRExec" + std::to_string(next) + ".spd")), "old");
    const std::string other = write(EditSessionIndex::forSection(code, 0, 0, false, "/a"));
    // A find result of 0 means that the path begins with this text.
    EXPECT_EQ(other.find(dir / "kvt/PXR"), 0u);
    EXPECT_NE(other, first);
    for (const std::string& p : {first, second, other}) EXPECT_EQ(EditSessionIndexFile::remove(p), rc::OK);
    EXPECT_EQ(EditSessionIndexFile::remove(first), rc::OK);  // already gone
}

TEST_F(IndexFiles, ClosePromptNamesTheSectionAndMakesNoFile) {
    // The name is what stands before a blank, though not always the first one, as the second case
    // shows. Without a blank it is cut to a fixed length.
    EXPECT_EQ(CKVT2000Doc::promptName("011100 of Project /p/Tower.spp"), "011100");
    EXPECT_EQ(CKVT2000Doc::promptName("01 11 00 of Project /p/Tower.spp"), "01 11");
    EXPECT_EQ(CKVT2000Doc::promptName("0111000000000000000000"), "01110000000000000");

    CKVT2000Doc doc;
    doc.title = "011100 of Project /p/Tower.spp";
    EXPECT_TRUE(doc.saveModified());  // nothing changed: no prompt
    EXPECT_TRUE(messages.messages.empty());

    doc.modified = true;
    // The answers are used up in this order. Cancel keeps the document open, No lets it close
    // unsaved, and Yes lets it close with saveOnClose set.
    messages.answers = {MessageAnswer::Cancel, MessageAnswer::No, MessageAnswer::Yes};
    EXPECT_FALSE(doc.saveModified());
    EXPECT_EQ(doc.saveOnClose, 0);
    EXPECT_TRUE(doc.saveModified());
    EXPECT_EQ(doc.saveOnClose, 0);
    EXPECT_TRUE(doc.saveModified());
    EXPECT_EQ(doc.saveOnClose, 1);
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_NE(messages.messages[0].text.find("011100"), std::string::npos);
    EXPECT_EQ(messages.messages[0].buttons, MessageButtons::YesNoCancel);
    // A relative name, so this looks in the working directory: the section name in the prompt must
    // not turn into a file there.
    EXPECT_FALSE(exists("011100"));
}

}  // namespace
