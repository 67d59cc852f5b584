/*
 * Holds the state behind the add and edit dialogs for external sections and turns it into the
 * caller's record. A constructor loads the controls from the record, event methods change them,
 * and enabling() derives the usable controls from the current state. ok() runs its checks before
 * it writes, so a refused OK leaves the record as it was and keeps the dialog open. Some steps
 * write the record earlier: the browses and the deletion entry when adding, and the constructor
 * when editing. The record is held by reference and must outlive the model.
 */
#include "workspace/dialogs/ExternalSectionDialogModels.h"

#include <cstdio>

#include "app/shell/Prompter.h"
#include "common/FixedText.h"
#include "common/HeaderLayout.h"
#include "store/KVTPIO.h"
#include "text/lineform/CodePageText.h"
#include "workspace/dialogs/SectionFieldChecks.h"

namespace {

void tell(Prompter& prompter, const std::string& text, MessageIcon icon) {
    prompter.message(text, programTitle(), icon, MessageButtons::Ok);
}

std::string pageCountText(int count) {
    // Right-aligned in three columns: 7 becomes two blanks and the digit, 120 fills the width.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%3d", count);
    return buffer;
}

char languageOfRadio(int radio) { return radio == 1 ? 'E' : radio == 2 ? 'F' : 0; }

void setAll(std::map<int, bool>& on, std::initializer_list<int> ids, bool value) {
    for (int id : ids) on[id] = value;
}

// The checks both dialogs make of the number and page count at OK; a short
// number is padded in its field so that it fits the entry as shown.
bool numberAndPagesValid(ExternalSectionControls& c, Prompter& prompter) {
    // Cut to six characters before the check, which matches the field's own limit.
    c.number = c.number.substr(0, 6);
    if (!checkSectionNumber(c.number, &prompter)) return false;
    c.number = sectionNumberForField(c.number);
    return checkNumber0To255(c.pageCount.substr(0, 3), &prompter) != 0;
}

void writeCommonFields(ExternalSectionInfo& info, const ExternalSectionControls& c) {
    info.number = c.number;
    info.dateText = c.dateText.substr(0, 15);
    info.pageCount = static_cast<std::uint8_t>(pageCountFromText(c.pageCount.substr(0, 3)));
    info.title = c.title;
    info.language = languageOfRadio(c.languageRadio);
    info.flag10 = c.flag10 ? 1 : 0;
    info.deletionEntry = c.deletionEntry ? 1 : 0;
}

}  // namespace

// --- Adding -------------------------------------------------------------------

AddExternalSectionModel::AddExternalSectionModel(ExternalSectionInfo& info, Prompter& prompter, KVTPIO& pio,
                                                 DialogFileFilters filters)
    : info_(info), prompter_(prompter), pio_(pio), filters_(std::move(filters)), kind_(info.kind),
      relative_(info.pathMode == 2) {
    ExternalSectionControls& c = controls;
    c.kindRadio = info.kind - 1;
    c.useListFile = info.useListFile != 0;
    c.number = info.number;
    c.title = info.title;
    c.dateText = info.dateText;
    c.pageCount = pageCountText(info.pageCount);
    // A new entry starts with no language, whatever the record holds.
    c.languageRadio = 0;
    c.flag10 = info.flag10 != 0;
    c.deletionEntry = info.deletionEntry != 0;
    c.filePath = info.filePath;
    c.fileKindRadio = info.fileKind - 1;
    // An unset mode 0 is shown as absolute, the same as 1; mode 2 gives radio 1.
    c.pathModeRadio = info.pathMode == 0 ? 0 : info.pathMode - 1;
    c.relativePath = info.relativePath;
    c.listFilePath = info.listFilePath;
}

std::map<int, bool> AddExternalSectionModel::enabling() const {
    // Kind 1 is number and title, or a list file; kind 2 adds an external file. With kind 1 and
    // the list file ticked, the section fields switch off and the list path switches on; a
    // deletion entry turns off the file kind and path mode.
    const int k = kind_;
    const bool l = controls.useListFile;
    const bool d = controls.deletionEntry;
    std::map<int, bool> on;
    on[1185] = k == 1;
    setAll(on, {1188, 1189, 1198, 1199, 1082, 1201, 1202}, k == 1 ? !l : k == 2);
    on[1200] = k == 1 ? !l && !d : k == 2 ? !d : false;
    on[1203] = k == 1 ? !l : k == 2;
    setAll(on, {1194, 1195}, k != 1);
    setAll(on, {1191, 1192, 1193, 1205, 1206}, k == 1 ? false : k == 2 ? !d : true);
    setAll(on, {1196, 1197}, k == 1 && l);
    // The second path needs three conditions at once: relative mode, kind 2 and no deletion entry.
    on[1204] = relative_ && k == 2 && !d;
    return on;
}

void AddExternalSectionModel::onKind(int kind) {
    kind_ = kind;
    controls.kindRadio = kind - 1;
}

void AddExternalSectionModel::onUseListFile(bool checked) { controls.useListFile = checked; }

