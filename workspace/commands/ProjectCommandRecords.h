#pragma once
// The working records of the adding and output commands: the dialogs'
// records, and the fresh link record the link command starts from.

#include <string>

#include "workspace/dialogs/ExternalSectionInfo.h"
#include "workspace/dialogs/OutputDialogModels.h"
#include "workspace/dialogs/ProjectLinkDialogModels.h"

// Today's date as the dialogs show it: "YYYY/MM/DD".
std::string todayDateText();

// A fresh link record: kind 1, no title, today's date as its release text,
// flag 1, no paths, mode 1.
void resetLinkInfo(ProjectLinkInfo& info);
