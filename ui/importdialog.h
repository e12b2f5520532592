// The text import dialog: the first line of a chosen text file split into fields, shown
// beside the bar fields they are read as; OK keeps the dialog's choices in the preferences.
#pragma once

#include "platform/dialogs.h"
#include "platform/types.h"

constexpr int16_t kImportDialogID = 131;
constexpr int16_t kImportInfoTextID = 129;  // the information text File > Import shows first

// Runs the import dialog over the chosen file; a file that cannot be read as price text is
// reported and the dialog not shown.
void UTI(FSSpec file);
// Prepares the open import dialog d for file and shows it: 0, or the status of the failing
// file operation (already reported), 1007 for a file that holds no price text.
[[nodiscard]] OSErr SetupImport(DialogRef d, FSSpec file);
// The user items: 11 the samples of the first line, 12 the bar field each column is read as.
void KWDrawMyImport11(DialogRef dialog, int16_t item);
void KWDrawMyImport12(DialogRef dialog, int16_t item);
