#pragma once
// Rendering an element or a text apart: formatted on a fresh formatter
// state into a private line of up to 640 cells, whose cells the caller then
// reads (titles, option pieces, reference texts).  The formatter is put
// back as it was.

#include <string>

class CObject;
class OutputCallback;
struct LineBuffer;

// `cb` takes the lines flushed meanwhile; plainOptions() drops them, so the
// whole rendering stays in `line`.
void renderApart(CObject& node, LineBuffer& line, int language, OutputCallback& cb);

// The characters of a rendering.
std::string renderedChars(const LineBuffer& line);
// The same without leading and trailing blanks, each run of blanks one.
std::string renderedTitle(const LineBuffer& line);
