#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/SectionCode.h"
#include "store/ProjectSlot.h"
#include "store/SectionCriteria.h"
#include "store/SectionDataHeader.h"
#include "store/SectionRecord.h"

class HdrData;
struct SectionCodeList;
struct SectionRef;
struct SectionExportOptions;

// The project table: 8 slots, each holding one open project. Operations
// taking a slot number return rc::SLOT_UNUSED for a number outside 1..8 or
// a slot not in use.
class KVTPIO {
public:
    static constexpr int kSlots = 8;

    KVTPIO() = default;
    // Releases every slot in use; nothing is written, truncated or deleted
    // beyond the data files of sections still handed to the editor.
    ~KVTPIO();
    KVTPIO(const KVTPIO&) = delete;
    KVTPIO& operator=(const KVTPIO&) = delete;

    // Takes the lowest free slot and gives it a default header and empty
    // division and event tables: the slot number, or rc::NO_FREE_SLOT.
    int takeFreeSlot();
    // Frees everything the slot holds and makes it unused again; the file
    // is closed. Does nothing for a bad or unused slot.
    void releaseSlot(int slot);

    int checkSlot(int slot) const;  // 0 or rc::SLOT_UNUSED
    // Slot 1..8, used or not; null for any other number.
    ProjectSlot* slotAt(int slot);
    const ProjectSlot* slotAt(int slot) const;

    // The section's record inside its division block; null when the code
    // names no section of a loaded division.
    SectionRecord* getSectionRecord(codenum code);
    // The display form of the section's number; empty for a bad code.
    std::string formatSectionNumber(codenum code);

    // --- Walks, versions, marks and open-section entries ---------------
    // Walks go in division and position order and give kNoSection at the
    // end. With skipRetired, versions with a retired stamp are passed over.
    // When a criteria term asks to descend, a linked-project entry whose
    // project is open is replaced by that project's sections (a project
    // already on the walk is not entered again).
    codenum firstSection(int slot, bool skipRetired, const SectionCriteria& criteria);
    codenum nextSection(codenum code, bool skipRetired, const SectionCriteria& criteria);
    // Every section firstSection and then nextSection give, in one walk
    // that does not find each section again from its code; the walk ends
    // early where `visit` returns false.  `visit` must not change the
    // project's sections.
    void visitSections(int slot, bool skipRetired, const SectionCriteria& criteria,
                       const std::function<bool(const SectionRef&)>& visit);
    // language: 1 English, 2 French, 3 either.
    codenum firstSectionInLanguage(int slot, bool skipRetired, const SectionCriteria& criteria, int language);
    codenum nextSectionInLanguage(codenum code, bool skipRetired, const SectionCriteria& criteria, int language);
    codenum lastSectionInLanguage(int slot, bool skipRetired, const SectionCriteria& criteria, int language);
    // First current section of the entry type (list-of-contents TOP/BOTTOM).
    codenum findSectionByType(int slot, std::int32_t entryType);
    // nextSection with one term {entry type 0, kind, state, flag mask}.
    codenum findNextSection(codenum code, bool currentOnly, std::int32_t kind, std::int32_t state,
                            std::uint8_t flagMask);

    // Version chains. 12-bit codes; kNoCode12 for none or a bad code.
    std::uint16_t getMasterCode(codenum code);
    std::uint16_t getBaseCode(codenum code);
    bool getPreviousVersion(codenum code, bool skipSuperseded, std::uint16_t& previous,
                            bool skipExcluded = false);
    std::uint16_t getOriginalVersion(codenum code);
    // False (current = kNoSection) for a master or when the chain has none.
    bool getCurrentVersion(codenum code, codenum& current);
    // 0, or rc::BAD_ARGUMENT for codes that are not two sections of one slot.
    int linkSectionVersion(codenum newCode, codenum oldCode);
    // The Retire and Restore commands: 1 (also when nothing had to change),
    // 0 for a code that names no section.
    int retireSection(codenum code);
    int restoreSection(codenum code);
    const DateTimeStamp* getRetiredStamp(codenum code);  // null for a bad code
    int rebuildVersionLinks(int slot);
    int checkBaseCodes(int slot);

