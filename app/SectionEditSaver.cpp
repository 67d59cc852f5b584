#include "app/SectionEditSaver.h"

SectionEditSaver& sectionEditSaver() {
    static SectionEditSaver saver;
    return saver;
}
