#pragma once
// Opens a foreign document for import: recognises its type and reads its
// RTF (through a converter plug-in for Word and Write) into memory.

#include <memory>
#include <string>
#include <vector>

#include "text/imports/CTrackFile.h"

class StatusSink;

// The plain text of the document last loaded for import, as the rich-edit
// view holds it.  Process-wide, as the import reads it after the load.
struct ImportResults {
    std::string importText;
    int importTextLength = 0;
    int importLineCount = 0;
    // Characters of the document that Windows-1252 cannot hold (each
    // became a question mark in importText).
    std::vector<char32_t> unstorable;
};
ImportResults& importResults();

// The numbered texts of the import's messages (string tables); the
// cause-specific ones of the class library keep their numbers 0xF101 and
// 0xF121-0xF126.  179-182 and 192 belong to the renumbering texts, so the
// converter's messages have numbers of their own.
inline constexpr int kMsgConverterMissing = 3179;
inline constexpr int kMsgTooManyFiles = 3180;
inline constexpr int kMsgFolderFull = 3181;
inline constexpr int kMsgSharingViolation = 3182;
inline constexpr int kMsgWriteProtected = 3192;

// The message shown for a message number of the import (the path fills %1);
// an unknown number gives the open failure 0xF101.
std::string importMessage(int id, const std::string& argument);

class CDocConvert {
public:
    static constexpr int kBufferSize = 240000;

    explicit CDocConvert(StatusSink* frame = nullptr) : frame(frame) {}

    // 1 ready (RTF in buffer, or plain text left to the rich-edit step), 0 not.
    int loadForeignFile(const std::string& path);
    // The file object for the type; nullptr when it does not open.
    static std::unique_ptr<CTrackFile> openTypedFile(int type, const std::string& path, bool forRead,
                                                     StatusSink* frame, int* errnoOut);
    // Shows the message that fits the failure's system cause.
    static void reportLoadException(const std::string& path, int cause, bool saving, int defaultId);
    // Shows why the file is not added and marks it refused.
    void refuse(const std::string& message);

    int type = -1;
    StatusSink* frame = nullptr;
    std::string buffer;
    int bufferLength = 0;
    bool wholeDocument = false;  // buffer holds all of the RTF
    // The file was refused with a message that says why (not a document
    // this program reads, damaged, or nothing in it).
    bool refused = false;
};
