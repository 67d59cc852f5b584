/*
 * Formats today's local date and gives a link record its starting values.
 */
#include "workspace/commands/ProjectCommandRecords.h"

#include <cstdio>
#include <ctime>

std::string todayDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // tm counts years from 1900 and months from 0: 124, 2 and 5 print as 2024/03/05.
    std::snprintf(text, sizeof text, "%4.4d/%2.2d/%2.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

void resetLinkInfo(ProjectLinkInfo& info) {
    info = ProjectLinkInfo{};
    info.linkKind = 1;
    info.releaseText = todayDateText();
    info.flag = 1;
    info.linkMode = 1;
}
