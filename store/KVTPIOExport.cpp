// Handing a section's text out of the project: in memory for printing and
// further processing, or written to a file in a folder of the user's choice
// (master text, RTF for Word, or an outside file under its own name).
//
// Files are written under a temporary name in the target folder and renamed
// into place, so that the final name only ever shows a whole file. Target
// paths never climb with "..": they stay in the chosen folder, or, for an
// outside file kept under its stored folder, on the chosen folder's drive.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/FileHelpers.h"
#include "common/SectionExportOptions.h"
#include "document/output/MasterTextConverter.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionLookup.h"
#include "store/SectionRef.h"
#include "text/exports/SectionRtfExport.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

// Gets a section's text ready for use in memory or writes it to disk. Both routes look the section
// up, open it with ZopenSection and, for a master section, run reformatForOutput over the open
// buffer held in the section's state. In-memory opening leaves a section open when it succeeds,
// while exportOne goes on to pick a name, check the target and write, then resets the section
// whatever the outcome. The batch export collects the marked sections first, then writes or
// removes a file for each, passing one list of used names along so that two sections do not claim
// the same file.
constexpr std::size_t kOutputRulerLine = 48;
constexpr std::uint8_t kOutsideFolderInName = 0x01;  // entry byte 47: stored folder goes in front

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Folds A to Z only, whatever the locale; other bytes, such as accented letters, stay as they are
// and must match exactly when names are compared.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// A stored path split into folder (with its last separator), file base and
// extension (with its point).
struct PathParts {
    std::string drive;   // "X:" or empty
    std::string folder;  // without the drive
    std::string base;
    std::string extension;
};

// For "C:\docs\a.b.txt" this gives drive "C:", folder "\docs\", base "a.b" and extension ".txt". A
// path without any separator has an empty folder.
PathParts splitPath(const std::string& path) {
    PathParts parts;
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    std::size_t cut = rest.size();
    while (cut > 0 && !isSeparator(rest[cut - 1])) --cut;
    parts.folder = rest.substr(0, cut);
    const std::string file = rest.substr(cut);
    // The last point decides, and it is looked for in the file part only, so a point in a folder
    // name does no harm. A name such as ".txt" is all extension and has an empty base, which
    // callers treat as no name given.
    const std::size_t point = file.rfind('.');
    if (point == std::string::npos) {
        parts.base = file;
    } else {
        parts.base = file.substr(0, point);
        parts.extension = file.substr(point);
    }
    return parts;
}

// The caller's name without folder and extension.
std::string baseNameOf(const std::string& name) { return splitPath(name).base; }

// Compares whole path components, so "a\..\b" is refused while "a..b" passes. The loop runs once
// more when start equals the length, which handles an empty last component and the empty path.
bool climbsUp(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// A local folder is joined with '/', a stored one with '\'.
std::string withSeparator(const std::string& folder) {
    // An empty folder stays empty; adding a separator would turn it into the root.
    if (folder.empty() || isSeparator(folder.back())) return folder;
    return folder + (folder[0] == '/' ? "/" : "\\");
}

// Where the name goes: an outside file's name that begins with its stored
// folder lands on the chosen folder's drive, anything else in the folder.
std::string targetPath(const std::string& folder, const std::string& name, bool outside) {
    // With folder "D:\out" the name "\docs\a.txt" becomes "D:\docs\a.txt", not
    // "D:\out\docs\a.txt". Without a drive letter in the folder the name stands by itself. A
    // stored folder that does not begin with '\' ends up below the chosen folder.
    if (outside && !name.empty() && name[0] == '\\') {
        if (folder.size() >= 2 && folder[1] == ':') return folder.substr(0, 2) + name;
        return name;
    }
    return withSeparator(folder) + name;
}

// 0 when the path may be written: a folder was chosen, the path maps, and
// no part of it climbs out of the folder (or drive) it names.
int checkTarget(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty() || climbsUp(path) || localPath(path).empty()) return rc::BAD_ARGUMENT;
    return rc::OK;
}

