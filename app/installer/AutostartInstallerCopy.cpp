// The installer's copy workers: masters into division and package folders
// of every ticked form, single files into the form folders, withdrawn
// sections' copies removed, progress and the closing report.

#include <cstdio>
#include <ctime>

#include "app/installer/AutostartInstaller.h"
#include "app/installer/CMapStringToStringValue.h"
#include "app/installer/InstallerTables.h"
#include "app/installer/InstallerTexts.h"
#include "common/FileHelpers.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProcessHelpers.h"

namespace {

constexpr std::uint8_t kFileEntry = 0x20;        // entry flag: the entry has a file
constexpr std::uint8_t kWithdrawal = 0x40;       // entry flag: the section is withdrawn
// Indexed by the Form enum, so both orders must stay the same. The values 0x20 and 0x40 also occur
// as entry flags above, but these bits are tested against record->fileFlags and those against
// record->flags.
constexpr std::uint8_t kFormBits[4] = {0x08, 0x10, 0x20, 0x40};  // output-form byte per form

// A folder that starts with '/' is continued with '/', anything else, including an empty one, with
// a backslash. "/srv/m" thus becomes "/srv/m/" and "C:\M" becomes "C:\M\".
char separatorOf(const std::string& folder) { return !folder.empty() && folder[0] == '/' ? '/' : '\\'; }

// An empty folder stays empty, because callers take the empty string to mean that there is no
// folder. A folder that already ends in either separator is returned unchanged, so applying this
// twice does no harm.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += separatorOf(folder);
    return folder;
}

// A folder below a target: empty when either part is missing.
std::string subfolder(const std::string& target, const std::string& name) {
    if (target.empty() || name.empty()) return {};
    // With target "C:\M" and name "E7" the result is "C:\M\E7\". The trailing separator is part of
    // the contract: the copy workers append the file name directly.
    return withSeparator(withSeparator(target) + name);
}

std::string decimal(long value) { return std::to_string(value); }

// A file entry with a language takes part only in that language's pass.
bool takesPart(const SectionRecord& r, int pass) {
    // Bit 0 of languageMask says whether the entry is tied to a language. When it is clear, the
    // entry takes part in both passes. When it is set, bit 0 of languageValue picks pass 2
    // (French) if set and pass 1 (English) if clear.
    if (!(r.languageMask & 0x01)) return true;
    return pass == ((r.languageValue & 0x01) ? 2 : 1);
}

// Builds search criteria with a single term. The fields that add() does not take are written
// straight into terms[0], so reset() and add() have to come first.
SectionCriteria oneTerm(std::int32_t entryType, std::int32_t kind, std::int32_t state, std::uint8_t flagMask,
                        std::uint8_t languageMask, std::uint8_t languageValue, bool needsMark) {
    SectionCriteria c;
    c.reset();
    c.add(kind, state, flagMask, needsMark ? 1 : 0);
    c.terms[0].entryType = entryType;
    c.terms[0].languageMask = languageMask;
    c.terms[0].languageValue = languageValue;
    c.terms[0].descend = 1;
    return c;
}

// Reads a fixed-size character field that may fill its whole size without a terminating zero. The
// size is tested before the character, so the scan cannot run past the field.
std::string fixedText(const char* text, std::size_t size) {
    std::size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    return std::string(text, n);
}

}  // namespace

// --- Folders -----------------------------------------------------------------

std::string AutostartInstaller::structuredFolder(int packageGroup, int group) const {
    // Structured masters have one folder for both languages, and it lies below the English target.
    // That is why this method takes no language, unlike the other three folder methods.
    return subfolder(englishTarget[kStructuredForm], packageGroup ? installer::structuredPackageFolder(group)
                                                                  : installer::structuredDivisionFolder(group));
}

namespace {
std::string exportFolder(const std::string& target, int language, int packageGroup, int group) {
    const std::string code = packageGroup ? installer::packageCode(group) : installer::divisionCode(group);
    // The empty code has to be caught before the prefix is added. Otherwise a group without a code
    // would yield the name "E" or "F", which subfolder() would accept as a real folder.
    if (code.empty()) return {};
    return subfolder(target, (language ? "F" : "E") + code);
}
}  // namespace

std::string AutostartInstaller::wordFolder(int language, int packageGroup, int group) const {
    return exportFolder(language ? frenchTarget[kWordForm] : englishTarget[kWordForm], language, packageGroup, group);
}

