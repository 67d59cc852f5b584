/*
 * Defines the shared globals with their values before start-up.
 */
#include "app/shell/AppGlobals.h"

std::uint8_t g_frenchInterface = 0;
std::string g_helpFilePath;
KVTPIO* g_kvtpio = nullptr;
EditSessionRuntime* g_editSessions = nullptr;
int g_openLastProjectAtStart = 0;
std::uint8_t g_recentListCleared = 0;
