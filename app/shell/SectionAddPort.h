#pragma once
// What the Add Sections and Add Word Document commands need of the active
// project window: its project, adding one file (or converted text) as a
// section, and the window's update afterwards.

#include <string>

#include "common/SectionCode.h"

class SectionAddPort {
public:
    virtual ~SectionAddPort() = default;
    virtual int addSectionsSlot() const = 0;
    // layoutMode 8 from the file's format, 2 for a Word text; buffer null
    // for a file.  0 or a result code.
    virtual int addMasterSection(const std::string& path, int layoutMode, const std::string* buffer) = 0;
    // After an add: the structured sections shown when one was, and the list
    // refilled.
    virtual void sectionsAdded(bool showStructured) = 0;
};