std::string AutostartInstaller::wordPerfectFolder(int language, int packageGroup, int group) const {
    return exportFolder(language ? frenchTarget[kWordPerfectForm] : englishTarget[kWordPerfectForm], language,
                        packageGroup, group);
}

std::string AutostartInstaller::plusFolder(int language, int packageGroup, int group) const {
    return exportFolder(language ? frenchTarget[kPlusForm] : englishTarget[kPlusForm], language, packageGroup, group);
}

const std::string& AutostartInstaller::targetOf(int form, int pass) const {
    // The structured form gives the English target in both passes, in line with
    // structuredFolder(). For the other forms pass 2 selects the French target and any other value
    // the English one.
    if (form == kStructuredForm || pass != 2) return englishTarget[static_cast<std::size_t>(form)];
    return frenchTarget[static_cast<std::size_t>(form)];
}

std::string AutostartInstaller::groupName(int packageGroup, int group) const {
    const std::string number = std::to_string(group);
    return packageGroup ? fillArguments(namedText("inst.package", "Package %1"), {number})
                        : fillArguments(namedText("inst.divisiongroup", "Division group %1"), {number});
}

std::string AutostartInstaller::formName(int form) const {
    std::string name = tabText(form);
    // tabText() starts with a blank meant for the tab control, which would look wrong inside a
    // warning line.
    if (!name.empty() && name[0] == ' ') name.erase(0, 1);
    return name;
}

// --- Progress and messages ------------------------------------------------------

void AutostartInstaller::pumpMessages() {
    // Dispatching the waiting window events comes first, so that a cancel among them can already
    // be seen in the flag below. The workers test cancelled, not the flag itself, so a cancel
    // takes effect at the next loop test after a pump.
    if (InstallProgressWindow* window = progress.window()) window->dispatchPending();
    if (progress.cancelFlag) cancelled = 1;
}

void AutostartInstaller::stepProgress() {
    const std::int32_t sum = structuredCopies + wordCopies + wordPerfectCopies + plusCopies + singleFileCopies;
    // The step stays 0 until runInstall() has a total and a window to show it in, and this test
    // also keeps the remainder from dividing by zero. With step 10 and three forms copied per
    // master the sum runs 3, 6, 9 and so on, so events are handled and the bar moves at 30, 60 and
    // 90.
    if (progressStep <= 0 || sum % progressStep != 0) return;
    pumpMessages();
    if (InstallProgressWindow* window = progress.window()) window->setPos(sum);
}

void AutostartInstaller::warnOnce(const std::string& line) {
    // The same missing folder turns up for each master of a group and again in the second language
    // pass. Comparing whole lines keeps one of each, in the order they first occurred.
    for (const std::string& w : warnings)
        if (w == line) return;
    warnings.push_back(line);
}

void AutostartInstaller::remember(const std::string& path) {
    // Paths are stored in their local form because removeWithdrawnGroup() looks them up in that
    // form. Storing the Windows form would make the lookup miss, and a file just written could be
    // deleted.
    const std::string local = localPath(path);
    if (!local.empty()) written_.insert(local);
}

void AutostartInstaller::setTimesFrom(const std::string& path, codenum code) {
    const SectionRecord* record = store_.getSectionRecord(code);
    std::time_t when = 0;
    // Gives the file the section's own time stamp. If there is no record or its stamp cannot be
    // converted, the file keeps the time it was written. Call this after the last write, which
    // would change the time again.
    if (record && record->stamp.toLocalTime(when)) setFileTime(path, when);
}

// --- One master, one form ----------------------------------------------------------

