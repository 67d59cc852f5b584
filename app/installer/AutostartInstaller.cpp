// The installer dialog's form model: forms, tabs, folders and their
// registry values.

#include "app/installer/AutostartInstaller.h"

#include <cstdlib>

#include "app/installer/InstallerTables.h"
#include "app/installer/InstallerTexts.h"
#include "platform/MessageTexts.h"
#include "platform/PathMapper.h"
#include "platform/ShellOpener.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"

namespace {

using namespace installer_id;

// A folder in local form ("/...") is joined with '/', a stored one with '\'.
char separatorOf(const std::string& folder) { return !folder.empty() && folder[0] == '/' ? '/' : '\\'; }

// Either separator counts, whichever form the folder is in.
bool endsWithSeparator(const std::string& folder) {
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

// An empty folder stays empty, which lets OnOK still recognise a missing one. A folder that
// already ends in a separator is unchanged, so repeated calls add nothing: "D:\Masters" becomes
// "D:\Masters\" once.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && !endsWithSeparator(folder)) folder += separatorOf(folder);
    return folder;
}

// Indexed by form number. The leading space separates the name from the word before it in the
// browse titles; OnOK removes it for its message.
constexpr const char* kEnglishTabs[4] = {" KVT-Edit Professional", " Microsoft Word", " WordPerfect",
                                         " KVT-Edit/Plus"};
constexpr const char* kFrenchTabs[4] = {" QEL-Edit Professionnel", " Microsoft Word", " WordPerfect",
                                        " QEL-Edit/Plus"};

}  // namespace

// Sets the bases first, then the release year, and last the target folders, which need both: the
// year is the key for the stored values, and factoryBase is the start of the defaults.
AutostartInstaller::AutostartInstaller(KVTPIO& store, int slot_, bool frenchInterface,
                                       const std::string& programFilesFolder, const std::string& programFolder)
    : slot(slot_), frenchInterface_(frenchInterface), store_(store) {
    for (SectionExportOptions* o : {&wordExportOptions, &wordPerfectExportOptions, &plusExportOptions}) {
        o->init();
        o->outputKind = 0;
        o->numberFormat = 2;
        o->mirrorMargins = 1;
        o->firstHeaderRow = 1;
    }
    factoryBase = withSeparator(programFilesFolder.empty() ? std::string("C:\\Program Files") : programFilesFolder);
    for (int f = 0; f < kForms; ++f) {
        englishBase[static_cast<std::size_t>(f)] = factoryBase;
        // The structured form has no French folder, so its French base stays empty.
        frenchBase[static_cast<std::size_t>(f)] = f == kStructuredForm ? std::string() : factoryBase;
    }
    // Without a slot or a header the word stays 0, and the year is derived from that.
    std::uint32_t releaseWord = 0;
    if (const ProjectSlot* s = store_.slotAt(slot); s && s->header) releaseWord = s->header->releaseWord;
    releaseIndex = static_cast<std::uint8_t>(installer::releaseIndexOf(releaseWord));
    yearKey = installer::yearOfRelease(releaseIndex);
    // A stored folder wins; the factory default fills in only where the lookup finds none. The
    // structured form's French entry is skipped and stays empty.
    for (int f = 0; f < kForms; ++f) {
        for (const bool french : {false, true}) {
            if (f == kStructuredForm && french) continue;
            std::string& target = (french ? frenchTarget : englishTarget)[static_cast<std::size_t>(f)];
            if (!SYSIO::GetInstallationFolderString(yearKey, valueName(f, french), target))
                target = factoryDefault(f, french);
        }
    }

    // The environment variable may hold a whole command with arguments, which is split into its
    // parts. If it is unset or yields nothing, the converter is looked for in the program folder.
    if (const char* configured = std::getenv("KVT_WP_CONVERTER"))
        converter_ = ShellOpener::splitCommand(configured);
    if (converter_.empty()) {
        std::string folder = programFolder;
        // A stored path is mapped to a local one first, because the converter's name is joined on
        // with '/'. An empty folder leaves the bare program name.
        if (PathMapper::isStoredForm(folder)) folder = PathMapper::current().toLocal(folder);
        if (!folder.empty() && folder.back() != '/') folder += '/';
        converter_ = {folder + "KVTWPcvt"};
    }
}

AutostartInstaller::~AutostartInstaller() = default;

