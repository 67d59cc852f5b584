/*
 * Hands the number to the store's formatter, which takes mode before width.
 */
#include "workspace/projectwindow/SectionNumberForHeader.h"

#include "store/SectionNumberDisplay.h"

std::string formatSectionNumberForHeader(std::string_view number, int& width, int& mode) {
    return sectionNumberDisplay(number, mode, width);
}
