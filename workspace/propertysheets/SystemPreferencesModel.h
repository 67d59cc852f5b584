#pragma once
// The system preferences sheet without its window: seven pages, each one
// member per control, loaded from the settings and applied to a copy of the
// settings block in a fixed order.

#include <optional>
#include <string>

#include "store/SettingsBlock.h"

class MessageTexts;

class ProjectSheetHost;

struct SystemPPSystem {           // template 226
    int openLastProject = 0;      // 1016
    int openMaximised = 0;        // 1017
    int language = 0;             // radio 1090
    int newProjectSource = 0;     // radio 1245
    bool databaseChoiceEnabled = false;  // 1247
    int autoSave = 0;             // 1018
};

struct SystemPPProject {          // template 227
    int newProjectLanguage = 0;   // radio 1085
    int newProjectLayout = 0;     // radio 1088 (-1: none chosen)
    int printSeparators = 0;      // 1025
    int autoOpenHeader = 0;       // 1027
    int headerLayoutView = 0;     // radio 1081
    int editor = 0;               // radio 1077
};

struct SystemPPSectFilter {       // template 386
    int filter = 0;               // radio 1087
    int numberFormat = 1;         // radio 1332 (-1: none chosen)
    int numberFormatAtLoad = 1;
};

struct SystemPPListTree {         // template 229
    int retired = 0;              // 1018
    int listToTree = 1;           // 1019
    int treeToList = 0;           // 1020
    int markup = 1;               // 1136
    int treeRoot = 1;             // 1135
    int byDivision = 0;           // 1023
    int structured = 1;           // 1025
};

struct SystemPPSectVwr {          // template 228
    int viewLanguage = 0;         // radio 1079
    int translation = 0;          // 1023
};

struct SystemPPWordExport {       // template 387
    int autoNumber = 0;           // radio 1336/1337
    int projectAttributes = 0;    // radio 1338/1339
    int doubleSided = 1;          // 1340
};

struct SystemPPSectEdit {         // template 230
    int fitText = 0;              // 1014
    int windowsFull = 1;          // 1013
    int iconBar = 1;              // 1015
    int floatingFooter = 0;       // 1026
    int noRepaginate = 0;         // 1027
    int noAutoFormat = 0;         // 1028
};

class SystemPreferencesModel {
public:
    static constexpr int kHelpContext = 119;

    // hasSystemDefaults: the system-defaults database opens and has a row.
    SystemPreferencesModel(const SettingsBlock& settings, bool hasSystemDefaults);

    // The sheet's title from the table of the sheet's language.
    static std::string title(const MessageTexts& texts);

    // OK: every page into the settings, in the sheet's order, with their
    // effects through the host.
    void applyAll(SettingsBlock& settings, ProjectSheetHost& host) const;

    SystemPPSystem system;
    SystemPPProject project;
    SystemPPSectFilter filter;
    SystemPPListTree listTree;
    SystemPPSectVwr viewer;
    SystemPPWordExport wordExport;
    SystemPPSectEdit editor;
};
