#pragma once
#include <string>

// Facts about the machine and the user that the program reports or builds
// names from.
class SystemInfo {
public:
    // The Windows kind the settings record: 0 other.  Features that exist
    // only for a particular Windows kind (the default-printer handling of
    // print setup) stay off on Linux.
    static int windowsKind();
    static std::string userName();      // login name, empty when unknown
    static std::string computerName();  // host name, empty when unknown
};
