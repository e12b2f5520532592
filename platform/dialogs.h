// Dialogs of the toolbox layer: windows built from 'DLOG' and 'DITL' resources whose items
// (buttons, texts, edit fields, controls, icons, pictures, user items) are found by number.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolboxrefs.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/memory.h"
#include "platform/windows.h"

using DialogPtr = DialogRef;
using DialogItemIndex = int16_t;
using DialogItemType = int16_t;
using ModalFilterProcPtr = Boolean (*)(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit);
using UserItemProcPtr = void (*)(DialogRef dialog, DialogItemIndex item);

// Item types ('DITL' type byte); 128 added marks a disabled item.
enum : DialogItemType {
    kUserDialogItem = 0,
    kButtonDialogItem = 4,
    kCheckBoxDialogItem = 5,
    kRadioButtonDialogItem = 6,
    kResourceControlDialogItem = 7,
    kStaticTextDialogItem = 8,
    kEditTextDialogItem = 16,
    kIconDialogItem = 32,
    kPictureDialogItem = 64,
    kItemDisableBit = 128,
};
// How AppendDITL places the new items: over the old ones, to the right, below; a negative
// value -n places them relative to item n (to the right of it).
enum : int16_t { overlayDITL = 0, appendDITLRight = 1, appendDITLBottom = 2 };
// 'DLOG' procIDs.
enum : int16_t {
    documentProc = 0,
    dBoxProc = 1,
    plainDBox = 2,
    altDBoxProc = 3,
    noGrowDocProc = 4,
    movableDBoxProc = 5
};

// 'DLOG': rect, i16 procID, u8 visible, u8 0, u8 goAway, u8 0, u32 refCon, i16 'DITL' id, title.
// The rectangle is the content in global coordinates. behind = (WindowRef)-1 puts it in front.
DialogRef GetNewDialog(int16_t dialogID, void* storage, WindowRef behind);
// Builds a dialog from an item list in memory (the alerts use it).
DialogRef KWNewDialogFromItems(const Rect* bounds, int16_t procID, ConstStr255Param title, Boolean visible,
                               const uint8_t* ditl, size_t ditlSize);
void DisposeDialog(DialogRef dialog);
Boolean KWIsDialog(WindowRef w);
inline WindowRef GetDialogWindow(DialogRef d) { return d; }
inline DialogRef GetDialogFromWindow(WindowRef w) { return KWIsDialog(w) ? w : nullptr; }
CGrafPtr GetDialogPort(DialogRef dialog);

[[nodiscard]] OSErr SetDialogDefaultItem(DialogRef dialog, DialogItemIndex item);
[[nodiscard]] OSErr SetDialogCancelItem(DialogRef dialog, DialogItemIndex item);

// Items are numbered from 1. For a control item *item is its ControlRef, for a user item its
// UserItemProcPtr, else null. Out of range: type 0, empty rectangle.
void GetDialogItem(DialogRef dialog, DialogItemIndex item, DialogItemType* type, void** handle, Rect* box);
// Changes the type and rectangle; for a user item `handle` is its drawing procedure.
void SetDialogItem(DialogRef dialog, DialogItemIndex item, DialogItemType type, void* handle, const Rect* box);
[[nodiscard]] OSErr GetDialogItemAsControl(DialogRef dialog, DialogItemIndex item, ControlRef* control);
// Texts of static and edit items, and the titles of button, check box and radio items.
void GetDialogItemText(DialogRef dialog, DialogItemIndex item, Str255 text);
void SetDialogItemText(DialogRef dialog, DialogItemIndex item, ConstStr255Param text);
// Makes the edit item the keyboard focus and selects start .. end (32767 = to the end).
void SelectDialogItemText(DialogRef dialog, DialogItemIndex item, int16_t start, int16_t end);
// A results area's text past 255 characters (at most 32,767): the whole text, and bytes added
// at its end (a static item without ^ marks is drawn whole, carriage returns breaking lines).
std::vector<uint8_t> KWDialogItemLongText(DialogRef dialog, DialogItemIndex item);
void KWAppendDialogItemText(DialogRef dialog, DialogItemIndex item, const uint8_t* bytes, size_t count);
DialogItemIndex GetDialogKeyboardFocusItem(DialogRef dialog);  // 0 when no edit item has it
void KWGetDialogSelection(DialogRef dialog, int16_t* start, int16_t* end);
void KWSetDialogItemPassword(DialogRef dialog, DialogItemIndex item, Boolean password);  // shown as bullets
void HideDialogItem(DialogRef dialog, DialogItemIndex item);
void ShowDialogItem(DialogRef dialog, DialogItemIndex item);
Boolean KWIsDialogItemHidden(DialogRef dialog, DialogItemIndex item);
DialogItemIndex CountDITL(DialogRef dialog);
void AppendDITL(DialogRef dialog, Handle ditl, int16_t method);
void ShortenDITL(DialogRef dialog, DialogItemIndex count);  // removes the last count items
// The item under a local point (hidden and disabled ones included), 0 when none.
DialogItemIndex FindDialogItem(DialogRef dialog, Point local);  // 0-based, -1 none, as classic

// ^0 .. ^3 in static texts and button titles are replaced by these when drawn.
void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3);
// A static text with ParamText's replacements made.
void KWExpandParamText(const uint8_t* text, size_t len, Str255 out);

void DrawDialog(DialogRef dialog);
void KWDrawDialogItem(DialogRef dialog, DialogItemIndex item);

// Runs the front dialog until an enabled item is hit. The filter sees every event first;
// without one, Return and Enter press the default item and Escape and Command-period the
// cancel item.
void ModalDialog(ModalFilterProcPtr filter, DialogItemIndex* itemHit);
Boolean StdFilterProc(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit);
// The Edit commands on the focused edit item, through the clipboard.
void DialogCut(DialogRef dialog);
void DialogCopy(DialogRef dialog);
void DialogPaste(DialogRef dialog);
void DialogDelete(DialogRef dialog);

// Modeless dialogs: whether the event belongs to a dialog, and handling it.
Boolean IsDialogEvent(const EventRecord* event);
Boolean DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit);

// Test hook: after this many null events in a row ModalDialog gives up with item -1, so that
// a test whose queued events run out fails instead of waiting. 0 (the default) never.
void KWSetModalIdleLimit(int nullEvents);
