/*
 * Opens a stored section in an editor, stores what the editor reports back, and runs the
 * one-section temporary project of a master file. Opening goes from editSection, which refuses or
 * filters, to startEditSession, which has makeSessionData prepare the text, writes an index file
 * and lets the window open it. The opened document is left in lastDocument and in the slot's
 * editDocument table, and later saves move that entry to the new version. Editor events enter
 * through processEditorEvent and saveSectionEdit. For a master file, addAndEditMaster must run
 * before saveBackMasterFile, which writes the current version over the file on disk.
 */
#include "workspace/projectwindow/ProjectEditSessions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/editorlink/EditSessionNames.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000DocPort.h"
#include "app/sessions/SessionTextHandles.h"
#include "common/FileHelpers.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/lineform/CodePageText.h"
#include "text/sectionheader/HDRUtils.h"
#include "workspace/commands/NamedChange.h"

namespace {


// The slot's character-size word holds the editor's value only while a
// version is stored; it goes back to 0 on every way out.
class CharacterSize {
public:
    // The slot may be null; then neither the constructor nor the destructor touches anything.
    CharacterSize(ProjectSlot* slot, std::uint16_t value) : slot_(slot) {
        if (slot_) slot_->lineBasis = value;
    }
    ~CharacterSize() {
        if (slot_) slot_->lineBasis = 0;
    }
    // A copy would reset the word when it is destroyed, while the first object is still in use.
    CharacterSize(const CharacterSize&) = delete;
    CharacterSize& operator=(const CharacterSize&) = delete;

private:
    ProjectSlot* slot_;
};

// The pattern must take a string and then an int, in that order. Text beyond 1023 characters is
// cut off, not overrun.
std::string printed(const char* pattern, const std::string& text, int code) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), code);
    return buffer;
}

std::string printed(const char* pattern, int code) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, code);
    return buffer;
}

void warn(const std::string& text) { MessageSink::current().show(text, programTitle(), MessageIcon::Warning); }

void numberedBox(int number, const char* fallback, std::initializer_list<std::string_view> args = {}) {
    warn(MessageTexts::current().format(number, fallback, args));
}

// Box 155: a file could not be written.
void fileNotWritten(int code, const std::string& folder) {
    // MISSING_OR_EXISTS is put in words because here it comes from a write that found its target
    // taken; other codes appear as numbers.
    const std::string what = code == rc::MISSING_OR_EXISTS ? std::string("File already exists") : std::to_string(code);
    numberedBox(155, "The file could not be written (%1) in the folder %2.", {what, folder});
}

// Returns the extension with its dot, ASCII letters lowered: "a/Intro.SGM" gives ".sgm". A dot in
// a folder name does not count, so "a.b/intro" gives an empty string.
std::string lowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// The result has no trailing slash: "a/b/c.txt" gives "a/b". Callers that compare it with the temp
// folder must strip that folder's last character first.
std::string folderOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

ProjectEditSessions::ProjectEditSessions(KVTPIO& store, const SettingsBlock& settings, EditSessionWindow& window)
    : store_(store), settings_(settings), window_(window) {}

// Gives 1 for plain numbers, 2 for the expanded format and 3 for expanded with width adjustment;
// the width setting has no effect while expansion is off.
int ProjectEditSessions::numberMode() const {
    if (!settings_.HeaderSectionNumberFormatExpanded) return 1;
    return settings_.HeaderSectionNumberWidthAdjust ? 3 : 2;
}

// --- Opening a session ------------------------------------------------------------

