#pragma once
// Steps shared by the operations that read a section's page header, parse
// its text and store a rewritten text as its new version (list of
// contents, cross-reference report, upper-casing, renumbering).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/SectionCode.h"

class DocExportMeta;
class HDRUtils;
class HeaderLayout;
class KVTPIO;
struct SectionRecord;

// Reads the page header of a legacy text with the section's own layout
// (language 2: both); true when one was read.
bool loadLegacyHeader(HDRUtils& hdr, const HeaderLayout& layout, std::string_view text, bool keepBreaks = false);

// True for a French section (its language mark, else a valid format's French bit).
bool isFrenchSection(const SectionRecord& record);

// The text parsed into its element list (none when it has no line).
std::unique_ptr<DocExportMeta> parseLegacySection(const std::string& text, bool french);

// ANSI to the section text's code page.
std::string ansiToOemText(std::string_view ansi);

// Stores `text` as the open section's new version inside a change of `kind`
// (taken only when none is open, given back only when still that kind),
// keeps the old version's language on the new one, shows message 213 for a
// project without room and saves at once when the project auto-saves (a
// failure shown with `autoSaveMessage`, a "%d" pattern, into `saved`). The
// store's result; the section is never left open.
int storeRewrittenSection(KVTPIO& pio, codenum code, std::string text, std::uint16_t kind, bool wasFrench,
                          const char* autoSaveMessage, codenum& newCode, int& saved);