    int clearSectionMarks(int slot);
    std::int32_t getSectionMark(codenum code);
    // mode 0 the section, 1 also its first version, 2 its whole chain: 0 when
    // nothing was marked, else 1 + the other versions newly marked.
    int markSection(codenum code, int mode, bool allowMasters);
    // The marked codes in store order, at most the list's capacity: how many.
    int collectMarkedSections(int slot, SectionCodeList& list);
    std::int16_t getSectionListIndex(codenum code);
    bool setSectionListIndex(codenum code, std::int16_t value);
    int clearSectionListIndexes(int slot);

    int getLinkedProjectSlot(codenum code);  // DivisionState::kNoLinkedSlot for none
    bool setLinkedProjectSlot(codenum code, int slot);
    // Drops the slot's uses of linked projects; a linked project no other
    // entry uses is committed and closed: the last close's result.
    int releaseLinkedProjects(int slot);

    // What an open section holds, handed over by freeSectionBuffers.
    struct OpenSectionParts {
        std::optional<std::string> buffer;  // the text, or the editor data file's path
        std::int32_t length = 0;            // 0 when buffer holds a path
        std::unique_ptr<HeaderLayout> pendingLayout;
        std::unique_ptr<SectionFormat> pendingFormat;
    };
    HeaderLayout* getOpenSectionHeaderLayout(codenum code);
    SectionFormat* getOpenSectionFormat(codenum code);
    // The open text (or data file path); null when the section is not open.
    const std::string* getSectionBuffer(codenum code);
    // Gives up the open state: the buffer goes to `taken` (else it is freed),
    // the leading string is freed, the pending copies go to `taken` when keep
    // is set (else they are freed). 0 or rc::BAD_ARGUMENT.
    int freeSectionBuffers(codenum code, bool keep, OpenSectionParts* taken = nullptr);
    EditSessionOptions* getEditSessionOptions(codenum code);
    bool setEditSessionOptions(codenum code, std::unique_ptr<EditSessionOptions> options);
    int freeEditSessionOptions(codenum code);

    // The section number as a file base name ("011100", "0111001020", with
    // separators "011100_10_20"); bytes other than letters, digits, '_' and
    // '-' become '_'. Empty for a bad code or an empty number.
    std::string getSectionFileBase(codenum code, bool withSeparators);

    // --- Change transactions, saving and format flags ------------------
    // Opens a change of `kind` with scope SECTION on the program's
    // TransactionState: 1, or 0 when one is already open.
    int beginTransactionSectionProperties(int kind);
    // Closes the open change and, when the project auto-saves, writes the
    // section's changed record: 0, rc::NO_TRANSACTION or the write's code.
    int closeTransactionSectionProperties(codenum code);
    // Writes the other section's record (unless kNoSection), the section's
    // record, its division's count and chain link, then commits the length.
    // 0 at once for a read-only project.
    int saveSection(codenum code, codenum otherCode = kNoSection);
    // The same for a sorted list of one project's codes; counts and links
    // only withCounts.
    int saveSections(const SectionCodeList& list, bool withCounts);
    // Writes the record when it is marked changed.
    int flushSection(codenum code);
    int commitLength(int slot);
    // Sets (on != 0) or clears bits of the format flags (setFlagVal) or the
    // auxiliary flags (setAuxFlagVal) and marks the byte as set: 1 when the
    // record changed, 0 when it already was so, rc::BAD_ARGUMENT.
    int setFlagVal(codenum code, std::uint8_t bits, int on);
    int setAuxFlagVal(codenum code, std::uint8_t bits, int on);
    int testSectionFlag(codenum code, std::uint8_t mask);  // 1 when any bit is set
    // A new width for the project's default format, pushed to the sections
    // that do not give their own.
    int setDocWidth(int slot, std::uint16_t width);
    int isProjectFlagGiven(int slot, std::uint16_t mask);
    int getProjectFlagValue(int slot, std::uint16_t mask);
    int testDefaultFormatFlag(int slot, std::uint8_t mask);

