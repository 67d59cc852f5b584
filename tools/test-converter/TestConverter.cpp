// Test converter.  A document it accepts holds the line "KVTTEST" somewhere;
// the lines after it are directives, up to a line "RTF", after which the
// rest of the file is the RTF handed back.  Directives:
//   chunk N        bytes per hand-over (the block grows when N > its size)
//   zero           a zero-length call before every chunk
//   fail-after N   stop with an error after N chunks
//   progress       report percentages
//   repeat N       hand the RTF back N times
//   endless        hand chunks back until told to stop; then write
//                  <document>.stopped
//   reject         not this converter's format
// Writing (RTF to foreign) stores what it fetches in the named file.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ConverterAbi.h"

namespace {
struct Script {
    bool accepted = false;
    bool reject = false;
    bool zero = false;
    bool progress = false;
    bool endless = false;
    long chunk = 4096;
    long failAfter = -1;
    long repeat = 1;
    std::string rtf;
};

std::string readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Script readScript(const char* path) {
    Script sc;
    std::string all = readAll(path);
    auto at = all.find("KVTTEST\n");
    if (at == std::string::npos) return sc;
    sc.accepted = true;
    std::size_t p = at + 8;
    while (p < all.size()) {
        auto nl = all.find('\n', p);
        std::string line = all.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
        p = nl == std::string::npos ? all.size() : nl + 1;
        if (line == "RTF") {
            sc.rtf = all.substr(p);
            break;
        }
        if (line == "zero") sc.zero = true;
        else if (line == "progress") sc.progress = true;
        else if (line == "endless") sc.endless = true;
        else if (line == "reject") sc.reject = true;
        else if (line.rfind("chunk ", 0) == 0) sc.chunk = std::atol(line.c_str() + 6);
        else if (line.rfind("fail-after ", 0) == 0) sc.failAfter = std::atol(line.c_str() + 11);
        else if (line.rfind("repeat ", 0) == 0) sc.repeat = std::atol(line.c_str() + 7);
    }
    if (sc.chunk <= 0) sc.chunk = 1;
    return sc;
}

const char* nameOf(KvtMemHandle h) { return h && h->data ? static_cast<const char*>(h->data) : ""; }
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t InitConverter32(void*, const char*) { return 1; }

extern "C" __attribute__((visibility("default"))) int32_t IsFormatCorrect32(KvtMemHandle fileName,
                                                                              KvtMemHandle description) {
    Script sc = readScript(nameOf(fileName));
    if (description && description->data && description->size > 0)
        std::snprintf(static_cast<char*>(description->data), description->size, "Test format");
    return sc.accepted && !sc.reject ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int32_t ForeignToRtf32(
    KvtMemHandle fileName, void*, KvtMemHandle transfer, KvtMemHandle, KvtMemHandle, KvtChunkCallback chunk) {
    std::string path = nameOf(fileName);
    Script sc = readScript(path.c_str());
    if (!sc.accepted) return -2;
    std::string all;
    for (long i = 0; i < sc.repeat; ++i) all += sc.rtf;
    if (transfer->size < static_cast<size_t>(sc.chunk) && transfer->resize(transfer, static_cast<size_t>(sc.chunk)) != 0)
        return -3;
    long chunks = 0;
    std::size_t pos = 0;
    for (;;) {
        if (!sc.endless && pos >= all.size()) break;
        if (sc.failAfter >= 0 && chunks >= sc.failAfter) return -4;
        if (sc.zero && chunk(0, 0) != 0) return -5;
        std::size_t n = sc.endless ? static_cast<std::size_t>(sc.chunk)
                                   : std::min<std::size_t>(static_cast<std::size_t>(sc.chunk), all.size() - pos);
        char* dest = static_cast<char*>(kvtMemLock(transfer));
        if (sc.endless) std::memset(dest, 'x', n);
        else std::memcpy(dest, all.data() + pos, n);
        kvtMemUnlock(transfer);
        pos += n;
        int percent = sc.progress && !all.empty() ? static_cast<int>(pos * 100 / all.size()) : 0;
        ++chunks;
        if (chunk(static_cast<int32_t>(n), percent) != 0) {
            if (sc.endless) {
                std::FILE* f = std::fopen((path + ".stopped").c_str(), "wb");
                if (f) std::fclose(f);
            }
            return -6;  // stopped by the caller
        }
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t RtfToForeign32(
    KvtMemHandle fileName, void*, KvtMemHandle transfer, KvtMemHandle, KvtFetchCallback fetch) {
    std::FILE* f = std::fopen(nameOf(fileName), "wb");
    if (!f) return -2;
    for (;;) {
        int32_t n = fetch(0, 0);
        if (n <= 0) break;
        const char* src = static_cast<const char*>(kvtMemLock(transfer));
        std::fwrite(src, 1, static_cast<size_t>(n), f);
        kvtMemUnlock(transfer);
    }
    std::fclose(f);
    return 0;
}
