/*
 * Starts outside programs and puts failures into words. Two routes lead out: runProgram launches
 * an argument vector and shows its own warning box, while shellExecuteChecked opens, prints or
 * runs a target and hands the failure text back to its caller. The two viewer functions build on
 * runProgram and take their command from ShellOpener. For the second route errno values are first
 * reduced to ShellExecute codes, which shellExecuteMessage then turns into text; exit statuses of
 * programs that did start go through the same table.
 */
#include "store/ProcessHelpers.h"

#include "platform/MessageSink.h"
#include "platform/PathMapper.h"
#include "platform/ProcessLauncher.h"
#include "platform/ResultCodes.h"
#include "platform/ShellOpener.h"
#include "platform/TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// An empty path counts as no folder, so a failed path mapping can be passed straight in. stat
// follows symbolic links, so a link to a folder passes too.
bool isFolder(const std::string& local) {
    struct stat st {};
    return !local.empty() && ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Finds "://" at any position but "mailto:" only at the start, since rfind with position 0 tests
// just that place. The test is case-sensitive: "MAILTO:x" is taken for a file.
bool isUrl(const std::string& target) {
    return target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0;
}

// Changes only A to Z, whatever the locale, and leaves the bytes of multibyte characters alone.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A report title as a file name in the temporary folder.
std::string reportFileName(std::string_view name) {
    // Titles may arrive in either encoding: text that is already valid UTF-8 is kept, anything
    // else is converted from ANSI.
    std::string out = PathMapper::isValidUtf8(name) ? std::string(name) : PathMapper::ansiToUtf8(name);
    // A slash would point into another folder and a zero byte would cut the name short at the C
    // call, so "Sales/May" becomes "Sales_May.txt".
    for (char& c : out)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    // The ending must stay four characters long, because showLinesInNotepad cuts exactly four off
    // to build a fresh name.
    return out + ".txt";
}

// The ShellExecute code nearest to a failed start.
int shellCodeFor(int error, bool programGiven) {
    // A missing file means two things: with a named program the program itself was not found (2),
    // without one the desktop had no opener to start (31).
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return programGiven ? shellcode::FILE_NOT_FOUND : shellcode::NO_ASSOCIATION;
    case EACCES:
    case EPERM:
        return shellcode::ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
        return shellcode::OUT_OF_MEMORY;
    case ENOEXEC:
        return shellcode::BAD_FORMAT;
    default:
        return shellcode::UNKNOWN;
    }
}

}  // namespace

std::string shellStartFailure(int launchError, bool programGiven) {
    return shellExecuteMessage(shellCodeFor(launchError, programGiven));
}

std::string shellExitFailure(int exitStatus, bool programGiven) {
    if (exitStatus == 0) return {};
    // The desktop opener's own codes (xdg-open): 2 the file is missing,
    // 3 no program for it, 4 the program failed.  A shell's 126 and 127.
    if (!programGiven) {
        // These statuses have a fixed meaning only for the desktop opener. A named program may end
        // with 2 for reasons of its own, so it skips this switch and gets the unknown text.
        switch (exitStatus) {
        case 2: return shellExecuteMessage(shellcode::FILE_NOT_FOUND);
        case 3: return shellExecuteMessage(shellcode::NO_ASSOCIATION);
        case 4: return shellExecuteMessage(27);
        default: break;
        }
    }
    if (exitStatus == 126) return shellExecuteMessage(shellcode::ACCESS_DENIED);
    if (exitStatus == 127) return shellExecuteMessage(shellcode::FILE_NOT_FOUND);
    return shellExecuteMessage(shellcode::UNKNOWN);
}

int runProgram(const std::vector<std::string>& argv, bool wait, bool /*quietSuccess*/,
               bool quietMissing) {
    MessageSink& sink = MessageSink::current();
    ProcessLauncher& launcher = ProcessLauncher::current();
    if (!launcher.available()) {
        sink.show("Error locating command interpreter!", kProgramTitle, MessageIcon::Warning);
        return 0;
    }
    // A program named by a stored Windows path is looked up locally.
    std::vector<std::string> args = argv;
    // Only the program name is mapped, the other arguments pass unchanged. When the mapping gives
    // nothing, the stored name stays and the launch itself decides.
    if (!args.empty() && PathMapper::isStoredForm(args[0])) {
        if (std::string local = localPath(args[0]); !local.empty())
            args[0] = std::move(local);
    }
    const LaunchResult result = launcher.launch(args, wait);
    if (result.error == 0)
        return 1;

    const char* text = nullptr;
    MessageIcon icon = MessageIcon::Warning;
    switch (result.error) {
    case ENOENT:
    case ENOTDIR:
        // Only a missing program can be silent; the other failures show their box even with
        // quietMissing set.
        if (quietMissing)
            return 0;
        text = "Error locating / running executable!";
        break;
    case E2BIG:
        text = "Error: command interpreter argument list is too big!";
        break;
    case ENOEXEC:
        text = "Specified file not executable!";
        break;
    case ENOMEM:
    case EAGAIN:
        text = "Error allocating memory for command interpreter!";
        break;
    case EACCES:
    case EPERM:
        text = "Error: file access permission violation!";
        break;
    case EINVAL:
        text = "Error: mode argument is invalid!";
        break;
    default:
        text = "Error (unknown) running command interpreter!";
        icon = MessageIcon::Error;
        break;
    }
    sink.show(text, kProgramTitle, icon);
    return 0;
}

