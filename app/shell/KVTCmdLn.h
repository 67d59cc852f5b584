#pragma once
// The start-up command line: the language switches "/f" and "/e" (any case,
// the last one wins), a file to open and the standard switches (embedding,
// automation, print, register).  A switch begins with '-', or with '/' when
// the rest is one word (so that "/home/u/Job.spp" stays a file name).

#include <optional>
#include <string>
#include <vector>

class KVTCmdLn {
public:
    enum class ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, Nothing };

    // args: the arguments after the program's name, as given.
    void parse(const std::vector<std::string>& args);

    // Set by "/f" (true) or "/e" (false); unset when neither was given.
    std::optional<bool> french;
    ShellCommand shellCommand = ShellCommand::FileNew;
    std::string fileName;
    std::string printerName, driverName, portName;
    bool runEmbedded = false;
    bool runAutomated = false;
    bool showSplash = true;

private:
    void parseParam(const std::string& param, bool flag, bool last);
};
