/*
 * Checks the decisions taken at program start, from the command line to the language, help file,
 * string table and first project. The functions under test get their inputs as plain arguments, so
 * no file is opened and no window shown. Command lines are parsed first, and the language switch
 * found there is then combined with the registry's language. Result codes, recent lists and
 * program names are passed in directly.
 */
#include <gtest/gtest.h>

#include "app/shell/KVTCmdLn.h"
#include "app/shell/StartupPlan.h"
#include "platform/ResultCodes.h"

namespace {

// Returns the parser after its work, so that a test can look at whatever fields it set.
KVTCmdLn parsed(std::vector<std::string> args) {
    KVTCmdLn line;
    line.parse(args);
    return line;
}

}  // namespace

// The interface language follows the last switch, or the registry without one. The help file
// follows the registry alone: with /E on a French registry the interface is English, yet the help
// file stays QELPlus.chm.
TEST(StartupPlan, SwitchesAndRegistryLanguageGiveInterfaceHelpAndStringTable) {
    struct Case {
        std::vector<std::string> args;
        bool registryFrench;
        bool french;
        const char* help;
    };
    const Case cases[] = {
        {{}, false, false, "/opt/kvt/Help/KVTPlus.chm"},
        {{}, true, true, "/opt/kvt/Help/QELPlus.chm"},
        {{"/f"}, false, true, "/opt/kvt/Help/KVTPlus.chm"},  // the switch leaves the help file
        {{"/F"}, false, true, "/opt/kvt/Help/KVTPlus.chm"},
        {{"-f"}, false, true, "/opt/kvt/Help/KVTPlus.chm"},
        {{"/E"}, true, false, "/opt/kvt/Help/QELPlus.chm"},
        {{"/f", "/e"}, false, false, "/opt/kvt/Help/KVTPlus.chm"},  // the last switch wins
        {{"/e", "/f"}, false, true, "/opt/kvt/Help/KVTPlus.chm"},
    };
    for (const Case& c : cases) {
        const KVTCmdLn line = parsed(c.args);
        // line.french has no value unless a switch was given, and only then does the registry's
        // language count.
        const bool french = StartupPlan::interfaceFrench(c.registryFrench, line.french);
        EXPECT_EQ(french, c.french) << c.args.size();
        EXPECT_EQ(StartupPlan::helpFilePath(c.registryFrench, "/opt/kvt/", "/home/u/"), c.help);
        EXPECT_EQ(StartupPlan::resourceLibraryName("kvt2000", french), french ? "KVTResF" : "KVTResE");
    }
    // Without a recorded current folder the bare relative name is used.
    EXPECT_EQ(StartupPlan::helpFilePath(false, "/opt/kvt/", ""), "Help\\KVTPlus.chm");
}

// The comparison ignores case and looks at the beginning only: KVT2000.exe and kvt2000x both
// match, while KVT200 is one digit short and gets the installer's table.
TEST(StartupPlan, ProgramNameChoosesTheStringTable) {
    EXPECT_EQ(StartupPlan::resourceLibraryName("KVT2000.exe", false), "KVTResE");
    EXPECT_EQ(StartupPlan::resourceLibraryName("kvt2000x", true), "KVTResF");
    EXPECT_EQ(StartupPlan::resourceLibraryName("KVT200", false), "InstResE");
    EXPECT_EQ(StartupPlan::resourceLibraryName("setup", true), "InstResF");
    EXPECT_EQ(StartupPlan::resourceLibraryName("", false), "InstResE");
}

