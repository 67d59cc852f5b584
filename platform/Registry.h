#pragma once
#include <string>

#include "platform/RegistryFile.h"

// The two registry branches of the program: the current user's, read and
// written, kept under the user's configuration folder; and the local
// machine's, read only, kept system-wide.  Setting KVT_REGISTRY_DIR puts
// both files ("user.reg", "machine.reg") in that folder instead.
class Registry {
public:
    static constexpr const char* kDirVariable = "KVT_REGISTRY_DIR";

    static RegistryFile& currentUser();
    static const RegistryFile& localMachine();

    // Where the branches live under the current environment.
    static std::string userFilePath();
    static std::string machineFilePath();

    // A machine branch to read when the system-wide one is missing: the
    // program's own copy in its data folder.  Reopens the machine branch.
    static void setMachineFallbackPath(std::string path);

    // Opens both branches again from the current environment (after the
    // environment changed, as in tests).
    static void reopen();
};
