// What opening a project does with a rollback journal left beside it by a
// save that did not finish: a write torn inside a piece is played back, a
// journal of the earlier form is played back when it fits, and an open that
// reads a file its journal says may be half-saved tells the user why.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileOperationHook.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/RollbackJournal.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/SaveFaults.h"
#include "tests/store/StoreFileTest.h"

using namespace std::string_literals;
using savefaults::retitle;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPiece = 512;

fixture::Section section(const std::string& title) {
    fixture::Section s;
    s.title = title;
    s.text = fixture::textLines({"\x00" "PART 1 GENERAL"s, "\x00" "Text of " + title});
    return s;
}

// Two divisions: 3 sections, then 5.
fixture::Bytes projectImage() {
    fixture::ProjectImage image;
    for (int n = 1; n <= 3; ++n) image.addSection(section("FIRST " + std::to_string(n)));
    image.addDivision();
    for (int n = 1; n <= 5; ++n) image.addSection(section("SECOND " + std::to_string(n)));
    return image.build();
}

void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}
constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;

struct Old {
    std::uint32_t offset;
    std::string before;
    std::string after;  // for the current form only
};

// A journal as the previous version of the program wrote it: "KVTJRNL"
// 0x01, committed length, entry count, body size, checksum, entries.
std::string earlierFormJournal(std::uint32_t committed, const std::vector<Old>& entries) {
    std::string body;
    for (const Old& e : entries) {
        put32(body, e.offset);
        put32(body, static_cast<std::uint32_t>(e.before.size()));
        body += e.before;
    }
    std::string head = "KVTJRNL\x01"s;
    put32(head, committed);
    put32(head, static_cast<std::uint32_t>(entries.size()));
    put32(head, static_cast<std::uint32_t>(body.size()));
    const std::uint64_t sum = fnv1a(fnv1a(kFnvStart, head), body);
    put32(head, static_cast<std::uint32_t>(sum));
    put32(head, static_cast<std::uint32_t>(sum >> 32));
    return head + body;
}

// A journal of this version's form holding only the written ranges, as
// the store wrote them before it added the bytes beside them.
std::string bareJournal(std::uint32_t committed, const std::vector<Old>& entries) {
    std::string body;
    for (const Old& e : entries) {
        put32(body, e.offset);
        put32(body, static_cast<std::uint32_t>(e.before.size()));
        std::size_t at = 0;
        while (at < e.before.size()) {
            const std::size_t end = std::min<std::size_t>(e.before.size(), ((e.offset + at) / kPiece + 1) * kPiece - e.offset);
            const std::uint64_t h = fnv1a(kFnvStart, std::string_view(e.after).substr(at, end - at));
            put32(body, static_cast<std::uint32_t>(h));
            put32(body, static_cast<std::uint32_t>(h >> 32));
            at = end;
        }
        body += e.before;
    }
    std::string head = "KVTJRNL\x02"s;
    put32(head, committed);
    put32(head, static_cast<std::uint32_t>(entries.size()));
    put32(head, static_cast<std::uint32_t>(body.size()));
    put32(head, 0);
    const std::uint64_t sum = fnv1a(fnv1a(kFnvStart, head), body);
    put32(head, static_cast<std::uint32_t>(sum));
    put32(head, static_cast<std::uint32_t>(sum >> 32));
    return head + body;
}

class JournalRecoveryTest : public StoreFileTest {
protected:
    std::string journal() { return RollbackJournal::pathFor(path("p.spp")); }
};

}  // namespace