TEST(StartupPlan, CommandLineFileAndStandardSwitches) {
    KVTCmdLn none = parsed({});
    EXPECT_EQ(none.shellCommand, KVTCmdLn::ShellCommand::FileNew);
    EXPECT_TRUE(none.showSplash);
    EXPECT_FALSE(none.french.has_value());

    // The language switch is consumed on its own and does not become the file name.
    KVTCmdLn file = parsed({"/f", "/home/u/Job.spp"});
    EXPECT_EQ(file.shellCommand, KVTCmdLn::ShellCommand::FileOpen);
    EXPECT_EQ(file.fileName, "/home/u/Job.spp");

    KVTCmdLn embedded = parsed({"/Embedding"});
    EXPECT_TRUE(embedded.runEmbedded);
    EXPECT_FALSE(embedded.showSplash);
    KVTCmdLn automated = parsed({"-AUTOMATION"});
    EXPECT_TRUE(automated.runAutomated);
    EXPECT_FALSE(automated.showSplash);

    // After /pt the arguments are taken by position: file, printer, driver, port.
    KVTCmdLn printTo = parsed({"/pt", "a.spp", "Office", "driver", "port"});
    EXPECT_EQ(printTo.shellCommand, KVTCmdLn::ShellCommand::FilePrintTo);
    EXPECT_EQ(printTo.printerName, "Office");
    EXPECT_EQ(printTo.portName, "port");
}

// The first result is from opening the file, the second from the step after it, and the number is
// the project's kind. A file that is still open but not to be installed must be closed; one that
// did not open, or that the store let go, must not be closed again.
TEST(StartupPlan, CommandLineFileInspection) {
    using I = StartupPlan::Inspection;
    EXPECT_EQ(StartupPlan::inspect(rc::OK, rc::OK, 6), I::Install);  // a distribution
    EXPECT_EQ(StartupPlan::inspect(rc::OPENED_READ_ONLY, rc::OK, 6), I::Install);
    EXPECT_EQ(StartupPlan::inspect(rc::OK, rc::OK, 3), I::CloseAndContinue);  // ordinary
    EXPECT_EQ(StartupPlan::inspect(rc::OK, rc::DAMAGED_DIVISIONS, 6), I::CloseAndContinue);
    EXPECT_EQ(StartupPlan::inspect(rc::OK, rc::SHORT_READ, 6), I::Continue);  // the store released it
    EXPECT_EQ(StartupPlan::inspect(rc::FILE_NOT_FOUND, rc::OK, 6), I::Continue);  // missing
    EXPECT_EQ(StartupPlan::inspect(rc::NOT_PROJECT_FILE, rc::OK, 0), I::Continue);
}

// The extension is looked for in any case and anywhere in the entry, and the search stops at the
// first hit. A .prj entry does not count.
TEST(StartupPlan, OpenLastProjectTakesOnlyTheFirstProjectEntry) {
    EXPECT_EQ(StartupPlan::lastProjectEntry({}), std::nullopt);
    EXPECT_EQ(StartupPlan::lastProjectEntry({"/a/notes.txt", "/a/Job.spp", "/a/Other.spp"}), "/a/Job.spp");
    // An entry that merely contains ".SPP" counts.
    EXPECT_EQ(StartupPlan::lastProjectEntry({"/a/JOB.SPP.bak", "/a/Job.spp"}), "/a/JOB.SPP.bak");
    EXPECT_EQ(StartupPlan::lastProjectEntry({"/a/x.prj"}), std::nullopt);
}

// The newest folder comes first and the oldest last. The language changes only the file's name,
// not the folders.
TEST(StartupPlan, ContentsHelpCandidates) {
    const auto english = StartupPlan::contentsHelpCandidates("/opt", false);
    ASSERT_EQ(english.size(), 3u);
    EXPECT_EQ(english[0], "/opt/KVTS2007/KVT_Contents.hlp");
    EXPECT_EQ(english[2], "/opt/KVTS2006/KVT_Contents.hlp");
    EXPECT_EQ(StartupPlan::contentsHelpCandidates("/opt", true)[0], "/opt/KVTS2007/QEL_Contents.hlp");
}

// These paths begin just like the switches /f and /e. An argument counts as a switch only when it
// is nothing but the switch.
TEST(StartupPlan, AbsolutePathsAreFilesNotSwitches) {
    for (const char* path : {"/f.spp", "/home/u/Job.spp", "/e/Specs"}) {
        const KVTCmdLn line = parsed({path});
        EXPECT_EQ(line.fileName, path);
        EXPECT_FALSE(line.french.has_value()) << path;
    }
}
