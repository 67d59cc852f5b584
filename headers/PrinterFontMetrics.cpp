/*
 * Converts a line width on paper into a character count, using the letter "n" as measured by
 * whichever metrics object is installed. That object sits in an atomic pointer which does not own
 * it, so it must outlive its installation.
 */
#include "headers/PrinterFontMetrics.h"

#include <atomic>
#include <cstdint>

#include "platform/MessageSink.h"
#include "platform/PrinterDeviceContext.h"

namespace {

std::atomic<PrinterFontMetrics*> g_metrics{nullptr};

// a * b / c rounded to the nearest, as the system's multiply-then-divide.
int mulDivRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    // The product is formed in 64 bits, and halves round away from zero: 5 * 1 / 2 gives 3.
    std::int64_t p = a * b;
    const bool negative = (p < 0) != (c < 0);
    if (p < 0) p = -p;
    if (c < 0) c = -c;
    const std::int64_t q = (p + c / 2) / c;
    return static_cast<int>(negative ? -q : q);
}

}  // namespace

PrinterFontMetrics::~PrinterFontMetrics() = default;

PrinterFontMetrics* PrinterFontMetrics::current() { return g_metrics.load(); }

PrinterFontMetrics* PrinterFontMetrics::setCurrent(PrinterFontMetrics* metrics) {
    return g_metrics.exchange(metrics);
}

int charsPerLineForFont(int widthHundredths, int pointSize, std::string_view faceName) {
    const PrinterDeviceContext& printer = PrinterDeviceContext::instance();
    PrinterFontMetrics* metrics = PrinterFontMetrics::current();
    if (!printer.attached() || metrics == nullptr) return -1;
    PrinterFontMetrics::Measure m;
    if (!metrics->measure(printer.printerName(), faceName, pointSize * 10, m)) {
        MessageSink::current().show("Unable to create printer font!", programTitle(),
                                    MessageIcon::Warning, MessageButtons::Ok);
        return -1;
    }
    // A font without a measurable "n" cannot be counted.
    if (m.widthOfN <= 0) return -1;
    // For 650 hundredths of an inch at 600 dots per inch and an "n" 50 dots wide: 650 * 600 / (50
    // * 100) = 78.
    return mulDivRounded(widthHundredths, m.aspectX, static_cast<std::int64_t>(m.widthOfN) * 100);
}
