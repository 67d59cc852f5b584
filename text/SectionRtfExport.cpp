#include "text/SectionRtfExport.h"

int exportSectionRtf(const std::string&, int, const SectionExportOptions*, const std::string&, int,
                     std::vector<std::string>& lines) {
    lines.clear();
    return -1;  // placeholder until the RTF exporter is in
}
