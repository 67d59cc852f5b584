/*
 * Runs an editor session against a fake transport that records each message as a line of text, and
 * compares these lines with the expected conversation. A table of rows covers opening a session:
 * settings and options go in, and the lines, the pauses and the result come out. The tests after
 * it start from an open session and cover closing, window messages and layout values. The order is
 * the same throughout: register a topic with the client, give its handle to the link, then open
 * the session.
 */
#include "app/editorlink/EDIIntrf.h"
#include "app/editorlink/TDDEClient.h"
#include "tests/app/EditorLinkFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace expected;
using Reply = EditorTransport::Reply;

// One session to open. settings changes the default settings and may be null; expect builds the
// lines from the topic, which is known only once the test has a project.
struct Row {
    const char* name;
    std::function<void(SettingsBlock&)> settings;
    const char* command;
    std::function<void(EditSessionOptions&)> options;  // null: no options
    // This many connects fail before one succeeds; kNever lets none succeed.
    int failConnects;
    FakeEditorTransport::Script script;
    int result;
    std::function<Expect(const std::string& topic)> expect;
    // The pauses asked of the sleeper, in milliseconds and in order; none of them is really waited
    // for.
    std::vector<int> pauses;
};

// Ends the conversation when the named item arrives but still acknowledges it, so the failure must
// be noticed from the lost conversation and not from the reply. item is captured by value because
// the script runs after this function has returned.
FakeEditorTransport::Script goneAt(std::string item) {
    return [item](FakeEditorTransport& f, EditorTransport::Conversation c, const EditorFrame& frame) {
        if (frame.item == item) f.hangUp(c);
        return Reply::Ack;
    };
}

// Each connect try costs one pause of 250 ms, the successful one included: a first-time success
// gives one, success after 11 failures gives 12, and giving up gives 33.
const std::vector<int> kOnePause = {250};

