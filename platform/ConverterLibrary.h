#pragma once
// A text-converter plug-in: a shared library loaded from the converter
// folder (never from a document's folder) with its four entry points.

#include <string>
#include <string_view>

#include "platform/ConverterAbi.h"

class ConverterLibrary {
public:
    // Loads <converter folder>/<fileName>; fileName must be a bare name.
    explicit ConverterLibrary(std::string_view fileName);
    ~ConverterLibrary();
    ConverterLibrary(const ConverterLibrary&) = delete;
    ConverterLibrary& operator=(const ConverterLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    KvtInitConverter32 initConverter = nullptr;
    KvtIsFormatCorrect32 isFormatCorrect = nullptr;
    KvtForeignToRtf32 foreignToRtf = nullptr;
    KvtRtfToForeign32 rtfToForeign = nullptr;

    // The folder converter libraries are loaded from.  Until set: the
    // "converters" folder beside the running program.
    static void setFolder(std::string folder);
    static std::string folder();
    // True when the named library file exists in the folder.
    static bool exists(std::string_view fileName);

private:
    static std::string pathOf(std::string_view fileName);
    void* handle_ = nullptr;
    std::string error_;
};