int ProjectEditSessions::editSection(codenum code, int runMode, int language) {
    // The result is not proof of a new session: 1 is also returned when the row already shows
    // image 2 or 3, and when no filtered section was made. Look at lastDocument to know whether a
    // document opened.
    const SectionRef ref = SectionRef::resolve(store_, code);
    if (!ref) return 0;
    const int image = window_.rowImage(code);
    if (image == 2 || image == 3) {
        window_.statusText(140);
        // Options are stored per section code for one start, so a refusal must free them or they
        // would apply to the next attempt.
        store_.freeEditSessionOptions(code);
        return 1;
    }
    if (ref.isRetired()) {
        window_.statusText(143);
        store_.freeEditSessionOptions(code);
        return 0;
    }
    const SectionRecord& r = *ref.record;
    // State 7 is refused unless flag 0x20 is set and bit 0x10 is set in both the language mask and
    // the language value. One of the three missing is enough to refuse.
    if (r.state == 7 &&
        !((r.flags & 0x20) && (r.languageMask & 0x10) && (r.languageValue & 0x10))) {
        window_.statusText(198);
        store_.freeEditSessionOptions(code);
        return 0;
    }
    // 1 asks for French, 2 follows the language in the project header, and other values mean not
    // French.
    const bool french = language == 1 || (language == 2 && ref.slot->header->language != 0);
    if (r.kind == SectionEntry::kKindMaster) {
        if (ref.slot->header->projectType == ProjectHeader::kTypeMasterDistribution) {
            numberedBox(232, "A structured section of a master distribution cannot be edited.");
            store_.freeEditSessionOptions(code);
            return 0;
        }
        // A master goes through the filter step unless its options ask for direct use; having no
        // options counts as not asking.
        const EditSessionOptions* options = store_.getEditSessionOptions(code);
        if (!(options && options->useMasterDirectly)) {
            // spawnFilteredMaster takes code by reference and may replace it, so the master's own
            // code is kept for freeing its options.
            const codenum master = code;
            if (!spawnFilteredMaster(code, french)) {
                store_.freeEditSessionOptions(master);
                return 1;
            }
            window_.refresh();
        }
    }
    if (runMode == EditSessionNames::kExecFile) ++execFileCounter;
    // startEditSession returns OK even when the window opened no document, hence the separate test
    // of lastDocument below.
    if (startEditSession(code, runMode, french) != 0) return 0;
    // A session that ended at once (no editor) left the section released.
    if (!lastDocument) return 0;
    // The other run modes leave no editor window behind, so their row keeps its image.
    if (runMode == EditSessionNames::kEditor || runMode == EditSessionNames::kExecFile)
        window_.setRowImage(code, kSessionImage);
    return 1;
}

// Returns 1 when editing may go on: code then names the new filtered section, or is unchanged for
// Word. Returns 0, with code unchanged, when the data check fails, the user makes no choice, the
// editor is kShellPrint, or the store cannot make the section.
int ProjectEditSessions::spawnFilteredMaster(codenum& code, bool french) {
    if (store_.checkSectionData(code, french) != rc::OK) return 0;
    const std::optional<int> choice = window_.sectionFilter();
    if (!choice) return 0;
    // Translates the window's choice into the store's filter value: 2 stays 2, 1 becomes 4,
    // anything else becomes 0.
    const int filter = *choice == 2 ? 2 : *choice == 1 ? 4 : 0;
    switch (settings_.DefaultProjectEditor) {
    case EditSessionNames::kWord: return 1;        // Word works on the structured section itself
    case EditSessionNames::kShellPrint: return 0;
    default: break;
    }
    codenum made = kNoSection;
    int r = 0;
    {
        // The braces end the named change before the auto-save below runs.
        NamedChange change(TransactionKind::kFilterMaster);
        r = store_.spawnFilteredSection(code, made, numberMode(), filter, french);
    }
    if (r == rc::OK) {
        autoSaveAfterAdd(made, "the spawned section");
        code = made;
        return 1;
    }
    if (r == rc::NO_ROOM) numberedBox(213, "The project has no room for another section.");
    return 0;
}

