#pragma once
// Stores an edit result when its session ends while no project window of
// the slot exists: the project workspace installs the operation at start;
// without it such a result is left to the store's own cleanup.

#include <functional>

#include "common/SectionCode.h"

using SectionEditSaver = std::function<void(int event, codenum code)>;

SectionEditSaver& sectionEditSaver();
