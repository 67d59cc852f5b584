#include "text/imports/DocImprt.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "text/imports/CDocImprtDoc.h"
#include "text/imports/DocumentTypes.h"
#include "text/imports/ForeignContent.h"

namespace {
constexpr const char* kPlaceholderHeader[] = {
    "A-KVT12345++",
    "Velmoran Regional         This is the                   Section   12345",
    "Master Construction       Section                       Page  1",
    "Specification             Title                         1998-12-31",
};
}  // namespace

DocImprt::DocImprt() : results(importResults()) {
    results.importText.clear();
    results.importTextLength = 0;
    results.importLineCount = 0;
    results.unstorable.clear();
}

DocImprt::~DocImprt() { DocClose(); }

int DocImprt::numberedFileName(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    std::size_t i = 0;
    while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    std::size_t j = i;
    while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
    if (j - i != 5) return 0;
    return name.compare(i, 2, "00") == 0 || name.compare(i, 2, "01") == 0 ? 1 : 0;
}

int DocImprt::DocInit(const std::string& path) {
    numberedFile = numberedFileName(path);
    converter = std::make_unique<CDocConvert>(nullptr);
    int ok = converter->loadForeignFile(path);
    batch = std::make_unique<ImportItemBatch>();
    if (ok) {
        CDocImprtDoc doc;
        if (!doc.OnOpenDocument(path, converter.get())) {
            results.importText.clear();
            results.importTextLength = 0;
            results.importLineCount = 0;
            results.unstorable.clear();
            return 0;
        }
        // A document whose body has no word is not added as an empty section.
        if (ForeignContent::isBlank(results.importText)) {
            converter->refuse(ForeignContent::refusalFor(3245, path));
            return 0;
        }
    }
    return ok;
}

int DocImprt::DocHdr(int size, char* destination, int& fullLength) {
    fullLength = 0;
    if (!converter || size < 0) return -1;
    int type = converter->type;
    if (!headerStarted_) {
        headerStarted_ = true;
        if ((type == 1 || type == 4 || type == 10 || type == 11) && converter->bufferLength > 0) {
            rtfParser = std::make_unique<RTFParse>(converter->buffer, 8);
            rtfParser->parseDocument();
            lastHeaderLine = 0;
            for (int k = std::min(8, rtfParser->headerLineCount); k >= 1; --k)
                if (!rtfParser->lines()[static_cast<std::size_t>(k - 1)].empty()) {
                    lastHeaderLine = k;
                    break;
                }
        }
    }
    if (type == kTypePlainText) {
        if (headerLinesReturned >= 4) return -1;
        std::string_view line = kPlaceholderHeader[headerLinesReturned++];
        fullLength = static_cast<int>(line.size());
        int n = std::min(size, fullLength);
        std::memcpy(destination, line.data(), static_cast<std::size_t>(n));
        return n;
    }
    if (!rtfParser) return -1;
    int k = headerLinesReturned + 1;
    if (k > rtfParser->headerLineCount) return -1;
    headerLinesReturned = k;
    if (k > lastHeaderLine) return -1;
    std::string_view line = rtfParser->lines()[static_cast<std::size_t>(k - 1)];
    if (line.empty()) return -1;
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    fullLength = static_cast<int>(line.size());
    int n = std::min(size, fullLength);
    std::memcpy(destination, line.data(), static_cast<std::size_t>(n));
    return n;
}

int DocImprt::DocBody(int size, char* destination, int& length, int& level) {
    length = 0;
    level = 0;
    if (!batch) return -1;
    if (!paragraphParser)
        paragraphParser = std::make_unique<PARParse>(
            std::string_view(results.importText.data(),
                             std::min<std::size_t>(results.importText.size(),
                                                   static_cast<std::size_t>(std::max(0, results.importTextLength)))),
            numberedFile);
    if (batch->remaining == 0) {
        if (!paragraphParser->fillBatch(*batch)) return -1;
        batch->remaining = batch->count;
    }
    const ImportItem& item = batch->items[static_cast<std::size_t>(batch->count - batch->remaining)];
    --batch->remaining;
    int written = 0;
    // A tab parts words: it becomes a blank, never nothing.
    for (int i = 0; i < item.length && written < size; ++i)
        destination[written++] = item.text[i] == '\t' ? ' ' : item.text[i];
    length = written;
    level = static_cast<int>(item.level);
    ++bodyItemsReturned;
    return written;
}

void DocImprt::DocClose() {
    converter.reset();
    rtfParser.reset();
    paragraphParser.reset();
    batch.reset();
    results.unstorable.clear();
    results.importText.clear();
    results.importTextLength = 0;
    results.importLineCount = 0;
}
