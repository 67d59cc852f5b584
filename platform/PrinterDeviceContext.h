#pragma once
#include <string>

#include "platform/DefaultPrinter.h"

// The one application-wide printer device context: exists for the whole run;
// at start-up the default printer is attached to it and its name kept, so
// that the printer that was the default then is known at exit.
class PrinterDeviceContext {
public:
    static PrinterDeviceContext& instance();

    // Attaches the source's default printer; false when there is none.
    bool attachDefault(const DefaultPrinter& printer = DefaultPrinter::current());
    void attach(std::string printerName);
    void detach();

    bool attached() const { return !printer_.empty(); }
    const std::string& printerName() const { return printer_; }
    // The default printer's name when attachDefault last ran (empty: none).
    const std::string& startupDefault() const { return startupDefault_; }

private:
    std::string printer_;
    std::string startupDefault_;
};
