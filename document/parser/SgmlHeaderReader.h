#pragma once
// Reads the header of a structured section (number, titles, approval date)
// for the section-header utilities, through the program's SGML parser.

#include "common/StructuredHeaderReader.h"

class SgmlHeaderReader : public StructuredHeaderReader {
public:
    void readHeaderFromFile(const std::string& path, StructuredHeaderFields& fields) override;
    void readHeaderFromBuffer(std::string_view text, StructuredHeaderFields& fields) override;
};