bool AutostartInstaller::copyStructured(codenum code, std::size_t keyIndex, int packageGroup, int group,
                                        const std::string& key) {
    // False means that the folder could not be created, and installGroup() then gives up the rest
    // of the group. A group without a folder, a failed export and a failed write are reported and
    // return true, so the next form or master still gets its turn.
    const std::string folder = structuredFolder(packageGroup, group);
    if (folder.empty()) {
        warnOnce(installer::message(installer::kMsgNoFolder,
                                    {groupName(packageGroup, group), formName(kStructuredForm)}));
        return true;
    }
    std::vector<std::uint32_t>& done = packageGroup ? structuredDoneByPackage : structuredDoneByDivision;
    const std::uint32_t bit = 1u << group;
    if (keyIndex < done.size()) {
        // The structured folder is the same in both language passes. For a master whose only
        // division group is 3, pass 1 stores bit 3 (value 8) and pass 2 finds it here and skips
        // the copy.
        if (done[keyIndex] & bit) return true;
        done[keyIndex] = bit;  // only the last group written
    }
    if (!createFolderPath(folder)) {
        showMessage(227, MessageIcon::Error, {key});
        return false;
    }
    // An old copy is replaced only by a whole new one.
    const std::string path = folder + key + ".sgm";
    std::string text;
    if (const int r = exporter_->structuredText(store_, code, text); r != rc::OK) {
        showMessage(226, MessageIcon::Error, {decimal(r), key});
    } else if (const int w = writeWholeFile(path, text, true); w != rc::OK) {
        showMessage(155, MessageIcon::Error, {decimal(w), folder});
    } else {
        remember(path);
        setTimesFrom(path, code);
    }
    ++structuredCopies;
    return true;
}

bool AutostartInstaller::copyExported(int form, codenum code, int pass, int packageGroup, int group,
                                      const std::string& key) {
    // Passes count from 1 and languages from 0, so pass 1 gives language 0 (English) and pass 2
    // language 1 (French). The folder methods expect the language, not the pass.
    const int language = pass == 2 ? 1 : 0;
    const std::string folder = form == kWordForm          ? wordFolder(language, packageGroup, group)
                               : form == kWordPerfectForm ? wordPerfectFolder(language, packageGroup, group)
                                                          : plusFolder(language, packageGroup, group);
    if (folder.empty()) {
        warnOnce(installer::message(installer::kMsgNoFolder,
                                    {groupName(packageGroup, group), formName(form)}));
        return true;
    }
    if (!createFolderPath(folder)) {
        showMessage(227, MessageIcon::Error, {key});
        return false;
    }
    const char* extension = form == kWordForm ? ".rtf" : form == kWordPerfectForm ? ".wpd" : ".mas";
    // Key "12" in the French pass of the Word form gives "FD12.rtf" in the group's folder.
    // removeWithdrawnGroup() builds the same names to find old copies, so prefixes and extensions
    // must be changed in both places together.
    const std::string target = folder + (language ? "FD" : "ES") + key + extension;
    // The old copy goes before the export starts, since this method does not repeat an export that
    // fails, as exportSectionTo() does.
    if (fileExists(target)) deleteFile(target);

    if (form == kWordPerfectForm) {
        // This form returns early because it needs a converter run instead of one direct export.
        // copyWordPerfect() shows or remembers its own results, and only the count is kept here.
        copyWordPerfect(code, folder, target);
        ++wordPerfectCopies;
        return true;
    }
    SectionExportOptions& options = form == kWordForm ? wordExportOptions : plusExportOptions;
    SectionRecord* record = store_.getSectionRecord(code);
    // The layout pointer leads into the store's record, while the options are a member that
    // outlives this call. It is therefore set just for this export and cleared right after it, so
    // no later export can use another section's layout.
    options.headerLayout = record ? &record->layout : nullptr;
    std::string name;
    const int r = exporter_->exportSection(store_, code, name, folder, &options);
    options.headerLayout = nullptr;
    if (r != rc::OK) {
        showMessage(155, MessageIcon::Error, {decimal(r), folder});
    } else {
        // The name was passed in empty and is filled by the exporter, so the path it reports is
        // the one remembered, not the target composed above.
        remember(name);
        setTimesFrom(name, code);
    }
    ++(form == kWordForm ? wordCopies : plusCopies);
    return true;
}

