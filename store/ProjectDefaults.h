#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "store/ProjectAttributes.h"

struct ProjectHeader;
class SystemDefaultsRecordSet;

// A project attribute as it is stored: a number (flags 0 or 1) or a text.
using ProjectAttributeValue = std::variant<std::int32_t, std::string>;
// By column; none where the attribute is not stored (deleted).
using ProjectAttributeValues = std::array<std::optional<ProjectAttributeValue>, pattr::Count>;

// Fills a header from the attributes: from the record set's current row, or
// without one from "Settings\Project".  An absent or unreadable value leaves
// its field as it is.
void ReadProjectDefaults(ProjectHeader& header, const SystemDefaultsRecordSet* rows);

// Writes attributes 4-6 and 8-32 of the header to "Settings\Project", each
// only when it differs; attributes the header does not give are deleted.
void WriteProjectDefaults(const ProjectHeader& header);

// The values WriteProjectDefaults stores for a header (attributes 0-3 and 7
// are never stored and stay empty).
ProjectAttributeValues encodeProjectDefaults(const ProjectHeader& header);