std::vector<Row> rows() {
    // The flags that the default settings produce. The lambdas below copy this string, since they
    // are called after rows() has returned.
    const std::string factory = "[OPENWINDOWSFULL][ICONBAR]";
    return {
        {"EditorFactorySettings", nullptr, "/FILEOPEN", [](EditSessionOptions&) {}, 0, nullptr, 0,
         [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /FILEOPEN"); }, kOnePause},
        {"NoSystemFlagsAndRepaginateSetting",
         [](SettingsBlock& s) {
             // With both flags off the value is sent as a pair of quotes, not left out. The
             // repaginate setting changes the opening lines through the last argument of
             // opening().
             s.EditOpenWindowsFull = 0;
             s.EditShowIconBar = 0;
             s.SuppressRepaginateOnSave = 1;
         },
         "/FILEOPEN", nullptr, 0, nullptr, 0,
         [](const std::string& t) { return opening(t, "\"\"", true).add("EXEC " + t + " /FILEOPEN"); }, kOnePause},
        {"AllSystemFlags", [](SettingsBlock& s) { s.EditFitTextInWindow = 1; }, "/SPELLCHECK", nullptr, 0, nullptr, 0,
         [](const std::string& t) {
             return opening(t, "[OPENWINDOWSFULL][FITTEXT][ICONBAR]").add("EXEC " + t + " /SPELLCHECK");
         },
         kOnePause},
        {"PrintPages1To999",  nullptr, "/PRINTDOCUMENT",
         [](EditSessionOptions& o) {
             // These become "N Y 1 999": the second letter is the floating footer and the numbers
             // are the page range. The delay of 3 seconds appears as a pause of 3000 ms after the
             // connect pause.
             o.firstPage = 1;
             o.lastPage = 999;
             o.floatingFooter = 1;
             o.printDelaySeconds = 3;
         },
         0, nullptr, 0, [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /PRINTDOCUMENT N Y 1 999"); },
         {250, 3000}},
        {"PrintWithoutOptions", nullptr, "/PRINTDOCUMENT", nullptr, 0, nullptr, 0,
         [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /PRINTDOCUMENT N N 0 0"); },
         kOnePause},
        {"PrintAllThreeSections", nullptr, "/PRINTDOCUMENTSERIES",
         [](EditSessionOptions& o) {
             // Separator pages set the first letter, giving "Y N 0 0". The one-second delay is
             // taken once for the whole series, not once per section.
             o.separatorPages = 1;
             o.printDelaySeconds = 1;
             o.seriesCodes = {makeCode(1, 1, 1), makeCode(1, 1, 2), makeCode(1, 1, 3)};
         },
         0, nullptr, 0,
         [=](const std::string& t) {
             Expect e = opening(t, factory).add("EXEC " + t + " /PRINTDOCUMENTSERIES Y N 0 0");
             // Each section's layout is sent just before its release, so the editor has the right
             // layout for that section; releases count from 1, and the printer is stopped after
             // the last.
             for (int i = 0; i < 3; ++i)
                 e.add(layoutLines(t, i)).add("EXEC " + t + " /PRINTRELEASEDOCUMENT " + std::to_string(i + 1));
             return e.add("EXEC " + t + " /STOPPRINTER");
         },
         {250, 1000}},
        {"SuppressReformatAndRepaginate", nullptr, "/PRINTDOCUMENTSERIES",
         [](EditSessionOptions& o) {
             // Suppressing the reformat adds its flag to the series command and to each release,
             // while suppressing the repagination shows only in the opening lines.
             o.suppressReformat = 1;
             o.suppressRepaginate = 1;
             // The release is numbered by place in the series: section 2 alone is released as 1,
             // with the layout of index 1.
             o.seriesCodes = {makeCode(1, 1, 2)};
         },
         0, nullptr, 0,
         [=](const std::string& t) {
             return opening(t, factory, true)
                 .add("EXEC " + t + " /PRINTDOCUMENTSERIES N N 0 0 [SUPPRESSREFORMAT]")
                 .add(layoutLines(t, 1))
                 .add("EXEC " + t + " /PRINTRELEASEDOCUMENT 1 [SUPPRESSREFORMAT]")
                 .add("EXEC " + t + " /STOPPRINTER");
         },
         kOnePause},
        {"ExecFileOpensWithoutDelayOrSeries", nullptr, "/NOCOMMAND",
         [](EditSessionOptions& o) {
             // Both options are set to show that they are ignored here: the command goes out as
             // /FILEOPEN, with no pause of 5000 ms and no release lines.
             o.printDelaySeconds = 5;
             o.seriesCodes = {makeCode(1, 1, 2)};
         },
         0, nullptr, 0, [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /FILEOPEN"); },
         kOnePause},
        {"ExportWithoutNameIsBare", nullptr, "/EXPORTWP6", [](EditSessionOptions&) {}, 0, nullptr, 0,
         [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /EXPORTWP6"); }, kOnePause},
        {"ExportWithName", nullptr, "/EXPORTWP6", [](EditSessionOptions& o) { o.exportFileName = "/out/x.wp"; }, 0,
         nullptr, 0, [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /EXPORTWP6 /out/x.wp"); },
         kOnePause},
        {"PeerGoneBeforeAPoke", nullptr, "/FILEOPEN", nullptr, 0, goneAt("/SETFILESPEC"), EDIIntrf::kTransactionFailed,
         [](const std::string& t) {
             Expect e = opening(t, "[OPENWINDOWSFULL][ICONBAR]");
             e.lines.resize(5);  // nothing after the project name
             return e;
         },
         kOnePause},
        {"NakIsLoggedAndTheSequenceGoesOn", nullptr, "/FILEOPEN", nullptr, 0,
         [](FakeEditorTransport&, EditorTransport::Conversation, const EditorFrame& f) {
             // One refusal and one missing answer, both on messages the session can do without:
             // the result stays 0 and the remaining lines are still sent.
             return f.item == "/SETPAGEWIDTH" ? Reply::Nak : f.item == "/DODISCARD" ? Reply::TimedOut : Reply::Ack;
         },
         0, [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /FILEOPEN"); }, kOnePause},
        {"ConnectsAtTheTwelfthTry", nullptr, "/FILEOPEN", nullptr, 11, nullptr, 0,
         [=](const std::string& t) { return opening(t, factory).add("EXEC " + t + " /FILEOPEN"); },
         std::vector<int>(12, 250)},
        {"NeverConnects", nullptr, "/FILEOPEN", nullptr, FakeEditorTransport::kNever, nullptr,
         EDIIntrf::kNoConversation, [](const std::string&) { return Expect{}; }, std::vector<int>(33, 250)},
    };
}

class EDIIntrfTable : public ::testing::TestWithParam<Row> {};

// Plays one row from start to finish. The fake is reached through a reference taken before the
// client takes over the transport, so it is valid only while the client lives.
TEST_P(EDIIntrfTable, SequenceOnTheWire) {
    const Row& row = GetParam();
    EditorProject project;
    SettingsBlock settings;
    if (row.settings) row.settings(settings);
    auto transport = std::make_unique<FakeEditorTransport>();
    FakeEditorTransport& fake = *transport;
    fake.failConnects = row.failConnects;
    fake.script = row.script;
    // Declared before the client, whose log callback refers to it, so that it is destroyed after
    // the client.
    std::vector<std::string> logged;
    TDDEClient client("ZAZO2000", std::move(transport), nullptr, nullptr, nullptr);
    client.setLog([&](std::string_view line) { logged.emplace_back(line); });
    CountingSleeper sleeper;
    EDIIntrf link(client, project.pio, settings, sleeper);
    const codenum code = project.codes[0];
    // The topic must be registered first, because the session needs the handle to find its
    // conversation.
    const int handle = client.addTopic(EDIIntrf::topicOf(code));
    link.setSession(code, handle);

    EditSessionOptions options;
    if (row.options) row.options(options);
    // A null pointer and default options are different inputs; rows without an options function
    // test the null case.
    EXPECT_EQ(link.openSession(row.command, row.options ? &options : nullptr), row.result);

    const std::string topic = EDIIntrf::topicOf(code);
    EXPECT_EQ(fake.lines, row.expect(topic).lines);
    EXPECT_EQ(sleeper.pauses, row.pauses);
    // After the last failed try the link removes the topic itself, so the handle is no longer
    // known to the client.
    if (row.result == EDIIntrf::kNoConversation) {
        EXPECT_EQ(fake.connectCalls, EDIIntrf::kConnectTries);
        EXPECT_FALSE(client.hasTopic(handle));  // dropped
    }
    // The expected lines look the same whether or not a message was refused, so this row also
    // needs the log to show that both failures were noticed.
    if (std::string(row.name) == "NakIsLoggedAndTheSequenceGoesOn") {
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_NE(logged[0].find("/SETPAGEWIDTH: refused"), std::string::npos) << logged[0];
        EXPECT_NE(logged[1].find("/DODISCARD: no answer in 3000 ms"), std::string::npos) << logged[1];
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sessions, EDIIntrfTable, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A session that is already open, for the tests of what follows. link refers to the client,
// project, settings and sleeper; it is declared after them and so is destroyed first.
struct OpenLink {
    EditorProject project;
    SettingsBlock settings;
    FakeEditorTransport* fake = nullptr;
    std::unique_ptr<TDDEClient> client;
    CountingSleeper sleeper;
    std::unique_ptr<EDIIntrf> link;
    int disconnects = 0;
    std::string topic;

    OpenLink() {
        auto transport = std::make_unique<FakeEditorTransport>();
        // Taken before the move, after which the client owns the transport and this pointer only
        // observes it.
        fake = transport.get();
        client = std::make_unique<TDDEClient>(
            "ZAZO2000", std::move(transport), [this](int, const std::string&) { ++disconnects; }, nullptr, nullptr);
        link = std::make_unique<EDIIntrf>(*client, project.pio, settings, sleeper);
        topic = EDIIntrf::topicOf(project.codes[0]);
        link->setSession(project.codes[0], client->addTopic(topic));
        EXPECT_EQ(link->openSession("/FILEOPEN", nullptr), 0);
        // Drops the opening lines, so each test compares only the messages it causes itself.
        fake->lines.clear();
    }
};

TEST(EDIIntrfClose, StopsTheReportsShutsDownAndEndsTheConversationOnce) {
    OpenLink s;
    // The four reports are stopped before the shutdown is sent, and the conversation is ended
    // last.
    EXPECT_EQ(s.link->closeSession(), 0);
    const std::string t = s.topic;
    EXPECT_EQ(s.fake->lines, (std::vector<std::string>{"ADVSTOP " + t + " /DOSAVE", "ADVSTOP " + t + " /DOSAVEEXIT",
                                                        "ADVSTOP " + t + " /DODISCARD", "ADVSTOP " + t + " /READYTOPRINT",
                                                        "EXEC " + t + " /CMDSHUTDOWN", "DISCONNECT " + t}));
    EXPECT_EQ(s.link->connected, 0);
    // The view drops its topic as well: harmless, and no call back.
    EXPECT_EQ(s.client->removeTopic(s.link->topicHandle), 0);
    // Delivers the notices that are waiting. A close begun on this side must not be reported as a
    // disconnect, unlike the hang-up in the next test.
    s.client->dispatchPending();
    EXPECT_EQ(s.disconnects, 0);
    // The last timeout recorded is the one for executes, which shows that the shutdown command was
    // given that limit.
    EXPECT_EQ(s.fake->timeouts.back(), TDDEClient::kExecuteTimeoutMs);
}

TEST(EDIIntrfClose, PeerGoneBeforeTheAdviseStopsGivesNoShutdown) {
    OpenLink s;
    // The editor leaves first, so the close fails at the first advise stop and sends no line at
    // all, not even the shutdown.
    s.fake->hangUp(s.fake->last());
    EXPECT_EQ(s.link->closeSession(), EDIIntrf::kTransactionFailed);
    EXPECT_TRUE(s.fake->lines.empty());
    s.client->dispatchPending();
    // The count rises only after dispatching, as the notice of a hang-up is queued until then.
    EXPECT_EQ(s.disconnects, 1);
    // After the hang-up the session's pokes find no conversation.
    EXPECT_EQ(s.link->retMoveWindow(1, 2), EDIIntrf::kTransactionFailed);
}

TEST(EDIIntrfWindow, PokesAndExecutesFollowTheWindow) {
    OpenLink s;
    const std::string t = s.topic;
    EXPECT_EQ(s.link->retMoveWindow(10, 24), 0);
    // The first argument selects the word sent: 2 is MAX, 1 is MIN and 0 is NORM, followed by
    // width and height.
    EXPECT_EQ(s.link->retResizeWindow(2, 800, 600), 0);
    EXPECT_EQ(s.link->retResizeWindow(1, 80, 60), 0);
    EXPECT_EQ(s.link->retResizeWindow(0, 640, 480), 0);
    EXPECT_EQ(s.link->retActiveWindow(true), 0);
    EXPECT_EQ(s.link->retActiveWindow(false), 0);
    EXPECT_EQ(s.link->releasePrintJob(4), 0);
    EXPECT_EQ(s.fake->lines,
              (std::vector<std::string>{"POKE " + t + " /RETMOVEWINDOW 10 24", "POKE " + t + " /RETRESIZEWINDOW MAX 800 600",
                                        "POKE " + t + " /RETRESIZEWINDOW MIN 80 60",
                                        "POKE " + t + " /RETRESIZEWINDOW NORM 640 480", "EXEC " + t + " /RETACTIVEWINDOW",
                                        "EXEC " + t + " /RETINACTIVEWINDOW", "EXEC " + t + " /PRINTRELEASEDOCUMENT 4"}));
    // Cleared by hand while the conversation is still open, so the results below come from the
    // link's own check and not from the transport.
    s.link->connected = 0;
    EXPECT_EQ(s.link->retMoveWindow(1, 1), EDIIntrf::kNotConnected);
    EXPECT_EQ(s.link->retResizeWindow(2, 1, 1), EDIIntrf::kNotConnected);
    EXPECT_EQ(s.link->retActiveWindow(true), EDIIntrf::kNotConnected);
    EXPECT_EQ(s.link->sendProjectSettings(false), EDIIntrf::kNotConnected);
}

TEST(EDIIntrfLayout, PendingLayoutAndProjectWidthWin) {
    OpenLink s;
    const codenum code = s.project.codes[0];
    auto pending = std::make_unique<HeaderLayout>(memproj::rec(s.project.pio, code).layout);
    // The pending copy differs from the stored layout in its underlines; "Y Y" below shows that
    // the pending one was used.
    pending->underlineBits = HeaderLayout::kUnderlineTop | HeaderLayout::kUnderlineBottom;  // code 3
    memproj::state(s.project.pio, code).pendingLayout[memproj::at(code)] = std::move(pending);
    // Without flags the section has no width of its own, and the project's default applies.
    memproj::rec(s.project.pio, code).format.flags = 0;
    ProjectHeader& header = *s.project.pio.slotAt(s.project.slot)->header;
    header.defaultFormat.flags = SectionFormat::kWidthGiven;
    // The high bit is not part of the width that is sent: 0x82D0 goes out as 720.
    header.defaultFormat.width = 0x8000 | 720;
    // A flag counts only if its bit is in both fields: 0x04 and 0x05 share 0x04, which gives
    // [TOPLINE], while the value bit 0x01 is not marked as set and sends nothing.
    header.printFlagsSet = 0x04;
    header.printFlagsValues = 0x05;
    header.margins = {10, 20, 30, 40};
    EXPECT_EQ(s.link->sendSectionLayout(code), 0);
    EXPECT_EQ(s.link->sendProjectSettings(false), 0);
    const std::string t = s.topic;
    // The lines of both calls are in one list, the section's layout first, so the indexes below
    // run across the two.
    ASSERT_EQ(s.fake->lines.size(), 8u);
    EXPECT_EQ(s.fake->lines[0], "POKE " + t + " /SETPAGEWIDTH 720");
    EXPECT_EQ(s.fake->lines[2], "POKE " + t + " /SETHEADERLINES Y Y");
    EXPECT_EQ(s.fake->lines[5], "POKE " + t + " /SETPROJECTFLAGS [TOPLINE]");
    EXPECT_EQ(s.fake->lines[6], "POKE " + t + " /SETPRINTMARGINS 10 20 30 40");
}

}  // namespace

namespace {

TEST(EDIIntrfLayout, ASessionWithoutSectionSendsEmptyValues) {
    // Checks that a session can open with no project and no section: the messages are still sent,
    // with zeros or a pair of quotes as values.
    KVTPIO pio;  // no project open
    SettingsBlock settings;
    auto transport = std::make_unique<FakeEditorTransport>();
    FakeEditorTransport& fake = *transport;
    TDDEClient client("ZAZO2000", std::move(transport), nullptr, nullptr, nullptr);
    CountingSleeper sleeper;
    EDIIntrf link(client, pio, settings, sleeper);
    // A file path is given, yet the file specification below stays empty.
    link.setSession(kNoSection, client.addTopic(EDIIntrf::topicOf(kNoSection)), "C:\\Temp\\x.mas");
    EXPECT_EQ(link.topic, "00008000");
    EXPECT_EQ(link.openSession("/FILEOPEN", nullptr), 0);
    // Stops the test before the indexes below could run past the end of a shorter list.
    ASSERT_GE(fake.lines.size(), 8u);
    EXPECT_EQ(fake.lines[3], "POKE 00008000 /SETPRINTMARGINS 0 0 0 0");
    EXPECT_EQ(fake.lines[4], "POKE 00008000 /SETPROJNAME \"\"");
    EXPECT_EQ(fake.lines[5], "POKE 00008000 /SETFILESPEC \"\"");  // no data path for no section
    EXPECT_EQ(fake.lines[6], "POKE 00008000 /SETSECTIONNAME \"\"");
}

}  // namespace