void AddExternalSectionModel::onPathMode(int radio) {
    controls.pathModeRadio = radio;
    relative_ = radio == 1;
}

void AddExternalSectionModel::onDeletionEntry(bool checked) {
    controls.deletionEntry = checked;
    // Ticking clears the file choices, also in the record; unticking does not bring them back.
    if (!checked) return;
    controls.flag10 = false;
    controls.fileKindRadio = 0;
    controls.pathModeRadio = 0;
    relative_ = false;
    controls.filePath.clear();
    info_.filePath.clear();
}

void AddExternalSectionModel::browseListFile() {
    const std::string path = promptReadableFile(prompter_, filters_.listFile, "*.txt");
    if (path.empty()) return;
    controls.listFilePath = path;
    info_.listFilePath = path;
}

void AddExternalSectionModel::browseFiles() {
    const bool many = controls.deletionEntry;
    const auto chosen = prompter_.openFiles(dialogFilePrompt(filters_.external, "*.*", many));
    if (chosen.empty()) return;

    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(1);
    // Counts skipped files too: if the first of three is empty, the second has count 2 and does
    // not fill the path or entry fields.
    int counter = 0;
    for (const std::string& raw : chosen) {
        ++counter;
        const std::string path = trimRight(raw);
        const DialogFileState state = dialogFileState(path);
        if (state == DialogFileState::Missing) {
            tell(prompter_, "Severe: File '" + CodePageText::shownPath(path) + "' is not accessible!",
                 MessageIcon::Error);
            continue;
        }
        if (state == DialogFileState::Empty) {
            tell(prompter_, "Warning: File '" + CodePageText::shownPath(path) + "' is empty!", MessageIcon::Warning);
            continue;
        }
        const std::string stored = storedFormOf(path);
        if (counter == 1) {
            info_.filePath = stored;
            controls.filePath = stored;
        }
        if (!many) continue;
        // The store's header reader takes a second level only when both of
        // its digits are there.
        SectionEntry entry;
        // A false result leaves the file out of the deletion list, though its path may already be
        // shown.
        if (!pio_.readSectionInfoFromFile(controls.languageRadio == 2, path, layout, &entry)) continue;
        if (counter == 1) {
            std::string number = entry.formatBaseNumber();
            std::erase(number, ' ');
            controls.number = number;
            controls.title = fixedText(entry.title);
            controls.dateText = fixedText(entry.headerDate).substr(0, 15);
        }
        // The list comes into being with the first header read; a later browse in the same dialog
        // adds to it.
        if (!info_.fileList) {
            info_.fileList.emplace();
            info_.fileListSummary = "Delete the files:";
        }
        // Inserted at the front, so files A, B, C are listed as C, B, A while the summary keeps
        // the order chosen.
        info_.fileList->insert(info_.fileList->begin(), stored);
        info_.fileListSummary += "\n\t" + entry.formatNumber() + "\t\t" + fixedText(entry.headerDate) + "\t" +
                                 fixedText(entry.title);
    }
    if (chosen.size() > 1) tell(prompter_, info_.fileListSummary, MessageIcon::Information);
}

bool AddExternalSectionModel::ok() {
    ExternalSectionControls& c = controls;
    // With a list file in use the number, page count and relative path go unchecked.
    if (!c.useListFile) {
        if (!numberAndPagesValid(c, prompter_)) return false;
        // The second path is checked only where it can be typed.
        if (enabling()[1204] && c.pathModeRadio == 1) {
            std::string path = c.relativePath;
            // Works on a copy that is handed back even when refused, so the field shows the path
            // as the check left it.
            const int valid = normaliseFilePath(path, trimRight(c.filePath), prompter_, true, false);
            c.relativePath = path;
            if (!valid) return false;
        }
    }

    info_.kind = c.kindRadio == 0 ? 1 : c.kindRadio == 1 ? 2 : 0;
    info_.useListFile = c.useListFile ? 1 : 0;
    writeCommonFields(info_, c);

    const std::string path = trimRight(c.filePath);
    if (!path.empty() && dialogFileExists(path)) {
        info_.filePath = storedFormOf(path);
    } else {
        if (!path.empty())
            tell(prompter_, "Warning: External file '" + CodePageText::shownPath(path) + "' does not exist.",
                 MessageIcon::Warning);
        // An entry with a file needs one that exists; otherwise it falls back to number and title,
        // silently when the path is empty.
        if (info_.kind == 2) info_.kind = 1;
    }

    info_.fileKind = c.fileKindRadio >= 0 && c.fileKindRadio <= 2 ? c.fileKindRadio + 1 : 0;
    info_.pathMode = 0;
    if (c.pathModeRadio == 0) info_.pathMode = 1;
    if (c.pathModeRadio == 1) {
        info_.pathMode = 2;
        info_.relativePath = c.relativePath;
    }

    const std::string list = trimRight(c.listFilePath);
    if (list.empty()) {
        info_.useListFile = 0;
    } else if (dialogFileExists(list)) {
        // Kept trimmed but not converted to stored form, unlike the external file.
        info_.listFilePath = list;
    } else {
        tell(prompter_, "Warning: File of section numbers and titles '" + list + "' does not exist.",
             MessageIcon::Warning);
        // A bad list path does not hold the dialog open: the option is switched off and OK goes
        // through.
        info_.useListFile = 0;
    }
    return true;
}

