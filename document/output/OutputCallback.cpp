/*
 * Holds the defaults for a sink that overrides nothing: each answers 0, so options read as off and
 * output is ignored.
 */
#include "document/output/OutputCallback.h"

OutputCallback::~OutputCallback() = default;

int OutputCallback::queryOption(int) { return 0; }

int OutputCallback::formattedLine(int, std::span<const Cell>, int, int, int) { return 0; }

int OutputCallback::sgmlEvent(int, int, std::optional<std::string_view>, std::optional<std::string_view>) {
    return 0;
}

int OutputCallback::flatRecord(const FlatKindRecord*, std::optional<std::string_view>, int) { return 0; }