// The empty name stands for a pair without a stored value. Callers must skip the structured form's
// French side before they read or write, as the constructor and saveFolders do.
const char* AutostartInstaller::valueName(int form, bool french) {
    switch (form) {
    case kStructuredForm: return french ? "" : "Professional";
    case kWordForm: return french ? "WordFrench" : "WordEnglish";
    case kWordPerfectForm: return french ? "WordPerfFrench" : "WordPerfEnglish";
    case kPlusForm: return french ? "KVTPlusFrench" : "KVTPlusEnglish";
    default: return "";
    }
}

// Built from factoryBase and not from the browsed bases, so choosing another folder never shifts
// the default that saveFolders compares with. With the usual base, the English Word folder is
// "C:\Program Files\KVT2007\".
std::string AutostartInstaller::factoryDefault(int form, bool french) const {
    if (form == kStructuredForm) return french ? std::string() : withSeparator(factoryBase + "KVTS2007");
    if (form < 0 || form >= kForms) return {};
    return withSeparator(factoryBase + (french ? "QEL2007" : "KVT2007"));
}

std::string AutostartInstaller::titleWith(const std::string& baseTitle) const {
    return baseTitle + fillArguments(namedText("inst.revision", "  (revision %1)"), {yearKey});
}

std::string AutostartInstaller::tabText(int form) const {
    if (form < 0 || form >= kForms) return {};
    return (frenchInterface_ ? kFrenchTabs : kEnglishTabs)[form];
}

// A control whose state was never set counts as enabled.
bool AutostartInstaller::isEnabled(int controlId) const {
    const auto it = enabled_.find(controlId);
    return it == enabled_.end() || it->second;
}

// The state is recorded even without a view, so isEnabled answers the same either way.
void AutostartInstaller::setEnabled(int id, bool on) {
    enabled_[id] = on;
    if (view_) view_->enableControl(id, on);
}

void AutostartInstaller::showMessage(int number, MessageIcon icon, std::initializer_list<std::string_view> args) {
    showMessageText(installer::message(number, args), icon);
}

// A prompter, when set, takes over all messages; otherwise they go to the application's message
// sink.
void AutostartInstaller::showMessageText(const std::string& text, MessageIcon icon) {
    if (prompter_)
        prompter_->message(text, icon);
    else
        MessageSink::current().show(text, programTitle(), icon);
}

// Begins with the structured and Word forms ticked and the structured tab in front. The model is
// set before the view, and showFormTab comes last because the enabled controls depend on the ticks
// and the current form.
void AutostartInstaller::OnInitDialog() {
    installStructured = 1;
    installWord = 1;
    currentForm = kStructuredForm;
    englishFolderText = englishTarget[0];
    frenchFolderText = frenchTarget[0];
    if (view_) {
        view_->setChecked(kStructured, true);
        view_->setChecked(kWord, true);
        view_->setChecked(kWordPerfect, false);
        view_->setChecked(kPlus, false);
        view_->selectTab(0);
        view_->setFolderText(kEnglishFolder, englishFolderText);
        view_->setFolderText(kFrenchFolder, frenchFolderText);
    }
    showFormTab();
}

// Brings the fields in line with currentForm, which must be set beforehand. The targets are the
// source and the field texts only copies of them.
void AutostartInstaller::showFormTab() {
    const std::size_t f = static_cast<std::size_t>(currentForm);
    englishFolderText = englishTarget[f];
    // On the structured tab the French text of the previous form stays in the field, which
    // updateControls disables.
    if (currentForm != kStructuredForm) frenchFolderText = frenchTarget[f];
    if (view_) {
        view_->setFolderText(kEnglishFolder, englishFolderText);
        if (currentForm == kStructuredForm)
            view_->setControlText(kBrowseEnglish, namedText("inst.browse", "Browse"));
        else {
            view_->setControlText(kBrowseEnglish, namedText("inst.browseenglish", "Browse English"));
            view_->setFolderText(kFrenchFolder, frenchFolderText);
        }
    }
    updateControls();
}

void AutostartInstaller::updateControls() {
    // Paragraph numbering and double-sided margins depend on the Word form alone, the number
    // formats on any of the three export forms. The folder fields follow the tick of the form
    // shown, whatever the others are.
    for (const int id : {kAutoNumberOff, kAutoNumberOn, kDoubleSided}) setEnabled(id, installWord != 0);
    const bool anyExport = installWord || installWordPerfect || installPlus;
    for (const int id : {kFormat1, kFormat2, kFormat3, kFormatInfo}) setEnabled(id, anyExport);
    const bool ticked = *formFlag(currentForm) != 0;
    setEnabled(kBrowseEnglish, ticked);
    setEnabled(kEnglishFolder, ticked);
    // The structured tab keeps the French field and button off even when it is ticked.
    const bool french = currentForm != kStructuredForm && ticked;
    setEnabled(kBrowseFrench, french);
    setEnabled(kFrenchFolder, french);
}

