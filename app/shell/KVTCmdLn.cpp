/*
 * Turns the start-up arguments into a language, a shell command, file and printer names and run
 * modes. parse() sorts each argument into switch or plain text and strips the switch's lead
 * character; parseParam() records it at once and, on the last argument, settles what depends on
 * the whole line.
 */
#include "app/shell/KVTCmdLn.h"

namespace {

// Folds only A to Z, so the locale plays no part. Both texts must end together: "p" does not match
// "pt".
bool sameText(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

}  // namespace

void KVTCmdLn::parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // On Linux a file path begins with '/' too: a switch is one word.
        const bool flag = arg.size() > 1 && (arg[0] == '-' || (arg[0] == '/' && arg.find_first_of("/.", 1) == std::string::npos));
        parseParam(flag ? arg.substr(1) : arg, flag, i + 1 == args.size());
    }
    // Without arguments the loop never runs; this empty last parameter still brings the closing
    // step about.
    if (args.empty()) parseParam({}, false, true);
}

void KVTCmdLn::parseParam(const std::string& param, bool flag, bool last) {
    if (flag && sameText(param, "f")) {
        french = true;
    } else if (flag && sameText(param, "e")) {
        french = false;
    } else if (flag) {
        if (sameText(param, "pt")) shellCommand = ShellCommand::FilePrintTo;
        else if (sameText(param, "p")) shellCommand = ShellCommand::FilePrint;
        else if (sameText(param, "unregister") || sameText(param, "unregserver"))
            shellCommand = ShellCommand::AppUnregister;
        else if (sameText(param, "register") || sameText(param, "regserver"))
            shellCommand = ShellCommand::AppRegister;
        else if (sameText(param, "dde")) shellCommand = ShellCommand::FileDDE;
        else if (sameText(param, "embedding")) runEmbedded = true;
        else if (sameText(param, "automation")) runAutomated = true;
    } else if (!param.empty()) {
        // The file first; a print-to request then names printer, driver, port.
        if (fileName.empty()) fileName = param;
        else if (shellCommand == ShellCommand::FilePrintTo && printerName.empty()) printerName = param;
        else if (shellCommand == ShellCommand::FilePrintTo && driverName.empty()) driverName = param;
        else if (shellCommand == ShellCommand::FilePrintTo && portName.empty()) portName = param;
    }
    if (last) {
        // Only the default command becomes FileOpen: "Job.spp" alone opens the file, while "-p
        // Job.spp" stays FilePrint.
        if (shellCommand == ShellCommand::FileNew && !fileName.empty()) shellCommand = ShellCommand::FileOpen;
        showSplash = !runEmbedded && !runAutomated;
    }
}