// The number format of the settings: 1 plain, 2 expanded, 3 expanded and
// width-adjusted.
int settingsNumberFormat() {
    if (!g_sysio) return 2;
    if (!g_sysio->settings.HeaderSectionNumberFormatExpanded) return 1;
    return g_sysio->settings.HeaderSectionNumberWidthAdjust ? 3 : 2;
}

// Values outside 1 to 3 count as 0, so callers can pass their privacy value on unchecked.
int privacySelection(int privacy) { return privacy >= 1 && privacy <= 3 ? privacy : 0; }

// The outside file's name: the kept base name or the stored one, the stored
// extension, and the stored folder in front when the entry asks for it.
std::string outsideFileName(const SectionRecord& record, const std::string& storedPath, const std::string& keptBase) {
    // The drive of the stored path is dropped here; targetPath supplies the chosen folder's drive
    // instead.
    const PathParts parts = splitPath(storedPath);
    std::string name = (keptBase.empty() ? parts.base : keptBase) + parts.extension;
    if (!parts.folder.empty() && (record.fileFlags & kOutsideFolderInName)) name = parts.folder + name;
    return name;
}

// The work of exportSectionToFile; with replace an existing target is
// replaced (only once the new file is whole).
int exportOne(KVTPIO& pio, codenum code, std::string& fileName, const std::string& folder,
              const SectionExportOptions* options, bool prefix, int privacy, bool makeUnique,
              std::vector<std::string>* namesUsed, bool replace) {
    SectionRef ref;
    if (const int r = lookUpSection(pio, code, ref); r != rc::OK) return r;
    const SectionRecord& record = *ref.record;
    const bool outside = record.kind == SectionEntry::kKindOutsideFile;
    const bool master = record.kind == SectionEntry::kKindMaster;
    const int kind = options ? options->outputKind : 0;
    // Without options the output is master text. With options, any kind other than 1, 3 and 4
    // gives RTF, 0 included, except for outside files, which are written as they are. Since rtf
    // implies options, the RTF branch below can use the pointer without a test.
    const bool rtf = options && !outside && kind != 1 && kind != 3 && kind != 4;

    // fileName is both input and output: the base must be taken before the clear. Only outside
    // files and kind 3 honour the caller's name; for the others it is ignored.
    const std::string keptBase = (outside || kind == 3) ? baseNameOf(fileName) : std::string();
    fileName.clear();

    int rulerLineLength = 0;
    // From here on the section is open, so each failure has to leave through fail, which resets
    // it. The leading string, text and length read below from the state belong to this opening.
    if (const int r = pio.ZopenSection(code, 2, false, 0, false, outside, &rulerLineLength); r != rc::OK) return r;
    auto fail = [&](int code_) {
        pio.resetSection(code);
        return code_;
    };

    bool french = false;
    std::string name;
    if (outside) {
        const auto& leading = ref.state->openLeadingString[ref.index];
        name = outsideFileName(record, leading ? *leading : std::string(), keptBase);
    } else {
        // A master section takes its language from the options, or from the project header when
        // there are none; other sections carry it in their own format flags.
        if (!master)
            french = (record.format.flags & SectionFormat::kFrench) != 0;
        else
            french = options ? options->french != 0 : ref.slot->header->language != 0;
        if (!keptBase.empty()) {
            name = keptBase;
        } else if (const std::string base = pio.getSectionFileBase(code, prefix); !base.empty()) {
            name = (prefix ? (french ? "FD" : "ES") : "") + base;
        }
    }
    if (name.empty()) return fail(rc::NO_TEMP_NAME);

    if (makeUnique && namesUsed) {
        auto used = [namesUsed](const std::string& candidate) {
            return std::any_of(namesUsed->begin(), namesUsed->end(),
                               [&](const std::string& n) { return equalsIgnoreCase(n, candidate); });
        };
        // Numbers are tried from 1 upwards: if "Plan" and "Plan_1" are taken, the next "plan"
        // becomes "plan_2". The comparison ignores case because names differing only in case can
        // mean the same file.
        if (used(name)) {
            char numbered[400];
            for (int n = 1;; ++n) {
                std::snprintf(numbered, sizeof numbered, "%s_%d", name.c_str(), n);
                if (!used(numbered)) break;
            }
            name = numbered;
        }
        namesUsed->push_back(name);
    }
    // Gives the name back when nothing was written. Without this, a second attempt at the same
    // section with replace set would find its own name taken, move on to "_1" and miss the file it
    // should replace.
    auto forgetName = [&] {
        if (makeUnique && namesUsed && !namesUsed->empty() && namesUsed->back() == name) namesUsed->pop_back();
    };

    const std::string path = outside ? targetPath(folder, name, true) : withSeparator(folder) + name + (rtf ? ".rtf" : ".mas");
    if (const int r = checkTarget(folder, path); r != rc::OK) {
        forgetName();
        return fail(r);
    }
    // Tested before the conversion, so that a clash costs little. fileName still receives the
    // path, which tells the caller which file is in the way.
    if (!replace && fileExists(path)) {
        forgetName();
        fileName = path;
        return fail(rc::MISSING_OR_EXISTS);
    }

    std::string& text = *ref.state->openBuffer[ref.index];
    std::int32_t& length = ref.state->openLength[ref.index];
    if (master) {
        const int numberFormat = options ? options->numberFormat : settingsNumberFormat();
        // Privacy in the options overrides the parameter. RTF output gets no fresh ruler line,
        // master text does.
        if (const int r = pio.reformatForOutput(text, length, rulerLineLength, !rtf, numberFormat,
                                                options ? options->privacy : privacy, french);
            r != rc::OK)
            return fail(r);
    }

    int written;
    if (rtf) {
        const SectionFormat& own = record.format;
        const SectionFormat& project = ref.slot->header->defaultFormat;
        const bool valid = (own.flags & SectionFormat::kValid) != 0;
        // Font and size are chosen separately: a section that gives only a size uses that size
        // with the project's font name. The section's own values count only if its format is
        // marked valid.
        const std::string fontName = KVTPIO::getFormatFontName(
            valid && (own.flags & SectionFormat::kFontGiven) ? own : project);
        const int fontSize = (valid && (own.flags & SectionFormat::kFontSizeGiven) ? own : project).fontSize;
        std::vector<std::string> lines;
        const bool ownFont = options->ownFont != 0;
        const int r = exportSectionRtf(text.substr(0, static_cast<std::size_t>(std::max(length, 0))), french ? 1 : 0,
                                       options, ownFont ? fontName : std::string(), ownFont ? fontSize : 0, lines);
        // Only negative results are failures here, unlike most calls in this function, which must
        // return rc::OK.
        if (r < 0) return fail(r);
        std::string file;
        written = linesToBuffer(file, 0, lines);
        if (written == rc::OK) written = writeWholeFile(path, file, replace);
    } else {
        // A negative length is raised to 0 before the cast, as it would otherwise become a huge
        // size; a length beyond the buffer is cut to the buffer.
        const std::string_view data(text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(length, 0))));
        written = writeWholeFile(path, data, replace);
        // The stored folder may not exist on the chosen drive, so it is created and the write
        // tried once more. In other cases a missing folder is reported and not created.
        if (written == rc::FOLDER_NOT_FOUND && outside && (record.fileFlags & kOutsideFolderInName) &&
            createFolderPath(path))
            written = writeWholeFile(path, data, replace);
    }
    if (written != rc::OK) return fail(written);
    fileName = path;
    // Comes after the write because the data written is a view into the section's open buffer.
    pio.resetSection(code);
    return rc::OK;
}

}  // namespace

