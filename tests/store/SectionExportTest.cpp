// Sections written out of a project: master text, RTF and outside files,
// their names, the marked-section export, where files may land, and what a
// failed export leaves behind.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "common/SectionExportOptions.h"
#include "platform/ProcessLauncher.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/store/MasterSectionFixture.h"
#include "tests/store/StoreFileTest.h"
#include "text/lineform/KVTParser.h"

using namespace std::string_literals;
namespace fs = std::filesystem;
using namespace mastersection;

namespace {

// The texts of a legacy section file, read by the line reader.
std::vector<std::string> legacyLines(const std::string& bytes) {
    KVTParser reader;
    reader.setInput(bytes);
    std::vector<std::string> lines;
    while (reader.readLine()) lines.push_back(reader.line().text());
    return lines;
}

// Looks inside one line at a time: a phrase that is wrapped over two lines is not found, so the
// tests search for short markers.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (contains(l, part)) return true;
    return false;
}

// Lists subfolders too, with paths relative to the folder, and sorts them because directory order
// is unspecified. A folder that can't be opened gives an empty list rather than an exception, so
// an empty result does not prove that the folder exists.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files written by this process may not grow beyond `bytes` while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write fails with an error instead, and the store can be watched handling
        // it.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the signal handler second; the other way round, a write in
    // between could still end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Gives each test a new project file in `slot`, an empty `out` folder and options at their initial
// values. The helpers that return a code, and the constructor, use EXPECT because gtest's ASSERT
// macros return without a value and compile only in void functions.
class SectionExport : public StoreFileTest {
protected:
    SectionExport() {
        const std::string p = path("project.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        out = path("out");
        fs::create_directories(out);
        options.init();
    }

    codenum add(const std::string& number, const std::string& text, std::int32_t kind = 0) {
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, entry(number, kind), nullptr, code, text), rc::OK);
        return code;
    }
    codenum addMaster() { return add("092116", kRuler + kMaster, SectionEntry::kKindMaster); }
    // An outside file stored with the path it came from.
    codenum addOutside(const std::string& storedPath, const std::string& bytes, std::uint8_t fileFlags = 0) {
        // The bytes come from a scratch file, while the path recorded with the section is
        // storedPath, so a test can store a Windows path that exists nowhere on the machine.
        const std::string source = path("source.doc");
        ScratchFolder::write(source, bytes);
        SectionEntry e = entry("012100", SectionEntry::kKindOutsideFile);
        // With bit 0x01 the export puts the file under its stored folder; with 0 only the file
        // name of storedPath counts.
        e.fileFlags = fileFlags;
        codenum code = kNoSection;
        EXPECT_EQ(store->addSection(slot, e, &source, code, &storedPath), rc::OK);
        return code;
    }
    // A section counts as open while the store holds a text buffer for it. The exports are
    // expected to drop that buffer again, whether they succeed or fail.
    bool isOpen(codenum code) { return store->getSectionBuffer(code) != nullptr; }
    // The ASSERT ends only this helper, not the calling test, which goes on with the section
    // unmarked.
    void mark(codenum code) { ASSERT_GT(store->markSection(code, 0, true), 0); }

    std::string out;
    SectionExportOptions options;
};

}  // namespace

