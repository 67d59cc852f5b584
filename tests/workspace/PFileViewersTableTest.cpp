// Everything a fill shows, for a project of every kind of row, against a
// table kept beside the test (tests/workspace/data/PFileViewersFill.txt):
// texts, icons, keys, order, totals and the look-ups, in both interface
// languages, grouped or not, by every sort column.  Set KVT_WRITE_TABLE=1
// to write the table anew after a change meant to alter what it holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SettingsBlock.h"
#include "tests/InterfaceTexts.h"
#include "tests/store/MemoryProject.h"
#include "workspace/divisiontitles/DivisionTitleSource.h"
#include "workspace/projectwindow/PFileViewers.h"

using memproj::Fields;

namespace {

// The same path serves reading and writing, so a table written anew is the one the next run
// compares with.
const std::string kTablePath = std::string(KVT_TEST_SOURCE_DIR) + "/workspace/data/PFileViewersFill.txt";

// The title is made from the division alone, so the headings in the table depend on no title file.
struct Titles : DivisionTitleSource {
    std::string title(std::string_view d) override { return "Div " + std::string(d); }
};

// Builds the project that all fills show. The order of the additions is part of the test: allFills
// picks sections by their place in codes, and codes are printed in the table, so a new row belongs
// at the end unless the table is written anew. pio stands before slot because slot's initialiser
// uses it.
struct Varied {
    KVTPIO pio;
    int slot = memproj::project(pio);
    std::vector<codenum> codes;

    // Adds the section first and then writes title and stamp straight into its record, which is
    // how the rows get fixed dates instead of the time of the run.
    codenum add(const Fields& f, const char* title, const char* date, const char* time = "10:00:00") {
        const codenum c = memproj::add(pio, slot, f);
        SectionRecord& r = memproj::rec(pio, c);
        std::strncpy(r.title.data(), title, r.title.size() - 1);
        int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
        // Both scans must read all three numbers. An empty date fails the first, and the stamp
        // stays as the store made it, which the "No date" row needs.
        if (std::sscanf(date, "%d/%d/%d", &y, &m, &d) == 3 && std::sscanf(time, "%d:%d:%d", &hh, &mm, &ss) == 3)
            r.stamp.set(y, m, d, hh, mm, ss);
        codes.push_back(c);
        return c;
    }
    SectionRecord& rec(codenum c) { return memproj::rec(pio, c); }

