#pragma once
// Re-emits a parsed section in the legacy line form with edits inside
// page-header rectangles: the renumbering's new number, title and
// references, and the upper-casing of titles.

#include <string>

#include "headers/HeaderItem.h"

class CListRefIDElement;
class CMapStringToReferenceID;
class MyMetaList;

// Columns and lines of the section text, counted from 1; empty when right
// or bottom is 0.
struct EditRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right == 0 || bottom == 0 || right < left || bottom < top; }
};

// A header item's rectangle in the section text: moved down, keeping its
// height, so that its first row falls on the header block's first text row
// (firstRowLine) when the block starts lower.
EditRectangle headerItemRange(const HeaderItem& item, int firstRowLine);

// The section's text with `number` written over numberRange, `title` over
// titleRange (unless empty) and every reference of `references` that has a
// replacement number rewritten. 0 or a negative code (text unchanged).
int rewriteRenumberedText(MyMetaList& elements, CListRefIDElement& references, const EditRectangle& numberRange,
                          const std::string& number, const EditRectangle& titleRange, const std::string& title,
                          std::string& text);

// The section's text with the characters of headerRange (unless empty) and
// the section-title lines (when titleLine is set) in capitals.
int rewriteUpperCasedText(MyMetaList& elements, const EditRectangle& headerRange, bool titleLine, std::string& text);
