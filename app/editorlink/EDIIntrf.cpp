#include "app/editorlink/EDIIntrf.h"

#include "app/editorlink/Sleeper.h"
#include "app/editorlink/TDDEClient.h"
#include "common/FixedText.h"
#include "common/FormatText.h"
#include "platform/PathMapper.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"

#include <array>

namespace {

constexpr std::array<const char*, 4> kAdviseItems = {"/DOSAVE", "/DOSAVEEXIT", "/DODISCARD", "/READYTOPRINT"};
constexpr std::string_view kSuppressReformat = " [SUPPRESSREFORMAT]";
constexpr std::uint8_t kTopLineFlag = 0x04;

// Local paths are UTF-8 already; a stored (Windows) path is mapped first.
std::string wirePath(const std::string& path) {
    std::string local = PathMapper::isStoredForm(path) ? PathMapper::current().toLocal(path) : path;
    return PathMapper::isValidUtf8(local) ? local : PathMapper::ansiToUtf8(local);
}

const char* justDigit(std::uint8_t alignment) {
    switch (alignment) {
    case 0: return "0";
    case 1: return "1";
    case 2: return "3";
    default: return "2";
    }
}

// The open project holding the section, or null.
const ProjectSlot* projectOf(KVTPIO& store, codenum code) {
    if (isNoSection(code) || store.checkSlot(codeSlot(code)) != 0) return nullptr;
    return store.slotAt(codeSlot(code));
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

EDIIntrf::EDIIntrf(TDDEClient& client, KVTPIO& store, const SettingsBlock& settings, Sleeper& sleeper)
    : client_(client), store_(store), settings_(settings), sleeper_(sleeper) {}

std::string EDIIntrf::topicOf(codenum code) { return formatText("%8.8X", static_cast<unsigned>(code)); }

void EDIIntrf::setSession(codenum code, int handle, std::string documentFileSpec) {
    sectionCode = code;
    topic = topicOf(code);
    topicHandle = handle;
    fileSpec = std::move(documentFileSpec);
}

int EDIIntrf::poke(std::string_view item, std::string_view value) {
    return client_.poke(topicHandle, item, value) ? 0 : kTransactionFailed;
}

int EDIIntrf::execute(std::string_view command) {
    return client_.execute(topicHandle, command, 0) ? 0 : kTransactionFailed;
}

int EDIIntrf::ddeInit() {
    connected = 0;
    sleeper_.sleepMs(kConnectPauseMs);
    if (client_.hasTopic(topicHandle) && client_.connect(topicHandle, 0)) {
        connected = 1;
        return 0;
    }
    const auto gone = [this] { return editorGone && editorGone(); };
    if (!gone()) {
        sleeper_.sleepMs(kConnectPauseMs);
        for (int attempt = 1; attempt < kConnectTries; ++attempt) {
            if (client_.connect(topicHandle, attempt)) {
                connected = 1;
                return 0;
            }
            if (gone()) break;
            sleeper_.sleepMs(kConnectPauseMs);
        }
    }
    client_.dropTopic(topicHandle);
    return kNoConversation;
}

int EDIIntrf::sendProjectSettings(bool suppressRepaginate) {
    if (!connected) return kNotConnected;
    std::string systemFlags;
    if (settings_.EditOpenWindowsFull) systemFlags += "[OPENWINDOWSFULL]";
    if (settings_.EditFitTextInWindow) systemFlags += "[FITTEXT]";
    if (settings_.EditShowIconBar) systemFlags += "[ICONBAR]";

    const ProjectSlot* slot = projectOf(store_, sectionCode);
    static const ProjectHeader kNoHeader{};
    const ProjectHeader& header = slot && slot->header ? *slot->header : kNoHeader;
    const bool topLine = (header.printFlagsSet & kTopLineFlag) && (header.printFlagsValues & kTopLineFlag);
    const std::string margins =
        formatText("%d %d %d %d", header.margins[0], header.margins[1], header.margins[2], header.margins[3]);
    const std::string projectPath = slot ? wirePath(slot->path) : std::string();

    if (poke("/SETSYSTEMFLAGS", systemFlags) || poke("/SETPROJECTFLAGS", topLine ? "[TOPLINE]" : "") ||
        poke("/SETPRINTMARGINS", margins) || poke("/SETPROJNAME", projectPath))
        return kTransactionFailed;
    if ((suppressRepaginate || settings_.SuppressRepaginateOnSave) && poke("/SUPPRESSREPAGINATE", ""))
        return kTransactionFailed;
    return 0;
}

std::string EDIIntrf::dataPath() {
    if (isNoSection(sectionCode)) return {};
    const SectionRef ref = SectionRef::resolve(store_, sectionCode);
    if (ref) {
        if (const std::string* path = ref.state->editorDataFile(static_cast<int>(ref.index) + 1))
            return wirePath(*path);
    }
    return fileSpec.empty() ? std::string() : wirePath(fileSpec);
}

int EDIIntrf::sendFileSpec() {
    const SectionRecord* record = store_.getSectionRecord(sectionCode);
    const std::string name = record ? PathMapper::ansiToUtf8(fixedText(record->fileName)) : std::string();
    if (poke("/SETFILESPEC", dataPath()) || poke("/SETSECTIONNAME", name)) return kTransactionFailed;
    return 0;
}

int EDIIntrf::sendSectionLayout(codenum code) {
    static const SectionRecord kNoRecord = [] {
        SectionRecord r;
        r.setDefaults();
        return r;
    }();
    const SectionRecord* found = store_.getSectionRecord(code);
    const SectionRecord& record = found ? *found : kNoRecord;

    int width = record.format.width & SectionFormat::kWidthMask;
    const ProjectSlot* slot = projectOf(store_, code);
    if (slot && slot->header && (slot->header->defaultFormat.flags & SectionFormat::kWidthGiven) &&
        !(record.format.flags & SectionFormat::kWidthGiven))
        width = slot->header->defaultFormat.width & SectionFormat::kWidthMask;

    const HeaderLayout* pending = found ? store_.getOpenSectionHeaderLayout(code) : nullptr;
    const HeaderLayout& layout = pending ? *pending : record.layout;

    std::string mainLayout;
    for (int k = HeaderLayout::ItemP; k <= HeaderLayout::ItemDt; ++k) {
        const HeaderItem& item = layout.item(k);
        if (!mainLayout.empty()) mainLayout += ' ';
        mainLayout += formatText("%2.2d %2.2d %3.3d %3.3d", item.firstRow, item.lastRow, item.firstColumn, item.lastColumn);
    }
    const int underline = layout.underlineCode();
    const std::string lines =
        formatText("%s %s", underline == 2 || underline == 3 ? "Y" : "N", underline == 1 || underline == 3 ? "Y" : "N");
    const std::string just = formatText(
        "%s %s %s %s %s", justDigit(layout.item(HeaderLayout::ItemS).alignment),
        justDigit(layout.item(HeaderLayout::ItemP).alignment), justDigit(layout.item(HeaderLayout::ItemSNum).alignment),
        justDigit(layout.item(HeaderLayout::ItemPg).alignment), justDigit(layout.item(HeaderLayout::ItemDt).alignment));

    if (poke("/SETPAGEWIDTH", formatText("%d", width)) || poke("/SETHEADERMAINLAYOUT", mainLayout) ||
        poke("/SETHEADERLINES", lines) || poke("/SETHEADERJUST", just))
        return kTransactionFailed;
    return 0;
}

int EDIIntrf::openSession(std::string_view command, const EditSessionOptions* options) {
    if (const int r = ddeInit()) return r;
    if (const int r = sendProjectSettings(options && options->suppressRepaginate)) return r;
    if (sendFileSpec()) return kTransactionFailed;
    if (sendSectionLayout(sectionCode)) return kTransactionFailed;
    for (const char* item : kAdviseItems)
        if (!client_.adviseStart(topicHandle, item, 1)) return kTransactionFailed;

    const bool noCommand = command == "/NOCOMMAND";
    std::string text;
    if (noCommand) {
        text = "/FILEOPEN";
    } else if (command == "/PRINTDOCUMENT" || command == "/PRINTDOCUMENTSERIES") {
        const std::string cmd(command);
        text = options ? formatText("%s %s %s %d %d", cmd.c_str(), options->separatorPages ? "Y" : "N",
                                options->floatingFooter ? "Y" : "N", options->firstPage, options->lastPage)
                       : formatText("%s N N 0 0", cmd.c_str());
    } else if (command == "/EXPORTWP6" && options && !options->exportFileName.empty()) {
        text = std::string(command) + " " + wirePath(options->exportFileName);
    } else {
        text = std::string(command);
    }
    if (options && options->suppressReformat) {
        text += kSuppressReformat;
        suppressReformatSent = 1;
    }
    if (execute(text)) return kTransactionFailed;
    if (noCommand) return 0;

    if (startsWith(text, "/PRINTDOCUMENT") && options && options->printDelaySeconds > 0)
        sleeper_.sleepMs(options->printDelaySeconds * 1000);
    if (startsWith(text, "/PRINTDOCUMENTSERIES")) {
        if (options) {
            int number = 0;
            for (codenum code : options->seriesCodes) {
                sendSectionLayout(code);  // a layout that did not arrive does not stop the series
                if (const int r = releasePrintJob(++number)) return r;
            }
        }
        return releasePrintJob(0);
    }
    return 0;
}

int EDIIntrf::releasePrintJob(int n) {
    if (n <= 0) return execute("/STOPPRINTER");
    std::string text = formatText("%s %d", "/PRINTRELEASEDOCUMENT", n);
    if (suppressReformatSent) text += kSuppressReformat;
    return execute(text);
}

int EDIIntrf::closeSession() {
    for (const char* item : kAdviseItems)
        if (!client_.adviseStop(topicHandle, item)) return kTransactionFailed;
    return shutdown();
}

int EDIIntrf::shutdown() {
    if (connected) execute("/CMDSHUTDOWN");
    client_.removeTopic(topicHandle);
    connected = 0;
    return 0;
}

int EDIIntrf::retMoveWindow(int left, int top) {
    if (!connected) return kNotConnected;
    return poke("/RETMOVEWINDOW", formatText("%d %d", left, top));
}

int EDIIntrf::retResizeWindow(int kind, int width, int height) {
    if (!connected) return kNotConnected;
    const char* size = kind == 2 ? "MAX" : kind == 1 ? "MIN" : "NORM";
    return poke("/RETRESIZEWINDOW", formatText("%s %d %d", size, width, height));
}

int EDIIntrf::retActiveWindow(bool active) {
    if (!connected) return kNotConnected;
    return execute(active ? "/RETACTIVEWINDOW" : "/RETINACTIVEWINDOW");
}
