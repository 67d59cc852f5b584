#pragma once
// The document types an import can read, and their recognition from the
// file's first bytes.

#include <array>
#include <string>
#include <string_view>

struct DocumentType {
    int type;
    int stringId;          // description resource string
    bool canRead;
    bool canWrite;
    bool duplicate;        // kept for the table's shape; not read here
    const char* converter; // converter library file name, or nullptr
};

inline constexpr int kDocumentTypeCount = 12;
inline constexpr int kTypePlainText = 5;
inline constexpr int kTypeRtf = 4;
inline constexpr int kTypeOemText = 6;

// The table as it stands for this run (converter rows cleared by
// disableMissingConverters).
std::array<DocumentType, kDocumentTypeCount>& documentTypes();
// Puts the factory table back and lets disableMissingConverters run again
// (a changed converter folder).
void resetDocumentTypes();
// The display name: the first line of the type's description.
std::string documentTypeName(int type);

// Clears the read and write flags of rows whose converter library is not in
// the converter folder; runs once.
void disableMissingConverters();

// The type, or -1 when the file cannot be opened (errnoOut: the cause).
int detectDocumentType(const std::string& path, int* errnoOut = nullptr);

bool converterAccepts(std::string_view library, const std::string& path);
// True when the compound file holds the summary-information stream.
bool hasSummaryStream(const std::string& path);
// True when the file opens as a compound (structured storage) file.
bool compoundFileOpens(const std::string& path);
bool fileExists(const std::string& path);
