/*
 * Keeps the two sheet openers as plain function pointers; both are null until set, and each call
 * replaces the pair together.
 */
#include "app/shell/PropertySheetSeam.h"

namespace {
PropertySheetOpener g_projectSheet = nullptr;
PropertySheetOpener g_systemSheet = nullptr;
}  // namespace

void setPropertySheetOpeners(PropertySheetOpener projectSheet, PropertySheetOpener systemSheet) {
    g_projectSheet = projectSheet;
    g_systemSheet = systemSheet;
}

PropertySheetOpener projectSheetOpener() { return g_projectSheet; }
PropertySheetOpener systemSheetOpener() { return g_systemSheet; }
