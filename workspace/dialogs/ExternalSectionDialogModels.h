#pragma once
// The rules of the two external-section dialogs, apart from their windows:
// the control values, which controls are enabled, what each click does, the
// browses and the OK checks.  The window classes (ExternalSectionDialogs.h)
// copy their controls into `controls`, call one of these and copy back.
//
// Control ids (enabling() is keyed by them):
//   1182/1183 kind radios, 1185 list file, 1188 number, 1189 title,
//   1198 date, 1199 pages, 1082/1201/1202 language, 1200 flag10,
//   1203 deletion entry, 1195 file path, 1194 browse file(s),
//   1191-1193 file kind, 1205/1206 path mode, 1204 relative path,
//   1196 browse list file, 1197 list file, 1323 browse another file,
//   1281-1284 file flags 0x08/0x10/0x20/0x40.

#include <map>
#include <string>

#include "workspace/dialogs/DialogFiles.h"
#include "workspace/dialogs/ExternalSectionInfo.h"

class KVTPIO;
class Prompter;

struct ExternalSectionControls {
    int kindRadio = 0;        // 0: 1182, 1: 1183, -1 none
    bool useListFile = false;
    std::string number, title, dateText, pageCount;
    int languageRadio = 0;    // 0 none (1082), 1 English (1201), 2 French (1202)
    bool flag10 = false;
    bool deletionEntry = false;
    std::string filePath;     // 1195
    int fileKindRadio = 0;    // 0..2 for 1191..1193, -1 none
    int pathModeRadio = 0;    // 0: 1205, 1: 1206, -1 none
    std::string relativePath; // 1204
    std::string listFilePath; // 1197
    std::uint8_t fileFlags = 0;  // 1281-1284 (edit dialog)
};

class AddExternalSectionModel {
public:
    // The record is the caller's, freshly reset; it is written only by ok().
    AddExternalSectionModel(ExternalSectionInfo& info, Prompter& prompter, KVTPIO& pio,
                            DialogFileFilters filters = {});

    ExternalSectionControls controls;

    std::map<int, bool> enabling() const;

    void onKind(int kind);             // 1182: 1, 1183: 2
    void onUseListFile(bool checked);  // 1185
    void onPathMode(int radio);        // 1205: 0, 1206: 1
    void onDeletionEntry(bool checked);
    void browseListFile();             // 1196
    void browseFiles();                // 1194
    // True: the record is written and the dialog may close.
    bool ok();

    int currentKind() const { return kind_; }

private:
    ExternalSectionInfo& info_;
    Prompter& prompter_;
    KVTPIO& pio_;
    DialogFileFilters filters_;
    int kind_;
    bool relative_;
};

class EditExternalSectionModel {
public:
    EditExternalSectionModel(ExternalSectionInfo& info, Prompter& prompter, DialogFileFilters filters = {});

    ExternalSectionControls controls;

    std::map<int, bool> enabling() const;

    void onFileKind(int radio);        // 1191..1193: 0..2
    void onDeletionEntry(bool checked);
    void browseAnotherFile();          // 1323
    bool ok();

    bool editable() const { return editable_; }
    bool fileChanged() const { return fileChanged_; }

private:
    ExternalSectionInfo& info_;
    Prompter& prompter_;
    DialogFileFilters filters_;
    bool editable_;
    bool fileChanged_ = false;
    std::string chosenPath_;
};