// A save is stopped by a power loss after all its writes were made and
// before the journal was removed, and one or more 512-byte pieces it wrote
// were torn: their first bytes new, the rest old. Opened again, the file is
// exactly the last save: the journal is this file's (the bytes beside what
// the save wrote are as they were) and it covers every torn piece.
TEST_F(JournalRecoveryTest, TornPiecesArePlayedBack) {
    fixture::writeFile(path("p.spp"), projectImage());
    const fixture::Bytes before = fixture::readFile(path("p.spp"));
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);

    // The file and its journal as they stand when the file is flushed.
    fixture::Bytes written, hot;
    {
        savefaults::FaultInjector watch(0, [&](int, const FileOperation& op) {
            if (op.kind == FileOperationKind::Flush && op.path == path("p.spp") && fs::exists(journal()) &&
                hot.empty()) {
                written = fixture::readFile(path("p.spp"));
                hot = fixture::readFile(journal());
            }
        });
        retitle(*store, makeCode(slot, 1, 2), "RENAMED IN ONE");
        retitle(*store, makeCode(slot, 2, 4), "RENAMED IN TWO");
        store->slotAt(slot)->header->setName("Renamed project");
        store->slotAt(slot)->headerChanged = 1;
        ASSERT_EQ(store->saveProject(slot), rc::OK);
    }
    ASSERT_FALSE(hot.empty());
    ASSERT_GE(written.size(), before.size());

    // The pieces the save changed.
    std::vector<std::size_t> changed;
    for (std::size_t p = 0; p * kPiece < before.size(); ++p)
        if (written.compare(p * kPiece, kPiece, before, p * kPiece, kPiece) != 0) changed.push_back(p);
    ASSERT_GE(changed.size(), 3u);

    // A tear: the piece's bytes from `keep` on are the old ones.
    const auto tear = [&](fixture::Bytes& file, std::size_t piece, std::size_t keep) {
        const std::size_t from = piece * kPiece + keep;
        const std::size_t to = std::min(before.size(), (piece + 1) * kPiece);
        if (from < to) file.replace(from, to - from, before, from, to - from);
    };
    // The first changed byte of a piece, so that a tear there leaves part
    // of the change.
    const auto firstChange = [&](std::size_t piece) {
        std::size_t at = piece * kPiece;
        while (at < before.size() && written[at] == before[at]) ++at;
        return at - piece * kPiece;
    };
    struct Case {
        std::string name;
        std::vector<std::pair<std::size_t, std::size_t>> tears;  // (index into changed, bytes kept new)
    };
    std::vector<Case> cases;
    for (std::size_t c = 0; c < changed.size(); ++c) {
        const std::size_t first = firstChange(changed[c]);
        for (std::size_t keep : {first + 1, first + 7, std::size_t{200}, std::size_t{511}})
            if (keep > first && keep < kPiece)
                cases.push_back({"piece " + std::to_string(changed[c]) + " torn after " + std::to_string(keep), {{c, keep}}});
    }
    cases.push_back({"every changed piece torn", {}});
    for (std::size_t c = 0; c < changed.size(); ++c) cases.back().tears.push_back({c, firstChange(changed[c]) + 3});
    cases.push_back({"two pieces torn, one of them whole old", {{0, 0}, {changed.size() - 1, firstChange(changed.back()) + 1}}});

    int torn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Bytes file = written;
        for (const auto& [index, keep] : c.tears) tear(file, changed[index], keep);
        // Really torn: some piece holds neither the old nor the new bytes.
        bool neither = false;
        for (std::size_t p : changed)
            neither = neither || (file.compare(p * kPiece, kPiece, before, p * kPiece, kPiece) != 0 &&
                                  file.compare(p * kPiece, kPiece, written, p * kPiece, kPiece) != 0);
        torn += neither ? 1 : 0;

        store = std::make_unique<KVTPIO>();
        fixture::writeFile(path("p.spp"), file);
        fixture::writeFile(journal(), hot);
        messages.messages.clear();
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_TRUE(fixture::readFile(path("p.spp")) == before) << "the file is the last save exactly";
        EXPECT_FALSE(fs::exists(journal()));
        EXPECT_FALSE(fs::exists(journal() + ".kept"));
        EXPECT_TRUE(messages.messages.empty());
        fs::remove(journal() + ".kept");
    }
    EXPECT_GE(torn, static_cast<int>(changed.size()));
}