// On success data holds a file path, or for Word a text handle with length set to the text's size.
// editor is both input and output: an outside file switches it to kShellPrint, and the index file
// must be written with the changed value.
int ProjectEditSessions::makeSessionData(codenum code, int runMode, bool french, int& editor, std::string& data,
                                         std::int32_t& length) {
    // The record is dereferenced unchecked, so the caller must have resolved the code first, as
    // startEditSession does.
    const SectionRecord& record = *store_.getSectionRecord(code);
    if (record.entryType == SectionEntry::kEntryPrintSeries || runMode == EditSessionNames::kExportWp) {
        // For a print series or an export the section buffer holds a path, not text, and must have
        // been filled before the session starts.
        const std::string* kept = store_.getSectionBuffer(code);
        if (!kept) return rc::SECTION_NOT_OPEN;
        data = localPath(*kept);
        return rc::OK;
    }
    if (record.kind == SectionEntry::kKindOutsideFile) {
        std::string folder;
        folder = getTempFolder();
        if (folder.empty()) return rc::NO_TEMP_NAME;
        // Drops the trailing separator so that folder can be compared with the result of
        // folderOfPath.
        folder.pop_back();
        std::vector<std::string> names;
        std::string path;
        int r = store_.exportSectionToFile(code, path, folder, nullptr, true, 0, false, &names);
        // A file left by an earlier run in our own folder is replaced once.
        if (r == rc::MISSING_OR_EXISTS && !path.empty() && folderOfPath(path) == folder) {
            // The delete is limited to a path directly inside the temp folder, so a clash reported
            // elsewhere is left alone. The names are cleared because the export fills them again,
            // and a second clash is returned as an error.
            deleteFile(path);
            path.clear();
            names.clear();
            r = store_.exportSectionToFile(code, path, folder, nullptr, true, 0, false, &names);
        }
        if (r != rc::OK) {
            fileNotWritten(r, folder);
            return r;
        }
        data = path;
        // Outside files go to the shell whatever editor the settings name.
        editor = EditSessionNames::kShellPrint;
        return rc::OK;
    }
    switch (editor) {
    case EditSessionNames::kSectionEditor: {
        std::string path;
        if (const int r = store_.extractSectionToTemp(code, path, french, numberMode()); r != rc::OK) return r;
        data = localPath(path);
        return rc::OK;
    }
    case EditSessionNames::kWord: {
        // Opening puts the text into the section buffer, which is read back below. From here on
        // the section is open, and a failed start has to discard it.
        if (const int r = store_.ZopenSection(code, french ? 1 : 0, true, numberMode(), true, false); r != rc::OK)
            return r;
        const std::string* text = store_.getSectionBuffer(code);
        if (!text) return rc::SECTION_NOT_OPEN;
        // The text travels as a handle the session looks up, never as an address.
        data = std::to_string(SessionTextHandles::issue(*text));
        // Counted in bytes of the stored text, not in characters.
        length = static_cast<std::int32_t>(text->size());
        return rc::OK;
    }
    default:
        // Reached by any editor other than the two above, including kShellPrint for a section that
        // is not an outside file.
        return kUnknownEditor;
    }
}