    // --- Page headers of sections ----------------------------------------
    // Fill the entry's number, header date and title from a section's page
    // header read with the layout: false (entry unchanged) when no header
    // could be read.
    bool readSectionInfoFromFile(bool french, const std::string& path, const HeaderLayout& layout,
                                 SectionEntry* entry);
    bool readSectionInfoFromBuffer(bool french, std::string_view text, const HeaderLayout& layout,
                                   SectionEntry& entry);
    // Rebuilds the page header of the section's open text with the project's
    // lines and date (format 8: by the section's kind). False, with the text
    // unchanged, when it cannot be rebuilt.
    bool mergeProjectHeaderIntoSection(codenum code, const HdrData* projectData, int format, int state,
                                       HeaderLayout* layoutUsed, bool useProjectLayout);
    // language 1 English, 2 French, 3 either.
    bool sectionMatchesLanguage(codenum code, int language);
    // Whether a version is French as the project list shows it: its
    // language mark (bit 0 of bytes 48 and 49) when it has one, else the
    // French bit of a valid format. Every new version takes it over.
    static bool isFrenchVersion(const SectionRecord& record);

    // --- Section versions: add, open, close --------------------------------
    // Appends a new section version at the end of the last division (a new
    // division when it is full). With an outside file (or a leading string
    // for a linked-project entry added as kind 7) its data is stored too.
    // newCode: the new version's code. rc::NO_ROOM at 64 full divisions.
    int addSection(int slot, const SectionEntry& entry, const std::string* outsidePath, codenum& newCode,
                   const std::string* leadingString = nullptr, const SectionFormat* previousFormat = nullptr);
    // The same with the text in memory; rc::SHORT_READ for an empty text
    // (unless the entry is a linked-project entry of kind 7).
    int addSectionBuffer(int slot, const SectionEntry& entry, const std::string* leadingString, codenum& newCode,
                         const std::string& text, const SectionFormat* previousFormat = nullptr);
    // Writes the section's text to the editor's data file (the private
    // temporary folder, named after the section number) and opens the
    // section in file form: path in stored form.
    int extractSectionToTemp(codenum code, std::string& path, bool french, int numberFormat);
    // Opens the section with its text in memory. language 1 makes a master
    // French; masterConversion hands a master out in the legacy form; plain
    // gives the stored text without its ruler line.
    int ZopenSection(codenum code, int language, bool masterConversion, int numberFormat, bool merge, bool plain,
                     int* rulerLineLength = nullptr, bool keepFormat = false);
    // Reads the stored data once, as opening would; nothing stays open.
    int checkSectionData(codenum code, bool french);
    // The leading string of the section's data record.
    int readSectionPath(codenum code, std::string& path);
    // At most `maximum` bytes of the section's stored text (without ruler).
    int copySectionText(codenum code, std::string& destination, std::size_t& length, std::size_t maximum);
    // Stores `text` as the open section's new version and closes it.
    int zcloseSection(codenum code, std::string text, codenum& newCode, bool useProjectLayout);
    // Stores the open section's text as a new version linked to the old one,
    // which is stamped retired. With keepOpen the new version stays open.
    // Records stay marked changed until the caller saves.
    int closeSection(codenum code, codenum& newCode, bool keepOpen, bool useProjectLayout);
    // Drops an edit handed to the editor: its data file is deleted.
    int discardSectionChanges(codenum code);
    // Takes a combined print's temporary entry (entry type 6, state 11) out
    // of the project once its session is over: its place is given back when
    // it is the last one of the project; otherwise it stays, marked changed,
    // so that its type and state reach the file. rc::BAD_ARGUMENT for any
    // other section.
    int removeTemporarySection(codenum code);
    // Drops the open state of a section opened in memory.
    int resetSection(codenum code);
    // Stamps a version retired: rc::SECTION_OPEN, rc::ALREADY_RETIRED; a
    // master is left as it is.
    int retireSectionVersion(codenum code);

    // --- Record I/O ---------------------------------------------------------
    // Reads go through the slot's file; writes go to the file, or, while
    // Save As writes a new project, to its archive; a project with neither
    // only plans offsets. Appends land at endOfData.

    // Checks the header at offset 0 (into `header` when given): 0,
    // rc::NOT_PROJECT_FILE, rc::NEWER_VERSION, or a seek/read code.
    static int readProjectHeader(FileHandle& file, ProjectHeader* header = nullptr);
    int loadProjectHeader(int slot);
    // Reading a chain: links must stay inside the file and the chain inside
    // its table, else rc::NOT_PROJECT_FILE. A broken event chain releases
    // the slot; a broken division chain keeps the divisions read before it.
    int loadEventBlocks(int slot);
    int loadDivisions(int slot);
    // The data record at a file offset: its header, and when asked the
    // leading string and the text (its ruler line, rebuilt from `format`
    // when given, then the stored text). `rulerLineLength` gets the length
    // of that line.
    int readSectionDataRecord(int slot, std::uint32_t offset, SectionDataHeader& header,
                              std::string* leading, std::string* text,
                              const SectionFormat* format = nullptr, int* rulerLineLength = nullptr);

