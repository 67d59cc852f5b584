/*
 * Reads user and host names from the system, with $USER as the fallback for the user.
 */
#include "platform/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

int SystemInfo::windowsKind() { return 0; }

std::string SystemInfo::userName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string SystemInfo::computerName() {
    char buf[HOST_NAME_MAX + 1] = {};
    // The zeroed last byte is withheld, so buf stays NUL-terminated.
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}