// Prepares the data, writes the index file, then lets the window open a document from it. A window
// that opens nothing is not an error here: the result stays OK and lastDocument stays null.
int ProjectEditSessions::startEditSession(codenum code, int runMode, bool french) {
    const SectionRef ref = SectionRef::resolve(store_, code);
    if (!ref) return rc::BAD_ARGUMENT;
    const bool external = ref.record->kind == SectionEntry::kKindOutsideFile;
    const bool printSeries = ref.record->entryType == SectionEntry::kEntryPrintSeries;

    int editor = settings_.DefaultProjectEditor;
    std::string data;
    std::int32_t length = 0;
    int result = makeSessionData(code, runMode, french, editor, data, length);
    // Cleared before anything can fail, so that callers cannot mistake the previous session's
    // document for this one.
    lastDocument = nullptr;
    if (result != rc::OK) {
        warn(printed("KVTPView: Unable to create temporary data file for editing, rc=%d.", result));
        // makeSessionData may have opened the section before it failed. Outside files are exported
        // instead of opened, so they have nothing to discard.
        if (!external) store_.discardSectionChanges(code);
    } else {
        const EditSessionIndex index = EditSessionIndex::forSection(code, editor, runMode, french, data, length);
        std::string indexPath;
        const int written = EditSessionIndexFile::write(index, frenchInterface_, indexPath);
        if (written != rc::OK) {
            // errno is turned into text directly after the write, before another call can change
            // it. BAD_ARGUMENT does not come from the system, so it gets its own wording.
            const std::string reason = written == rc::BAD_ARGUMENT ? "the line cannot be written" : std::strerror(errno);
            warn(printed("KVTPView: Unable to create temporary index file for editing, msg='%s', rc=%d.", reason,
                         written));
            result = kIndexFileFailed;
        } else {
            // Creates the options on first need and otherwise extends the existing ones, so
            // settings made earlier for this start survive.
            auto options = [&]() -> EditSessionOptions& {
                if (!store_.getEditSessionOptions(code))
                    store_.setEditSessionOptions(code, std::make_unique<EditSessionOptions>());
                return *store_.getEditSessionOptions(code);
            };
            // These must be in place before openSessionDocument, since they are freed once the
            // start is over.
            if (!ordinary_) options().suppressRepaginate = 1;
            if (settings_.SuppressAutoFormatOnOpenAndPrint) options().suppressReformat = 1;
            CKVT2000Doc* doc = window_.openSessionDocument(indexPath);
            if (doc) {
                lastDocument = doc;
                // An entry already in the table is kept; the first document registered for a
                // section stays the one found by sessionDocumentOf.
                if (const SectionRef r = SectionRef::resolve(store_, code); r && !r.state->editDocument[r.index])
                    r.state->editDocument[r.index] = doc;
                doc->title = store_.formatSectionNumber(code) + " of Project " + ref.slot->path;
            } else if (!external && !printSeries) {
                // No session took the section: it must not stay open.
                store_.discardSectionChanges(code);
            }
        }
    }
    if (printSeries) {
        // The path was copied into data earlier, so the buffers can go now, whether or not a
        // document opened.
        KVTPIO::OpenSectionParts parts;
        store_.freeSectionBuffers(code, false, &parts);
    }
    // Reached on failure as well as success, so the options last for one start.
    store_.freeEditSessionOptions(code);
    if (result != rc::OK) return result;
    // Runs such as printing or exporting need no view once the document has done its work, so the
    // first view is closed here.
    if (lastDocument && runMode != EditSessionNames::kEditor && runMode != EditSessionNames::kExecFile &&
        lastDocument->port)
        lastDocument->port->destroyFirstView();
    return rc::OK;
}

// --- What the editor reports ---------------------------------------------------------

CKVT2000Doc* ProjectEditSessions::sessionDocumentOf(codenum code, SessionDocumentPort* given) {
    // The document behind the given port wins; the table is the fallback for callers that pass no
    // port or one of another type.
    if (auto* port = dynamic_cast<CKVT2000DocPort*>(given)) return &port->document();
    const SectionRef ref = SectionRef::resolve(store_, code);
    return ref ? ref.state->editDocument[ref.index] : nullptr;
}

