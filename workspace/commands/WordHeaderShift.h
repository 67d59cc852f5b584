#pragma once
// The header a Word export of a structured section gets when its number,
// as shown, is wider than the number item allows: the title item ends
// earlier and the number, page and date items start earlier by the missing
// columns, never left of column 1.

class HeaderLayout;

// numberWidth: the columns the shown number takes.  Returns the columns
// moved (0 when nothing changed).
int shiftWordHeaderForNumber(HeaderLayout& layout, int numberWidth);
