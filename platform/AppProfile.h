#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The application's profile in the current user's registry branch: every
// section lives under "Software\<company>\<application>\<section>".  The
// program keeps its settings under the maker key "ZEB" and the application
// name "KVT-Edit Professional".
class AppProfile {
public:
    static AppProfile& instance();

    AppProfile();

    void setRegistryKey(std::string company, std::string application);
    const std::string& companyKey() const { return company_; }
    const std::string& applicationName() const { return application_; }
    // False only when the registry key was set empty: nothing is stored then.
    bool usesRegistry() const { return !company_.empty() && !application_.empty(); }

    // "Software\<company>\<application>\<section>".
    std::string sectionKey(std::string_view section) const;

    // The stored DWORD, or dflt when absent or not a DWORD.
    std::uint32_t getProfileInt(std::string_view section, std::string_view name, std::uint32_t dflt) const;
    // The stored text, or dflt when absent or not a text.
    std::string getProfileString(std::string_view section, std::string_view name, std::string_view dflt) const;

    // True when written.
    bool writeProfileInt(std::string_view section, std::string_view name, std::uint32_t value);
    bool writeProfileString(std::string_view section, std::string_view name, std::string_view value);
    // True when the value was deleted or was not there.
    bool deleteProfileValue(std::string_view section, std::string_view name);

private:
    std::string company_;
    std::string application_;
};
