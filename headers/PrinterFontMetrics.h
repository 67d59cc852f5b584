#pragma once
#include <string>
#include <string_view>

// Font measuring on the printer, which the window layer provides (the
// header code has no access to device contexts). Until one is installed
// nothing can be measured.
class PrinterFontMetrics {
public:
    struct Measure {
        int widthOfN = 0;  // width of the letter "n" in device units
        int aspectX = 0;   // digitized horizontal aspect of the device (dots per inch)
    };

    virtual ~PrinterFontMetrics();

    // Creates a font of the face at the height (tenths of a point) for the
    // printer and measures it; false when the font cannot be created.
    virtual bool measure(const std::string& printerName, std::string_view faceName,
                         int heightTenths, Measure& out) = 0;

    static PrinterFontMetrics* current();
    // Installs the metrics source (nullptr: none); returns the previous one.
    static PrinterFontMetrics* setCurrent(PrinterFontMetrics* metrics);
};

// How many characters of the font fit a width (hundredths of an inch) on
// the default printer; -1 when no printer is attached, nothing can measure,
// or the font cannot be created (the last with a message box).
int charsPerLineForFont(int widthHundredths, int pointSize, std::string_view faceName);
