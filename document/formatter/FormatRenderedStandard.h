#pragma once
// Standard designations taken from rendered text.

#include <string>
#include <string_view>

struct LineBuffer;

// The row (1..84) of an issuing body in the standard-prefix table, the
// body's name compared whole; 85 when it is not there.
int standardOrganisationIndex(std::string_view organisation);

// The designation in a rendering (1 to 84 cells), with hard spaces put in
// for the body named by `organisation`: the result of FormatStandardNumber,
// 0 (text untouched) for an empty or longer rendering.
int formatRenderedStandard(std::string& text, const LineBuffer& rendered, std::string_view organisation);
// The same with the body's row (standardOrganisationIndex) known.
int formatRenderedStandard(std::string& text, const LineBuffer& rendered, int organisationIndex);