std::string KVTPIO::getFormatFontName(const SectionFormat& format) { return format.fontNameText(); }

// Replaces text and length only at the very end, so after an error both are unchanged. The first
// rulerLineLength bytes are the ruler line; only what follows is checked and converted.
int KVTPIO::reformatForOutput(std::string& text, std::int32_t& length, int rulerLineLength, bool addRulerLine,
                              int numberFormat, int privacy, bool french) {
    const std::size_t total = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t rulerBytes = std::min<std::size_t>(total, static_cast<std::size_t>(std::max(rulerLineLength, 0)));
    // A view into text, so text must not change until the conversion has finished.
    const std::string_view structured = std::string_view(text).substr(rulerBytes, total - rulerBytes);
    {
        HDRUtils checker;
        int format = 0;
        if (const int r = checker.checkSectionBuffer(structured, format); r != rc::OK) return r;
    }
    std::string converted;
    if (const int r = convertMasterText(structured, french ? 1 : 0, numberFormat, privacySelection(privacy), converted);
        r < 0)
        return r;
    std::string ruler = text.substr(0, rulerBytes);
    if (addRulerLine) {
        RulerRecord record;
        record.setDefaults();
        // When the existing line yields no ruler, the record is set to defaults again, discarding
        // whatever the attempt left in it, and marked valid so that it can be written.
        if (rulerFromLine(ruler, record) == 0) {
            record.setDefaults();
            record.validity = RulerRecord::kValid;
        }
        record.french = french ? '!' : ' ';
        record.highNibbles[0] = 0;  // no font part: the 48-byte line
        ruler = rulerToLine(record);
    }
    // The converted text's own ruler line gives way to this one in place:
    // a master of megabytes is not copied into fresh memory again.
    converted.replace(0, std::min<std::size_t>(converted.size(), kOutputRulerLine), ruler);
    text = std::move(converted);
    length = static_cast<std::int32_t>(text.size());
    return rc::OK;
}

