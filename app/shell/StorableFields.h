#pragma once
// The text fields of a dialog or property sheet checked before OK stores
// them: each goes through StorableText, so a character its code page cannot
// hold is named to the user, who changes it (the dialog stays open, the
// field in focus) or has it stored with a visible substitute (shown in the
// field).

#include "text/lineform/CodePageText.h"

class wxWindow;

// Every editable text field under root; false when the user chose to change
// a text.
bool confirmStorableFields(wxWindow* root, CodePage target);
// The dialog's OK button checks its fields first and goes no further when
// confirmStorableFields says no.  Call once the button exists.
void guardStorableFields(wxWindow* dialog, CodePage target);
