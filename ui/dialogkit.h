// The shared modal filter of every dialog and alert, the keyboard presses of OK and Cancel,
// and the small routines that read and write dialog items.
#pragma once

#include <cstdint>
#include <functional>

#include "records/resourceids.h"  // kMembershipDialogID
#include "foundation/dates.h"
#include "platform/dialogs.h"
#include "platform/quickdraw.h"
#include "platform/lists.h"
#include "platform/windows.h"  // KWPortKeeper, which the dialogs use

// State of the running dialog, set by each dialog before its loop.
extern int16_t pCurrentField;
extern int16_t pMinField, pMaxField;
extern int16_t pDialogID;
extern uint8_t autoCloseD;
extern uint8_t decimalNotAllowed;
extern ListHandle theList, notInList;

constexpr int16_t kNoFlashItem = 1000;

Boolean MyModalFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit);
// A modal loop's body answers kModalGoOn to keep the dialog running; any other answer ends it.
constexpr int16_t kModalGoOn = INT16_MIN;
using KWModalBody = std::function<int16_t(DialogItemIndex hit)>;
// Runs the front dialog through MyModalFilter and hands each hit, no item (0) included, to body
// until body answers something other than kModalGoOn, and returns that answer. When ModalDialog
// answers -1 (the program is told to end, or no dialog is left to run) body is not asked and
// onEnd is returned: the caller says what the end of the program means for its dialog.
int16_t KWModalUntil(int16_t onEnd, const KWModalBody& body);
// The body of the usual loop: items 1 .. lastEnd end the dialog with their number; each other
// hit goes to other first.
KWModalBody KWEndOnItems(int16_t lastEnd, std::function<void(DialogItemIndex)> other = nullptr);
int16_t KWFlashItem(DialogRef dialog, EventRecord* event, int16_t item);
void KWDrawDefaultButton(DialogRef dialog, int16_t item);
void KWDrawBoxButton(DialogRef dialog, int16_t item);
void xferListData(ListHandle from, ListHandle to, int16_t row);
DayNumber MakeMMYYJulian(ConstStr255Param text);  // kUnreadableDate for text not of that form
int16_t GetItemState(DialogRef dialog, int16_t item);
void SetItemState(DialogRef dialog, int16_t item, int16_t value, Boolean* outOfRange);
int16_t TestAndSetButton(DialogRef dialog, int16_t item);
void SetEditString(DialogRef dialog, int16_t item, ConstStr255Param text);
void GetEditString(DialogRef dialog, int16_t item, Str255 text);
// Whether a button title reads "Cancel", letter case and accents ignored.
Boolean KWIsCancelTitle(ConstStr255Param title);

// What the filter hands to the layers above it: the feed's sequencer on idle events, and the
// event loop's dispatch for other windows' updates and Command-drags. Installed at start-up.
// Installs the filter as the program's (for the alerts the platform raises).
void InstallDialogKit();