int ProjectEditSessions::saveSectionEdit(int event, codenum code, SessionDocumentPort* document,
                                         std::uint32_t report) {
    // The report packs three numbers: bits 0-15 page width, 16-23 page count, 24-31 character
    // size. 0x0A030050 gives width 80, 3 pages and size 10.
    const auto width = static_cast<std::uint16_t>(report & 0xFFFF);
    const auto pages = static_cast<std::uint8_t>((report >> 16) & 0xFF);
    const auto charSize = static_cast<std::uint16_t>((report >> 24) & 0xFF);
    // Unknown events are turned away before anything in the store is touched.
    if (event != kSave && event != kSaveAndClose && event != kDiscard && event != kDiscardIfOpen)
        return kUnknownEvent;
    const SectionRef ref = SectionRef::resolve(store_, code);
    if (!ref) return rc::BAD_ARGUMENT;
    const std::string number = store_.formatSectionNumber(code);
    const bool autoSave = ref.slot->autoSave != 0;

    if (event == kSave || event == kSaveAndClose) {
        // Closing a print series stores no version; its buffers were already released when the
        // session started.
        if (event == kSaveAndClose && ref.record->entryType == SectionEntry::kEntryPrintSeries) return rc::OK;
        // Both values are read before closeSection, because the width step below compares the new
        // version with how the section stood before the save.
        const bool overridden = (ref.record->format.flags & SectionFormat::kWidthGiven) != 0;
        const std::uint16_t oldWidth = ref.record->format.width & SectionFormat::kWidthMask;
        // Lives until this branch returns, so it covers the store, the width and page updates and
        // the auto-save, and is reset on the error returns too.
        CharacterSize size(ref.slot, charSize);
        codenum made = kNoSection;
        int r = 0;
        {
            NamedChange change(event == kSave ? TransactionKind::kSaveSectionEdit : TransactionKind::kCloseSectionEdit);
            // made receives the code of the stored version; the steps after this work on made, not
            // on code.
            r = store_.closeSection(code, made, event == kSave, false);
        }
        if (r == rc::NO_ROOM) {
            numberedBox(213, "The project has no room for another section.");
            return r;
        }
        if (r != rc::OK) {
            warn(printed(event == kSave ? "KVTPView: Unable to save new section-changes '%s', rc=%d."
                                        : "KVTPView: Unable to save new section changes '%s', rc=%d.",
                         number, r));
            return r;
        }
        // The page count is taken over on close, not on an intermediate save. Zero means no count
        // was given and leaves the stored one alone.
        if (event == kSaveAndClose && pages > 0) {
            NamedChange change(TransactionKind::kSetPageCount);
            // Comparing first keeps an equal count from marking the record as changed.
            if (const SectionRef nref = SectionRef::resolve(store_, made); nref && nref.record->attributeUse != pages) {
                nref.record->attributeUse = pages;
                nref.markChanged();
            }
        }
        if (width > 0) {
            NamedChange change(TransactionKind::kSetPageWidth);
            setSectionPageWidth(made, width, overridden, oldWidth);
        }
        if (event == kSave) {
            if (CKVT2000Doc* doc = sessionDocumentOf(code, document)) {
                // After a save the editor stays open, so the document has to point at the new
                // version for its next report.
                doc->currentCode = made;
                // -1 means not set yet. The first save fixes it to the code being saved, and later
                // saves leave it alone.
                if (doc->editorCode == -1) doc->editorCode = code;
                // The table follows the newest version; the opened one keeps
                // its entry (the session's close clears both).
                if (const SectionRef nref = SectionRef::resolve(store_, made); nref && !nref.state->editDocument[nref.index])
                    nref.state->editDocument[nref.index] = doc;
                // Say a session opened version 100, then saved 101 and 102. The first save keeps
                // the entry of 100 because it is the opened code; the second clears 101 and leaves
                // 100 and 102 pointing at the document.
                if (const SectionRef oref = SectionRef::resolve(store_, code);
                    oref && code != doc->openedCode && oref.state->editDocument[oref.index] == doc)
                    oref.state->editDocument[oref.index] = nullptr;
            }
        }
        if (autoSave) {
            // A failed auto-save warns but does not fail the event: the version is already in the
            // store, and the editor should not treat it as lost.
            if (const int s = store_.saveSection(made, code); s != rc::OK)
                warn(printed("KVTPView: Error auto-saving the section, rc=%d.", s));
        }
        return rc::OK;
    }

    if (event == kDiscard) {
        // With no buffer there is nothing to discard, but the page count and the flush below still
        // take place.
        if (store_.getSectionBuffer(code)) {
            int r = 0;
            {
                NamedChange change(TransactionKind::kDiscardSectionEdit);
                r = store_.discardSectionChanges(code);
            }
            // Returned without a message, unlike other failures.
            if (r == rc::SECTION_NOT_OPEN) return r;
            if (r != rc::OK) {
                warn(printed("KVTPView: Unable to discard section changes for '%s', rc=%d.", number, r));
                return r;
            }
        }
        // No new version exists after a discard, so the count goes onto the section's own record.
        if (pages > 0) {
            NamedChange change(TransactionKind::kSetPageCount);
            if (ref.record->attributeUse != pages) {
                ref.record->attributeUse = pages;
                ref.markChanged();
            }
        }
        if (autoSave) {
            if (const int s = store_.flushSection(code); s != rc::OK)
                warn(printed("KVTPView: Error auto-saving 'the closed section', rc=%d.", s));
        }
        return rc::OK;
    }

    // Discard if still open.
    int r = 0;
    {
        NamedChange change(TransactionKind::kDiscardSectionEdit);
        r = store_.discardSectionChanges(code);
    }
    // A section that is not open counts as success here, whereas kDiscard returns that code to its
    // caller.
    if (r != rc::OK && r != rc::SECTION_NOT_OPEN) {
        warn(printed("KVTPView: Unable to discard-if-open section changes for '%s', rc=%d.", number, r));
        return r;
    }
    if (autoSave) {
        if (const int s = store_.flushSection(code); s != rc::OK)
            warn(printed("KVTPView: Error auto-saving 'the discarded section', rc=%d.", s));
    }
    return rc::OK;
}