    // In-place writes of what is marked changed; a project without a file
    // writes nothing here.
    int writeSectionRecord(codenum code);
    int writeDivisionCount(codenum code);
    int writeDivisionLink(codenum code);
    // Whole records; a write failure whose file could not be put back
    // releases the slot (rc::WRITE_FAILED), one put back reads
    // rc::SAVE_UNDONE.
    int writeProjectHeader(int slot);
    int writeDivisionBlock(int slot, int division, bool append, bool force);
    int writeEventBlock(int slot, int block, bool append);

    // Adds a division block when the last one is full (rc::NO_ROOM at 64),
    // and the first event block when the last one is full or none exists.
    int appendDivision(int slot);
    int appendEventBlock(int slot);
    // Appends a data record: the leading string, then the text less its
    // ruler line (the ruler goes into the record's header; with `format`,
    // the format is taken from it). `recordOffset` gets the record's file
    // offset. rc::BAD_ARGUMENT for a leading string over 65535 bytes.
    int writeSectionDataRecord(int slot, const std::string* leading, const std::string* text,
                               SectionFormat* format = nullptr, std::uint32_t* recordOffset = nullptr);
    // Writes everything marked changed; afterwards the file is consistent up
    // to endOfData.
    int commitProject(int slot);

    // Section texts. `path` names an outside file whose text is stored.
    int storeSectionData(codenum code, const std::string* path, const std::string* text,
                         const std::string* leading, const SectionFormat* previousFormat);
    int addSectionData(codenum code, const std::string* path, const std::string* leading,
                       const SectionFormat* previousFormat);
    // readMode 1: a master's structured text converted to the legacy form
    // behind the ruler line; 2: the stored text alone; other: ruler line and
    // stored text. parseFlags 2 public only, 4 private only.
    int loadSectionData(int slot, std::uint32_t offset, SectionDataHeader& header, std::string* leading,
                        std::string* text, const SectionFormat* format, int outputOption, int readMode,
                        int* rulerLineLength, int parseFlags = 0);
    // Writes the section's text into a new file, with the project's page
    // header merged in when it differs.
    int writeSectionToFile(codenum code, const std::string& path, SectionFormat& format, int outputOption);
    // Loads the section's text as its open text; with merge 1 the project's
    // page header is merged in when it differs.
    int loadOpenSectionText(codenum code, int readMode, int merge, SectionFormat& format, int outputOption,
                            int* rulerLineLength = nullptr);

    // Rulers and formats.
    // Takes the ruler line from the start of a text into `ruler`: the
    // number of bytes it takes (0 when the text has none: ruler undefined).
    static int rulerFromLine(std::string_view text, RulerRecord& ruler);
    // The text line of a ruler with CR LF; empty for an undefined ruler.
    static std::string rulerToLine(const RulerRecord& ruler);
    // lineBasis: the editor's characters per line (0 = 66).
    static void rulerToFormat(const RulerRecord& ruler, SectionFormat& format, std::uint16_t lineBasis);
    static void formatToRuler(const SectionFormat& format, RulerRecord& ruler);
    int getProjectRuler(int slot, std::string& line);  // the 48-byte short ruler line
    static void effectiveSectionFormat(SectionFormat& result, const SectionFormat& projectFormat,
                                       const SectionFormat& sectionFormat);
    static void mergeSectionFormat(SectionFormat& recordFormat, const SectionFormat* previousFormat,
                                   const SectionFormat& rulerFormat);

    // Turns a master's structured text into legacy text starting with its
    // own 48-byte ruler line: the document reader's (convertMasterText)
    // unless a test stands another in; an empty one puts that back.
    // Arguments: structured text, French, output option, privacy (0 all,
    // 1 private, 2 public), result.  Returns the one it replaces, for the
    // test to put back.
    using MasterTextConverter = std::function<int(std::string_view, int, int, int, std::string&)>;
    static MasterTextConverter setMasterTextConverter(MasterTextConverter converter);

