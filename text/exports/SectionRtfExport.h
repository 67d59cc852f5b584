#pragma once
#include <string>
#include <vector>

struct SectionExportOptions;

// Writes one section in the legacy line form (ruler line first) as an RTF
// document for Word.  `options` may be null (numbered lists off, first header
// row on).  `fontName` empty means no chosen font; `fontSize` is in points.
// `language` is 0 English, 1 French.  Each entry of `lines` is one line of
// the RTF file.  Returns 0 or a negative result code.
int exportSectionRtf(const std::string& text, int language, const SectionExportOptions* options,
                     const std::string& fontName, int fontSize, std::vector<std::string>& lines);
