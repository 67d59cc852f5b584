#pragma once
// Section entries of external sections and project links.

#include <string>
#include <string_view>

#include "common/SectionCode.h"
#include "workspace/commands/ProjectCommandRecords.h"

class KVTPIO;
struct SectionEntry;

// Entry types, kinds and states of the entries these commands add.
namespace external_entry {
inline constexpr int kEntryType = 3, kKind = 5, kState = 7;
inline constexpr int kLinkEntryType = 4, kLinkKind = 7, kLinkState = 12;
}  // namespace external_entry

// The link record written into the entry: 0 when the entry's bytes did not
// change, else -1 or 1 by the first byte that differs.
int applyLinkInfo(SectionEntry& entry, const ProjectLinkInfo& info);

// True when the number can be stored in an external entry: five characters,
// or a text whose display form starts "NN NN NN" (a level may follow).
bool externalNumberStorable(std::string_view number);
