/*
 * Takes a foreign document from its path into memory. loadForeignFile detects the type, turns away
 * contents no reader should get and returns early for plain text; for the other types
 * openTypedFile picks the stream, and its bytes are collected in buffer. Each path that returns 0
 * has already shown a message, but refused is set only for unsuitable contents, a failed converter
 * or a read that gave nothing. System error codes go through reportLoadException, which picks the
 * number that importMessage puts into words.
 */
#include "text/imports/CDocConvert.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "text/imports/CConverter.h"
#include "text/imports/DocumentTypes.h"
#include "text/imports/ForeignContent.h"
#include "text/lineform/CodePageText.h"

// The object is created on the first call and lives until the program ends, so callers share one
// set of results and may keep the reference.
ImportResults& importResults() {
    static ImportResults results;
    return results;
}

std::string importMessage(int id, const std::string& arg) {
    // Fallback wording for a table that lacks the number.
    const char* fallback;
    switch (id) {
    case kMsgConverterMissing: fallback = "Documents of the type '%1' cannot be read: the converter is not installed."; break;
    case kMsgTooManyFiles: fallback = "Too many files are open; '%1' cannot be opened."; break;
    case kMsgFolderFull: fallback = "The folder is full; '%1' cannot be opened."; break;
    case kMsgSharingViolation: fallback = "'%1' is in use by another program."; break;
    case kMsgWriteProtected: fallback = "'%1' is on a write-protected disk."; break;
    case 0xF101: fallback = "Failed to open the document '%1'."; break;
    case 0xF121: fallback = "'%1' was not found, or its path is not valid."; break;
    case 0xF122: fallback = "The disk is full; '%1' cannot be saved."; break;
    case 0xF123: fallback = "Access to '%1' was denied."; break;
    case 0xF124: fallback = "'%1' cannot be saved: access denied."; break;
    case 0xF125: fallback = "An unexpected error occurred while reading '%1'."; break;
    case 0xF126: fallback = "An unexpected error occurred while saving '%1'."; break;
    // The number changes along with the wording, so the message table is asked for 0xF101 too and
    // not for the unknown number.
    default: id = 0xF101; fallback = "Failed to open the document '%1'."; break;
    }
    return MessageTexts::current().format(id, fallback, {CodePageText::shownPath(arg)});
}

// Maps an errno value to a message number. saving matters only for denied access and for I/O
// errors: EACCES gives 0xF124 when saving and 0xF123 when reading. A cause not listed, 0 included,
// takes defaultId.
void CDocConvert::reportLoadException(const std::string& path, int cause, bool saving, int defaultId) {
    int id;
    switch (cause) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case EISDIR: id = 0xF121; break;
    case EMFILE: case ENFILE: id = kMsgTooManyFiles; break;
    case EROFS: id = kMsgWriteProtected; break;
    case EACCES: case EPERM: id = saving ? 0xF124 : 0xF123; break;
    case EBUSY: case ETXTBSY: id = kMsgSharingViolation; break;
    case ENOSPC: case EDQUOT: id = 0xF122; break;
    case EIO: case EINVAL: id = saving ? 0xF126 : 0xF125; break;
    default: id = defaultId; break;
    }
    MessageSink::current().show(importMessage(id, path), programTitle(), MessageIcon::Warning);
}

std::unique_ptr<CTrackFile> CDocConvert::openTypedFile(int type, const std::string& path, bool forRead,
                                                       StatusSink* frame, int* errnoOut) {
    disableMissingConverters();
    std::unique_ptr<CTrackFile> file;
    // The range check keeps a type such as -1 from indexing the table; it counts as having no
    // converter.
    const char* library = (type >= 0 && type < kDocumentTypeCount)
                              ? documentTypes()[static_cast<std::size_t>(type)].converter
                              : nullptr;
    if (library)
        file = std::make_unique<CConverter>(library, frame);
    else if (type == kTypeOemText)
        file = std::make_unique<COEMFile>(frame);
    else
        file = std::make_unique<CTrackFile>(frame);
    int err = 0;
    int r = file->Open(path, forRead, &err);
    if (r != 0) {
        // Some failures leave no errno, for instance a missing library. A busy converter is then
        // passed on as EBUSY, which reportLoadException words as a file in use, and the rest as
        // EIO.
        if (errnoOut) *errnoOut = err ? err : (r == kConversionBusy ? EBUSY : EIO);
        return nullptr;
    }
    // CConverter::GetLength returns a fixed 1 and not a size, so a converter stream gets 0 as its
    // expected length.
    file->expectedLength = forRead ? static_cast<int>(library ? 0 : file->GetLength()) : 0;
    return file;
}

