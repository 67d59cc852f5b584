/*
 * Judges and converts the paths that the dialogs get from prompts and fields. A path is first
 * brought to local form, then looked at on disk; the form kept in records is made separately. The
 * single-file prompt chains these steps: it asks, trims, tests the file and reports a missing or
 * empty one before giving up.
 */
#include "workspace/dialogs/DialogFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/MessageTexts.h"
#include "platform/PathMapper.h"

namespace {

std::string localOf(std::string_view path) {
    if (path.empty()) return {};
    if (PathMapper::isStoredForm(path)) return PathMapper::current().toLocal(path);
    return std::string(path);
}

}  // namespace

DialogFileState dialogFileState(std::string_view path) {
    const std::string local = localOf(path);
    // The error_code overload reports failures as false instead of throwing, so an unreachable
    // path, like a folder, counts as missing.
    std::error_code error;
    if (local.empty() || !std::filesystem::is_regular_file(local, error)) return DialogFileState::Missing;
    std::ifstream in(local, std::ios::binary);
    if (!in) return DialogFileState::Missing;
    char byte = 0;
    // Reading one byte tells an empty file from one with content, and proves that reading works.
    return in.read(&byte, 1) ? DialogFileState::Readable : DialogFileState::Empty;
}

bool dialogFileExists(std::string_view path) {
    const std::string local = localOf(path);
    std::error_code error;
    return !local.empty() && std::filesystem::is_regular_file(local, error);
}

std::string storedFormOf(std::string_view path) {
    // An empty path stays empty and is not sent to the mapper.
    if (path.empty() || PathMapper::isStoredForm(path)) return std::string(path);
    return PathMapper::current().toStored(path);
}

std::string trimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

DialogFileFilters dialogFileFilters(const MessageTexts& texts) {
    // A text the resources lack leaves the struct's built-in filter in place.
    DialogFileFilters filters;
    filters.project = texts.namedOr("filter.129", filters.project);
    filters.listFile = texts.namedOr("filter.133", filters.listFile);
    filters.external = texts.namedOr("filter.135", filters.external);
    return filters;
}

FilePromptRequest dialogFilePrompt(std::string_view filter, std::string_view initialName, bool multiple) {
    FilePromptRequest request;
    request.title = namedText("prompt.open", "Open");
    request.filter = std::string(filter);
    if (const char* home = std::getenv("HOME")) request.initialFolder = home;
    request.initialName = std::string(initialName);
    request.multiple = multiple;
    return request;
}

std::string promptReadableFile(Prompter& prompter, std::string_view filter, std::string_view initialName) {
    const auto files = prompter.openFiles(dialogFilePrompt(filter, initialName));
    if (files.empty()) return {};
    // Trimmed before the test, so the path tested is the path returned.
    std::string path = trimRight(files.front());
    const DialogFileState state = dialogFileState(path);
    if (state == DialogFileState::Readable) return path;
    prompter.message(state == DialogFileState::Missing ? "Severe: File is not accessible!" : "Warning: File is empty!",
                     programTitle(), state == DialogFileState::Missing ? MessageIcon::Error : MessageIcon::Warning,
                     MessageButtons::Ok);
    return {};
}