    Varied() {
        // A chain of three, the older two retired; a removed version.
        const codenum v1 = add({.state = 2, .number = "031000", .retired = true}, "Concrete", "2001/01/01");
        // Each version names the one before it through previous, so the chain runs from 2003 back
        // to 2001 and its newest member alone is not retired.
        const codenum v2 = add({.state = 4, .number = "031000", .previous = v1, .retired = true}, "Concrete",
                               "2002/01/01");
        add({.state = 4, .number = "031000", .previous = v2}, "Concrete", "2003/01/01");
        add({.state = 3, .number = "032000", .retired = true}, "Gone", "2000/05/05");
        // Structured with a release, master, imported, filtered of each kind.
        rec(add({.kind = 1, .state = 0, .number = "013000"}, "Structured one", "2004/04/04")).releaseIndex = 12;
        rec(add({.state = 0, .number = "014000"}, "Master one", "2004/04/05")).releaseIndex = 200;
        add({.state = 1, .number = "015000"}, "Imported", "2004/04/06");
        const codenum pub = add({.state = 2, .number = "021000"}, "Public", "2005/01/01");
        rec(pub).languageMask = 0x02;
        rec(pub).languageValue = 0x02;
        const codenum priv = add({.state = 2, .number = "022000"}, "Private", "2005/01/02");
        rec(priv).languageMask = 0x04;
        rec(priv).languageValue = 0x04;
        // The mask covers both bits used above, 0x02 and 0x04, but no value is set here, which
        // makes a third case beside public and private.
        rec(add({.state = 2, .number = "023000"}, "Neither", "2005/01/03")).languageMask = 0x06;
        add({.state = 2, .number = "024000"}, "Unfiltered", "2005/01/04");
        // Sections with flags, edited, saved, invalid, hidden.
        add({.state = 3, .flags = 0x01, .number = "041000"}, "Flag one", "2006/01/01");
        add({.state = 3, .flags = 0x02, .number = "042000"}, "Flag two", "2006/01/02");
        add({.state = 4, .flags = 0x04, .number = "043000"}, "Flag four", "2006/01/03");
        add({.state = 5, .number = "044000"}, "Saved", "2006/01/04");
        add({.state = 6, .number = "045000"}, "Invalid", "2006/01/05");
        add({.state = 11, .number = "046000"}, "Temporary", "2006/01/06");
        // Externals of each icon and a linked project.
        add({.entryType = 3, .kind = 5, .state = 7, .flags = 0x28, .number = "07100"}, "Ext a", "2007/01/01");
        // The three externals share flag 0x08 and differ by 0x20, 0x40 or neither, which gives
        // each icon its row.
        add({.entryType = 3, .kind = 5, .state = 7, .flags = 0x48, .number = "07200"}, "Ext del", "2007/01/02");
        add({.entryType = 3, .kind = 5, .state = 7, .flags = 0x08, .number = "07300"}, "Ext b", "2007/01/03");
        add({.entryType = 4, .kind = 5, .state = 12, .number = "08100"}, "Linked", "2007/02/01");
        // Numbers of every shape: five characters, lettered, levels, odd.
        add({.number = "09300"}, "Five", "2008/01/01");
        add({.number = "A1000"}, "Letter A", "2008/01/02");
        add({.number = "Z9000"}, "Letter Z", "2008/01/03");
        const codenum l1 = add({.number = "051000"}, "Level one", "2008/02/01");
        // A level is stored in the low seven bits with the high bit set to mark it as given: level
        // 5 is 0x85.
        rec(l1).level1 = 0x80 | 5;
        const codenum l2 = add({.number = "051000"}, "Level two", "2008/02/02");
        rec(l2).level1 = 0x80 | 5;
        rec(l2).level2 = 0x80 | 2;
        const codenum big = add({.number = "052000"}, "Big level", "2008/02/03");
        // A level of three digits, 0xF8 as stored, still fits into the seven bits.
        rec(big).level1 = 0x80 | 120;
        rec(big).level2 = 0x80 | 7;
        add({.number = "1"}, "Short", "2008/03/01");
        add({.number = "99ZZZ"}, "Odd", "2008/03/02");
        add({.number = "600000"}, "High", "2008/03/03");
        // The same number twice, in both languages; French by format and by
        // mask; users, pages, header dates, marks.
        add({.number = "061000"}, "Twin one", "2009/01/01");
        // A day later than its twin but an hour earlier in the day, so an order by time of day
        // alone would differ from one by full date.
        add({.number = "061000"}, "Twin two", "2009/01/02", "09:00:00");
        rec(add({.number = "061000"}, "Jumeau", "2009/01/03")).format.flags = 0x81;
        const codenum fm = add({.number = "062000"}, "Masque", "2009/01/04");
        rec(fm).languageMask = 0x01;
        rec(fm).languageValue = 0x01;
        const codenum u = add({.number = "063000"}, "User", "2009/02/01");
        rec(u).userNumber = 42;
        rec(u).attributeUse = 17;
        std::strcpy(rec(u).headerDate.data(), "2009-02-01");
        rec(u).mark = 1;
        rec(add({.number = "064000"}, "No date", "")).attributeUse = 3;
        // Numbers whose family keys read alike: a second level of 105 cut to
        // "10" and one of 10; a blank sixth character and none.
        const codenum cut = add({.number = "071000"}, "Cut level", "2010/01/01");
        rec(cut).level1 = 0x80 | 5;
        rec(cut).level2 = 0x80 | 105;
        const codenum ten = add({.number = "071000"}, "Ten level", "2010/01/02");
        // Stored as 0x8A against 0xE9 for 105, so the two levels differ in the record though their
        // keys read alike.
        rec(ten).level1 = 0x80 | 5;
        rec(ten).level2 = 0x80 | 10;
        // Six characters with a blank at the end, against five in the next row.
        add({.number = "07400 "}, "Blank sixth", "2010/01/03");
        add({.number = "07400"}, "No sixth", "2010/01/04");
        // A chain whose versions change language: two families.
        const codenum e1 = add({.number = "075000", .retired = true}, "English first", "2010/02/01");
        const codenum f2 = add({.number = "075000", .previous = e1}, "Then French", "2010/02/02");
        rec(f2).format.flags = 0x81;
        // Runs after all additions and after the French marks are set, since the versions are to
        // be linked as the finished records stand. A constructor cannot use ASSERT, hence EXPECT.
        EXPECT_EQ(pio.rebuildVersionLinks(slot), 0);
        std::strcpy(pio.slotAt(slot)->header->name.data(), "Varied project");
    }
};

// Makes a text fit for one line of plain ASCII in the table. The user name is replaced before the
// escaping, because a name with an accented letter would no longer be found after it.
std::string escaped(const std::string& text, const std::string& user) {
    std::string out;
    std::string t = text;
    // The search goes on 6 characters later, past the "<user>" just put in. Without that a user
    // called "user" would be found inside the placeholder again and the loop would not end.
    for (std::size_t at = user.empty() ? std::string::npos : t.find(user); at != std::string::npos;
         at = t.find(user, at + 6))
        t.replace(at, user.size(), "<user>");
    for (unsigned char ch : t) {
        // The backslash and the bar are escaped although they print, to \x5C and \x7C: the one
        // begins an escape and the other parts the columns.
        if (ch >= 0x20 && ch < 0x7F && ch != '\\' && ch != '|') {
            out += static_cast<char>(ch);
        } else {
            char buf[8];
            // ch is unsigned so that a byte such as E9 prints as \xE9; as a negative char it would
            // widen to FFFFFFE9 and overrun the two digits.
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        }
    }
    return out;
}

// One line per fact of a fill.
std::vector<std::string> dump(const PFileViewers& v, const std::vector<codenum>& codes) {
    // The name differs from one computer to the next, so it must not reach the table as it is.
    const std::string user = GetUserOnComputer();
    std::vector<std::string> lines;
    char buf[256];
    std::snprintf(buf, sizeof buf, "depth %d catalogue %d capacity %d hidden %s", v.numberingDepth(), v.catalogue(),
                  v.capacityPlaces(), v.hiddenCountText().c_str());
    lines.emplace_back(buf);
    std::string totals = "totals";
    for (int n : v.totals().count) totals += " " + std::to_string(n);
    lines.push_back(totals);
    for (std::size_t i = 0; i < v.rows().size(); ++i) {
        const ListRow& r = v.rows()[i];
        std::snprintf(buf, sizeof buf, "row %zu key %016llX code %04X sum %d bucket %d icon %d indent %d dim %d mark %d sel %d",
                      i, static_cast<unsigned long long>(r.key), r.code, r.summary, r.bucket, r.icon, r.indent,
                      r.dimmed, r.marked, r.selected);
        std::string line = buf;
        // Each column has its own bar in front, so an empty text still shows and the later ones
        // keep their places.
        for (int c = 0; c < 8; ++c) line += " |" + escaped(v.rowText(i, c), user);
        lines.push_back(line);
    }
    for (std::size_t i = 0; i < v.nodes().size(); ++i) {
        const TreeNode& n = v.nodes()[i];
        std::snprintf(buf, sizeof buf, "node %zu kind %d parent %d icon %d/%d code %04X key %016llX |", i,
                      static_cast<int>(n.kind), n.parent, n.icon, n.selectedIcon, n.code,
                      static_cast<unsigned long long>(n.key));
        // The label is joined as a string after the numbers are formatted, so its length is not
        // bound by buf.
        lines.push_back(buf + escaped(v.nodeLabel(i), user));
    }
    std::string look = "rowOf/nodeOf";
    // Asked for all codes, also those of retired sections that a fill may leave out, so the
    // look-ups' answer for an absent section is held in the table too.
    for (codenum c : codes) look += " " + std::to_string(v.rowOf(c)) + "/" + std::to_string(v.nodeOf(c));
    lines.push_back(look);
    return lines;
}

// Rows by code (a heading row by its bucket) and indent, in list order.
std::string order(const PFileViewers& v) {
    std::string out;
    char buf[32];
    for (const ListRow& r : v.rows()) {
        // A heading of bucket 3 reads " h3", and a section of code 1A at indent 1 reads " 1A:1".
        if (r.summary) std::snprintf(buf, sizeof buf, " h%d", r.bucket);
        else std::snprintf(buf, sizeof buf, " %X:%d", r.code, r.indent);
        out += buf;
    }
    return out;
}

// Gives twelve parts, six for each language: five configurations and one fill without section
// nodes. The order of the loops is the order of the table, so a configuration put in the middle
// moves all lines after it.
std::vector<std::string> allFills() {
    std::vector<std::string> lines;
    for (const bool french : {false, true}) {
        // Lives until the end of the round, so the fills and the texts read from them by dump are
        // in the same language. It is made with the same choice as settings.InterfaceFrench below.
        const InterfaceTexts texts(french);
        // A new project for each language, so nothing done in the English fills can carry over
        // into the French ones.
        Varied p;
        SettingsBlock settings;
        settings.InterfaceFrench = french ? 1 : 0;
        settings.ShowSectionsInTree = 1;
        Titles titles;
        struct Config {
            const char* name;
            PFileViewers::Options options;
            int viewSaveOver, removed, userName;
        };
        const Config configs[] = {
            {"plain", {}, 0, 0, 0},
            {"retired", {.showRetired = true}, 0, 0, 0},
            {"grouped", {.groupByDivision = true}, 0, 0, 0},
            {"grouped retired", {.groupByDivision = true, .showRetired = true}, 1, 1, 1},
            {"no structured", {.showRetired = true, .showStructured = false, .hasFrame = true}, 1, 0, 0},
        };
        for (const Config& config : configs) {
            // These are set before the viewer is made and filled, and all three anew for each
            // configuration, as settings is shared by them.
            settings.ViewSaveOverSections = config.viewSaveOver;
            settings.ViewRemovedSections = config.removed;
            settings.ShowUserNameOverUserNumber = config.userName;
            PFileViewers v(p.pio, settings, &titles);
            v.setSlot(p.slot);
            // Place 5 is "Master one", the sixth section added; set before the refresh so that the
            // fill can mark it as selected.
            v.selectCode = p.codes[5];
            v.refresh(config.options, 99);
            // The test finds these lines by their "== " and names them in its failures.
            lines.push_back(std::string("== ") + (french ? "french " : "english ") + config.name);
            for (std::string& line : dump(v, p.codes)) lines.push_back(std::move(line));
            // By the other columns: the order of the same rows.
            for (int column : {1, 2, 3, 4, 5, 6, 7}) {
                // A full refill for each column, recorded as an order only, since the texts are
                // already in the dump.
                v.refresh(config.options, column);
                lines.push_back(std::string("column ") + std::to_string(column) + order(v));
            }
            // A sort of the same rows after the fill, then back.
            v.sortRows(7);
            // sortRows works on the rows already there, without a refill. The table records the
            // order after both sorts, so it shows whether going through column 7 leaves a trace in
            // the order by column 0.
            v.sortRows(0);
            lines.push_back(std::string("resorted") + order(v));
        }
        // Without section nodes, the root shows a current structured
        // section's number.
        settings.ShowSectionsInTree = 0;
        PFileViewers v(p.pio, settings, &titles);
        v.setSlot(p.slot);
        // Place 4 is "Structured one", the one section added with kind 1.
        v.currentCode = p.codes[4];
        v.refresh({}, 99);
        lines.push_back(std::string("== ") + (french ? "french " : "english ") + "no section nodes");
        for (std::string& line : dump(v, p.codes)) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

TEST(PFileViewersTable, EveryKindOfRowAsTheTableHasIt) {
    const std::vector<std::string> lines = allFills();
    // Nothing but the exact value "1" writes; with "0" or an empty value the test compares as
    // usual.
    if (const char* write = std::getenv("KVT_WRITE_TABLE"); write && std::string(write) == "1") {
        // Binary here and in the reading below, so that line ends are the same bytes on all
        // systems and no '\r' is added or taken away.
        std::ofstream out(kTablePath, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        // Skipping leaves the test at once, so a run that wrote the table is reported as skipped
        // and not as passed.
        GTEST_SKIP() << "table written: " << kTablePath;
    }
    std::ifstream in(kTablePath, std::ios::binary);
    // A missing table ends the test here instead of reporting its lines one by one as different.
    ASSERT_TRUE(in) << kTablePath;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    std::string section;
    int differences = 0;
    // Runs to the longer of the two, with "(none)" for a line one side lacks, and stops after ten
    // differences because one inserted line makes most of those after it differ.
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()) && differences < 10; ++i) {
        const std::string got = i < lines.size() ? lines[i] : "(none)";
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        // Taken from the expected side and before the comparison, so a heading that itself differs
        // is reported under its own name.
        if (want.rfind("== ", 0) == 0) section = want;
        if (got != want) {
            ++differences;
            ADD_FAILURE() << section << "\n line " << i + 1 << "\n want " << want << "\n got  " << got;
        }
    }
    // Checked apart from the loop, which may have stopped at ten differences before it came to the
    // end of the shorter side.
    EXPECT_EQ(lines.size(), expected.size());
}
