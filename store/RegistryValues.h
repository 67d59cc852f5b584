#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Registry values of the user's settings, read and written so that an
// absent value leaves the caller's value alone and a write happens only when
// the stored value differs.  Every section is a key under the application's
// own key (AppProfile).

inline constexpr std::string_view kSettingsSection = "Settings";
inline constexpr std::string_view kProjectDefaultsSection = "Settings\\Project";
inline constexpr std::string_view kInstallationFoldersSection = "Installation Folders";

// Marks an absent value: integers read with this default, texts with the
// text below.
inline constexpr std::uint32_t kAbsentInt = 0xFFFF;
inline constexpr std::string_view kAbsentText = "ZZZUNKNOWNSTRING";

// False and out untouched when absent; else out = (stored == 1).
bool readBoolValue(std::string_view section, std::string_view name, std::int32_t& out);
// False and out untouched when absent; else out = stored.
bool readIntValue(std::string_view section, std::string_view name, std::int32_t& out);
bool readStringValue(std::string_view section, std::string_view name, std::string& out);

// Each returns true when nothing had to be written or the write succeeded.
bool writeBoolValue(std::string_view section, std::string_view name, std::int32_t value);
bool writeIntValue(std::string_view section, std::string_view name, std::int32_t value);
// An empty text deletes the value.
bool writeStringValue(std::string_view section, std::string_view name, std::string_view text);
bool deleteValue(std::string_view section, std::string_view name);
