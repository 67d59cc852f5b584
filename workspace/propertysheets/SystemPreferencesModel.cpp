/*
 * Translates between the stored settings and the values the preference controls show. The
 * constructor turns settings into radio indexes and check values, and applyAll turns them back,
 * page by page. Each page takes a fresh copy of the block, changes its own fields and stores the
 * copy before any message or host call for that page, so those run with the new values in place.
 * Some radio indexes are shifted or inverted against the stored value, so both directions must be
 * changed together.
 */
#include "workspace/propertysheets/SystemPreferencesModel.h"

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace {

// Reduces any nonzero value to 1, which makes it usable as the index of a two-button group.
int flag(int value) { return value ? 1 : 0; }

void inform(int number, const char* fallback, std::initializer_list<std::string_view> args = {}) {
    MessageSink::current().show(MessageTexts::current().format(number, fallback, args), programTitle(),
                                MessageIcon::Information, MessageButtons::Ok);
}

}  // namespace

SystemPreferencesModel::SystemPreferencesModel(const SettingsBlock& s, bool hasSystemDefaults) {
    system.openLastProject = s.OpenLastProject;
    system.openMaximised = s.OpenProjectMaximised;
    system.language = flag(s.InterfaceFrench);
    system.newProjectSource = s.OpenProjectWithSavedProperties;
    // Only tells the sheet whether the choice is available; applyAll does not store it.
    system.databaseChoiceEnabled = hasSystemDefaults;
    system.autoSave = s.AutoSaveSectionEdits;

    project.newProjectLanguage = s.DefaultNewProjectLanguage;
    // Stored 1 and 2 become buttons 0 and 1, and stored 0 becomes -1, no button chosen. applyAll
    // maps them back the same way.
    project.newProjectLayout = s.DefaultNewProjectHeaderLayout - 1;
    project.printSeparators = s.PrintAllSeparatorPages;
    project.autoOpenHeader = s.AutoOpenHeaderWindow;
    project.headerLayoutView = s.ViewHeaderSectionLayout;
    project.editor = s.DefaultProjectEditor;

    filter.filter = s.DefaultFiltertoPrivatePublic;
    // The format is derived from two of the three settings. Not expanded gives 0, expanded 1 with
    // width adjust 1 gives 2, and everything else gives 1. The match-longer setting is not
    // consulted, so (1, 0, 0) and (1, 0, 1) both show as 1.
    if (s.HeaderSectionNumberFormatExpanded == 0)
        filter.numberFormat = 0;
    else if (s.HeaderSectionNumberWidthAdjust == 1 && s.HeaderSectionNumberFormatExpanded == 1)
        filter.numberFormat = 2;
    else
        filter.numberFormat = 1;
    // Kept so that applyAll can tell a choice the user made from one that was merely derived.
    filter.numberFormatAtLoad = filter.numberFormat;

    listTree.retired = s.ViewRetiredSections;
    listTree.listToTree = s.TrackListToTree;
    listTree.treeToList = s.TrackTreeToList;
    listTree.markup = s.ShowSectionMarkup;
    listTree.treeRoot = s.ShowSectionsInTree;
    listTree.byDivision = s.ViewSectionListByDivision;
    listTree.structured = s.ViewStructuredSections;

    // A negative stored language shows as the first button, and OK then stores 0 even if the user
    // left the page alone.
    viewer.viewLanguage = s.DefaultViewLanguage < 0 ? 0 : s.DefaultViewLanguage;
    viewer.translation = s.ViewSectionsForTranslation;

    // Inverted: a setting that is on selects button 0, one that is off selects button 1.
    wordExport.autoNumber = s.DefaultWordExportAutoNumberParagraphs ? 0 : 1;
    wordExport.projectAttributes = s.DefaultWordExportUseProjectAttributes ? 0 : 1;
    wordExport.doubleSided = s.DefaultWordExportDoubleSidedMargins;

    editor.fitText = s.EditFitTextInWindow;
    editor.windowsFull = s.EditOpenWindowsFull;
    editor.iconBar = s.EditShowIconBar;
    editor.floatingFooter = s.PrintFloatingFooter;
    editor.noRepaginate = s.SuppressRepaginateOnSave;
    editor.noAutoFormat = s.SuppressAutoFormatOnOpenAndPrint;
}

std::string SystemPreferencesModel::title(const MessageTexts& texts) {
    return texts.namedOr("sp.title", "System Preferences");
}

