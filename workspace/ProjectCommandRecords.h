#pragma once
// The working records of the adding and output commands: the dialogs'
// records, and the fresh link record the link command starts from.

#include <string>

#include "workspace/ExternalSectionInfo.h"
#include "workspace/OutputDialogModels.h"
#include "workspace/ProjectLinkDialogModels.h"

// Today's date as the dialogs show it: "YYYY/MM/DD".
std::string todayDateText();

// A fresh link record: kind 1, no title, today's date as its release text,
// flag 1, no paths, mode 1.
void resetLinkInfo(ProjectLinkInfo& info);
