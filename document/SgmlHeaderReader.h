#pragma once
// Reads the header of a structured section (number, titles, approval date)
// for the section-header utilities, through the program's SGML parser.

#include "headers/StructuredHeaderReader.h"

class SgmlHeaderReader : public StructuredHeaderReader {
public:
    void readHeaderFromFile(const std::string& path, StructuredHeaderFields& fields) override;
    void readHeaderFromBuffer(std::string_view text, StructuredHeaderFields& fields) override;
};

// Makes the program's SgmlHeaderReader the one the header utilities use.
// Called once at start-up (and by tests that read structured headers).
void installStructuredHeaderReader();
