#include "app/shell/WxText.h"

#include <wx/strconv.h>

#include "text/lineform/CodePageText.h"

namespace {
const wxCSConv& cp1252() {
    static const wxCSConv conv(wxFONTENCODING_CP1252);
    return conv;
}
}  // namespace

wxString fromAnsi(std::string_view bytes) { return wxString(bytes.data(), cp1252(), bytes.size()); }

// Through the one conversion: a character outside the code page becomes a
// visible substitute (the toolkit's own conversion would give an empty text).
// Fields the user stores are checked first (StorableFields), with a word.
std::string toAnsi(const wxString& text) {
    return CodePageText::convert(toUtf8(text), TextSource::Utf8, CodePage::Windows1252).bytes;
}

wxString fromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

std::string toUtf8(const wxString& text) {
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}
