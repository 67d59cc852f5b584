#pragma once
// Large buffers about to be filled from fresh memory.

#include <cstddef>
#include <string>

// Asks the system to back the whole huge pages inside [data, data + bytes)
// with huge pages: filling a buffer of many megabytes then costs one fault
// per huge page instead of one per small page, which on virtual machines is
// most of the time the filling takes.  A huge-page boundary that lies in the
// same small page as either end counts as inside: that page is mapped with
// the buffer.  Buffers under a quarter megabyte are left alone; without
// such advice on the system, nothing happens.
void adviseLargeFill(void* data, std::size_t bytes);

// Reserves room for at least `bytes` in `text` and advises it as above.  A
// room of a quarter megabyte or more is sized so that the allocator maps
// whole huge pages for it, which the system then places on a huge-page
// boundary: every page of the buffer can be a huge one, not only those
// wholly inside it.
void reserveLargeFill(std::string& text, std::size_t bytes);

// `bytes` (a whole number of huge pages) of fresh memory starting on a
// huge-page boundary, advised for huge pages: memory cut into many small
// blocks and walked again and again then costs one fault and one
// translation entry per huge page.  Null when the system gives none.
// Freed with unmapHugeAligned.
void* mapHugeAligned(std::size_t bytes);
void unmapHugeAligned(void* block, std::size_t bytes);