void AutostartInstaller::copyWordPerfect(codenum code, const std::string& folder, const std::string& target) {
    // The editor form goes to the private temporary folder, the converter
    // makes the WordPerfect file beside it.
    const std::string temporary = makeTempFileName("PWP", ".mas");
    // Both the temporary name and its folder are needed: the exporter receives them separately,
    // and an empty one would leave the working files without a defined place.
    const std::string tempFolder = getTempFolder();
    if (temporary.empty() || tempFolder.empty()) {
        showMessage(155, MessageIcon::Error, {decimal(rc::NO_TEMP_NAME), folder});
        return;
    }
    wordPerfectExportOptions.headerLayout = nullptr;
    std::string exported = temporary;
    int r = exporter_->exportSection(store_, code, exported, tempFolder, &wordPerfectExportOptions);
    // The exporter may refuse because a file with the temporary name is already there. That file
    // is deleted, the name is set back because the exporter may have changed it, and the export is
    // tried once more. A second refusal is handled as an error below.
    if (r == rc::MISSING_OR_EXISTS) {
        deleteFile(exported.empty() ? temporary : exported);
        exported = temporary;
        r = exporter_->exportSection(store_, code, exported, tempFolder, &wordPerfectExportOptions);
    }
    if (r != rc::OK) {
        showMessage(155, MessageIcon::Error, {decimal(r), folder});
        deleteFile(temporary);
        return;
    }
    // "PWP1.mas" becomes "PWP1.wpd". A name with another ending gets ".wpd" appended, so the
    // converter's output cannot have the same name as its input.
    std::string converted = exported;
    if (converted.size() >= 4 && converted.compare(converted.size() - 4, 4, ".mas") == 0)
        converted.replace(converted.size() - 4, 4, ".wpd");
    else
        converted += ".wpd";
    // The presence of this file is later taken as the sign that the converter produced something.
    // A leftover from earlier would be copied as if it were the new result.
    if (fileExists(converted)) deleteFile(converted);
    std::vector<std::string> argv = converter_;
    // The configured command may already hold leading arguments, so the file arguments go at the
    // end of a copy of it and converter_ stays unchanged for the next master. The converter is a
    // separate program and needs real local paths.
    argv.insert(argv.end(), {"6", localPath(exported), localPath(converted)});
    if (runProgram(argv, true)) {
        sleeper_->sleepMs(200);
        if (fileExists(converted)) {
            std::string bytes;
            // The target is remembered and given the section's time only after both the read and
            // the write have succeeded. The converted file is removed in either case.
            if (readFileToBuffer(converted, bytes) == rc::OK && writeWholeFile(target, bytes, true) == rc::OK) {
                remember(target);
                setTimesFrom(target, code);
            }
            deleteFile(converted);
        }
    }
    deleteFile(exported);
    // The exporter may have changed the name it was given. In that case the original temporary
    // file is a second one and has to be deleted as well.
    if (exported != temporary) deleteFile(temporary);
}

// --- Groups -------------------------------------------------------------------------

void AutostartInstaller::installGroup(int packageGroup, int group, int pass,
                                      const CMapStringToStringValue& installMap,
                                      const std::vector<std::string>& installKeys) {
    // Group numbers serve directly as bit positions, so group 3 is tested with mask 8. The limits
    // keep the shift within 32 bits, and bit 0 stands for no group.
    if (group < 1 || group > 30) return;
    const std::uint32_t bit = 1u << group;
    // The index i is also the position in the two structuredDone lists. installKeys must therefore
    // be the same list, in the same order, for every group and pass of a run.
    for (std::size_t i = 0; i < installKeys.size() && !cancelled; ++i) {
        const std::string& key = installKeys[i];
        std::uint16_t value = 0;
        std::string unused;
        if (!installMap.lookupPair(key, value, unused)) continue;
        const codenum code = value;
        const SectionRecord* record = store_.getSectionRecord(code);
        if (!record) continue;
        if (!((packageGroup ? record->packageMask : record->divisionMask) & bit)) continue;
        // A false result means that this form's folder could not be made, which would fail for
        // each further master of the group too. The rest of the group is dropped in all forms, and
        // runInstall() goes on with the next group.
        if (installStructured && !copyStructured(code, i, packageGroup, group, key)) return;
        if (installWord && !copyExported(kWordForm, code, pass, packageGroup, group, key)) return;
        if (installWordPerfect && !copyExported(kWordPerfectForm, code, pass, packageGroup, group, key)) return;
        if (installPlus && !copyExported(kPlusForm, code, pass, packageGroup, group, key)) return;
        stepProgress();
    }
}