void ProjectEditSessions::processEditorEvent(int event, codenum code, SessionDocumentPort* document,
                                             std::uint32_t report) {
    // A failed event leaves the window and the version links as they were.
    if (saveSectionEdit(event, code, document, report) != rc::OK) return;
    // Just the low 16 bits of the state are tested. The window is told of a change but is not
    // reset here when there is none.
    if ((store_.getModifiedState(slot_) & 0xFFFF) != 0) window_.setDocumentModified(true);
    store_.rebuildVersionLinks(slot_);
    window_.refresh();
}

// Records the width and decides whether it counts as the section's own. With project width 80 and
// old width 80, a report of 100 sets kWidthGiven. With old width 90 and a report of 80, the
// section matches the project again and the flag is cleared.
void ProjectEditSessions::setSectionPageWidth(codenum code, std::uint16_t width, bool overridden,
                                              std::uint16_t oldWidth) {
    const SectionRef ref = SectionRef::resolve(store_, code);
    if (!ref) return;
    SectionFormat& format = ref.record->format;
    if (width == (format.width & SectionFormat::kWidthMask)) return;
    format.width = width;
    ref.markChanged();
    // The section already had a width of its own, so its flag needs no decision.
    if (overridden) return;
    const std::uint16_t projectWidth = ref.slot->header->defaultFormat.width & SectionFormat::kWidthMask;
    if (width != oldWidth && width != projectWidth) {
        store_.setFlagVal(code, SectionFormat::kWidthGiven, 1);
        return;
    }
    // Skips the write when the flags already say valid and without a width of its own.
    const bool changedSet = (format.flags & SectionFormat::kValid) != 0;
    const bool widthClear = (format.flags & SectionFormat::kWidthGiven) == 0;
    if (changedSet && widthClear) return;
    format.flags = static_cast<std::uint8_t>((format.flags & ~SectionFormat::kWidthGiven) | SectionFormat::kValid);
    ref.markChanged();
}

int ProjectEditSessions::autoSaveAfterAdd(codenum code, const std::string& what) {
    return autoSaveNewSection(store_, code, what);
}

// Returns 0 both when the save worked and when there was nothing to do, because the code does not
// resolve or the slot has no auto-save. A failure is shown here, so callers may ignore the result.
int autoSaveNewSection(KVTPIO& store, codenum code, const std::string& what) {
    const SectionRef ref = SectionRef::resolve(store, code);
    if (!ref || !ref.slot->autoSave) return 0;
    const int r = store.saveSection(code);
    if (r != rc::OK) warn(printed("KVTPView: Error auto-saving '%s', rc=%d.", what, r));
    return r;
}

// --- The temporary project of one master file -------------------------------------

