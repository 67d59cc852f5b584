#pragma once
// One edit or print session's side of the conversation with the section
// editor: connects on the session's topic (the section code as "%8.8X"),
// pokes the settings, data file and page layout, starts the four report
// loops, sends the run command, drives a print series, forwards window
// moves and activation, and shuts the editor's session down.
//
// Results: 0, kNoConversation (-11), kNotConnected (-13) or
// kTransactionFailed (-21).  Texts from the records (code page 1252) and
// stored paths are turned into UTF-8 local form before they travel.

#include <functional>
#include <string>
#include <string_view>

#include "common/SectionCode.h"
#include "store/EditSessionOptions.h"

class KVTPIO;
class Sleeper;
class TDDEClient;
struct SettingsBlock;

class EDIIntrf {
public:
    static constexpr int kNoConversation = -11;
    static constexpr int kNotConnected = -13;
    static constexpr int kTransactionFailed = -21;
    static constexpr int kConnectTries = 32;
    static constexpr int kConnectPauseMs = 250;
    static constexpr const char* kService = "ZAZO2000";

    EDIIntrf(TDDEClient& client, KVTPIO& store, const SettingsBlock& settings, Sleeper& sleeper);

    // The session: its section, the slot the view registered for its topic
    // and the document's data path.
    void setSession(codenum code, int topicHandle, std::string documentFileSpec = {});
    static std::string topicOf(codenum code);

    int ddeInit();
    int openSession(std::string_view command, const EditSessionOptions* options);
    int closeSession();
    int shutdown();
    int releasePrintJob(int n);
    int retMoveWindow(int left, int top);
    int retResizeWindow(int kind, int width, int height);
    int retActiveWindow(bool active);
    int sendProjectSettings(bool suppressRepaginate);
    int sendFileSpec();
    int sendSectionLayout(codenum code);

    codenum sectionCode = kNoSection;
    std::string topic;
    std::string fileSpec;
    int topicHandle = 0;
    int suppressReformatSent = 0;
    int connected = 0;
    // Asked after every failed connection try: true ends the tries at once
    // (the editor that was to answer is known not to have started).
    std::function<bool()> editorGone;

private:
    int poke(std::string_view item, std::string_view value);
    int execute(std::string_view command);
    std::string dataPath();

    TDDEClient& client_;
    KVTPIO& store_;
    const SettingsBlock& settings_;
    Sleeper& sleeper_;
};
