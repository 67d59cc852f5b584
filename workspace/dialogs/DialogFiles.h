#pragma once
// What the project dialogs need of files: whether a chosen or typed path
// names a readable, non-empty file, and the start of their file prompts.
// Paths may be local or in the stored (Windows) form; stored paths are
// mapped through the path mapper before the file is looked at.

#include <string>
#include <string_view>

#include "app/shell/Prompter.h"

class MessageTexts;

enum class DialogFileState { Missing, Empty, Readable };

DialogFileState dialogFileState(std::string_view path);
bool dialogFileExists(std::string_view path);  // a regular file, empty or not

// The path as it is kept: stored paths as they are, local ones in stored form.
std::string storedFormOf(std::string_view path);

std::string trimRight(std::string_view text);

// A file prompt of the dialogs; prompts that would start in "C:\" start in
// the user's home folder instead.
FilePromptRequest dialogFilePrompt(std::string_view filter, std::string_view initialName, bool multiple = false);

// A single-file prompt whose file must be readable: the chosen path
// (trailing blanks trimmed), or empty when cancelled or when the file is
// missing ("Severe: File is not accessible!") or empty ("Warning: File is
// empty!").
std::string promptReadableFile(Prompter& prompter, std::string_view filter, std::string_view initialName);

// The filters the dialogs' file prompts show (the window layer fills them
// from the language resources).  A list file is chosen as a division file is.
struct DialogFileFilters {
    std::string project = "KVT-Edit Projects (*.spp)|*.spp|All Files (*.*)|*.*";
    std::string listFile = "Division Titles (*.mdb)|*.mdb|All Files (*.*)|*.*";
    std::string external = "All Files (*.*)|*.*";
};

// The filters in the interface language of the texts.
DialogFileFilters dialogFileFilters(const MessageTexts& texts);
