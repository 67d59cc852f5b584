#pragma once
#include "platform/DefaultPrinter.h"

// The default printer as configured for the print commands: $PRINTER, then
// $LPDEST, then the "Default" line of the user's and the system's CUPS
// lpoptions files.  None otherwise; the print server is not asked.
class SystemDefaultPrinter : public DefaultPrinter {
public:
    std::string name() const override;
};
