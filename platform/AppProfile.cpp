/*
 * Reads and writes per-user settings through the registry wrapper, under a key built from the
 * company and application names held here. Each read, write or delete first checks that both names
 * are set, and otherwise returns the default or false without touching the registry. Changing the
 * names redirects later calls but moves no stored values, so it belongs before the first access.
 */
#include "platform/AppProfile.h"

#include "platform/Registry.h"
#include "platform/ResultCodes.h"

AppProfile& AppProfile::instance() {
    static AppProfile profile;
    return profile;
}

AppProfile::AppProfile() : company_("ZEB"), application_("KVT-Edit Professional") {}

void AppProfile::setRegistryKey(std::string company, std::string application) {
    company_ = std::move(company);
    application_ = std::move(application);
}

std::string AppProfile::sectionKey(std::string_view section) const {
    std::string key = "Software\\" + company_ + "\\" + application_;
    // An empty section gives the application's own key, without a trailing backslash.
    if (!section.empty()) {
        key += '\\';
        key += section;
    }
    return key;
}

std::uint32_t AppProfile::getProfileInt(std::string_view section, std::string_view name, std::uint32_t dflt) const {
    if (!usesRegistry()) return dflt;
    return Registry::currentUser().dword(sectionKey(section), name).value_or(dflt);
}

std::string AppProfile::getProfileString(std::string_view section, std::string_view name,
                                         std::string_view dflt) const {
    if (!usesRegistry()) return std::string(dflt);
    if (auto v = Registry::currentUser().string(sectionKey(section), name)) return *v;
    return std::string(dflt);
}

bool AppProfile::writeProfileInt(std::string_view section, std::string_view name, std::uint32_t value) {
    return usesRegistry() && Registry::currentUser().setDword(sectionKey(section), name, value) == rc::OK;
}

bool AppProfile::writeProfileString(std::string_view section, std::string_view name, std::string_view value) {
    return usesRegistry() && Registry::currentUser().setString(sectionKey(section), name, value) == rc::OK;
}

bool AppProfile::deleteProfileValue(std::string_view section, std::string_view name) {
    if (!usesRegistry()) return false;
    const int r = Registry::currentUser().deleteValue(sectionKey(section), name);
    // A value already absent counts as deleted, so repeating a delete still returns true.
    return r == rc::OK || r == rc::FILE_NOT_FOUND;
}
