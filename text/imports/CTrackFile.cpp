#include "text/imports/CTrackFile.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "common/ANSI_OEM_Cnvrt.h"
#include "platform/StatusSink.h"

CTrackFile::CTrackFile(StatusSink* f) : frame(f) {}

CTrackFile::~CTrackFile() {
    Close();
    if (frame) {
        showPercent(100);
        frame->showString(0xE001);  // the idle text
    }
}

int CTrackFile::Open(const std::string& path, bool forRead, int* errnoOut) {
    Close();
    path_ = path;
    file_ = std::fopen(path.c_str(), forRead ? "rb" : "wb");
    if (!file_) {
        if (errnoOut) *errnoOut = errno;
        return -48;
    }
    return 0;
}

int CTrackFile::Read(char* area, int n) {
    if (!file_ || n <= 0) return 0;
    std::size_t got = std::fread(area, 1, static_cast<std::size_t>(n), file_);
    if (got == 0 && std::ferror(file_)) return -53;
    if (expectedLength != 0) {
        long pos = std::ftell(file_);
        showPercent(static_cast<int>(pos * 100L / expectedLength));
    }
    return static_cast<int>(got);
}

int CTrackFile::Write(const char* data, int n) {
    if (!file_) return -55;
    if (n > 0 && std::fwrite(data, 1, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n))
        return -55;
    showWriteStatus();
    return n;
}

long CTrackFile::GetLength() {
    if (!file_) return 0;
    long pos = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long len = std::ftell(file_);
    std::fseek(file_, pos, SEEK_SET);
    return len;
}

void CTrackFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void CTrackFile::showPercent(int percent) {
    if (!frame || percent == lastPercent) return;
    lastPercent = percent;
    char text[128];
    std::snprintf(text, sizeof text, (percent == 100 ? completeFormat : progressFormat).c_str(), percent);
    frame->showText(text);
}

void CTrackFile::showWriteStatus() {
    if (frame) frame->showText(writeStatus);
}

namespace {
const ANSI_OEM_Cnvrt& tables() {
    static const ANSI_OEM_Cnvrt t;
    return t;
}
}  // namespace

int COEMFile::Read(char* area, int n) {
    int got = CTrackFile::Read(area, n);
    for (int i = 0; i < got; ++i) {
        auto c = static_cast<std::uint8_t>(area[i]);
        std::uint8_t a = tables().toAnsi(c);
        // A byte with no counterpart must not end the text.
        area[i] = static_cast<char>(a ? a : (c ? '?' : 0));
    }
    return got;
}

int COEMFile::Write(const char* data, int n) {
    std::vector<char> oem(data, data + (n > 0 ? n : 0));
    for (auto& ch : oem) {
        auto c = static_cast<std::uint8_t>(ch);
        std::uint8_t o = tables().toOem(c);
        ch = static_cast<char>(o ? o : (c ? '?' : 0));
    }
    return CTrackFile::Write(oem.data(), n);
}
