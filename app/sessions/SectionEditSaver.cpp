/*
 * Keeps the program's one save operation, empty until something assigns it.
 */
#include "app/sessions/SectionEditSaver.h"

SectionEditSaver& sectionEditSaver() {
    static SectionEditSaver saver;
    return saver;
}
