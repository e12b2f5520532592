// Inside the dialog services: the item list and keyboard state of a dialog, shared by the
// files that build, draw and run dialogs and alerts.
#pragma once

#include <vector>

#include "platform/dialogs.h"

struct KWDialogItem {
    DialogItemType type = 0;  // with the disabled bit
    Rect rect{0, 0, 0, 0};
    std::vector<uint8_t> text;  // static and edit texts, Mac Roman
    ControlRef control = nullptr;
    UserItemProcPtr proc = nullptr;
    int16_t resID = 0;  // icon, picture, 'CNTL'
    bool hidden = false;
    bool password = false;
    int Kind() const { return type & 0x7F; }
    bool Enabled() const { return !(type & kItemDisableBit); }
};

// Alert icons drawn at the standard place of an alert.
enum : int16_t { kKWNoIcon = -1, kKWStopIcon = 0, kKWNoteIcon = 1, kKWCautionIcon = 2 };

struct KWDialogRec {
    WindowRef window = nullptr;
    std::vector<KWDialogItem> items;
    DialogItemIndex defaultItem = 1;
    DialogItemIndex cancelItem = 0;
    DialogItemIndex focus = 0;  // edit item with the keyboard, 0 none
    int16_t selStart = 0, selEnd = 0;
    int16_t procID = dBoxProc;
    int16_t icon = kKWNoIcon;
    // An alert or a modal dialog draws its own border: where no window manager frames windows
    // it would otherwise run into the dialog or window it stands by.
    bool framed = false;
    int16_t resFile = -1;  // the file the items came from; their pictures come from it too
};

KWDialogRec* KWDialogRecOf(DialogRef d);
// The dialog record of a window being disposed goes with it (DisposeWindow's part).
void KWForgetDialog(WindowRef w);
// Parses a 'DITL' and appends its items (controls made on the dialog's window), each rectangle
// moved by (dh, dv). False for damaged data (what was read stays).
bool KWParseDITL(KWDialogRec* rec, const uint8_t* data, size_t size, int16_t dh, int16_t dv);
void KWDrawItem(KWDialogRec* rec, int index);  // 0-based, with the dialog's port current
void KWDrawAlertIcon(int16_t icon);
void KWDrawAlertFrame(const Rect& bounds);  // the port's bounds, with the dialog's port current
// Keys and clicks on the dialog itself; true with *itemHit when an enabled item was hit.
bool KWDialogKey(KWDialogRec* rec, const EventRecord* e, DialogItemIndex* itemHit);
bool KWDialogClick(KWDialogRec* rec, const EventRecord* e, DialogItemIndex* itemHit);
