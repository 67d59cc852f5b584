#include "app/WxText.h"

#include <wx/strconv.h>

namespace {
const wxCSConv& cp1252() {
    static const wxCSConv conv(wxFONTENCODING_CP1252);
    return conv;
}
}  // namespace

wxString fromAnsi(std::string_view bytes) { return wxString(bytes.data(), cp1252(), bytes.size()); }

std::string toAnsi(const wxString& text) {
    const wxCharBuffer buf = text.mb_str(cp1252());
    if (!buf.data()) {
        // Characters outside the code page: keep what converts.
        std::string out;
        for (wxUniChar c : text) {
            const wxString one(c);
            const wxCharBuffer b = one.mb_str(cp1252());
            out += b.data() && b.length() == 1 ? b.data()[0] : '?';
        }
        return out;
    }
    return std::string(buf.data(), buf.length());
}

wxString fromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

std::string toUtf8(const wxString& text) {
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}
