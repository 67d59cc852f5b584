#pragma once
#include "common/HeaderLayout.h"
#include "common/SectionCode.h"

class KVTPIO;

// The header layouts kept in the project table: the project's own layout in
// its project header and each section's layout in its section record.

// Hands out the project's stored layout; 1 when the project keeps a custom
// layout, 0 when its chosen type's default applies (the address is handed out
// in both cases), rc::SLOT_UNUSED with a null address for a bad slot.
int getProjectHeaderLayout(KVTPIO& pio, int slot, HeaderLayout*& layout);

// Hands out the layout of the section's record; 1, or rc::BAD_ARGUMENT with a
// null address when the code names no section.
int getSectionHeaderLayout(KVTPIO& pio, codenum code, HeaderLayout*& layout);

// Converts the project's custom layout to the project's chosen header type
// and marks the header for writing: 1 converted, 0 nothing to do,
// rc::SLOT_UNUSED for a bad slot.
int convertHeaderLayout(KVTPIO& pio, int slot);
