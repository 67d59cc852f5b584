#pragma once
// The program's global service objects, created at start-up by the
// application object and deleted at its end (the settings object is
// g_sysio, store/SYSIO.h; the one SGML parser is sgmlParser(),
// document/parser/SGMLParser.h).

#include <cstdint>
#include <string>

class EditSessionRuntime;
class KVTPIO;

extern std::uint8_t g_frenchInterface;
extern std::string g_helpFilePath;
extern KVTPIO* g_kvtpio;
// The OpenLastProject setting while start-up processes the shell command.
extern int g_openLastProjectAtStart;
extern std::uint8_t g_recentListCleared;
// The edit sessions with the section-editor link's client (service
// "ZAZO2000"); made at start-up, gone at the end.
extern EditSessionRuntime* g_editSessions;