// Never returns null, so callers use the result directly. An unknown form number gives the
// structured form's flag.
std::int32_t* AutostartInstaller::formFlag(int form) {
    switch (form) {
    case kWordForm: return &installWord;
    case kWordPerfectForm: return &installWordPerfect;
    case kPlusForm: return &installPlus;
    default: return &installStructured;
    }
}

// Ticking a form also brings its tab to the front, so its folders can be seen at once. Unticking
// stays on the present tab and only updates which controls are enabled.
void AutostartInstaller::toggleForm(int form) {
    std::int32_t& flag = *formFlag(form);
    flag = flag ? 0 : 1;
    if (view_) view_->setChecked(form == kStructuredForm ? kStructured
                                 : form == kWordForm     ? kWord
                                 : form == kWordPerfectForm ? kWordPerfect
                                                            : kPlus,
                                 flag != 0);
    if (!flag) {
        updateControls();
        return;
    }
    // The form is made current before the tab is selected, so a tab change reported back by the
    // view finds it already in place.
    currentForm = form;
    showFormTab();
    if (view_) view_->selectTab(form);
}

void AutostartInstaller::onStructuredCheck() { toggleForm(kStructuredForm); }
void AutostartInstaller::onWordCheck() { toggleForm(kWordForm); }
void AutostartInstaller::onWordPerfectCheck() { toggleForm(kWordPerfectForm); }
void AutostartInstaller::onPlusCheck() { toggleForm(kPlusForm); }

// The target follows every keystroke as typed; the closing separator is added only when the field
// is left, so it does not get in the way of typing.
void AutostartInstaller::onEnglishFolderChange(const std::string& text) {
    englishFolderText = text;
    std::string& target = englishTarget[static_cast<std::size_t>(currentForm)];
    // A text equal to the target, such as one the view echoes after showFormTab, is not taken for
    // an edit.
    if (text != target) englishEdited = currentForm;
    target = text;
}

void AutostartInstaller::onFrenchFolderChange(const std::string& text) {
    frenchFolderText = text;
    if (currentForm == kStructuredForm) return;  // the structured form has no French folder
    std::string& target = frenchTarget[static_cast<std::size_t>(currentForm)];
    if (text != target) frenchEdited = currentForm;
    target = text;
}

// The edit is remembered by form number, so it can be finished after another form has become
// current. The field is rewritten only if that form is still shown. With nothing pending the mark
// is -1 and the call does nothing.
void AutostartInstaller::normaliseEnglish() {
    if (englishEdited < 0 || englishEdited >= kForms) return;
    std::string& target = englishTarget[static_cast<std::size_t>(englishEdited)];
    target = withSeparator(target);
    if (englishEdited == currentForm) {
        englishFolderText = target;
        if (view_) view_->setFolderText(kEnglishFolder, target);
    }
    englishEdited = -1;
}

void AutostartInstaller::normaliseFrench() {
    if (frenchEdited < 0 || frenchEdited >= kForms) return;
    // The tab change and OnOK mark the current form whatever it is, so the structured form can
    // arrive here; its mark is cleared without touching a folder.
    if (frenchEdited != kStructuredForm) {
        std::string& target = frenchTarget[static_cast<std::size_t>(frenchEdited)];
        target = withSeparator(target);
        if (frenchEdited == currentForm) {
            frenchFolderText = target;
            if (view_) view_->setFolderText(kFrenchFolder, target);
        }
    }
    frenchEdited = -1;
}

void AutostartInstaller::onEnglishFolderKillFocus() { normaliseEnglish(); }
void AutostartInstaller::onFrenchFolderKillFocus() { normaliseFrench(); }

// The folders of the tab being left are completed first, while currentForm still names it. Marking
// both as edited covers a field that has not lost the focus yet. An index out of range keeps the
// current form but still refreshes the fields.
void AutostartInstaller::onTabChange(int index) {
    englishEdited = currentForm;
    frenchEdited = currentForm;
    normaliseEnglish();
    normaliseFrench();
    if (index >= 0 && index < kForms) currentForm = index;
    showFormTab();
}