TEST_F(SectionExport, EveryTargetKindIsWrittenAndReadsBack) {
    const codenum legacy = add("013300", legacyText("01 33 00", "LEGACYBODY words."));
    const codenum master = addMaster();
    const codenum outside = addOutside("C:\\Specs\\Notes.doc", "OUTSIDE BYTES\r\n");

    // An ordinary section as stored, ruler line first.
    std::string name;
    ASSERT_EQ(store->exportSectionToFile(legacy, name, out, nullptr, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/ES013300.mas");
    const std::string legacyBytes = ScratchFolder::read(name);
    // The s suffix is needed: as a plain C string the expected value would end at its leading zero
    // byte and compare as empty.
    EXPECT_EQ(legacyBytes.substr(0, 2), "\x00\x03"s);
    EXPECT_TRUE(anyLineHas(legacyLines(legacyBytes), "LEGACYBODY words."));
    EXPECT_FALSE(isOpen(legacy));

    // A master in the legacy line form behind a 48-byte ruler line; French
    // output marks the ruler and takes the French texts.
    options.outputKind = 1;
    options.french = 1;
    // name is both input and result. It still holds the path of the previous export, whose base
    // name would be used for this file too if it were not emptied first.
    name.clear();
    ASSERT_EQ(store->exportSectionToFile(master, name, out, &options, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/FD092116.mas");
    const std::string masterBytes = ScratchFolder::read(name);
    // An ASSERT, because substr(46, 2) throws on a shorter string and operator[] must not be used
    // past the end.
    ASSERT_GT(masterBytes.size(), 48u);
    EXPECT_EQ(masterBytes.substr(0, 2), "\x00\x03"s);
    EXPECT_EQ(masterBytes.substr(46, 2), "\r\n");
    // Offset 45 is the language mark, '!' for French and a blank for English; CR LF follows at 46
    // and 47, so the text starts at 48.
    EXPECT_EQ(masterBytes[45], '!');
    const auto masterLines = legacyLines(masterBytes);
    EXPECT_TRUE(anyLineHas(masterLines, "PUBLICMOTS"));
    EXPECT_FALSE(anyLineHas(masterLines, "PUBLICWORDS"));
    EXPECT_FALSE(isOpen(master));

    options.french = 0;
    name = "ignored\\Chosen.txt";  // output kind 3: only the base name counts
    options.outputKind = 3;
    ASSERT_EQ(store->exportSectionToFile(master, name, out, &options, true, 0, false, nullptr), rc::OK);
    // The given folder and the .txt are both dropped: the base name Chosen goes into `out` with
    // the extension of the form written, and without the ES or FD prefix that generated names get.
    EXPECT_EQ(name, out + "/Chosen.mas");
    const std::string englishBytes = ScratchFolder::read(name);
    EXPECT_EQ(englishBytes[45], ' ');
    EXPECT_TRUE(anyLineHas(legacyLines(englishBytes), "PUBLICWORDS"));

    // An outside file under its own name and extension, bytes as stored.
    name.clear();
    // The options still ask for output kind 3, but an outside file is not converted: it keeps its
    // bytes and its extension. Options may also be null, as in the next export.
    ASSERT_EQ(store->exportSectionToFile(outside, name, out, &options, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/Notes.doc");
    EXPECT_EQ(ScratchFolder::read(name), "OUTSIDE BYTES\r\n");
    name = "Renamed";
    ASSERT_EQ(store->exportSectionToFile(outside, name, out, nullptr, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/Renamed.doc");

    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"Chosen.mas", "ES013300.mas", "FD092116.mas", "Notes.doc",
                                                      "Renamed.doc"}));
}

TEST_F(SectionExport, PrivacyOfTheOptionsFiltersAMaster) {
    const codenum master = addMaster();
    struct Case { int privacy; bool publicText; bool privateText; };
    // Privacy 2 drops the private text and 1 the public text; 0 and 7 drop neither. Despite its
    // name, PUBLICWORDS is no test of the filter, as it appears in all four cases; OPENWORDS and
    // SECRETWORDS are the ones that come and go.
    for (const Case c : {Case{0, true, true}, Case{2, true, false}, Case{1, false, true}, Case{7, true, true}}) {
        SCOPED_TRACE(c.privacy);
        options.outputKind = 1;
        options.privacy = c.privacy;
        std::string name;
        std::vector<std::string> used;
        // Each case writes the same name, 092116.mas, so the folder is emptied first; otherwise
        // the file of the case before would be in the way.
        fs::remove_all(out);
        fs::create_directories(out);
        // The false after the options leaves out the prefix: 092116.mas here, where the French
        // export with true gave FD092116.mas.
        ASSERT_EQ(store->exportSectionToFile(master, name, out, &options, false, 0, true, &used), rc::OK);
        EXPECT_EQ(name, out + "/092116.mas");
        const auto lines = legacyLines(ScratchFolder::read(name));
        EXPECT_TRUE(anyLineHas(lines, "PUBLICWORDS"));
        EXPECT_EQ(anyLineHas(lines, "OPENWORDS"), c.publicText);
        EXPECT_EQ(anyLineHas(lines, "SECRETWORDS"), c.privateText);
    }
}

TEST_F(SectionExport, OpenSectionTextHandsOutTheOutputFormAndStaysOpen) {
    const codenum master = addMaster();
    options.privacy = 2;
    ASSERT_EQ(store->openSectionText(master, &options), rc::OK);
    ASSERT_TRUE(isOpen(master));
    // A copy, so the checks below do not depend on the store keeping its buffer.
    const std::string text = *store->getSectionBuffer(master);
    EXPECT_TRUE(contains(text, "PUBLICWORDS"));
    EXPECT_FALSE(contains(text, "SECRETWORDS"));
    EXPECT_FALSE(contains(text, "<sect"));
    // An open section is refused, not opened afresh. Unlike the exports, openSectionText leaves
    // the section open on success, so the caller has to reset it before it can be opened again.
    EXPECT_EQ(store->openSectionText(master, &options), rc::SECTION_OPEN);
    store->resetSection(master);

    // A "master" too short to be one: the failure leaves nothing open.
    const codenum tiny = add("099000", kRuler + "<sect id=1>", SectionEntry::kKindMaster);
    EXPECT_EQ(store->openSectionText(tiny, &options), rc::TEXT_TOO_SHORT);
    EXPECT_FALSE(isOpen(tiny));
    std::string name;
    EXPECT_EQ(store->exportSectionToFile(tiny, name, out, &options, true, 0, false, nullptr), rc::TEXT_TOO_SHORT);
    EXPECT_FALSE(isOpen(tiny));
    EXPECT_TRUE(filesIn(out).empty());
}

TEST_F(SectionExport, ReformatGivesAGrowableBufferAndANewRulerLine) {
    // The converted text is longer than the structured input: nothing is cut.
    std::string text = kRuler + kMaster;
    std::int32_t length = static_cast<std::int32_t>(text.size());
    // text and length are both rewritten. On entry length is the byte count of text and the third
    // argument the size of the ruler line in front, which is replaced by a new 48-byte one; on
    // return length has to match the new size.
    ASSERT_EQ(store->reformatForOutput(text, length, static_cast<int>(kRuler.size()), true, 2, 0, true), rc::OK);
    EXPECT_EQ(length, static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(text.substr(46, 2), "\r\n");
    EXPECT_EQ(text[45], '!');
    EXPECT_NE(text.substr(48, 2), "\x00\x03"s);  // one ruler line only
    EXPECT_TRUE(contains(text, "SECRETMOTS"));

    std::string small = kRuler + "short";
    std::int32_t smallLength = static_cast<std::int32_t>(small.size());
    EXPECT_EQ(store->reformatForOutput(small, smallLength, static_cast<int>(kRuler.size()), true, 2, 0, false),
              rc::TEXT_TOO_SHORT);
    // The refusal comes before text is touched, so the caller still has its input.
    EXPECT_EQ(small, kRuler + "short");
}

TEST_F(SectionExport, MarkedExportMakesNamesUniqueAndStopsAtAnExistingTarget) {
    const codenum a = add("013300", legacyText("01 33 00", "FIRST."));
    const codenum b = add("013300", legacyText("01 33 00", "SECOND."));
    const codenum c = add("014500", legacyText("01 45 00", "THIRD."));
    for (codenum code : {a, b, c}) mark(code);
    // Takes the name that c will need. As a and b share the number 013300, the run meets both a
    // name clash among its own files and a file that was there before.
    ScratchFolder::write(out + "/ES014500.mas", "KEEP ME");

    // Starting at -1 shows up a counter that the call never sets.
    int exported = -1, removed = -1, notExported = -1;
    options.outputKind = 1;
    // The sections are taken in the order a, b, c. The run stops at c, but the two files already
    // written stay, and notExported is what remains of the three marked ones: 3 - 2 = 1.
    EXPECT_EQ(store->exportMarkedSections(slot, out, exported, removed, options, 0, false, &notExported),
              rc::MISSING_OR_EXISTS);
    EXPECT_EQ(exported, 2);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(notExported, 1);
    EXPECT_TRUE(anyLineHas(legacyLines(ScratchFolder::read(out + "/ES013300.mas")), "FIRST."));
    EXPECT_TRUE(anyLineHas(legacyLines(ScratchFolder::read(out + "/ES013300_1.mas")), "SECOND."));
    EXPECT_EQ(ScratchFolder::read(out + "/ES014500.mas"), "KEEP ME");
    EXPECT_FALSE(isOpen(c));

    // With replace existing the whole run goes through (the earlier files
    // are replaced as well).
    EXPECT_EQ(store->exportMarkedSections(slot, out, exported, removed, options, 0, true, &notExported), rc::OK);
    // All three go out again without being marked anew, so an export does not clear the marks.
    EXPECT_EQ(exported, 3);
    EXPECT_EQ(notExported, 0);
    EXPECT_TRUE(anyLineHas(legacyLines(ScratchFolder::read(out + "/ES014500.mas")), "THIRD."));
    // The suffix is decided by the names used within one run, not by the files on disk: the second
    // run writes ES013300_1.mas again and not an ES013300_2.mas.
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"ES013300.mas", "ES013300_1.mas", "ES014500.mas"}));

    // Slots run from 1 to 8, so 9 and 0 are the nearest values outside. The last argument may be
    // left out when the number of sections not exported is of no interest.
    EXPECT_EQ(store->exportMarkedSections(9, out, exported, removed, options, 0, true), rc::SLOT_UNUSED);
    EXPECT_EQ(store->exportMarkedSections(0, out, exported, removed, options, 0, true), rc::SLOT_UNUSED);
}

TEST_F(SectionExport, ExistingTargetWithoutReplaceIsReportedAndUntouched) {
    const codenum legacy = add("013300", legacyText("01 33 00", "NEW."));
    ScratchFolder::write(out + "/ES013300.mas", "OLD");
    std::string name;
    std::vector<std::string> used;
    EXPECT_EQ(store->exportSectionToFile(legacy, name, out, nullptr, true, 0, true, &used), rc::MISSING_OR_EXISTS);
    // The name is filled in even though nothing is written, which tells the caller which file is
    // in the way; the list of used names gets no entry.
    EXPECT_EQ(name, out + "/ES013300.mas");
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(ScratchFolder::read(out + "/ES013300.mas"), "OLD");
    EXPECT_FALSE(isOpen(legacy));
}

TEST_F(SectionExport, FailedWritesLeaveTheTargetAsBefore) {
    std::string body;
    for (int i = 0; i < 400; ++i) body += "Line of body text number " + std::to_string(i) + ". ";
    // The 20000 added characters take the output far past the 4096 bytes allowed below. The
    // section is stored before the limit is set, because the limit holds for the project file as
    // well.
    const codenum legacy = add("013300", legacyText("01 33 00", body.substr(0, 150)) + std::string(20000, 'x'));
    mark(legacy);
    options.outputKind = 1;
    ScratchFolder::write(out + "/ES013300.mas", "PREVIOUS");
    {
        // The block keeps the limit to the exports alone; it holds for the whole process and so
        // for the test's own files too.
        FileSizeLimit limit(4096);
        int exported = -1, removed = -1;
        EXPECT_EQ(store->exportMarkedSections(slot, out, exported, removed, options, 0, true), rc::WRITE_FAILED);
        EXPECT_EQ(exported, 0);
        std::string name;
        // With the earlier file gone, anything found in the folder afterwards must come from a
        // failed export. The empty list below therefore covers a partly written target as well as
        // a temporary file.
        fs::remove(out + "/ES013300.mas");
        EXPECT_EQ(store->exportSectionToFile(legacy, name, out, nullptr, true, 0, false, nullptr), rc::WRITE_FAILED);
    }
    EXPECT_FALSE(isOpen(legacy));
    EXPECT_TRUE(filesIn(out).empty());

    // The same with the previous file in place: it survives whole.
    ScratchFolder::write(out + "/ES013300.mas", "PREVIOUS");
    {
        FileSizeLimit limit(4096);
        int exported = -1, removed = -1;
        EXPECT_EQ(store->exportMarkedSections(slot, out, exported, removed, options, 0, true), rc::WRITE_FAILED);
    }
    // An export that emptied the target before writing would lose this text, so the old file may
    // only give way once the new one is complete.
    EXPECT_EQ(ScratchFolder::read(out + "/ES013300.mas"), "PREVIOUS");
    EXPECT_EQ(filesIn(out), std::vector<std::string>{"ES013300.mas"});
}

TEST_F(SectionExport, RtfFailureResetsTheSectionAndLeavesNoFile) {
    const codenum legacy = add("013300", legacyText("01 33 00", "BODY."));
    const codenum master = addMaster();
    options.outputKind = 2;
    for (codenum code : {legacy, master}) {
        std::string name;
        const int r = store->exportSectionToFile(code, name, out, &options, true, 0, false, nullptr);
        // Two outcomes pass: a finished file with the .rtf extension, or a negative result that
        // leaves the name empty, the section closed and no file behind.
        if (r == rc::OK) {
            // Once the RTF exporter is in, the file is whole and named .rtf.
            EXPECT_EQ(name.substr(name.size() - 4), ".rtf");
            continue;
        }
        EXPECT_LT(r, 0);
        EXPECT_TRUE(name.empty());
        EXPECT_FALSE(isOpen(code));
        EXPECT_TRUE(filesIn(out).empty());
    }
}

// LibreOffice reads the exported file back.
TEST_F(SectionExport, RtfExportReadsBackInLibreOffice) {
    const codenum master = addMaster();
    options.outputKind = 2;
    std::string name;
    ASSERT_EQ(store->exportSectionToFile(master, name, out, &options, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/ES092116.rtf");
    // A profile of its own keeps the run apart from a LibreOffice that is already open, which
    // would otherwise take over the job, and from the user's settings.
    const std::string profile = "file://" + path("lo-profile");
    const std::string converted = path("converted");
    fs::create_directories(converted);
    ProcessLauncher launcher;
    const LaunchResult run = launcher.launch({"soffice", "-env:UserInstallation=" + profile, "--headless",
                                              "--convert-to", "txt:Text", "--outdir", converted, name},
                                             true);
    // Without an soffice that the launcher can start, the test fails; it is not skipped.
    ASSERT_EQ(run.error, 0);
    ASSERT_EQ(run.exitStatus, 0);
    // The converter keeps the base name and changes only the extension, so ES092116.rtf becomes
    // ES092116.txt.
    const std::string text = ScratchFolder::read(converted + "/ES092116.txt");
    EXPECT_TRUE(contains(text, "PUBLICWORDS"));
    // The private text is expected too, since the options from init() filter nothing.
    EXPECT_TRUE(contains(text, "SECRETWORDS"));
}

TEST_F(SectionExport, OutsideFileUnderItsStoredFolderLandsOnTheChosenDrive) {
    const codenum outside = addOutside("C:\\Specs\\Sub\\Notes.doc", "OUTSIDE", 0x01);
    std::string name;
    ASSERT_EQ(store->exportSectionToFile(outside, name, "D:\\Export", nullptr, true, 0, false, nullptr), rc::OK);
    // With flag 0x01 only the drive is taken from the chosen folder: \Specs\Sub from the stored
    // path moves from C: to D:, and Export is neither used nor created.
    EXPECT_EQ(name, "D:\\Specs\\Sub\\Notes.doc");
    // The fixture's drive D: is the folder drives/d inside the scratch folder, while the returned
    // name keeps its Windows form.
    EXPECT_EQ(ScratchFolder::read(dir / "drives/d/Specs/Sub/Notes.doc"), "OUTSIDE");
    EXPECT_FALSE(fs::exists(dir / "drives/d/Export"));
}

TEST_F(SectionExport, NoExportWritesOrDeletesOutsideItsRoots) {
    const codenum climbing = addOutside("..\\..\\..\\escaped.doc", "EVIL", 0x01);
    const codenum legacy = add("013300", legacyText("01 33 00", "BODY."));
    std::string name;
    // The stored folder counts here because of flag 0x01, and its ".." parts would lead out of the
    // root, so the export is refused and the section closed again.
    EXPECT_EQ(store->exportSectionToFile(climbing, name, out, nullptr, true, 0, false, nullptr), rc::BAD_ARGUMENT);
    EXPECT_FALSE(isOpen(climbing));
    // Without the folder in front only the stored file name counts.
    const codenum plain = addOutside("..\\..\\..\\escaped.doc", "PLAIN", 0);
    name = "..\\..\\up";  // only the base name of a given name is used
    EXPECT_EQ(store->exportSectionToFile(plain, name, out, nullptr, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/up.doc");
    name.clear();
    EXPECT_EQ(store->exportSectionToFile(plain, name, out, nullptr, true, 0, false, nullptr), rc::OK);
    EXPECT_EQ(name, out + "/escaped.doc");
    name.clear();
    // The chosen folder is held to the rule as well: ".." is refused in a Windows path and in a
    // Unix path, and so is an empty folder, although the section itself is an ordinary one.
    EXPECT_EQ(store->exportSectionToFile(legacy, name, "D:\\Export\\..\\..\\etc", nullptr, true, 0, false, nullptr),
              rc::BAD_ARGUMENT);
    EXPECT_EQ(store->exportSectionToFile(legacy, name, out + "/../elsewhere", nullptr, true, 0, false, nullptr),
              rc::BAD_ARGUMENT);
    EXPECT_EQ(store->exportSectionToFile(legacy, name, "", nullptr, true, 0, false, nullptr), rc::BAD_ARGUMENT);
    EXPECT_FALSE(fs::exists(dir / "escaped.doc"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));

    // The removal of an outside file's earlier export is held to the same rule.
    ScratchFolder::write(dir / "escaped.doc", "KEEP");
    // Flag 0x20 makes makeSectionFileName work from the stored path, so the file to be removed
    // would be the one that the climbing path leads to.
    store->getSectionRecord(climbing)->flags = 0x20;
    name.clear();
    EXPECT_EQ(store->makeSectionFileName(climbing, name, out, false, 1, true), rc::BAD_ARGUMENT);
    EXPECT_EQ(ScratchFolder::read(dir / "escaped.doc"), "KEEP");
}

TEST_F(SectionExport, MakeSectionFileNameRemovesAnEarlierExport) {
    const codenum legacy = add("013300", legacyText("01 33 00", "BODY."));
    const codenum outside = addOutside("C:\\Specs\\Notes.doc", "OUTSIDE");
    std::string name;
    // With false as the fourth argument the call also deletes the file it has named.
    // NOTHING_TO_REPLACE only says that there was none; the name is still returned.
    EXPECT_EQ(store->makeSectionFileName(legacy, name, out, false, 1, true), rc::NOTHING_TO_REPLACE);
    EXPECT_EQ(name, out + "/ES013300.mas");
    ScratchFolder::write(name, "x");
    name.clear();
    EXPECT_EQ(store->makeSectionFileName(legacy, name, out, false, 1, true), rc::OK);
    EXPECT_FALSE(fs::exists(name));

    // An outside file whose text is stored keeps its own name; without
    // stored text the output kind gives the extension.
    store->getSectionRecord(outside)->flags = 0x20;
    name.clear();
    EXPECT_EQ(store->makeSectionFileName(outside, name, out, false, 2, true), rc::NOTHING_TO_REPLACE);
    EXPECT_EQ(name, out + "/Notes.doc");
    store->getSectionRecord(outside)->flags = 0;
    // The result depends on the call: kind 3 gives .wpd here, whereas exporting a master with kind
    // 3 gave a .mas file.
    for (const auto& [kind, extension] : std::vector<std::pair<int, std::string>>{
             {2, ".rtf"}, {3, ".wpd"}, {4, ".sgm"}, {1, ".mas"}}) {
        name.clear();
        store->makeSectionFileName(outside, name, out, true, kind, true);
        EXPECT_EQ(name.substr(name.size() - 4), extension);
    }

    // The marked export removes what outside files marked for it left.
    store->getSectionRecord(outside)->flags = 0x40;
    mark(outside);
    ScratchFolder::write(out + "/FD012100.mas", "old");
    int exported = -1, removed = -1;
    options.outputKind = 1;
    // Language 1 in the project header leads to the FD prefix, so the name built for the removal
    // is FD012100.mas, the file written above.
    store->slotAt(slot)->header->language = 1;
    EXPECT_EQ(store->exportMarkedSections(slot, out, exported, removed, options, 0, false), rc::OK);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(exported, 0);
    EXPECT_FALSE(fs::exists(out + "/FD012100.mas"));
}

TEST_F(SectionExport, FontNameOfAllThirtyOneCharacters) {
    SectionFormat format;
    format.setDefaults();
    const std::string full(31, 'F');
    format.setFontName(full);
    // A name that fills all 31 characters must come back uncut.
    EXPECT_EQ(KVTPIO::getFormatFontName(format), full);
    // The shorter name follows on purpose: none of the earlier F characters may show behind it.
    format.setFontName("Arial");
    EXPECT_EQ(KVTPIO::getFormatFontName(format), "Arial");
}

TEST_F(SectionExport, MarkedOutsideFileTakesItsVersionTime) {
    const codenum outside = addOutside("C:\\Specs\\Notes.doc", "OUTSIDE");
    // The stamp has no time zone and is taken as local time, so the expected value below is built
    // with mktime, which uses the same zone.
    store->getSectionRecord(outside)->stamp.set(2006, 5, 4, 10, 20, 30);
    mark(outside);
    int exported = -1, removed = -1;
    options.outputKind = 1;
    ASSERT_EQ(store->exportMarkedSections(slot, out, exported, removed, options, 0, false), rc::OK);
    EXPECT_EQ(exported, 1);
    std::tm local{};
    // tm counts years from 1900 and months from 0: 2006 is 106 and May is 4.
    local.tm_year = 106;
    local.tm_mon = 4;
    local.tm_mday = 4;
    local.tm_hour = 10;
    local.tm_min = 20;
    local.tm_sec = 30;
    // -1 lets mktime find out whether summer time applies on that day; a fixed 0 could be an hour
    // off in some zones.
    local.tm_isdst = -1;
    const auto written = fs::last_write_time(out + "/Notes.doc");
    // The file clock may have another starting point than the system clock, so the time is
    // converted before its seconds are compared with mktime's.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    EXPECT_EQ(seconds.count(), static_cast<long long>(std::mktime(&local)));
}
