// Two programs saving their projects as the same new file at the same
// moment: one of them gets the name, the other is refused with its project
// unchanged and open, and whatever was reported saved is in the file.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FileOperationHook.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/StoreFileTest.h"

using savefaults::retitle;

namespace fs = std::filesystem;

namespace {

// What a racer reports through its exit status.
enum Outcome { kWon = 10, kRefused = 11, kBroken = 12 };

fixture::Bytes projectImage(const std::string& who) {
    fixture::ProjectImage image;
    for (int n = 1; n <= 40; ++n) {
        fixture::Section s;
        s.title = who + " " + std::to_string(n);
        s.text = fixture::textLines({"Text of " + who + " section " + std::to_string(n) + "."});
        image.addSection(s);
    }
    return image.build();
}

// The pipes of one round: the start, each racer's word that its file is
// written and about to be given the name, and the word to go on.
struct Pipes {
    int start[2];
    int ready[2];
    int go[2];
};

// One racer, in a process of its own: opens its project, waits for the
// start, saves it as `target`, holding still just before its file is put
// in place until the other racer is there too (both found the name free);
// the winner then keeps working on the new file and saves again.
[[noreturn]] void race(const std::string& source, const std::string& target, const Pipes& pipes,
                       const std::string& who) {
    KVTPIO store;
    int slot = 0;
    if (store.openProject(source, 2, slot) != rc::OK || store.loadProjectIndex(slot) != rc::OK) ::_exit(kBroken);
    const fixture::Bytes before = fixture::readFile(source);
    char byte = 0;
    (void)::read(pipes.start[0], &byte, 1);  // returns when the start is given
    bool held = false;
    setFileOperationHook([&](const FileOperation& op) {
        if (op.kind == FileOperationKind::Rename && !held) {
            held = true;
            (void)::write(pipes.ready[1], "r", 1);
            (void)::read(pipes.go[0], &byte, 1);
        }
        return 0;
    });
    int saved = 0;
    const int result = store.saveProjectAs(slot, target, saved, 3);
    setFileOperationHook({});
    if (result == rc::OK) {
        retitle(store, makeCode(saved, 1, 1), who + " SAVED AGAIN");
        if (store.saveProject(saved) != rc::OK || store.closeProject(saved) != rc::OK) ::_exit(kBroken);
        ::_exit(kWon);
    }
    // Refused: the project is as it was, still open under its own file.
    const bool unchanged = result == rc::FILE_IN_USE && store.checkSlot(slot) == rc::OK &&
                           store.slotAt(slot)->path == source && fixture::readFile(source) == before &&
                           store.getModifiedState(slot) == 0;
    ::_exit(unchanged ? kRefused : kBroken);
}

class SaveAsRaceTest : public StoreFileTest {};

}  // namespace

TEST_F(SaveAsRaceTest, OnlyOneOfTwoSavesAsOntoOneNewNameSucceeds) {
    const std::string target = path("Shared.spp");
    fixture::writeFile(path("a.spp"), projectImage("A"));
    fixture::writeFile(path("b.spp"), projectImage("B"));
    store.reset();
    int wins[2] = {0, 0};
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(target);
        Pipes pipes;
        ASSERT_EQ(::pipe(pipes.start), 0);
        ASSERT_EQ(::pipe(pipes.ready), 0);
        ASSERT_EQ(::pipe(pipes.go), 0);
        pid_t racers[2];
        for (int i = 0; i < 2; ++i) {
            racers[i] = ::fork();
            ASSERT_GE(racers[i], 0);
            if (racers[i] == 0) {
                ::close(pipes.start[1]);
                ::close(pipes.go[1]);
                ::close(pipes.ready[0]);
                race(path(i == 0 ? "a.spp" : "b.spp"), target, pipes, i == 0 ? "A" : "B");
            }
        }
        ::close(pipes.start[0]);
        ::close(pipes.go[0]);
        ::close(pipes.ready[1]);
        ::close(pipes.start[1]);  // both start at once
        // Both files written and the name free for both (a racer that
        // stopped early never comes: its exit says why below).
        int there = 0;
        pollfd ready{pipes.ready[0], POLLIN, 0};
        while (there < 2 && ::poll(&ready, 1, 20000) > 0) {
            char byte = 0;
            if (::read(pipes.ready[0], &byte, 1) != 1) break;
            ++there;
        }
        EXPECT_EQ(there, 2);
        ::close(pipes.go[1]);  // on they go
        ::close(pipes.ready[0]);
        int outcome[2];
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(racers[i], &status, 0), racers[i]);
            ASSERT_TRUE(WIFEXITED(status));
            outcome[i] = WEXITSTATUS(status);
            ASSERT_TRUE(outcome[i] == kWon || outcome[i] == kRefused) << "racer " << i << " exit " << outcome[i];
        }
        ASSERT_EQ((outcome[0] == kWon) + (outcome[1] == kWon), 1) << "exactly one Save As succeeds";
        const int winner = outcome[0] == kWon ? 0 : 1;
        ++wins[winner];

        // The file under the name is the winner's, with its later save.
        const std::string state = savefaults::projectState(target, false);
        const std::string name = winner == 0 ? "A" : "B";
        EXPECT_NE(state.find(" " + name + " SAVED AGAIN "), std::string::npos) << state;
        EXPECT_NE(state.find(" " + name + " 40 "), std::string::npos) << state;
        EXPECT_EQ(state.find(" " + std::string(winner == 0 ? "B" : "A") + " 1 "), std::string::npos) << state;
    }
    // Nothing is left beside the name but the two sources and the file.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(path(""))) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3);
}
