/*
 * Runs text through a replaceable shared converter, or copies it unchanged.
 */
#include "store/OemToAnsiText.h"

#include <utility>

namespace {

// Built on first use, so static initialisers may call it.
OemToAnsiConverter& installed() {
    static OemToAnsiConverter converter;
    return converter;
}

}  // namespace

void setOemToAnsiConverter(OemToAnsiConverter converter) { installed() = std::move(converter); }

std::string oemToAnsiText(std::string_view text) {
    const OemToAnsiConverter& convert = installed();
    return convert ? convert(text) : std::string(text);
}