void SystemPreferencesModel::applyAll(SettingsBlock& settings, ProjectSheetHost& host) const {
    // System.
    {
        SettingsBlock s = settings;
        // Read before the field is overwritten, because the messages below depend on the change
        // and not on the new value.
        const int wasAutoSave = s.AutoSaveSectionEdits;
        s.OpenLastProject = system.openLastProject;
        s.OpenProjectMaximised = system.openMaximised;
        s.InterfaceFrench = flag(system.language);
        // Every index other than 0 and 1 is stored as 2.
        s.OpenProjectWithSavedProperties = system.newProjectSource == 0 ? 0 : system.newProjectSource == 1 ? 1 : 2;
        s.AutoSaveSectionEdits = system.autoSave;
        settings = s;
        // Only a switch from off to on or from on to off is reported; an unchanged setting gives
        // no message.
        if (!wasAutoSave && system.autoSave) {
            // Without an active project window there is no project to name.
            if (const std::optional<std::string> name = host.activeProjectTitle())
                inform(205, "Section edits are now saved at once. The open project %1 keeps its own setting until it is opened again.",
                       {*name});
            else
                inform(3104, "Section edits are now saved at once in the projects opened from now on.");
        } else if (wasAutoSave && !system.autoSave) {
            inform(206, "Section edits are no longer saved at once in the projects opened from now on.");
        }
    }
    // Project.
    {
        SettingsBlock s = settings;
        const int wasLayoutView = s.ViewHeaderSectionLayout;
        s.DefaultNewProjectLanguage = project.newProjectLanguage;
        // Reverses the shift made at load: 0 gives 1, 1 gives 2, and no choice (-1) gives 0 again.
        s.DefaultNewProjectHeaderLayout = project.newProjectLayout == 0 ? 1 : project.newProjectLayout == 1 ? 2 : 0;
        s.PrintAllSeparatorPages = project.printSeparators;
        s.AutoOpenHeaderWindow = project.autoOpenHeader;
        s.ViewHeaderSectionLayout = project.headerLayoutView;
        s.DefaultProjectEditor = project.editor;
        settings = s;
        // The header document is closed only when the view really changed, and after the new value
        // is stored.
        if (wasLayoutView != project.headerLayoutView) host.closeHeaderDocument();
    }
    // Section filter.
    {
        SettingsBlock s = settings;
        s.DefaultFiltertoPrivatePublic = filter.filter;
        // Only a choice the user changed is stored: the factory triple (1, 0, 0)
        // shows as the middle button, which would store (1, 0, 1).
        switch (filter.numberFormat == filter.numberFormatAtLoad ? -1 : filter.numberFormat) {
        case 0:
            // All three settings are written together, so no mix of an old and a new format can
            // remain. The loading rule reads this triple back as 0.
            s.HeaderSectionNumberFormatExpanded = 0, s.HeaderSectionNumberWidthAdjust = 0,
            s.HeaderSectionNumberMatchLongerFormat = 0;
            break;
        case 1:
            s.HeaderSectionNumberFormatExpanded = 1, s.HeaderSectionNumberWidthAdjust = 0,
            s.HeaderSectionNumberMatchLongerFormat = 1;
            break;
        case 2:
            // A user who moves from button 1 to button 2 gets (1, 1, 1), which loads as 2 the next
            // time. Leaving button 1 selected stores nothing.
            s.HeaderSectionNumberFormatExpanded = 1, s.HeaderSectionNumberWidthAdjust = 1,
            s.HeaderSectionNumberMatchLongerFormat = 1;
            break;
        default: break;  // no choice: the three stay as they are
        }
        settings = s;
    }
    // List and tree.
    {
        SettingsBlock s = settings;
        // Compared before the fields are overwritten; afterwards the test would always be false.
        // The tracking and markup options are not part of it, so changing only those causes no
        // refresh.
        const bool shownChanged = s.ViewRetiredSections != listTree.retired || s.ShowSectionsInTree != listTree.treeRoot ||
                                  s.ViewSectionListByDivision != listTree.byDivision ||
                                  s.ViewStructuredSections != listTree.structured;
        s.ViewRetiredSections = listTree.retired;
        s.TrackListToTree = listTree.listToTree;
        s.TrackTreeToList = listTree.treeToList;
        s.ShowSectionMarkup = listTree.markup;
        s.ShowSectionsInTree = listTree.treeRoot;
        s.ViewSectionListByDivision = listTree.byDivision;
        s.ViewStructuredSections = listTree.structured;
        settings = s;
        if (shownChanged) host.optionsChanged();
    }
    // Section viewer.
    {
        SettingsBlock s = settings;
        s.DefaultViewLanguage = viewer.viewLanguage;
        s.ViewSectionsForTranslation = viewer.translation;
        settings = s;
    }
    // Word export.
    {
        SettingsBlock s = settings;
        // Undoes the inversion made at load: button 0 stores 1 and button 1 stores 0.
        s.DefaultWordExportAutoNumberParagraphs = wordExport.autoNumber == 1 ? 0 : 1;
        s.DefaultWordExportUseProjectAttributes = wordExport.projectAttributes == 1 ? 0 : 1;
        s.DefaultWordExportDoubleSidedMargins = wordExport.doubleSided;
        settings = s;
    }
    // Section editor.
    {
        // These values are stored as the controls hold them, with no conversion and no call to the
        // host.
        SettingsBlock s = settings;
        s.EditFitTextInWindow = editor.fitText;
        s.EditOpenWindowsFull = editor.windowsFull;
        s.EditShowIconBar = editor.iconBar;
        s.PrintFloatingFooter = editor.floatingFooter;
        s.SuppressRepaginateOnSave = editor.noRepaginate;
        s.SuppressAutoFormatOnOpenAndPrint = editor.noAutoFormat;
        settings = s;
    }
}