void AutostartInstaller::onBrowseEnglish() {
    if (!prompter_) return;
    // Fixed before the dialog opens, so the choice goes to the form named in its title.
    const int form = currentForm;
    const std::string title =
        fillArguments(namedText("inst.target.english", "Select target folder for English%1 structured masters:"),
                      {tabText(form)});
    std::string& base = englishBase[static_cast<std::size_t>(form)];
    // The base is kept in stored form, but the dialog works on local paths, so it is converted on
    // the way in and back on the way out.
    const std::string start = PathMapper::isStoredForm(base) ? PathMapper::current().toLocal(base) : base;
    const auto chosen = prompter_->browseFolder(title, start);
    // Cancelling the dialog leaves both the base and the target as they were.
    if (!chosen) return;
    base = withSeparator(PathMapper::current().toStored(*chosen));
    // The choice is the parent folder: picking "D:\Masters" for Word gives "D:\Masters\KVT2007\".
    // This replaces a target typed by hand, while the base is where the next browse starts.
    englishTarget[static_cast<std::size_t>(form)] =
        withSeparator(base + (form == kStructuredForm ? "KVTS2007" : "KVT2007"));
    showFormTab();
}

// Works like the English one, with a base of its own for each form, so the two languages may lie
// on different drives.
void AutostartInstaller::onBrowseFrench() {
    if (!prompter_ || currentForm == kStructuredForm) return;
    const int form = currentForm;
    const std::string title =
        fillArguments(namedText("inst.target.french", "Select target folder for French%1 structured masters:"),
                      {tabText(form)});
    std::string& base = frenchBase[static_cast<std::size_t>(form)];
    const std::string start = PathMapper::isStoredForm(base) ? PathMapper::current().toLocal(base) : base;
    const auto chosen = prompter_->browseFolder(title, start);
    if (!chosen) return;
    base = withSeparator(PathMapper::current().toStored(*chosen));
    frenchTarget[static_cast<std::size_t>(form)] = withSeparator(base + "QEL2007");
    showFormTab();
}

void AutostartInstaller::onFormatInfo() {
    if (prompter_) prompter_->showFormatInfo();
}

void AutostartInstaller::setNumberFormat(int index) {
    // An index outside 0 to 2 is ignored and the earlier choice stays.
    if (index >= 0 && index <= 2) numberFormat = index;
}
void AutostartInstaller::setAutoNumberParagraphs(int on) { autoNumberParagraphs = on ? 1 : 0; }
void AutostartInstaller::setDoubleSidedMargins(int on) { doubleSidedMargins = on ? 1 : 0; }

// False means that nothing was installed because no form is ticked or a folder is missing. True
// means only that the installation was run, not that it succeeded.
bool AutostartInstaller::OnOK() {
    // A folder still being typed counts as left.
    englishEdited = currentForm;
    frenchEdited = currentForm;
    normaliseEnglish();
    normaliseFrench();

    if (!installStructured && !installWord && !installWordPerfect && !installPlus) {
        showMessage(217, MessageIcon::Warning);
        return false;
    }
    // Files of a form without a folder would land in the current folder.
    for (int f = 0; f < kForms; ++f) {
        if (!*formFlag(f)) continue;
        const std::size_t i = static_cast<std::size_t>(f);
        // A ticked form needs both its folders, except the structured one, which needs only the
        // English. The first form that lacks one is named and ends the check.
        if (englishTarget[i].empty() || (f != kStructuredForm && frenchTarget[i].empty())) {
            std::string name = tabText(f);
            if (!name.empty() && name[0] == ' ') name.erase(0, 1);
            showMessage(installer::kMsgNoTarget, MessageIcon::Warning, {name});
            return false;
        }
    }
    // The folders are remembered only after a run that returns 0, so a failed one leaves the
    // stored values alone.
    if (runInstall() == 0) saveFolders();
    return true;
}

// Stores only what differs from the factory default, and only for ticked forms. A folder set back
// to the default has its stored value deleted, so the next start falls back to factoryDefault.
void AutostartInstaller::saveFolders() {
    for (int f = 0; f < kForms; ++f) {
        if (!*formFlag(f)) continue;
        for (const bool french : {false, true}) {
            if (f == kStructuredForm && french) continue;
            const std::string& folder = (french ? frenchTarget : englishTarget)[static_cast<std::size_t>(f)];
            const char* name = valueName(f, french);
            // The comparison is exact, including case and the closing separator, which is why OnOK
            // completes the folders before it gets here.
            if (folder != factoryDefault(f, french)) {
                SYSIO::SetInstallationFolderString(yearKey, name, folder);
            } else {
                // The value is looked up first, so a deletion is asked for only when there is one.
                std::string stored;
                if (SYSIO::GetInstallationFolderString(yearKey, name, stored))
                    SYSIO::DeleteInstallationFolderValue(yearKey, name);
            }
        }
    }
}