// loadForeignFile clears the flag at its start, so it describes the latest load only. A missing
// converter or a file that does not open shows a message without setting it.
void CDocConvert::refuse(const std::string& message) {
    refused = true;
    MessageSink::current().show(message, programTitle(), MessageIcon::Warning);
}

int CDocConvert::loadForeignFile(const std::string& path) {
    int err = 0;
    type = detectDocumentType(path, &err);
    // Clears what an earlier load left, so that a return of 0 further down does not leave the
    // previous document in the object.
    buffer.clear();
    bufferLength = 0;
    wholeDocument = false;
    refused = false;
    // A negative type has to leave here, because the code below uses type as an index into
    // documentTypes().
    if (type < 0) {
        MessageSink::current().show(importMessage(0xF101, path), programTitle(), MessageIcon::Warning);
        return 0;
    }
    // What no reader should store is refused before any reader runs: a
    // .docx, an .odt, another archive, a program, bytes no text holds, a
    // Word file that does not open, an empty file.  Text in UTF-16 is plain
    // text, which the rich-edit step reads.
    if (const ForeignContent::Verdict verdict = ForeignContent::examineFile(
            path, false, type == kTypePlainText || type == kTypeOemText);
        verdict != ForeignContent::Verdict::Readable &&
        !(verdict == ForeignContent::Verdict::Utf16Text && type == kTypePlainText)) {
        refuse(ForeignContent::refusal(verdict, path));
        return 0;
    }
    disableMissingConverters();
    if (!documentTypes()[static_cast<std::size_t>(type)].canRead) {
        MessageSink::current().show(importMessage(kMsgConverterMissing, documentTypeName(type)), programTitle(),
                                    MessageIcon::Information);
        return 0;
    }
    // Success with an empty buffer: bufferLength stays 0 and wholeDocument false, so a caller has
    // to look at type before using them.
    if (type == kTypePlainText) return 1;
    auto file = openTypedFile(type, path, true, frame, &err);
    if (!file) {
        reportLoadException(path, err, false, 0xF101);
        return 0;
    }
    buffer.resize(kBufferSize + 1);
    int total = 0;
    while (total < kBufferSize) {
        // Read may deliver less than asked, so the loop goes on until it returns 0 or the buffer
        // is full. The request shrinks with total and never passes kBufferSize.
        int got = file->Read(buffer.data() + total, kBufferSize - total);
        if (got < 0) {
            if (documentTypes()[static_cast<std::size_t>(type)].converter)
                refuse(ForeignContent::refusalFor(3246, path));
            else
                reportLoadException(path, EIO, false, 0xF101);
            // The part read before the failure is dropped; bufferLength is still 0, as it is set
            // only after the loop.
            buffer.clear();
            return 0;
        }
        if (got == 0) break;
        total += got;
    }
    bufferLength = total;
    buffer.resize(static_cast<std::size_t>(total));
    if (total == 0) {
        // a converter that ran and gave nothing
        refuse(ForeignContent::refusalFor(3247, path));
        return 0;
    }
    wholeDocument = true;
    // Run the converter to its end; what lies past the buffer is dropped.
    if (total == kBufferSize) {
        // Each pass counts as 50000 bytes against the limit of 67108864, which allows at most 1343
        // passes. If the converter is still running then, destroying file on return cancels it
        // through finishWorker.
        std::vector<char> scratch(50000);
        // bounded: a converter that never ends is given up (and stopped)
        for (std::size_t drained = 0; drained < (64u << 20); drained += 50000) {
            int got = file->Read(scratch.data(), 50000);
            if (got < 0) break;
            // A document of exactly 240000 bytes gives 0 here and stays whole; with 240001 bytes
            // the one extra byte marks the buffer as cut off.
            if (got > 0) wholeDocument = false;
            // CConverter::Read fills the whole request unless the conversion has ended, so a short
            // result means there is no more to drain.
            if (got < 50000) break;
        }
    }
    return 1;
}
