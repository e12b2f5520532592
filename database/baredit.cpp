// Writing a hand-typed bar into a security data file, over the newest record or after it,
// carrying its values into the list entry; the fill, switch and record steps of dialog 401.
#include "database/baredit.h"

#include <cstring>

#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/periodicity.h"

namespace {
// The radio pair: 19 edits the newest bar, 20 adds one after it.
bool AddMode() {
    ControlRef c = nullptr;
    return GetDialogItemAsControl(g.editDataDialog, 20, &c) == noErr && c && GetControlValue(c) != 0;
}
void SetRadio(int16_t item, bool on) {
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(g.editDataDialog, item, &c) == noErr && c) SetControlValue(c, on ? 1 : 0);
}
void Title(DialogRef d, ConstStr255Param name) {
    Str255 t;
    SetPString(t, "Edit Data For ");
    CatenatePStrings(t, name);
    SetDialogItemText(d, 4, t);
}
}  // namespace

void SetItemPrice(DialogRef d, int16_t item, float v, int16_t format) {
    Str255 t;
    FloatToString(v, format, t);
    SetDialogItemText(d, item, t);
}
void SetItemNumber(DialogRef d, int16_t item, int32_t n) {
    Str255 t;
    NumToString(n, t);
    SetDialogItemText(d, item, t);
}
void SetItemDate(DialogRef d, int16_t item, int16_t day) {
    Str255 t;
    ReDate(day, t);
    SetDialogItemText(d, item, t);
}
float ItemPrice(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    float v = 0.0f;
    StringToFloat(t, &v);
    return v;
}
int32_t ItemNumber(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return StringToLong(t);
}

int16_t NextEditDate(int16_t day, int16_t dataPeriodicity) {
    if (dataPeriodicity != storedDaily) return int16_t(day + 7);
    int16_t next = int16_t(day + 1);
    return WeekdayIndex(next) == 5 ? int16_t(day + 3) : next;
}

OSErr RecordEditedBar(SecurityRec* entry, const BarRecord& typed, bool add) {
    if (typed.high < typed.low) return paramErr;
    if (entry->barCount <= 0) add = true;
    if (add && typed.date == kUnreadableDate) return paramErr;
    if (add && entry->barCount > 0 && typed.date <= entry->lastDate) return paramErr;
    int16_t ref = 0;
    OSErr err = OpenDataFileToWrite(entry->dataFile, &ref);
    if (err) return err;
    int32_t count = entry->barCount > 0 ? entry->barCount : 0;
    BarRecord stored = typed;
    if (!add) stored.date = entry->lastDate;
    if (entry->kind == kKindFuture) {
        stored.volume = float(typed.openInterest);
        stored.openInterest = int32_t(typed.volume);
    }
    uint8_t bytes[kDataRecordSize];
    PackBar(stored, bytes);
    err = WriteDataRecord(ref, add ? count + 1 : count, bytes);
    if (err) {
        (void)FSClose(ref);
        return err;
    }
    float previous = entry->last;
    if (add) {
        entry->barCount = count + 1;
        entry->netChange = stored.close - previous;
        err = UpdateHeader(entry, ref);  // closes the file
    } else {
        entry->netChange += stored.close - previous;
        err = FSClose(ref);
    }
    TakeNewestBar(entry, stored.date, typed);
    // The change still counts from the previous day's close, and its percentage with it.
    entry->prevClose = entry->last - entry->netChange;
    SetPercentChange(entry);
    return err;
}

void BumpSelectforEdit(KWWindowRec* mainRec) {
    ListBlock* l = mainRec ? mainRec->listBlock : MainListBlock();
    if (!l || l->entryCount < 1) return;
    l->currentRow = int16_t(l->currentRow + 1 > l->entryCount ? 1 : l->currentRow + 1);
    if (g.mainWindow) gListServices.refreshWindow(g.mainWindow);
}

void SetDataForEdit(SecurityRec* e) {
    DialogRef d = g.editDataDialog;
    if (!d || !e) return;
    Title(d, e->name);
    int16_t day = e->lastDate;
    if (AddMode() || e->barCount <= 0) day = NextEditDate(day, e->dataPeriodicity);
    bool empty = e->barCount <= 0;
    SetItemDate(d, empty ? 12 : 5, day);
    if (empty) {
        HideDialogItem(d, 5);
        ShowDialogItem(d, 12);
    } else {
        HideDialogItem(d, 12);
        ShowDialogItem(d, 5);
    }
    SetItemPrice(d, 6, e->last, e->priceFormat);
    SetItemPrice(d, 7, e->high, e->priceFormat);
    SetItemPrice(d, 8, e->low, e->priceFormat);
    SetItemPrice(d, 9, e->open, e->priceFormat);
    SetItemNumber(d, 10, e->volume);
    SetItemNumber(d, 11, e->openInterest);
    SelectDialogItemText(d, empty ? 12 : 6, 0, 255);
}

void SwitchAddOrEdit(SecurityRec* e, int16_t item) {
    DialogRef d = g.editDataDialog;
    if (!d || !e) return;
    if (item == 19 && AddMode()) {
        SetRadio(19, true);
        SetRadio(20, false);
        SetItemDate(d, 5, e->lastDate);
    } else if (item == 20 && !AddMode()) {
        SetRadio(20, true);
        SetRadio(19, false);
        SetItemDate(d, 5, NextEditDate(e->lastDate, e->dataPeriodicity));
    }
}

OSErr RecordTheChange(SecurityRec* e) {
    DialogRef d = g.editDataDialog;
    if (!d || !e) return paramErr;
    bool add = AddMode() || e->barCount <= 0;
    BarRecord typed{};
    if (add) {
        Str255 t;
        GetDialogItemText(d, e->barCount <= 0 ? 12 : 5, t);
        typed.date = MakeJulian(t);
    } else {
        typed.date = e->lastDate;
    }
    typed.close = ItemPrice(d, 6);
    typed.high = ItemPrice(d, 7);
    typed.low = ItemPrice(d, 8);
    typed.open = ItemPrice(d, 9);
    typed.volume = float(ItemNumber(d, 10));
    typed.openInterest = ItemNumber(d, 11);
    OSErr err = RecordEditedBar(e, typed, add);
    if (err == paramErr) {
        Str255 m;
        SetPString(m,
                   "Please check the bar: the high may not be below the low, and an added bar needs a date after the "
                   "newest bar.");
        gListServices.stopAlert(m);
    } else if (err) {
        ShowDataFileAlert(err);
    }
    return err;
}
