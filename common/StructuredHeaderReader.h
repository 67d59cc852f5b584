#pragma once
#include <string>
#include <string_view>

// The front-matter texts of a structured section that the header reader
// needs.
struct StructuredHeaderFields {
    std::string englishTitle;
    std::string frenchTitle;
    std::string sectionNumber;
    std::string approvalDate;
};

// Reads the front matter of a structured section. The document layer
// installs the one that drives its structured-text reader; without one a
// structured section's header cannot be read.
class StructuredHeaderReader {
public:
    virtual ~StructuredHeaderReader();

    // Front matter of the file, read from its start.
    virtual void readHeaderFromFile(const std::string& path, StructuredHeaderFields& fields) = 0;
    // Front matter of a text in memory.
    virtual void readHeaderFromBuffer(std::string_view text, StructuredHeaderFields& fields) = 0;

    static StructuredHeaderReader* current();
    // Installs the reader (nullptr: none); returns the previous one.
    static StructuredHeaderReader* setCurrent(StructuredHeaderReader* reader);
};
