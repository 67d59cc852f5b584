/*
 * Checks and converts text typed into section fields, and completes a file path from a reference
 * path. The number functions share leadingValue, which reads as far as the digits go, so any
 * stricter rule has to be tested separately. normaliseFilePath splits both paths with
 * splitStoredPath, fills in the missing parts and joins them again.
 */
#include "workspace/dialogs/SectionFieldChecks.h"

#include <cctype>
#include <cstdio>

#include "app/shell/Prompter.h"
#include "platform/MessageTexts.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A null `messages` makes the check silent; the caller's result does not change.
void warn(Prompter* messages, int number, std::string_view fallback, std::string_view argument) {
    if (!messages) return;
    messages->message(MessageTexts::current().format(number, fallback, {argument}), programTitle(),
                      MessageIcon::Warning, MessageButtons::Ok);
}

// atoi's reading (blanks, sign, digits) without its overflow: the value is
// held within +-1000000, far outside every range checked here.
long leadingValue(std::string_view text) {
    // The cast is needed because isspace is undefined for negative values, which code-page bytes
    // above 127 can give as plain char.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    // The limit is tested before a digit is added, so the value can reach 9999999 but no more,
    // which fits a 32-bit long. Later digits are passed over.
    for (; i < text.size() && isDigit(text[i]); ++i)
        if (value < 1000000) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}  // namespace

int checkSectionNumber(std::string_view text, Prompter* messages) {
    // leadingValue would accept blanks, a sign or trailing letters, so length and digits are
    // tested first.
    bool valid = !text.empty() && text.size() <= 6;
    for (char c : text) valid = valid && isDigit(c);
    if (valid) {
        const long value = leadingValue(text);
        valid = value >= 1 && value <= 489999;
    }
    if (!valid) warn(messages, 173, "The section number '%1' is not valid.", text);
    return valid ? 1 : 0;
}

std::string sectionNumberForField(std::string_view text) {
    if (text.size() >= 5) return std::string(text);
    char buffer[16];
    // Only texts under five characters get here, so the result easily fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%6.6ld", leadingValue(text));
    return buffer;
}

// Text without leading digits, even empty text, reads as 0 and is accepted; "12a" reads as 12.
int checkNumber0To255(std::string_view text, Prompter* messages) {
    const long value = leadingValue(text);
    if (value >= 0 && value <= 255) return 1;
    warn(messages, 174, "The number '%1' is not valid: enter a number from 0 to 255.", text);
    return 0;
}

int pageCountFromText(std::string_view text) {
    const long value = leadingValue(text);
    if (value < 0) return 0;
    // 254 stays 254, while 255 and 300 both give 255, so 255 means "255 or more".
    return value > 254 ? 255 : static_cast<int>(value);
}

StoredPathParts splitStoredPath(std::string_view path) {
    StoredPathParts parts;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        parts.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    std::size_t lastSeparator = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (isSeparator(path[i])) lastSeparator = i;
    if (lastSeparator != std::string_view::npos) {
        parts.folder = std::string(path.substr(0, lastSeparator + 1));
        path.remove_prefix(lastSeparator + 1);
    }
    // The folder has been removed by now, so a dot in a folder name cannot be taken for the start
    // of the extension.
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos) {
        parts.extension = std::string(path.substr(dot));
        path = path.substr(0, dot);
    }
    parts.name = std::string(path);
    return parts;
}

// With drives disallowed, "D:\jobs\specs" and the reference "C:\lib\main.prj" lose the "D:";
// answering Yes makes "specs" a folder, and the result is "\jobs\specs\main.prj". `path` is
// rewritten only at the end.
int normaliseFilePath(std::string& path, std::string_view reference, Prompter& prompter,
                      bool showMessages, bool allowDrive) {
    if (path.empty()) {
        warn(showMessages ? &prompter : nullptr, 215, "The path is empty: enter a path.", {});
        return 0;
    }
    // A lone backslash is accepted as it stands and takes no name from the reference.
    if (path == "\\") return 1;

    const StoredPathParts ref = splitStoredPath(reference);
    StoredPathParts parts = splitStoredPath(path);
    if (!allowDrive && !parts.drive.empty()) {
        warn(showMessages ? &prompter : nullptr, 216, "A drive ('%1') is not allowed in this path.",
             parts.drive);
        parts.drive.clear();
    }
    const bool hasName = !parts.name.empty() || !parts.extension.empty();
    if (!hasName || parts.extension.empty()) {
        if (hasName) {
            bool below = false;
            if (!parts.folder.empty()) {
                below = prompter.message(
                            "No file extension is provided, is this a file path only (not path and filename)?",
                            programTitle(), MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
            }
            parts.folder = below ? parts.folder + parts.name : parts.name;
            parts.name.clear();
        }
        parts.name = ref.name;
        parts.extension = ref.extension;
    }
    if (parts.folder.empty()) parts.folder = ".\\";
    if (!isSeparator(parts.folder.back())) parts.folder += '\\';
    path = parts.drive + parts.folder + parts.name + parts.extension;
    return 1;
}
