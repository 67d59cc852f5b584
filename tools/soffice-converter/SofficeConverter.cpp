// Converts Word and Write documents to RTF with LibreOffice headless:
//   soffice --headless --convert-to rtf --outdir <private folder> <copy>
// run without a shell, with a private profile folder and a time-out; the
// RTF written is checked and streamed back in transfer-block pieces.
// Without LibreOffice no document is accepted, as with a missing converter.
//
// KVT_SOFFICE names the soffice program (default: soffice on the PATH);
// KVT_SOFFICE_TIMEOUT the time-out in seconds (default 120).

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ConverterAbi.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
// Which converter this copy is: the file name it was loaded under.
std::string ownName() {
    Dl_info info{};
    // dladdr maps an address inside this library back to the path it was loaded from. Only the
    // part after the last slash is kept, and an empty result means the lookup failed.
    if (dladdr(reinterpret_cast<void*>(&ownName), &info) && info.dli_fname) {
        std::string p = info.dli_fname;
        auto slash = p.rfind('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }
    return {};
}

// The comparison is exact, including letter case. Under any other file name the library behaves as
// the Word converter.
bool isWrite() { return ownName() == "WRITE32.WPC"; }

std::string sofficeProgram() {
    // A program named here is final: if it cannot be executed the result is empty, and the PATH is
    // not searched instead.
    if (const char* e = std::getenv("KVT_SOFFICE"); e && *e) {
        return access(e, X_OK) == 0 ? std::string(e) : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t p = 0;
    // The bound includes the end of the string, so a trailing colon gives one last empty entry.
    // Empty entries are skipped rather than taken as the current folder.
    while (p <= dirs.size()) {
        auto colon = dirs.find(':', p);
        std::string dir = dirs.substr(p, colon == std::string::npos ? std::string::npos : colon - p);
        if (!dir.empty()) {
            std::string cand = dir + "/soffice";
            if (access(cand.c_str(), X_OK) == 0) return cand;
        }
        if (colon == std::string::npos) break;
        p = colon + 1;
    }
    return {};
}

int timeoutSeconds() {
    const char* e = std::getenv("KVT_SOFFICE_TIMEOUT");
    int t = e ? std::atoi(e) : 0;
    // Zero, negative and non-numeric settings all come out as the default.
    return t > 0 ? t : 120;
}

// A missing handle or block gives an empty name, so callers need no null test of their own. The
// block must hold a zero-terminated string.
const char* nameOf(KvtMemHandle h) { return h && h->data ? static_cast<const char*>(h->data) : ""; }

bool beginsWith(const std::string& path, const unsigned char* bytes, std::size_t n) {
    // The area bounds n to 8 bytes. A file shorter than n does not match.
    unsigned char area[8] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::size_t got = std::fread(area, 1, n, f);
    std::fclose(f);
    return got == n && std::memcmp(area, bytes, n) == 0;
}

bool isWordCompoundFile(const std::string& path) {
    static std::once_flag once;
    // libgsf has to be initialised before its first use, and call_once keeps this to a single time
    // even when several threads ask.
    std::call_once(once, [] { gsf_init(); });
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &err);
    if (!input) {
        if (err) g_error_free(err);
        return false;
    }
    bool word = false;
    if (GsfInfile* ole = gsf_infile_msole_new(input, &err)) {
        // The container alone proves little, since other programs store their files in the same
        // format. The stream named WordDocument is what marks a Word file.
        if (GsfInput* s = gsf_infile_child_by_name(ole, "WordDocument")) {
            word = true;
            g_object_unref(s);
        }
        g_object_unref(ole);
    } else if (err) {
        g_error_free(err);
    }
    // The input is released here on both paths, whether or not it could be opened as a compound
    // file.
    g_object_unref(input);
    return word;
}

bool accepts(const std::string& path) {
    // Asked first and on each call, so a file is only accepted while there is a program that could
    // convert it.
    if (sofficeProgram().empty()) return false;
    if (isWrite()) {
        static const unsigned char w1[] = {0x31, 0xBE}, w2[] = {0x32, 0xBE};
        return beginsWith(path, w1, 2) || beginsWith(path, w2, 2);
    }
    return isWordCompoundFile(path);
}

// A private folder that goes away with the conversion.
struct TempFolder {
    // Stays empty when the folder could not be made; users must test it before building paths from
    // it.
    std::string path;
    TempFolder() {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/kvt-soffice-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable,
        // zero-terminated buffer.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form is used so that a failed removal does not throw out of the
        // destructor.
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// 0 when soffice ran and ended well within the time-out.
int runSoffice(const std::string& program, const std::string& profile, const std::string& outDir,
               const std::string& input, int timeout) {
    std::vector<std::string> args = {program, "--headless", "--norestore", "--nologo", "--nolockcheck",
                                     "--nodefault", "-env:UserInstallation=file://" + profile,
                                     "--convert-to", "rtf", "--outdir", outDir, input};
    std::vector<char*> argv;
    // argv points into the strings of args, which therefore must stay unchanged until the spawn is
    // done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child the leader of a new process group with its own pid as number. The
    // time-out relies on this to reach the processes soffice starts itself.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    int r = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (r != 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    int status = 0;
    for (;;) {
        // Polled without blocking, every 50 ms, so that the deadline can be checked in between.
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            // The negative pid addresses the whole group; killing only the child could leave its
            // helpers running on in the folder about to be removed. The waitpid after it collects
            // the killed child.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A child ended by a signal counts as failed, just like one with a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -3;
}

// A file that cannot be opened yields an empty string, which the caller then rejects for lacking
// the RTF signature.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t InitConverter32(void*, const char*) { return 1; }

extern "C" __attribute__((visibility("default"))) int32_t IsFormatCorrect32(KvtMemHandle fileName, KvtMemHandle) {
    // The second handle is not used; the verdict comes from the content of the file, not its
    // extension.
    return accepts(nameOf(fileName)) ? 1 : 0;
}

// Converts in one go: copy the document, run soffice on the copy, read the whole RTF into memory,
// then pass it on through the transfer block. Each failing stage has its own negative code, from
// -1 for missing program or arguments to -7 for a stop by the callback. Every return after the
// folder is made also removes it.
extern "C" __attribute__((visibility("default"))) int32_t ForeignToRtf32(
    KvtMemHandle fileName, void*, KvtMemHandle transfer, KvtMemHandle, KvtMemHandle, KvtChunkCallback chunk) {
    std::string path = nameOf(fileName);
    std::string program = sofficeProgram();
    if (program.empty() || !transfer || !chunk) return -1;
    TempFolder tmp;
    if (tmp.path.empty()) return -2;
    std::string profile = tmp.path + "/profile", out = tmp.path + "/out";
    std::string input = tmp.path + (isWrite() ? "/document.wri" : "/document.doc");
    std::error_code ec;
    fs::create_directory(profile, ec);
    fs::create_directory(out, ec);
    // A copy under a plain name: the output's name is then known.
    if (!fs::copy_file(path, input, ec)) return -3;
    // A call without data before the long wait, reporting 1 percent. Its answer is not looked at,
    // so the caller cannot stop the conversion here.
    chunk(0, 1);
    if (runSoffice(program, profile, out, input, timeoutSeconds()) != 0) return -4;
    std::string rtf = readAll(out + "/document.rtf");
    // soffice may end with code 0 and still leave no usable output, so the result is judged by its
    // first five characters.
    if (rtf.compare(0, 5, "{\\rtf") != 0) return -5;
    std::size_t pos = 0;
    while (pos < rtf.size()) {
        std::size_t n = std::min<std::size_t>(transfer->size, rtf.size() - pos);
        // A transfer block of size zero would otherwise keep this loop running without progress.
        if (n == 0) return -6;
        std::memcpy(kvtMemLock(transfer), rtf.data() + pos, n);
        kvtMemUnlock(transfer);
        pos += n;
        // The block is reused for each piece, so the callback must have taken the data before it
        // returns. With a block of 4096 and 10000 bytes of RTF the pieces are 4096, 4096 and 1808
        // bytes, reported as 40, 81 and 100 percent.
        if (chunk(static_cast<int32_t>(n), static_cast<int32_t>(pos * 100 / rtf.size())) != 0) return -7;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t RtfToForeign32(KvtMemHandle, void*, KvtMemHandle,
                                                                           KvtMemHandle, KvtFetchCallback) {
    return -1;  // reading only
}