codenum ProjectEditSessions::firstCurrentSection() const {
    // The criteria let every kind and state through; the entry type is checked in the loop, which
    // skips entries that are not sections.
    SectionCriteria none;
    none.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    auto& store = const_cast<KVTPIO&>(store_);
    for (codenum c = store.firstSection(slot_, true, none); !isNoSection(c); c = store.nextSection(c, true, none)) {
        const SectionRecord* r = store.getSectionRecord(c);
        if (r && r->entryType == SectionEntry::kEntrySection) return c;
    }
    return kNoSection;
}

// Resets the slot's header mark and the four kinds of mark in each division, without saving
// anything. Calling it drops the record of real changes, so it belongs after a step that should
// not count as an edit. Divisions are numbered from 1.
void ProjectEditSessions::markProjectUnchanged() {
    ProjectSlot* s = store_.slotAt(slot_);
    if (!s || !s->inUse) return;
    s->headerChanged = 0;
    if (!s->divisions) return;
    for (int d = 1; d <= s->divisions->count; ++d) {
        DivisionState* state = s->divisions->stateOf(d);
        if (!state) continue;
        state->blockChanged = 0;
        state->linkChanged = 0;
        state->countChanged = 0;
        state->recordChanged.fill(0);
    }
}

// A missing file returns 0, the same as success. The two differ in added, which stays kNoSection
// when nothing was added.
int ProjectEditSessions::addMasterFile(KVTPIO& store, int slot, const std::string& path, codenum* added) {
    if (added) *added = kNoSection;
    const std::string local = localPath(path);
    if (local.empty() || !fileExists(local)) return 0;
    ProjectSlot* s = store.slotAt(slot);
    if (!s || !s->inUse) return rc::SLOT_UNUSED;
    SectionEntry entry;
    entry.entryType = SectionEntry::kEntrySection;
    const std::string ext = lowerExtension(local);
    // Fills the entry from the file's header; kind, state and file name are then set below from
    // the content and the path.
    if (!store.readSectionInfoFromFile(s->header->language != 0, local, s->header->layout, &entry)) {
        warn(printed("KVTPView: Unable to decode header for section '%s', rc=%d.", CodePageText::shownPath(path), -72));
        return -72;
    }
    std::string head;
    // The format is judged from the first 1024 bytes, not from the whole file.
    readFileToBuffer(local, head, 1024);
    HDRUtils detector;
    int format = HDRUtils::FormatUnknown;
    detector.chkSectionFormat(head, format);
    // An unrecognised format is stored as kind 8. The state is 0 for ".mas", ".sgm" or structured
    // content and 3 otherwise, so "intro.txt" with structured text still gets 0.
    entry.kind = format == HDRUtils::FormatUnknown ? 8 : format;
    entry.state = (ext == ".mas" || ext == ".sgm" || format == HDRUtils::FormatStructured) ? 0 : 3;
    const std::size_t slash = local.find_last_of('/');
    const std::string base = local.substr(slash == std::string::npos ? 0 : slash + 1);
    // Stores the name without its folder, cut to the size of the entry's array.
    std::snprintf(entry.fileName.data(), entry.fileName.size(), "%s", base.c_str());
    codenum made = kNoSection;
    int r = 0;
    {
        NamedChange change(TransactionKind::kAddKvtMaster);
        r = store.addSection(slot, entry, &local, made);
    }
    if (r == rc::NO_ROOM) numberedBox(213, "The project has no room for another section.");
    if (r != rc::OK) {
        warn(printed("KVTPView: Unable to add section '%s' to the project, rc=%d.", CodePageText::shownPath(path), r));
        return r;
    }
    if (added) *added = made;
    return 0;
}

