/*
 * Keeps the installed reader in an atomic pointer swapped in one step; the pointer owns nothing,
 * so the reader must outlive its installation.
 */
#include "common/StructuredHeaderReader.h"

#include <atomic>

namespace {
std::atomic<StructuredHeaderReader*> g_reader{nullptr};
}

StructuredHeaderReader::~StructuredHeaderReader() = default;

StructuredHeaderReader* StructuredHeaderReader::current() { return g_reader.load(); }

StructuredHeaderReader* StructuredHeaderReader::setCurrent(StructuredHeaderReader* reader) {
    return g_reader.exchange(reader);
}