// On success the section stays open and the converted text is in its state's open buffer; the
// caller has to reset it. Sections other than masters are left as ZopenSection delivered them.
int KVTPIO::openSectionText(codenum code, const SectionExportOptions* options) {
    SectionRef ref;
    if (const int r = lookUpSection(*this, code, ref); r != rc::OK) return r;
    const bool master = ref.isMaster();
    int rulerLineLength = 0;
    if (const int r = ZopenSection(code, 2, false, 0, !master, false, &rulerLineLength); r != rc::OK) return r;
    if (!master) return rc::OK;
    const int numberFormat = options ? options->numberFormat : settingsNumberFormat();
    const int privacy = options ? options->privacy : 0;
    const bool french = options ? options->french != 0 : ref.slot->header->language != 0;
    std::int32_t& length = ref.state->openLength[ref.index];
    const int r = reformatForOutput(*ref.state->openBuffer[ref.index], length, rulerLineLength, false, numberFormat,
                                    privacy, french);
    if (r != rc::OK) {
        // No length may remain that suggests usable text after a failed conversion.
        length = 0;
        resetSection(code);
    }
    return r;
}

int KVTPIO::exportSectionToFile(codenum code, std::string& fileName, const std::string& folder,
                                const SectionExportOptions* options, bool prefix, int privacy, bool makeUnique,
                                std::vector<std::string>* namesUsed) {
    // Never replaces a file: an existing target gives MISSING_OR_EXISTS, with its path in
    // fileName.
    return exportOne(*this, code, fileName, folder, options, prefix, privacy, makeUnique, namesUsed, false);
}

// Besides building the name, this deletes the file that bears it. OK means a file was removed,
// NOTHING_TO_REPLACE that there was none and NOT_REMOVED that deleting failed; fileName holds the
// path in all three cases. Errors found earlier leave it empty.
int KVTPIO::makeSectionFileName(codenum code, std::string& fileName, const std::string& folder, bool french,
                                int outputKind, bool prefix) {
    SectionRef ref;
    if (const int r = lookUpSection(*this, code, ref); r != rc::OK) return r;
    const SectionRecord& record = *ref.record;
    const bool outside = record.kind == SectionEntry::kKindOutsideFile;
    const bool storedText = outside && (record.flags & 0x20) != 0;
    const std::string given = baseNameOf(fileName);
    fileName.clear();

    std::string path;
    if (storedText) {
        std::string stored;
        if (const int r = readSectionPath(code, stored); r != rc::OK) return r;
        const std::string name = outsideFileName(record, stored, given);
        if (name.empty()) return rc::NO_TEMP_NAME;
        path = targetPath(folder, name, true);
    } else {
        const bool inFrench = (outside || outputKind == 4) ? french : (record.format.flags & SectionFormat::kFrench) != 0;
        std::string name = given;
        // A name given by the caller is used without a language prefix; only a generated one gets
        // it, and not for kind 4.
        if (name.empty()) {
            const std::string base = getSectionFileBase(code, outputKind == 4 || prefix);
            if (base.empty()) return rc::NO_TEMP_NAME;
            name = (outputKind != 4 && prefix ? (inFrench ? "FD" : "ES") : "") + base;
        }
        const char* extension = ".mas";
        if (outside && outputKind == 2)
            extension = ".rtf";
        else if (outside && outputKind == 3)
            extension = ".wpd";
        else if (outside && outputKind == 4)
            extension = ".sgm";
        // Sections that are not outside files keep ".mas" whatever the output kind.
        path = withSeparator(folder) + name + extension;
    }
    if (const int r = checkTarget(folder, path); r != rc::OK) return r;
    fileName = path;
    if (!fileExists(path)) return rc::NOTHING_TO_REPLACE;
    return deleteFile(path) ? rc::OK : rc::NOT_REMOVED;
}