// --- Editing ------------------------------------------------------------------

EditExternalSectionModel::EditExternalSectionModel(ExternalSectionInfo& info, Prompter& prompter,
                                                   DialogFileFilters filters)
    : info_(info), prompter_(prompter), filters_(std::move(filters)),
      editable_(info.fileKind == 1 || info.fileKind == 2) {
    ExternalSectionControls& c = controls;
    c.kindRadio = -1;
    c.number = info.number;
    c.title = info.title;
    c.dateText = info.dateText;
    c.pageCount = pageCountText(info.pageCount);
    c.languageRadio = info.language == 0 ? 0 : info.language == 'F' ? 2 : 1;
    c.flag10 = info.flag10 != 0;
    c.deletionEntry = info.deletionEntry != 0;
    // This dialog's path field shows the relative path of the record, not its file path.
    c.filePath = info.relativePath;
    c.fileKindRadio = info.fileKind - 1;
    c.pathModeRadio = info.pathMode - 1;
    c.fileFlags = info.fileFlags;
    // 1 stands for an unchanged path until ok() sets 2, so a cancelled dialog leaves 1 behind.
    info.pathChanged = 1;
    info.newPath.clear();
}

std::map<int, bool> EditExternalSectionModel::enabling() const {
    const int k = info_.kind;
    const bool d = controls.deletionEntry;
    std::map<int, bool> on;
    // Kind 3 locks the section fields and leaves file path and file kind open.
    setAll(on, {1188, 1189, 1198, 1199, 1082, 1201, 1202}, k != 3);
    on[1200] = k != 3 && !d;
    on[1203] = k != 3;
    on[1195] = k != 1;
    setAll(on, {1191, 1192, 1193}, k == 1 ? false : k == 2 ? !d : true);
    setAll(on, {1205, 1206}, false);
    on[1323] = k == 2 && editable_ && !controls.filePath.empty() && !info_.deletionEntry;
    setAll(on, {1281, 1282, 1283, 1284}, k == 2 && editable_);
    return on;
}

void EditExternalSectionModel::onFileKind(int radio) {
    controls.fileKindRadio = radio;
    // Radios 0 and 1, file kinds 1 and 2, allow another file and the form flags when the entry is
    // of kind 2.
    editable_ = radio == 0 || radio == 1;
}

void EditExternalSectionModel::onDeletionEntry(bool checked) {
    controls.deletionEntry = checked;
    if (!checked) return;
    controls.flag10 = false;
    controls.fileKindRadio = 0;
    editable_ = true;
}

void EditExternalSectionModel::browseAnotherFile() {
    const std::string path = promptReadableFile(prompter_, filters_.external, "*.*");
    if (path.empty()) return;
    chosenPath_ = storedFormOf(path);
    std::string shown;
    bool allowDrive = true;
    if (info_.pathMode == 2) {
        // The new file's name in the folder of the path shown so far.
        const StoredPathParts before = splitStoredPath(controls.filePath);
        const StoredPathParts chosen = splitStoredPath(chosenPath_);
        // With ..\specs\a.doc shown and C:\new\b.doc chosen, the field becomes ..\specs\b.doc.
        shown = before.drive + before.folder + chosen.name + chosen.extension;
        allowDrive = false;
    } else {
        shown = chosenPath_;
    }
    if (normaliseFilePath(shown, chosenPath_, prompter_, false, allowDrive)) {
        controls.filePath = shown;
        // A refused path leaves the shown path and this mark as they were.
        fileChanged_ = true;
    }
}

bool EditExternalSectionModel::ok() {
    ExternalSectionControls& c = controls;
    if (!numberAndPagesValid(c, prompter_)) return false;
    writeCommonFields(info_, c);
    info_.fileKind = c.fileKindRadio >= 0 && c.fileKindRadio <= 2 ? c.fileKindRadio + 1 : 0;
    info_.pathMode = 0;
    if (c.pathModeRadio == 1) {
        info_.pathMode = 2;
        // In absolute mode the edited field is not stored; a new path reaches the record through
        // newPath.
        info_.relativePath = c.filePath;
    } else if (c.pathModeRadio == 0) {
        info_.pathMode = 1;
    }
    if (fileChanged_) {
        info_.pathChanged = 2;
        info_.newPath = chosenPath_;
    } else {
        info_.pathChanged = 1;
    }
    // 0x78 is 0x08, 0x10, 0x20 and 0x40 together, the four form flags; other bits are dropped.
    info_.fileFlags = static_cast<std::uint8_t>(c.fileFlags & 0x78);
    return true;
}