// A journal of this version's form written before it held the bytes beside
// the ranges it covers: played back as before when every piece holds its
// old or its new bytes; with a torn piece nothing tells whether it is this
// file's, so the file is not written and the user is told why.
TEST_F(JournalRecoveryTest, AJournalWithoutEvidenceAndATornPieceRefusesWriting) {
    fixture::writeFile(path("p.spp"), projectImage());
    const fixture::Bytes before = fixture::readFile(path("p.spp"));
    // Within the first record of division 1, one piece: nothing in it
    // that the save leaves as it is.
    const std::uint32_t at = 4 * kPiece;
    fixture::Bytes after = before;
    for (std::size_t i = 50; i < 70; ++i) after[at + i] = 'N';
    for (std::size_t i = 250; i < 260; ++i) after[at + i] = 'M';
    const std::string hot = bareJournal(static_cast<std::uint32_t>(before.size()),
                                        {{at, before.substr(at, 400), after.substr(at, 400)}});

    // Every piece old or new: played back.
    fixture::writeFile(path("p.spp"), after + "appended");
    fixture::writeFile(journal(), hot);
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_TRUE(fixture::readFile(path("p.spp")) == before);
    EXPECT_FALSE(fs::exists(journal()));

    // The piece torn (new up to byte 255, then old).
    fixture::Bytes torn = after;
    torn.replace(at + 255, 5, before, at + 255, 5);
    fixture::writeFile(path("p.spp"), torn);
    fixture::writeFile(journal(), hot);
    for (int mode : {2, 3}) {
        EXPECT_EQ(store->openProject(path("p.spp"), mode, slot), rc::JOURNAL_UNTRUSTED);
        EXPECT_NE(store->journalProblem().find("cannot show that it belongs to this file"), std::string::npos)
            << store->journalProblem();
        EXPECT_NE(store->journalProblem().find(journal()), std::string::npos);
    }
    EXPECT_TRUE(fixture::readFile(path("p.spp")) == torn);
    EXPECT_EQ(fixture::readFile(journal()), hot);
    EXPECT_FALSE(fs::exists(journal() + ".kept"));
}

