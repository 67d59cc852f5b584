#pragma once
// Reading an import the way the Word import does: the header lines, then
// the body items with their levels; and a small hand-written document.

#include <string>
#include <vector>

#include "text/imports/DocImprt.h"

namespace importreading {

struct Body {
    std::string text;
    int level;
};

inline std::vector<std::string> headerLines(DocImprt& d) {
    std::vector<std::string> out;
    char buf[4096];
    int full = 0;
    for (int i = 0; i < 20; ++i) {
        int n = d.DocHdr(sizeof buf, buf, full);
        if (n < 0) break;
        out.emplace_back(buf, static_cast<std::size_t>(n));
    }
    return out;
}

inline std::vector<Body> bodyItems(DocImprt& d) {
    std::vector<Body> out;
    char buf[4096];
    int len = 0, level = 0;
    for (int i = 0; i < 1000; ++i) {
        if (d.DocBody(sizeof buf, buf, len, level) < 0) break;
        out.push_back({std::string(buf, static_cast<std::size_t>(len)), level});
    }
    return out;
}

inline const char* const kSampleRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}"
    "{\\header\\pard\\plain SECTION 01 33 00\\par Submittal Procedures\\par}"
    "\\pard\\plain PART 1 GENERAL\\par 1.1 SUMMARY\\par .1 Section includes: caf\\'e9\\tab x\\par"
    ".2 Related requirements\\par }";

}  // namespace importreading
