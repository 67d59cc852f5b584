#pragma once
// Re-emits a parsed section in the legacy line form with edits inside its
// title block: the renumbering's new number, title and references, and the
// upper-casing of titles.

#include <string>

#include "common/HeaderItem.h"
#include "text/lineform/TitleEditRange.h"

class CListRefIDElement;
class CMapStringToReferenceID;
class MyMetaList;

// A header item's rectangle in the section text: moved down, keeping its
// height, so that its first row falls on the header block's first text row
// (firstRowLine) when the block starts lower.
TitleEditRange headerItemRange(const HeaderItem& item, int firstRowLine);

// Rewrites the references of `references` that have a replacement number
// (map: the collecting pass's), then writes the text with numberRange's and
// titleRange's replacements. 0 or a negative code (text empty).
int rewriteRenumberedText(MyMetaList& elements, bool french, CListRefIDElement& references,
                          CMapStringToReferenceID& map, const TitleEditRange& numberRange,
                          const TitleEditRange& titleRange, std::string& text);

// The text with headerRange upper-cased when its flag is set, and the
// titles the re-emission upper-cases when `titleLines` is set.
int rewriteUpperCasedText(MyMetaList& elements, bool french, const TitleEditRange& headerRange, bool titleLines,
                          std::string& text);
