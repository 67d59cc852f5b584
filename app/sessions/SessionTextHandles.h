#pragma once
// Section texts handed to a Word session travel in the index file as an
// opaque handle, never as an address: the handle is looked up here and an
// unknown one finds nothing.

#include <cstdint>
#include <string>

class SessionTextHandles {
public:
    // Keeps a copy of the text; the handle is never 0.
    static std::uint32_t issue(std::string text);
    // The text of a handle issued and not yet released, or null.
    static const std::string* find(std::uint32_t handle);
    static void release(std::uint32_t handle);
};
