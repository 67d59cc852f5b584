/*
 * Looks for a printer name source by source and stops at the first that gives a non-empty one.
 */
#include "platform/SystemDefaultPrinter.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/KnownFolders.h"

namespace {

// "Default name" or "Default name/instance options...": the printer name.
std::string lpoptionsDefault(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l(line);
        if (l.substr(0, 8) != "Default " && l.substr(0, 8) != "default ") continue;
        l.remove_prefix(8);
        while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
        // "Default office/duplex sides=two" gives "office". Without a delimiter, end is npos and
        // substr takes the rest. The first matching line decides, even when no name follows.
        const std::size_t end = l.find_first_of(" \t/");
        return std::string(l.substr(0, end));
    }
    return {};
}

}  // namespace

std::string SystemDefaultPrinter::name() const {
    for (const char* var : {"PRINTER", "LPDEST"})
        if (const char* v = std::getenv(var); v && *v) return v;
    if (const std::string home = KnownFolders::homeFolder(); !home.empty())
        if (std::string n = lpoptionsDefault(home + "/.cups/lpoptions"); !n.empty()) return n;
    return lpoptionsDefault("/etc/cups/lpoptions");
}
