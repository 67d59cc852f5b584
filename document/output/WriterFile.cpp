/*
 * Binary modes keep the CR LF bytes as given.
 */
#include "document/output/WriterFile.h"

#include "platform/ResultCodes.h"

int WriterFile::open(const std::string& path, bool append) {
    // A failed open also closes the file held before.
    file_.reset(std::fopen(path.c_str(), append ? "ab" : "wb"));
    return file_ ? rc::OK : rc::OPEN_FAILED;
}

int WriterFile::write(std::string_view bytes) {
    if (!file_ || bytes.empty()) return rc::OK;
    // A partial write counts as a failure.
    return std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size() ? rc::OK : rc::WRITE_FAILED;
}
