#pragma once
#include <string>

// The system's default printer, as far as the program needs it: its name.
class DefaultPrinter {
public:
    virtual ~DefaultPrinter();
    // Empty when no default printer is configured.
    virtual std::string name() const = 0;

    // The printer source the program uses (the system's unless replaced).
    static const DefaultPrinter& current();
    // Installs a source (nullptr: the system's); returns the previous one.
    static const DefaultPrinter* setCurrent(const DefaultPrinter* printer);
};
