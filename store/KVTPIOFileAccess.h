#pragma once
// File access for the project store's record code: every failure comes back
// as the store's seek, read and write codes.

#include <cstddef>
#include <cstdint>

#include "platform/FileHandle.h"
#include "store/ProjectSlot.h"

namespace storeio {

int seekTo(FileHandle& file, std::uint64_t offset);
// rc::SEEK_FAILED, rc::READ_FAILED, or rc::SHORT_READ when the file ends first.
int readAt(FileHandle& file, std::uint64_t offset, void* buffer, std::size_t count);
// Up to count bytes from an offset (fewer only at the end of the file).
int readUpTo(FileHandle& file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got);
int writeAt(FileHandle& file, std::uint64_t offset, const void* buffer, std::size_t count);
int fileLength(FileHandle& file, std::uint64_t& length);
// Where whole records of the slot go: its file, else the archive of a
// project being written by Save As; null while offsets are only planned.
FileHandle* recordTarget(ProjectSlot& slot);

}  // namespace storeio
