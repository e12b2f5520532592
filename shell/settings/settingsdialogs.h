// The settings dialogs of the Edit menu: study parameters and chart display per security and
// chart kind, general preferences, market view, the quote monitor's columns; and the shared walk
// through the list's securities.
#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"
#include "records/globals.h"
#include "records/resourceids.h"

constexpr int16_t kAutoTextItem = 45;  // of STR# 136: the automatic value's text, read back as such

// Study parameters ('GNRL' 2999 + 100 x style + periodicity in the security's data file).
Boolean SetAPrefs(FSSpec dataFile);
Boolean LoadAData(DialogRef dialog, int16_t resFile, int16_t id, int16_t values[100]);
// False, with a beep and the field selected, when a number does not fit its word.
Boolean GetAData(DialogRef dialog, int16_t values[100]);

// Chart display ('GNRL' 3049 + 100 x style + periodicity, six floats).
Boolean SetDPrefs(FSSpec dataFile);
Boolean LoadDData(DialogRef dialog, int16_t priceFormat, int16_t resFile, int16_t id, float values[6]);
Boolean GetDData(DialogRef dialog, float values[6]);

// General preferences and market view, on g.generalPrefs; saved as 'GNRL' 3900 on OK.
Boolean SetGnrl(GeneralPrefs* prefs);
Boolean SetMarketView();
void TogglePivots(Boolean on);

// The quote-monitor set-up: dialog 138 on the record's columns (null: the main window's), 1 when
// they were laid out anew.
struct KWWindowRec;
uint8_t SetUpQM(KWWindowRec* rec);

// The loop both per-security dialogs share: which block of which security is shown, what
// Next, Done, All, the two pop-ups and Cancel do. The procedures give the dialog its block.
struct KWBlockDialog {
    int16_t dialogID;
    int16_t titleLength;      // of the dialog's own title, before the file's name
    int16_t idBase;           // block id = idBase + 100 x style + periodicity
    int16_t defaultsItem;     // 0: none
    Boolean mainListDecides;  // any front window but a chart: the list's current entry decides
    void* block;
    int16_t priceFormat;  // of the security shown
    Boolean (*load)(KWBlockDialog* d, DialogRef dialog, int16_t resFile, int16_t id);
    Boolean (*read)(KWBlockDialog* d, DialogRef dialog);
    OSErr (*save)(KWBlockDialog* d, int16_t resFile, int16_t id);
    void (*apply)(KWBlockDialog* d, ConstStr255Param fileName, int16_t id);
    void (*prepare)(DialogRef dialog);  // after the dialog is made, before it shows
};
Boolean KWRunBlockDialog(KWBlockDialog* d, FSSpec dataFile);