int showLinesInNotepad(const StringList& lines, std::string_view name) {
    std::string file;
    if (name.empty()) {
        // When the temporary folder is unknown in the named branch below, file stays empty and the
        // function ends with 0 before anything is written.
        file = makeTempFileName({}, ".txt");
    } else if (const std::string folder = getTempFolder(); !folder.empty()) {
        // Made exclusively: a name already taken (a report another viewer
        // still shows) gives a fresh name beside it.
        const std::string base = reportFileName(name);
        // Joined without a separator, so getTempFolder has to return a path that ends in a slash.
        file = folder + base;
        // O_EXCL makes the check and the claim of the name one step. The descriptor is closed at
        // once, as writeLinesToFile opens the file again by name. Any failure, not just a taken
        // name, leads to the fresh name: "Sales_May.txt" gives the prefix "Sales_May " with a
        // blank.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else
            file = makeTempFileName(base.substr(0, base.size() - 4) + " ", ".txt");
    }
    if (file.empty())
        return 0;
    if (writeLinesToFile(file, lines, kCreateFlags) != rc::OK) {
        // A failed write may leave a partial file behind, so it is removed before giving up.
        deleteFile(file);
        return 0;
    }
    const ShellOpener& opener = ShellOpener::current();
    std::vector<std::string> argv = opener.textViewerCommand();
    argv.push_back(file);
    // From here the file has to be either deleted or handed to TempFolder. A result of 0 means
    // that no viewer started, so it can go at once.
    const int result = runProgram(argv, true);
    // A viewer that returned at once may not have read the file yet.
    if (result == 0 || opener.textViewerWaits())
        deleteFile(file);
    else
        TempFolder::removeAtExit(file);
    return result;
}

int openInWordPad(const std::string& file) {
    const std::string local = localPath(file);
    std::vector<std::string> argv = ShellOpener::current().textViewerCommand();
    // A name that cannot be mapped is passed as given, so the viewer still gets an argument.
    argv.push_back(local.empty() ? file : local);
    return runProgram(argv, false);
}

std::string shellExecuteMessage(int code) {
    // Accepts more codes than the shellcode constants name; UNKNOWN (-1) has no case and lands in
    // the default.
    switch (code) {
    case 0:
        return "The operating system is out of memory or resources.";
    case 2:
        return "The specified file was not found.";
    case 3:
        return "The specified path was not found.";
    case 5:
        return "The operating system denied access to the specified file.";
    case 8:
        return "There was not enough memory to perform the specified action.";
    case 11:
        // The blank after \xAE ends the hex escape; a hex digit in that place would be read as
        // part of it.
        return "The .exe file is invalid (non-Win32\xAE .exe or error in .exe image).";
    case 26:
    case 32:
        return "A sharing violation occurred.";
    case 27:
        return "The file name association is incomplete or invalid.";
    case 28:
        return "The DDE transaction could not be completed because the request timed out.";
    case 29:
    case 1156:
        return "The DDE transaction failed.";
    case 30:
        return "The DDE transaction could not be completed because other DDE transactions were being "
               "processed.";
    case 31:
    case 1155:
        return "There is no application associated with the given file name extension.";
    case 1157:
        return "The specified dynamic-link library was not found.";
    case 1223:
        return "The function prompted the user for additional information, but the user canceled "
               "the request.";
    default:
        return "Error (unknown) running ShellExecute!";
    }
}

int shellExecuteChecked(std::string_view verb, const std::string& file,
                        const std::vector<std::string>& parameters, const std::string& folder,
                        std::string& message) {
    message.clear();
    // Gives every failure the same shape: the text goes into message and 0 comes back, so a caller
    // can return it directly.
    auto fail = [&message](int code) {
        message = shellExecuteMessage(code);
        return 0;
    };

    std::string localFolder;
    if (!folder.empty()) {
        localFolder = localPath(folder);
        // Checked before the file, so a bad working folder is the failure reported when both are
        // wrong.
        if (!isFolder(localFolder))
            return fail(shellcode::PATH_NOT_FOUND);
    }
    if (file.empty())
        return fail(shellcode::FILE_NOT_FOUND);

    const bool url = isUrl(file);
    const std::string target = url ? file : localPath(file);
    if (target.empty())
        return fail(shellcode::FILE_NOT_FOUND);
    // A URL has no local file to test. For a missing file the parent folder picks the code: if
    // "/a/b/" exists, "/a/b/c.txt" gives FILE_NOT_FOUND, otherwise PATH_NOT_FOUND. A target
    // without a slash counts its folder as present.
    if (!url && !fileExists(target)) {
        const std::size_t slash = target.rfind('/');
        const bool folderThere = slash == std::string::npos || isFolder(target.substr(0, slash + 1));
        return fail(folderThere ? shellcode::FILE_NOT_FOUND : shellcode::PATH_NOT_FOUND);
    }

    const ShellOpener& opener = ShellOpener::current();
    const std::string how = lowerAscii(verb);
    LaunchResult result;
    // With parameters the verb is not looked at: the target is started as a program, even for
    // "print".
    if (!parameters.empty()) {
        std::vector<std::string> argv{target};
        argv.insert(argv.end(), parameters.begin(), parameters.end());
        result = ProcessLauncher::current().launch(argv, false, localFolder);
    } else if (how.empty() || how == "open" || how == "edit" || how == "explore") {
        result = opener.openDocument(target, localFolder);
    } else if (how == "print" || how == "printto") {
        result = opener.printDocument(target, localFolder);
    } else {
        return fail(shellcode::NO_ASSOCIATION);
    }
    // parameters decides again whether a program was named, matching the branch that made the
    // launch.
    if (result.error != 0)
        return fail(shellCodeFor(result.error, !parameters.empty()));
    return 1;
}
