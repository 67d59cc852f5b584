/*
 * Keeps one process-wide printer name; an empty name means detached. The start-up default is
 * stored apart, so later attaching or detaching leaves it alone.
 */
#include "platform/PrinterDeviceContext.h"

PrinterDeviceContext& PrinterDeviceContext::instance() {
    static PrinterDeviceContext dc;
    return dc;
}

bool PrinterDeviceContext::attachDefault(const DefaultPrinter& printer) {
    startupDefault_ = printer.name();
    printer_ = startupDefault_;
    return attached();
}

void PrinterDeviceContext::attach(std::string printerName) { printer_ = std::move(printerName); }

void PrinterDeviceContext::detach() { printer_.clear(); }