int KVTPIO::exportMarkedSections(int slot, const std::string& folder, int& exported, int& removed,
                                 SectionExportOptions& options, int privacy, bool replaceExisting, int* notExported) {
    // The counts are set before the first check, so they are valid on every return.
    exported = 0;
    removed = 0;
    if (notExported) *notExported = 0;
    std::vector<std::string> namesUsed;
    if (slot <= 0 || checkSlot(slot) != rc::OK) return rc::SLOT_UNUSED;
    ProjectSlot& s = *slotAt(slot);
    if (!s.divisions || s.divisions->count == 0) return rc::OK;

    // Outside files whose section asks for it are removed, not written.
    auto removesFile = [](const SectionRecord& r) {
        return r.kind == SectionEntry::kKindOutsideFile && (r.flags & 0x40) != 0;
    };
    std::vector<codenum> marked;
    int toWrite = 0;
    for (int d = 1; d <= s.divisions->count; ++d) {
        const DivisionBlock* block = s.divisions->blockOf(d);
        const DivisionState* state = s.divisions->stateOf(d);
        for (int p = 1; block && state && p <= block->sectionCount; ++p) {
            // Sections count from 1, the mark array from 0. Only positive marks select a section.
            if (state->mark[static_cast<std::size_t>(p - 1)] <= 0) continue;
            marked.push_back(makeCode(slot, d, p));
            if (!removesFile(block->record(p))) ++toWrite;
        }
    }
    auto finish = [&](int result) {
        // With five marked sections, one of them a removal, toWrite is 4; if the third write
        // fails, exported is 2 and notExported becomes 2. Sections skipped because they no longer
        // resolve count as not exported too.
        if (notExported) *notExported = toWrite - exported;
        return result;
    };

    for (const codenum code : marked) {
        const SectionRef ref = SectionRef::resolve(*this, code);
        if (!ref) continue;
        if (removesFile(*ref.record)) {
            std::string name;
            // A file that is already absent is no error, but does not count as removed. Any other
            // failure ends the whole run.
            const int r = makeSectionFileName(code, name, folder, s.header->language != 0, options.outputKind, true);
            if (r == rc::OK)
                ++removed;
            else if (r != rc::NOTHING_TO_REPLACE)
                return finish(r);
            continue;
        }
        // Points into the section's own record and changes the caller's options; after the run it
        // still refers to the last section written.
        options.headerLayout = &ref.record->layout;
        std::string name;
        int r = exportOne(*this, code, name, folder, &options, true, privacy, true, &namesUsed, false);
        if (r == rc::MISSING_OR_EXISTS && replaceExisting) {
            // The old file goes only when the new one is whole.
            name.clear();
            // The shared name list keeps this from overwriting a file written earlier in the same
            // run: a second section named "Plan" has already become "Plan_1".
            r = exportOne(*this, code, name, folder, &options, true, privacy, true, &namesUsed, true);
        }
        if (r != rc::OK) return finish(r);
        ++exported;
        // An outside file gets the time stored with its section in place of the time of writing,
        // provided the stamp converts.
        std::time_t when = 0;
        if (ref.record->kind == SectionEntry::kKindOutsideFile && ref.record->stamp.toLocalTime(when))
            setFileTime(name, when);
    }
    return finish(rc::OK);
}
