#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/SectionCode.h"

// Options of an edit or print session, held by the store with the section
// until the session starts.
struct EditSessionOptions {
    std::int32_t firstPage = 0;
    std::int32_t lastPage = 0;
    std::int32_t printDelaySeconds = 0;
    std::int32_t separatorPages = 0;
    std::int32_t floatingFooter = 0;
    std::int32_t suppressRepaginate = 0;
    std::int32_t suppressReformat = 0;
    std::int32_t useMasterDirectly = 0;
    std::vector<codenum> seriesCodes;  // sections of a print series, in print order
    std::string exportFileName;
};