    // --- Project lifecycle ----------------------------------------------------
    // A new project in the lowest free slot, temporary until saved under a
    // name. Without a path a temporary file name is made; withFile creates
    // the file.
    int createProject(std::int32_t projectType, int& slot, std::uint8_t language, std::uint8_t layoutType,
                      const std::string* path, bool withFile);
    // mode 1 read only, 2 write (rc::OPENED_READ_ONLY for a file marked
    // read-only, rc::OPEN_FAILED while another writer holds it), 3 write
    // when possible, else read only with rc::OPENED_READ_ONLY.
    // A journal of an unfinished save that cannot be trusted (damaged, of
    // another owner, not a plain file) refuses modes 2 and 3 with
    // rc::JOURNAL_UNTRUSTED (journalProblem() says why; the caller tells
    // the user); mode 1 reads the file as it stands, leaves the journal,
    // tells the user once (message 3214) and notes the reason in the slot.
    int openProject(const std::string& path, int mode, int& slot);
    // Why the last openProject found its journal untrusted: a clause for
    // the message that offers read-only opening; empty when it did not.
    const std::string& journalProblem() const { return journalProblem_; }
    // While held, mode-1 opens keep the reason in the slot without telling
    // (an inspection whose open for changes follows, which asks anyway).
    void holdJournalNotices(bool hold) { holdJournalNotices_ = hold; }
    // Tells the user (message 3214) why the slot's file was read as it
    // stands, unless this journal was told about already.
    void tellJournalProblem(int slot);
    // rc::DAMAGED_DIVISIONS keeps the project open with the divisions read.
    int loadProjectIndex(int slot);
    int saveProject(int slot);
    // Writes the project as a new file (beside the target, then renamed
    // into place, so that saving onto the open file itself is safe) in a new
    // slot and closes the source. With an archive the new project goes into
    // that file instead.
    int saveProjectAs(int slot, const std::string& path, int& newSlot, std::int32_t projectType,
                      FileHandle* archive = nullptr);
    // Drops what was appended after the last commit, then releases the slot.
    int closeProject(int slot);
    int commitAndCloseProject(int slot);
    // 2 sections or counts changed, 1 header or events changed, 0 nothing.
    int getModifiedState(int slot) const;
    // bits: the format flag bits 2-6 the project imposes on its sections.
    int applyProjectDefaults(int slot, std::uint8_t bits);
    int setSectionParaIndents(codenum code, const ParaIndents& table);
    int setProjectHeaderLayout(int slot, const HeaderLayout& layout);
    // Drops the project's own header layout (the chosen type's default
    // applies again): marks the header changed only when it had one.
    int clearCustomHeaderLayout(int slot);
    // The list-of-contents number text (at most 3 characters kept); the
    // header is marked changed only when the number's value changed.
    int setLOCNumberSuffix(int slot, std::string_view text);

    // --- Section output, export, spawned and copied sections ---------------
    // Opens the section in memory for output; a master is handed out in the
    // legacy line form (options or, without them, the settings and the
    // project's language). The section stays open on success.
    int openSectionText(codenum code, const SectionExportOptions* options);
    // Replaces the structured text behind the ruler line (rulerLineLength
    // bytes) by its legacy output form; with addRulerLine a new 48-byte ruler
    // line replaces the old one. text and length are updated together.
    int reformatForOutput(std::string& text, std::int32_t& length, int rulerLineLength, bool addRulerLine,
                          int numberFormat, int privacy, bool french);
    // Writes one section into `folder` (the file appears under its final
    // name only when whole). fileName: in, the caller's name (outside files
    // and output kind 3); out, the path written or, for rc::MISSING_OR_EXISTS,
    // the path that exists. namesUsed (may be null) keeps names unique.
    int exportSectionToFile(codenum code, std::string& fileName, const std::string& folder,
                            const SectionExportOptions* options, bool prefix, int privacy, bool makeUnique,
                            std::vector<std::string>* namesUsed);
    // Exports every marked section of the slot. notExported: marked sections
    // not written (refused or failed) when the operation ended.
    int exportMarkedSections(int slot, const std::string& folder, int& exported, int& removed,
                             SectionExportOptions& options, int privacy, bool replaceExisting,
                             int* notExported = nullptr);
    // The target path of a section; a file found there is deleted.
    // rc::NOTHING_TO_REPLACE when none was there, rc::NOT_REMOVED.
    int makeSectionFileName(codenum code, std::string& fileName, const std::string& folder, bool french,
                            int outputKind, bool prefix);
    static std::string getFormatFontName(const SectionFormat& format);

