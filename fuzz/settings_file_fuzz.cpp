// The settings file: parsed, written out again, and the written form read
// back to the same values.

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "platform/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegistryFile file;
    if (!file.parse(fuzzinput::bytes(data, size))) return 0;
    const std::string written = file.serialise();
    RegistryFile again;
    if (!again.parse(written) || again.serialise() != written) std::abort();
    return 0;
}