// The previous version's journal beside the file its save left half done:
// played back when it is whole and fits the file; otherwise the file is
// not opened for changes, and the reason says so.
TEST_F(JournalRecoveryTest, EarlierFormJournals) {
    fixture::writeFile(path("p.spp"), projectImage());
    const fixture::Bytes before = fixture::readFile(path("p.spp"));
    const std::uint32_t committed = static_cast<std::uint32_t>(before.size());
    const std::uint32_t record = 1648 + 384;
    const std::uint32_t count = 1648 + 22;
    fixture::Bytes half = before;
    for (std::size_t i = 0; i < 300; ++i) half[record + i] = 'X';
    half[count] = 4;
    half += std::string(3000, 'T');  // a section text appended
    const std::vector<Old> entries{{record, before.substr(record, 512), {}}, {count, before.substr(count, 2), {}}};
    const std::string whole = earlierFormJournal(committed, entries);

    // Whole and fitting: the file is the last save again, whatever the mode.
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        fixture::writeFile(path("p.spp"), half);
        fixture::writeFile(journal(), whole);
        messages.messages.clear();
        ASSERT_EQ(store->openProject(path("p.spp"), mode, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_TRUE(fixture::readFile(path("p.spp")) == before);
        EXPECT_FALSE(fs::exists(journal()));
        EXPECT_FALSE(fs::exists(journal() + ".kept"));
        EXPECT_TRUE(messages.messages.empty());
    }

    std::string flipped = whole;
    flipped[whole.size() - 5] = static_cast<char>(flipped[whole.size() - 5] ^ 0x20);
    const struct {
        std::string name;
        std::string journal;
        fixture::Bytes file;
        std::string reason;
    } refused[] = {
        {"a byte changed", flipped, half, "is damaged"},
        {"cut short", whole.substr(0, whole.size() - 1), half, "is damaged"},
        {"a head without entries or checksum", "KVTJRNL\x01"s + std::string(20, '\0'), half, "is damaged"},
        {"longer than the file", earlierFormJournal(committed + 4096, entries), half.substr(0, committed + 100),
         "of an earlier form, does not fit the file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        fixture::writeFile(path("p.spp"), c.file);
        fixture::writeFile(journal(), c.journal);
        slot = 0;
        for (int mode : {2, 3}) {
            EXPECT_EQ(store->openProject(path("p.spp"), mode, slot), rc::JOURNAL_UNTRUSTED);
            EXPECT_EQ(slot, 0);
            EXPECT_NE(store->journalProblem().find(c.reason), std::string::npos) << store->journalProblem();
        }
        EXPECT_TRUE(fixture::readFile(path("p.spp")) == c.file) << "not a byte written";
        EXPECT_EQ(fixture::readFile(journal()), c.journal) << "kept as it is";
        // Read-only opening stays possible.
        ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(store->slotAt(slot)->header->readOnly, 1);
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        EXPECT_TRUE(fixture::readFile(path("p.spp")) == c.file);
    }
}

// An open that only reads, over a journal it will not play back, reads the
// file as it stands and tells the user once which file and why; the slot
// keeps the reason for where the project is shown. A caller that asked to
// write has told the user already (it offers read-only opening with the
// reason): reading then is not told again.
TEST_F(JournalRecoveryTest, ReadOnlyOpensReportTheVerdict) {
    fixture::writeFile(path("p.spp"), projectImage());
    fixture::writeFile(journal(), "KVTJRNL\x02 cut short");
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& text = messages.messages[0].text;
    EXPECT_NE(text.find(path("p.spp")), std::string::npos) << text;
    EXPECT_NE(text.find("may be half-saved"), std::string::npos) << text;
    EXPECT_NE(text.find(journal() + " is damaged"), std::string::npos) << text;
    EXPECT_NE(store->slotAt(slot)->journalProblem.find("is damaged"), std::string::npos);
    EXPECT_EQ(store->closeProject(slot), rc::OK);

    // Once: the same journal read again, for a link say, is not told again.
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_FALSE(store->slotAt(slot)->journalProblem.empty());
    EXPECT_EQ(store->closeProject(slot), rc::OK);

    // Asked to write first: the caller tells; reading after it is silent.
    store = std::make_unique<KVTPIO>();
    messages.messages.clear();
    EXPECT_EQ(store->openProject(path("p.spp"), 3, slot), rc::JOURNAL_UNTRUSTED);
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(store->closeProject(slot), rc::OK);

    // A file whose journal was played back carries no reason.
    fs::remove(journal());
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    EXPECT_TRUE(store->slotAt(slot)->journalProblem.empty());
    EXPECT_EQ(store->closeProject(slot), rc::OK);

    // In the interface's language.
    struct French : MessageTexts {
        std::optional<std::string> text(int number) const override {
            if (number == 3214) return std::string("Le projet %1 est lu tel quel : %2");
            if (number == 3201) return std::string("son journal %1 est endommag\xE9.");
            return std::nullopt;
        }
    } french;
    const MessageTexts* previous = MessageTexts::setCurrent(&french);
    store = std::make_unique<KVTPIO>();
    messages.messages.clear();
    fixture::writeFile(journal(), "KVTJRNL\x02 cut short");
    const int opened = store->openProject(path("p.spp"), 1, slot);
    MessageTexts::setCurrent(previous);
    ASSERT_EQ(opened, rc::OK);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Le projet " + path("p.spp") + " est lu tel quel : son journal " + journal() + " est endommag\xE9.");
    EXPECT_EQ(store->closeProject(slot), rc::OK);
}

// A journal another user left (or planted) in a shared folder: never played
// back; the reason names the journal, its owner and what to do, and the
// project can still be read.
TEST_F(JournalRecoveryTest, AJournalOfAnotherUserNamesItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another owner";
    fixture::writeFile(path("p.spp"), projectImage());
    const fixture::Bytes before = fixture::readFile(path("p.spp"));
    fixture::writeFile(journal(), bareJournal(static_cast<std::uint32_t>(before.size()),
                                              {{672, std::string(8, 'P'), before.substr(672, 8)}}));
    ASSERT_EQ(::chown(journal().c_str(), 65534, 65534), 0);
    EXPECT_EQ(store->openProject(path("p.spp"), 3, slot), rc::JOURNAL_UNTRUSTED);
    const std::string& reason = store->journalProblem();
    EXPECT_NE(reason.find(journal()), std::string::npos) << reason;
    const struct passwd* owner = ::getpwuid(65534);
    EXPECT_NE(reason.find(owner ? owner->pw_name : "65534"), std::string::npos) << reason;
    EXPECT_NE(reason.find("administrator"), std::string::npos) << reason;
    EXPECT_TRUE(fixture::readFile(path("p.spp")) == before);
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_TRUE(fs::exists(journal()));
}

// A linked project read for its link over a journal that is not played
// back: the user is told once, and the linked project's slot keeps why.
TEST_F(JournalRecoveryTest, ALinkedProjectReadHalfSavedIsTold) {
    fixture::ProjectImage linking;
    linking.addSection(fixture::linkSection(".\\p.spp"));
    fixture::writeFile(path("A.spp"), linking.build());
    fixture::writeFile(path("p.spp"), projectImage());
    fixture::writeFile(journal(), "KVTJRNL\x02 cut short");

    ASSERT_EQ(store->openProject(path("A.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(store->openLinkedProjects(slot), 1);
    const int linked = slotRef().divisions->stateOf(1)->linkedSlot[0];
    ASSERT_EQ(store->checkSlot(linked), rc::OK);
    EXPECT_NE(store->slotAt(linked)->journalProblem.find(journal() + " is damaged"), std::string::npos);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(path("p.spp")), std::string::npos);
    EXPECT_EQ(store->releaseLinkedProjects(slot), rc::OK);
    EXPECT_EQ(store->openLinkedProjects(slot), 1);
    EXPECT_EQ(messages.messages.size(), 1u) << "told once";
    EXPECT_EQ(store->releaseLinkedProjects(slot), rc::OK);
    EXPECT_TRUE(fs::exists(journal()));
}

// The inspection of a file named on the command line holds the notice (the
// open for changes that follows asks with the reason); told when asked.
TEST_F(JournalRecoveryTest, HeldNoticesAreToldWhenAsked) {
    fixture::writeFile(path("p.spp"), projectImage());
    fixture::writeFile(journal(), "KVTJRNL\x02 cut short");
    store->holdJournalNotices(true);
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    store->holdJournalNotices(false);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(slotRef().journalProblem.empty());
    store->tellJournalProblem(slot);
    ASSERT_EQ(messages.messages.size(), 1u);
    store->tellJournalProblem(slot);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
}

// A save killed after it appended section texts and before it linked them
// in leaves them past the end of the project's records. Opened for changes,
// the file is cut where its records end; read only, it is left alone; a cut
// that fails leaves the file as it was and the project open.
TEST_F(JournalRecoveryTest, WhatAKilledSaveAppendedIsCutOnOpeningForChanges) {
    fixture::writeFile(path("p.spp"), projectImage());
    const fixture::Bytes before = fixture::readFile(path("p.spp"));
    ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
    ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    for (int n = 1; n <= 3; ++n) {
        const codenum code = makeCode(slot, 2, n);
        ASSERT_EQ(store->ZopenSection(code, 0, false, 0, false, false), rc::OK);
        std::string text = *store->getSectionBuffer(code) + std::string(2000, 'x') + "\r\n";
        codenum made = kNoSection;
        ASSERT_EQ(store->zcloseSection(code, text, made, false), rc::OK);
    }
    // Killed here: the file as it stands.
    const fixture::Bytes killed = fixture::readFile(path("p.spp"));
    store = std::make_unique<KVTPIO>();
    ASSERT_GT(killed.size(), before.size() + 6000);
    ASSERT_EQ(killed.substr(0, before.size()), before);

    fixture::writeFile(path("p.spp"), killed);
    ASSERT_EQ(store->openProject(path("p.spp"), 1, slot), rc::OK);
    EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
    EXPECT_EQ(store->closeProject(slot), rc::OK);
    EXPECT_EQ(fixture::readFile(path("p.spp")).size(), killed.size()) << "read only: left alone";

    {
        const FileOperationHook previous = setFileOperationHook(
            [](const FileOperation& op) { return op.kind == FileOperationKind::Truncate ? EIO : 0; });
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(slotRef().committedLength, killed.size());
        store = std::make_unique<KVTPIO>();
        setFileOperationHook(previous);
    }
    EXPECT_EQ(fixture::readFile(path("p.spp")), killed) << "a failed cut leaves the file as it was";

    for (int mode : {2, 3}) {
        fixture::writeFile(path("p.spp"), killed);
        ASSERT_EQ(store->openProject(path("p.spp"), mode, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(slotRef().committedLength, before.size());
        EXPECT_EQ(slotRef().endOfData, before.size());
        EXPECT_EQ(fixture::readFile(path("p.spp")), before) << "cut where the records end";
        // Saved afterwards, the project keeps what it holds.
        const codenum code = makeCode(slot, 1, 1);
        ASSERT_EQ(store->ZopenSection(code, 0, false, 0, false, false), rc::OK);
        const std::string text = *store->getSectionBuffer(code) + "Added.\r\n";
        codenum made = kNoSection;
        ASSERT_EQ(store->zcloseSection(code, text, made, false), rc::OK);
        ASSERT_EQ(store->saveSection(made, code), rc::OK);
        const std::size_t saved = fixture::readFile(path("p.spp")).size();
        EXPECT_GT(saved, before.size());
        EXPECT_EQ(store->closeProject(slot), rc::OK);
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        EXPECT_EQ(store->loadProjectIndex(slot), rc::OK);
        EXPECT_EQ(fixture::readFile(path("p.spp")).size(), saved) << "nothing of a save is cut";
        EXPECT_EQ(store->closeProject(slot), rc::OK);
    }
}
