/*
 * Keeps only a plain pointer to a replacement printer source, so its installer retains ownership
 * and must restore the previous one before destroying it.
 */
#include "platform/DefaultPrinter.h"

#include "platform/SystemDefaultPrinter.h"

namespace {
const DefaultPrinter* g_current = nullptr;
}

DefaultPrinter::~DefaultPrinter() = default;

const DefaultPrinter& DefaultPrinter::current() {
    static const SystemDefaultPrinter system;
    return g_current ? *g_current : system;
}

const DefaultPrinter* DefaultPrinter::setCurrent(const DefaultPrinter* printer) {
    const DefaultPrinter* previous = g_current;
    g_current = printer;
    return previous;
}
