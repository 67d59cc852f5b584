#pragma once
// The project property sheet without its window: the six pages loaded from
// one project slot, and what OK does (the pages applied in a fixed order,
// then the header layout refitted to the line length).

#include <optional>
#include <string>

#include "workspace/propertysheets/ProjectPPFont.h"

class MessageTexts;
#include "workspace/propertysheets/ProjectPPGeneral.h"
#include "workspace/propertysheets/ProjectPPHeader.h"
#include "workspace/propertysheets/ProjectPPListOfContents.h"
#include "workspace/propertysheets/ProjectPPPageFormat.h"
#include "workspace/propertysheets/ProjectPPParaFormat.h"

class KVTPIO;
class ProjectSheetHost;

class ProjectPropertySheetModel {
public:
    ProjectPropertySheetModel(KVTPIO& pio, int slot, ProjectSheetHost& host);

    // The sheet's title from the table of the sheet's language.
    static std::string title(const MessageTexts& texts);

    // A message when a page holds a value that cannot be stored.
    std::optional<std::string> check() const;
    // OK: applies the pages and refits the header.
    void applyAll();
    // Refits the header layout after the pages changed width, font or type.
    void refitHeader(bool widthChanged, bool fontChanged, bool typeChanged);

    int slot() const { return slot_; }

    ProjectPPGeneral general;
    ProjectPPPageFormat pageFormat;
    ProjectPPParaFormat paraFormat;
    ProjectPPFont font;
    ProjectPPHeader header;
    ProjectPPListOfContents contents;

private:
    KVTPIO& pio_;
    int slot_;
    ProjectSheetHost& host_;
};
