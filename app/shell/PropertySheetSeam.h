#pragma once
// The property sheets live with the project window; the shell's commands
// 32779 and 32810 reach them through the openers the project window
// installs before start-up.

class wxWindow;

// Runs the sheet modally over the parent.
using PropertySheetOpener = void (*)(wxWindow* parent);

void setPropertySheetOpeners(PropertySheetOpener projectSheet, PropertySheetOpener systemSheet);
PropertySheetOpener projectSheetOpener();
PropertySheetOpener systemSheetOpener();