int ProjectEditSessions::addAndEditMaster(const std::string& path) {
    // A handler set in addMaster_ replaces the built-in way of adding; it must follow the same
    // rule that 0 means no error.
    const int r = addMaster_ ? addMaster_(path) : addMasterFile(store_, slot_, path);
    if (r != 0) return r;
    window_.refresh();
    // Adding the file is not an edit by the user, so both the window and the store go back to
    // unchanged before the session starts.
    window_.setDocumentModified(false);
    markProjectUnchanged();
    const codenum code = firstCurrentSection();
    // A file that added nothing (missing, say) leaves nothing to edit.
    if (isNoSection(code)) {
        warn(printed("KVTPView: Unable to add section '%s' to the project, rc=%d.", CodePageText::shownPath(path),
                     kNothingAdded));
        return kNothingAdded;
    }
    // The 2 takes the language from the project header. editSection may return 1 without a
    // document, so lastDocument is tested as well.
    if (!editSection(code, EditSessionNames::kEditor, 2) || !lastDocument) return kNothingAdded;
    return 0;
}

// Writes the current version back to the file it came from: export to the temp folder, read the
// bytes, copy the old file to ".bak", overwrite the target. Each step runs only if the one before
// it succeeded, so a failed export or backup leaves the target untouched.
int ProjectEditSessions::saveBackMasterFile() {
    const codenum code = firstCurrentSection();
    if (isNoSection(code)) return 0;
    if (codeDivision(code) == 1 && codeSection(code) == 1) {
        // No new version was stored: nothing to write.
        if (store_.getModifiedState(slot_) != 0) {
            window_.setDocumentModified(false);
            markProjectUnchanged();
        }
        return 0;
    }
    std::string stored;
    if (const int r = store_.readSectionPath(code, stored); r != rc::OK) return r;
    const std::string target = localPath(stored);
    if (target.empty()) return rc::BAD_ARGUMENT;
    const std::string folder = folderOfPath(target);

    // The new text is made in our own folder first; the file itself is
    // replaced only once that text is whole.
    std::string staging = getTempFolder();
    // Stands as the result when there is no temp folder, so that case ends in the failure message
    // below.
    int result = rc::NO_TEMP_NAME;
    std::string made;
    std::string bytes;
    if (!staging.empty()) {
        staging.pop_back();
        std::vector<std::string> names;
        result = store_.exportSectionToFile(code, made, staging, nullptr, true, 0, false, &names);
        if (result == rc::MISSING_OR_EXISTS && !made.empty() && folderOfPath(made) == staging) {
            deleteFile(made);
            made.clear();
            names.clear();
            result = store_.exportSectionToFile(code, made, staging, nullptr, true, 0, false, &names);
        }
        if (result == rc::OK) {
            result = readFileToBuffer(made, bytes);
            // The staged copy is removed whether or not it could be read; from here the text
            // exists only in bytes.
            deleteFile(made);
        }
    }
    // A target that is itself a ".bak" gets no backup, since the copy could land on the target. A
    // target that no longer exists has nothing to keep.
    if (result == rc::OK && lowerExtension(target) != ".bak" && fileExists(target)) {
        // The old file is kept as ".bak" (copied, so that it stays in place
        // until the new one is whole).
        std::string old;
        std::string backup = target;
        const std::string ext = lowerExtension(target);
        // Lowering the case does not change the length, so this cuts exactly the extension:
        // "intro.MAS" becomes "intro.bak". Without an extension nothing is cut and ".bak" is
        // appended.
        backup.resize(backup.size() - ext.size());
        backup += ".bak";
        result = readFileToBuffer(target, old);
        if (result == rc::OK) result = writeWholeFile(backup, old, true);
    }
    if (result == rc::OK) result = writeWholeFile(target, bytes, true);
    if (result != rc::OK) {
        fileNotWritten(result, folder);
    } else if (const SectionRecord* r = store_.getSectionRecord(code); r && r->stamp.isSet()) {
        // After a successful write the file takes the section's own time stamp. A missing stamp,
        // or one that cannot be converted, leaves the time of writing.
        std::time_t when = 0;
        if (r->stamp.toLocalTime(when)) setFileTime(target, when);
    }
    // The flag is cleared whatever the document reports: a temporary
    // project never says it is modified, yet keeps the mark.
    window_.setDocumentModified(false);
    markProjectUnchanged();
    // The marks are cleared even after a failure, so the caller has to rely on this result to know
    // whether the file was written.
    return result;
}
