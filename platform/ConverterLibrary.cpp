/*
 * Loads a converter plug-in by bare file name from one folder and looks up its entry points. The
 * folder setting is shared by the whole process and guarded by a mutex, while each object owns its
 * own library handle. The destructor closes that handle, so entry points copied out of an object
 * must not be called after it is gone.
 */
#include "platform/ConverterLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <sys/stat.h>

namespace {
std::mutex folderMutex;
std::string configuredFolder;
bool folderSet = false;

std::string programFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating NUL, so the length has to come from n.
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool bareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
}  // namespace

void ConverterLibrary::setFolder(std::string folder) {
    std::lock_guard lock(folderMutex);
    configuredFolder = std::move(folder);
    folderSet = true;
}

std::string ConverterLibrary::folder() {
    std::lock_guard lock(folderMutex);
    // The flag tells "never set" from "set to empty"; an empty folder makes pathOf return nothing,
    // so no library loads.
    if (!folderSet) return programFolder() + "/converters";
    return configuredFolder;
}

std::string ConverterLibrary::pathOf(std::string_view fileName) {
    if (!bareName(fileName)) return {};
    std::string dir = folder();
    if (dir.empty()) return {};
    return dir + "/" + std::string(fileName);
}

bool ConverterLibrary::exists(std::string_view fileName) {
    std::string path = pathOf(fileName);
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ConverterLibrary::ConverterLibrary(std::string_view fileName) {
    std::string path = pathOf(fileName);
    if (path.empty() || !exists(fileName)) {
        error_ = "converter library not found";
        return;
    }
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a conversion.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = ::dlerror();
        error_ = e ? e : "converter library does not load";
        return;
    }
    // dlsym yields null for a missing entry point while loaded() stays true, so each pointer needs
    // its own check before a call.
    initConverter = reinterpret_cast<KvtInitConverter32>(::dlsym(handle_, "InitConverter32"));
    isFormatCorrect = reinterpret_cast<KvtIsFormatCorrect32>(::dlsym(handle_, "IsFormatCorrect32"));
    foreignToRtf = reinterpret_cast<KvtForeignToRtf32>(::dlsym(handle_, "ForeignToRtf32"));
    rtfToForeign = reinterpret_cast<KvtRtfToForeign32>(::dlsym(handle_, "RtfToForeign32"));
}

ConverterLibrary::~ConverterLibrary() {
    if (handle_) ::dlclose(handle_);
}
