#pragma once
// Large buffers about to be filled from fresh memory.

#include <cstddef>

// Asks the system to back the whole huge pages inside [data, data + bytes)
// with huge pages: filling a buffer of many megabytes then costs one fault
// per huge page instead of one per small page, which on virtual machines is
// most of the time the filling takes.  Buffers under a few megabytes are
// left alone; without such advice on the system, nothing happens.
void adviseLargeFill(void* data, std::size_t bytes);