    // A master's filtered, editable copy: filterFlags 2 public only, 4
    // private only, 0 all.
    int spawnFilteredSection(codenum masterCode, codenum& newCode, int numberFormat, int filterFlags, bool french);
    // copyFlags: bit 0 compare layouts, bit 1 compare formats, bit 2 take
    // over the source project's header settings.
    int copySectionToProject(int targetSlot, codenum sourceCode, int copyFlags, std::uint16_t copyNumber,
                             codenum& newCode);
    int copySelectedSectionsToProject(int targetSlot, int sourceSlot, int& count, int copyFlags);
    bool testAuxFlags(codenum code, std::uint8_t bits);

    // --- Old-generation projects (".prj" with its ".res") ------------------
    struct ResourceChunk {
        int type = 0;               // 0 "HEDR", 1 "STR#", 2 "STR "
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        std::size_t offset = 0;     // of the data in the resource file
    };
    static constexpr int kMaxResourceChunks = 20;
    // Imports the ".prj" file into a slot made by createProject; the slot is
    // released on failure.
    int importOldProject(int slot, const std::string& prjPath);
    int readOldHeaderResource(const std::string& resPath, HeaderLayout* layout);
    // False when a chunk's type is unknown or its length runs past the end.
    static bool parseResourceChunks(std::string_view data, std::vector<ResourceChunk>& chunks);
    // The header definition of a "HEDR" chunk laid into a prepared layout;
    // values outside rows 1-10 or columns 1-160 leave the layout as it was.
    static bool convertOldHeaderDefinition(std::string_view data, HeaderLayout& layout);
    int importOldSections(int slot, const std::string& prjFolder, std::string_view records,
                          const HeaderLayout& layout);
    // One 791-byte ".prj" record as a new section's entry, with the section
    // file's name and folder: true when the record is damaged (number above
    // 99999, title longer than 79); its fields are taken all the same.
    static bool decodeOldSectionRecord(std::string_view record, SectionEntry& entry, std::string& fileName,
                                       std::string& folder);

    // Opens, read-only, the projects the slot's linked-project entries name,
    // and theirs in turn; a project already on this walk is not opened
    // again. Returns how many were opened.
    int openLinkedProjects(int slot);

private:
    // A store operation's writes to a project file go through a save: the
    // outermost endSave carries them out all or nothing (durable: the
    // operation commits the length). A failed save leaves the file as it was
    // and marks changed again what was not stored (the blocks it appended
    // dropped): the project stays open with its changes, the user is told
    // what failed, and it reads rc::SAVE_UNDONE. One whose file could not be
    // put back closes the project with a message (its journal is played
    // back when it is opened again); Save As drops the new project's slot.
    void beginSave(int slot);
    int endSave(int slot, int result, bool durable = false);
    // Queued while a save is open; else a save of its own (or written
    // through the archive of Save As).
    int storeWrite(ProjectSlot& slot, std::uint64_t offset, const void* bytes, std::size_t count,
                   bool wholeRecord);
    // Puts a private copy of a read-only project's file in its place, so that
    // its edits can be appended (they are never saved to the file).
    int useScratchCopy(ProjectSlot& slot);
    // Cuts off what was appended after the last commit and releases the slot.
    void releaseAfterWriteFailure(int slot);
    // The result of a whole-record write: a failure releases the slot (when
    // the save has not done so) and reads rc::WRITE_FAILED, unless nothing
    // was written or it was put back (rc::JOURNAL_BLOCKED, rc::SAVE_UNDONE).
    int wholeRecordResult(int slot, int result);
    // Appends a section record; `storeData` (when given) stores its text,
    // and when that fails the record is taken back.
    int addSectionWith(int slot, const SectionEntry& entry, codenum& newCode,
                       const std::function<int(codenum)>& storeData);
    // The records (and counts and links) of saveSections, inside its save.
    int writeSectionList(const SectionCodeList& list, std::size_t end, int slot, codenum firstCode,
                         bool withCounts);

    std::array<ProjectSlot, kSlots> slots_;
    std::string journalProblem_;
    // Journals (path and reason) the user has been told about, so that a
    // project read again, or read for a link, does not tell twice.
    std::set<std::string> journalsTold_;
    void tellJournalProblem(const std::string& path, const std::string& problem);
    bool holdJournalNotices_ = false;
};