void AutostartInstaller::removeWithdrawnGroup(int packageGroup, int group, int pass,
                                              const CMapStringToStringValue& removalMap,
                                              const std::vector<std::string>& removalKeys) {
    if (group < 1 || group > 30) return;
    const std::uint32_t bit = 1u << group;
    const int language = pass == 2 ? 1 : 0;
    const char* prefix = language ? "FD" : "ES";
    for (const std::string& key : removalKeys) {
        if (cancelled) break;
        std::uint16_t value = 0;
        std::string unused;
        if (!removalMap.lookupPair(key, value, unused)) continue;
        const SectionRecord* record = store_.getSectionRecord(value);
        if (!record) continue;
        // A withdrawn section's package mask counts only when its division mask carries the
        // kPackageMaskValid marker. Without the marker the package bits are ignored and no package
        // copy is touched.
        const bool belongs = packageGroup ? (record->divisionMask & installer::kPackageMaskValid) &&
                                                (record->packageMask & bit)
                                          : (record->divisionMask & bit) != 0;
        if (!belongs) continue;
        std::vector<std::string> paths;
        auto add = [&](const std::string& folder, const std::string& name) {
            // With an empty folder the path would be a bare file name and could hit a file in the
            // current folder, so such forms are left out.
            if (!folder.empty()) paths.push_back(folder + name);
        };
        if (installStructured) add(structuredFolder(packageGroup, group), key + ".sgm");
        if (installWord) add(wordFolder(language, packageGroup, group), prefix + key + ".rtf");
        if (installWordPerfect) add(wordPerfectFolder(language, packageGroup, group), prefix + key + ".wpd");
        if (installPlus) add(plusFolder(language, packageGroup, group), prefix + key + ".mas");
        for (const std::string& path : paths) {
            // A file this run wrote belongs to a master still distributed.
            if (written_.count(localPath(path))) continue;
            // The count rises only for files that were really there and were deleted. The
            // structured path comes up in both passes, but after a deletion in pass 1 it is gone
            // in pass 2 and is not counted twice.
            if (fileExists(path) && deleteFile(path)) ++removedFiles;
        }
    }
}

// --- Single files -------------------------------------------------------------------

void AutostartInstaller::installSection(codenum code, int pass, std::int32_t& counter, bool countOnly) {
    // Serves two rounds with the same form tests: with countOnly it adds up the copies to come,
    // without it it makes them. Sharing the tests keeps the total for the progress bar in line
    // with the copies made later.
    const SectionRecord* record = store_.getSectionRecord(code);
    if (!record) return;
    // A cancel stops the copying round between two forms. The counting round ignores it, so an
    // entry is counted whole.
    for (int f = 0; f < kForms && !(cancelled && !countOnly); ++f) {
        // An entry is copied for a form when that form is ticked and its bit is set in the entry.
        // With fileFlags 0x18 and only the structured and Word forms ticked, the counter rises by
        // 2.
        if (!*formFlag(f) || !(record->fileFlags & kFormBits[f])) continue;
        ++counter;
        if (countOnly) continue;
        exportSectionTo(code, targetOf(f, pass));
        stepProgress();
    }
}

// The result tells whether the folder could be used: kFolderNotCreated if not, rc::OK otherwise. A
// failed export is shown to the user and still returns rc::OK.
int AutostartInstaller::exportSectionTo(codenum code, const std::string& folder) {
    if (folder.empty() || !createFolderPath(withSeparator(folder))) {
        showMessage(227, MessageIcon::Error, {folder});
        return kFolderNotCreated;
    }
    std::string name;
    int r = exporter_->exportSection(store_, code, name, folder, nullptr);
    // On this code the file named by the exporter is deleted and the export repeated once, with
    // the name emptied so that the exporter fills it in afresh.
    if (r == rc::MISSING_OR_EXISTS) {
        if (!name.empty() && fileExists(name)) deleteFile(name);
        name.clear();
        r = exporter_->exportSection(store_, code, name, folder, nullptr);
    }
    if (r == rc::OK) {
        remember(name);
        setTimesFrom(name, code);
    } else {
        showMessage(155, MessageIcon::Error, {decimal(r), folder});
    }
    return rc::OK;
}

// --- The whole run --------------------------------------------------------------------

