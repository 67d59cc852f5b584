#pragma once
// The document that loads a foreign file for import the way the rich-edit
// view shows it: it leaves the plain text and its line count in
// importResults().

#include <cstddef>
#include <string>
#include <string_view>

class CDocConvert;
class StatusSink;

class CDocImprtDoc {
public:
    static constexpr std::size_t kMaxDocumentBytes = 64u << 20;

    explicit CDocImprtDoc(StatusSink* frame = nullptr) : frame_(frame) {}

    // A converter that already read the whole RTF of this path spares a
    // second conversion.
    bool OnOpenDocument(const std::string& path, const CDocConvert* loaded = nullptr);
    // Loading: the content as read from the file (RTF, or text for the
    // text types).
    void Serialize(std::string_view content);

    int savedType = -1;
    int openType = -1;

private:
    StatusSink* frame_;
};
