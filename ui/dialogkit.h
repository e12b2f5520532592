// The shared modal filter of every dialog and alert, the keyboard presses of OK and Cancel,
// and the one set of routines that fill and read dialog items.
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
// Whether a button title reads "Cancel", letter case and accents ignored.
Boolean KWIsCancelTitle(ConstStr255Param title);

// Filling and reading dialog items. An item the dialog lacks, or a null dialog, is left alone
// and reads as empty (0, no control value).
//
// Texts. The edit strings touch text items only (static or edit, an enabled one); any other
// item is left alone, and GetEditString then leaves `text` as it was.
void SetFieldText(DialogRef dialog, int16_t item, const char* text);
void ClearField(DialogRef dialog, int16_t item);
bool FieldEmpty(DialogRef dialog, int16_t item);
void SetEditString(DialogRef dialog, int16_t item, ConstStr255Param text);
void GetEditString(DialogRef dialog, int16_t item, Str255 text);
// Whole numbers; a text that is no number reads as 0, leading blanks skipped.
void SetFieldWhole(DialogRef dialog, int16_t item, int32_t n);
int32_t FieldWhole(DialogRef dialog, int16_t item);
// Prices in a format (0..6 decimals or a PriceFormat), as FloatToString writes them.
// SetFieldNumber leaves the field empty for a value that is not finite, so that no damaged
// figure is ever shown. FieldPrice reads 0 for a text that is no number; `present` (when
// given) is set when the item holds any text.
void SetFieldPrice(DialogRef dialog, int16_t item, float value, int16_t format);
void SetFieldNumber(DialogRef dialog, int16_t item, double value, int16_t format);
float FieldPrice(DialogRef dialog, int16_t item, bool* present = nullptr);
// The value rounded to that many decimals (not a price format: results read as figures), and
// that text on its own; empty when the value is not finite.
void SetFieldDecimals(DialogRef dialog, int16_t item, double value, int decimals);
void DecimalText(double value, int decimals, Str255 out);
// Dates as ReDate writes them; the OrNone form leaves the field empty for a day below 1.
// FieldDate is kUnreadableDate for an empty field or a text that is no date.
void SetFieldDate(DialogRef dialog, int16_t item, DayNumber day);
void SetFieldDateOrNone(DialogRef dialog, int16_t item, DayNumber day);
DayNumber FieldDate(DialogRef dialog, int16_t item);
// Check boxes, radio buttons and pop-ups: the control's value (0 for an item that is no
// control). SetControlItemValue sets it as given (the control holds it to its range);
// SetItemState leaves a disabled item alone and sets a value out of the control's range to
// its minimum, flagging outOfRange (when given). TestAndSetButton flips a check box and
// answers its new value.
int16_t GetItemState(DialogRef dialog, int16_t item);
void SetControlItemValue(DialogRef dialog, int16_t item, int16_t value);
void SetItemState(DialogRef dialog, int16_t item, int16_t value, Boolean* outOfRange);
int16_t TestAndSetButton(DialogRef dialog, int16_t item);
// The checked number fields of the settings dialogs, through the edit strings. A number that
// does not fit an i16 (or, for the hundredths, a value beyond +-327.67) is refused: beep, the
// field selected and made the current field, false. Hundredths are stored as the value x 100.
void KWShowNumber(DialogRef dialog, int16_t item, int32_t value);
Boolean KWReadNumber(DialogRef dialog, int16_t item, int16_t* value);
Boolean KWReadHundredths(DialogRef dialog, int16_t item, int16_t* value);

// What the filter hands to the layers above it: the feed's sequencer on idle events, and the
// event loop's dispatch for other windows' updates and Command-drags. Installed at start-up.
// Installs the filter as the program's (for the alerts the platform raises).
void InstallDialogKit();