int AutostartInstaller::runInstall() {
    int exportForms = 0;
    // The radio group counts from 0 and the export options from 1, so the default index 1 becomes
    // mode 2.
    const int sectionNumberMode = numberFormat + 1;
    if (installWord) {
        wordExportOptions.outputKind = 2;
        wordExportOptions.mirrorMargins = doubleSidedMargins;
        wordExportOptions.numberedLists = autoNumberParagraphs;
        wordExportOptions.numberFormat = sectionNumberMode;
        // exportForms counts the ticked forms that are written once per language. The structured
        // form is left out because it enters the total separately, without the factor of two.
        ++exportForms;
    }
    if (installWordPerfect) {
        wordPerfectExportOptions.outputKind = 3;
        wordPerfectExportOptions.numberFormat = sectionNumberMode;
        ++exportForms;
    }
    if (installPlus) {
        plusExportOptions.outputKind = 1;
        plusExportOptions.numberFormat = sectionNumberMode;
        ++exportForms;
    }
    // The counters, warnings and written paths are members and would carry over from an earlier
    // run. Old entries in written_ would protect files that this run should withdraw, and a
    // cancelled left at 1 would end the run at once.
    plusCopies = wordCopies = wordPerfectCopies = structuredCopies = removedFiles = 0;
    singleFileCopies = 0;
    progressStep = 0;
    cancelled = 0;
    warnings.clear();
    written_.clear();

    // The run also works without a progress window, which is why each later use asks
    // progress.window() first. The range of 100 is provisional until the copies have been counted.
    if (progress.create()) {
        InstallProgressWindow* window = progress.window();
        window->setRange(0, 100);
        window->setStep(10);
        window->setPos(0);
    }

    CMapStringToStringValue installMap;
    CMapStringToStringValue removalMap;
    std::uint32_t installDivisions = 0, installPackages = 0, removalDivisions = 0, removalPackages = 0;
    std::int32_t masters = 0, withdrawals = 0, toCome = 0;

    // The key names the files, so a section without one cannot be copied or withdrawn. It is
    // reported by its title, and both callers skip it when the key comes back empty.
    auto keyOf = [&](codenum code, const SectionRecord& record) {
        std::string key = store_.getSectionFileBase(code, true);
        if (key.empty())
            warnOnce(installer::message(installer::kMsgNoNumber,
                                        {fixedText(record.title.data(), record.title.size())}));
        return key;
    };

    const SectionCriteria masterCriteria = oneTerm(0, 1, 0, SectionCriteria::kAnyFlags, 0, 0, true);
    for (codenum code = store_.firstSection(slot, true, masterCriteria); !isNoSection(code);
         code = store_.nextSection(code, true, masterCriteria)) {
        const SectionRecord* record = store_.getSectionRecord(code);
        if (!record) continue;
        const std::string key = keyOf(code, *record);
        if (key.empty()) continue;
        // The masks of all masters are combined so that the group loops below visit only groups
        // that at least one master belongs to.
        installDivisions |= record->divisionMask;
        installPackages |= record->packageMask;
        if (!installMap.setPair(key, code, std::string())) ++masters;
    }
    pumpMessages();

    if (!cancelled) {
        const SectionCriteria fileCriteria = oneTerm(3, 5, 7, kFileEntry | kWithdrawal, 0x08, 0x08, false);
        for (codenum code = store_.firstSection(slot, true, fileCriteria); !isNoSection(code);
             code = store_.nextSection(code, true, fileCriteria)) {
            const SectionRecord* record = store_.getSectionRecord(code);
            if (!record) continue;
            // One walk covers two kinds of entries. Withdrawals are collected by key for later
            // removal, the others are only counted here and copied in a second walk at the end. An
            // entry without a language is counted in both passes, as it will be copied in both.
            if (record->flags & kWithdrawal) {
                const std::string key = keyOf(code, *record);
                if (key.empty()) continue;
                removalDivisions |= record->divisionMask;
                if (record->divisionMask & installer::kPackageMaskValid) removalPackages |= record->packageMask;
                removalMap.setPair(key, code, std::string());
                ++withdrawals;
            } else {
                for (int pass = 1; pass <= 2; ++pass)
                    if (takesPart(*record, pass)) installSection(code, pass, toCome, true);
            }
        }
    }
    // The marker shares the division mask but is no division group, so it is taken out before the
    // masks are used to select groups. The package bits it vouches for have been collected above.
    installDivisions &= ~installer::kPackageMaskValid;
    removalDivisions &= ~installer::kPackageMaskValid;

    std::int32_t total = 0;
    if (masters > 0 || toCome > 0) {
        pumpMessages();
        if (InstallProgressWindow* window = progress.window()) {
            // Each master counts once per language and exported form, and once more for the
            // structured form. With 40 masters, two exported forms, the structured form and 5
            // single files the total is 2*40*2 + 40 + 5 = 205, which gives step 10. Below 50 the
            // step is 2, so that a short run still shows movement.
            total = 2 * masters * exportForms + (installStructured ? masters : 0) + toCome;
            progressStep = total < 50 ? 2 : 10;
            window->setStep(progressStep);
            window->setRange(0, total);
        }
    }

    if ((masters > 0 || withdrawals > 0) && !cancelled) {
        std::list<std::string> sorted;
        installMap.sortedKeys(sorted);
        const std::vector<std::string> installKeys(sorted.begin(), sorted.end());
        sorted.clear();
        removalMap.sortedKeys(sorted);
        const std::vector<std::string> removalKeys(sorted.begin(), sorted.end());
        // One entry per install key, all cleared. Divisions and packages have separate lists
        // because the same bit number means a different folder in each.
        structuredDoneByDivision.assign(installKeys.size(), 0);
        structuredDoneByPackage.assign(installKeys.size(), 0);
        for (int pass = 1; pass <= 2 && !cancelled; ++pass) {
            for (SectionExportOptions* o : {&wordExportOptions, &wordPerfectExportOptions, &plusExportOptions})
                o->french = pass - 1;
            // Within a group, installing comes before removing, so the files just written are
            // already in written_ when the withdrawals are checked against it.
            for (int group = 1; group <= 30 && !cancelled; ++group) {
                const std::uint32_t bit = 1u << group;
                if (installDivisions & bit) installGroup(0, group, pass, installMap, installKeys);
                if (!cancelled && (removalDivisions & bit))
                    removeWithdrawnGroup(0, group, pass, removalMap, removalKeys);
            }
            for (int package = 1; package <= installer::kPackages && !cancelled; ++package) {
                const std::uint32_t bit = 1u << package;
                if (installPackages & bit) installGroup(1, package, pass, installMap, installKeys);
                if (!cancelled && (removalPackages & bit))
                    removeWithdrawnGroup(1, package, pass, removalMap, removalKeys);
            }
        }
    }

    if (toCome > 0 && !cancelled) {
        const SectionCriteria fileCriteria = oneTerm(3, 5, 7, kFileEntry, 0x08, 0x08, false);
        for (int pass = 1; pass <= 2 && !cancelled; ++pass) {
            for (codenum code = store_.firstSection(slot, true, fileCriteria); !isNoSection(code) && !cancelled;
                 code = store_.nextSection(code, true, fileCriteria)) {
                const SectionRecord* record = store_.getSectionRecord(code);
                // The entry flags are tested again here, because withdrawals have been dealt with
                // above and must not be exported as files.
                if (!record || (record->flags & kWithdrawal) || !takesPart(*record, pass)) continue;
                // The member counter is passed by reference and rises before stepProgress() runs
                // inside installSection(), so the progress sum already includes the current file.
                installSection(code, pass, singleFileCopies, false);
            }
        }
    }

    if (InstallProgressWindow* window = progress.window()) {
        // Moves the bar to its end whatever the copies added up to, also after a cancel, and
        // leaves it visible for a moment before the window goes. The window is destroyed before
        // the closing messages appear.
        window->setPos(total);
        sleeper_->sleepMs(250);
    }
    progress.destroy();

    if (!warnings.empty()) {
        std::string text = installer::message(installer::kMsgWarningsTitle);
        for (const std::string& w : warnings) text += "\n" + w;
        showMessageText(text, MessageIcon::Warning);
    }

    const bool copied = structuredCopies + wordCopies + wordPerfectCopies + plusCopies + singleFileCopies > 0;
    if (copied || removedFiles > 0) {
        std::string text = installer::message(218);
        bool first = true;
        // Adds one line per kind of copy and leaves out kinds with a count of zero. The separator
        // goes before each line but the first, so 3 structured copies and 2 single files give two
        // lines with one ",\n" between them.
        auto part = [&](std::int32_t count, int number) {
            if (count < 1) return;
            if (!first) text += ",\n";
            first = false;
            text += "\t" + installer::message(number, {decimal(count)});
        };
        part(structuredCopies, 222);
        part(wordCopies, 219);
        part(wordPerfectCopies, 220);
        part(plusCopies, 221);
        part(singleFileCopies, 223);
        text += ".";
        if (removedFiles > 0)
            text += "\n" + installer::message(229) + "\t" +
                    installer::message(223, {decimal(removedFiles)}) + ".";
        showMessageText(text, MessageIcon::Information);
    } else {
        // The message counts what there was to copy: nothing.
        showMessage(167, MessageIcon::Warning, {decimal(0)});
    }
    showMessageText(installer::message(224) + "\n\n" + installer::message(225),
                    MessageIcon::Information);
    // Only a cancel gives 1. Copies that failed have been reported by their own messages and do
    // not change the result.
    return cancelled ? 1 : 0;
}
