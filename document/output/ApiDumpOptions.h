#pragma once
// Selects the API dump for the section output (answers 'w'); formatted
// lines are dropped.

#include "document/output/OutputCallback.h"

class ApiDumpOptions : public OutputCallback {
public:
    int queryOption(int letter) override { return letter == kOptionApiDump; }
    int formattedLine(int, std::span<const Cell>, int, int, int) override { return 1; }
};

ApiDumpOptions& apiDumpOptions();
