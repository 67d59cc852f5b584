/*
 * Reads and writes settings through the one AppProfile instance. The readers pass a marker as the
 * default and take its return as the sign of an absent value; the writers fetch the stored value
 * first and skip the write when it already matches.
 */
#include "store/RegistryValues.h"

#include "platform/AppProfile.h"

namespace {
AppProfile& profile() { return AppProfile::instance(); }
}  // namespace

bool readBoolValue(std::string_view section, std::string_view name, std::int32_t& out) {
    const std::uint32_t v = profile().getProfileInt(section, name, kAbsentInt);
    if (v == kAbsentInt) return false;
    out = v == 1 ? 1 : 0;
    return true;
}

bool readIntValue(std::string_view section, std::string_view name, std::int32_t& out) {
    const std::uint32_t v = profile().getProfileInt(section, name, kAbsentInt);
    if (v == kAbsentInt) return false;
    // Negative numbers survive the round trip: -1 is written as 0xFFFFFFFF, which differs from the
    // 0xFFFF marker, and is cast back to -1 here.
    out = static_cast<std::int32_t>(v);
    return true;
}

bool readStringValue(std::string_view section, std::string_view name, std::string& out) {
    std::string v = profile().getProfileString(section, name, kAbsentText);
    if (v == kAbsentText) return false;
    out = std::move(v);
    return true;
}

bool writeBoolValue(std::string_view section, std::string_view name, std::int32_t value) {
    const std::uint32_t stored = profile().getProfileInt(section, name, kAbsentInt);
    // An absent value counts as different, so writing 0 creates it instead of being skipped.
    if (stored != kAbsentInt && stored == (value != 0 ? 1u : 0u)) return true;
    return profile().writeProfileInt(section, name, static_cast<std::uint32_t>(value));
}

bool writeIntValue(std::string_view section, std::string_view name, std::int32_t value) {
    const std::uint32_t stored = profile().getProfileInt(section, name, kAbsentInt);
    if (stored != kAbsentInt && stored == static_cast<std::uint32_t>(value)) return true;
    return profile().writeProfileInt(section, name, static_cast<std::uint32_t>(value));
}

bool writeStringValue(std::string_view section, std::string_view name, std::string_view text) {
    // An absent value reads as empty here, so an empty text written over nothing succeeds without
    // a delete. Once a value is deleted, readStringValue reports it absent and leaves its caller's
    // text alone.
    if (profile().getProfileString(section, name, "") == text) return true;
    if (text.empty()) return profile().deleteProfileValue(section, name);
    return profile().writeProfileString(section, name, text);
}

bool deleteValue(std::string_view section, std::string_view name) {
    return profile().deleteProfileValue(section, name);
}
