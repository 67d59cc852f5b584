#pragma once
// Font measuring for the characters-per-line count: the toolkit has no
// printer device context here, so the font is measured on a memory device
// at ten times its size and the device's resolution scaled the same way,
// which keeps the count free of the screen's pixel rounding.

#include "headers/PrinterFontMetrics.h"

class WxPrinterFontMetrics : public PrinterFontMetrics {
public:
    bool measure(const std::string& printerName, std::string_view faceName, int heightTenths, Measure& out) override;
};
