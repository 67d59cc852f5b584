#pragma once
// The program's global service objects, created at start-up by the
// application object and deleted at its end (the settings object is
// g_sysio, store/SYSIO.h; the one SGML parser is sgmlParser(),
// document/SGMLParser.h).

#include <cstdint>
#include <string>

class KVTPIO;

extern std::uint8_t g_frenchInterface;
extern std::string g_helpFilePath;
extern KVTPIO* g_kvtpio;
// The OpenLastProject setting while start-up processes the shell command.
extern int g_openLastProjectAtStart;
extern std::uint8_t g_recentListCleared;
// The DDE client of the section-editor link is added beside these by the
// editor-link work (service "ZAZO2000").
