// The bar editor of a chart and the Add/Edit Data dialog of the list. Dialog 401 keeps its
// state in a record of its own (not the main list's), so its updates never redraw the list.
#include "ui/editdata.h"

#include <cstring>

#include "database/baredit.h"
#include "database/barwrite.h"
#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/windows.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/maintdialogs.h"

namespace {
// Lets the user correct or add price bars by hand in two ways. EditChart runs its dialog modally,
// puts the accepted values into the chart's bar block and then has the bar written. The list's
// dialog is modeless: AddEditRequest opens or reuses it and fills it from the current entry, while
// the other public routines switch its mode, record the typed bar or choose the next entry. Both
// dialogs use items 6 to 11 for close, high, low, open, volume and open interest, so filling and
// reading must keep that order.
constexpr int16_t kFiveMinutes = 5, kDaily = 1;

void Title(DialogRef d, ConstStr255Param name) {
    Str255 t;
    SetPString(t, "Edit Data For ");
    CatenatePStrings(t, name);
    SetDialogItemText(d, 4, t);
}
void Refused() {
    Str255 m;
    SetPString(
        m,
        "Please check the bar: the high may not be below the low, and an added bar needs a date after the newest bar.");
    KWStopMessage(m);
}

// Dialog 401's radio pair: 19 edits the newest bar, 20 adds one after it.
bool AddMode(DialogRef d) { return GetItemState(d, 20) != 0; }

// Null until AddEditRequest has opened the dialog.
KWWindowRec* State() { return g.editDataDialog ? GetKWWindowPtr(g.editDataDialog) : nullptr; }
ListBlock* List() { return MainListBlock(); }
// Rows count from 1 and index entries directly, so row 0 or a row past entryCount gives null.
SecurityRec* Current() {
    ListBlock* l = List();
    return l && l->currentRow >= 1 && l->currentRow <= l->entryCount ? &l->entries[l->currentRow] : nullptr;
}

// plotTop remembers which list row the dialog shows, for AddEditRequest to compare with
// currentRow. List() is used unchecked, so the entry must come from Current().
void Refill(KWWindowRec* state, SecurityRec* entry) {
    state->activeItem = 6;
    state->plotTop = List()->currentRow;
    SetDataForEdit(entry);
    state->hasVolume = 0;
}
}  // namespace

int16_t EditChart(KWWindowRec* chart, int16_t bar) {
    if (!chart || !chart->bars || bar < 0 || bar >= kBarBlockEntries) return 0;
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kEditBarDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return 0;
    (void)SetDialogDefaultItem(d, 1);
    // A reference into the chart's own block, not a copy: assigning to it changes the chart's data
    // at once.
    BarBlock& b = *chart->bars;
    Title(d, chart->fileName);
    SetFieldDate(d, 5, b.date[bar]);
    SetFieldPrice(d, 6, b.close[bar], chart->priceFormat);
    SetFieldPrice(d, 7, b.high[bar], chart->priceFormat);
    SetFieldPrice(d, 8, b.low[bar], chart->priceFormat);
    SetFieldPrice(d, 9, b.open[bar], chart->priceFormat);
    SetFieldWhole(d, 10, b.volume[bar]);
    SetFieldWhole(d, 11, b.openInterest[bar]);
    // Five-minute bars show no open interest here: item 11 is hidden and the last field becomes
    // 10, which keeps the field range off the hidden item.
    bool fiveMinute = chart->periodicity == kFiveMinutes;
    if (fiveMinute) HideDialogItem(d, 11);
    pMinField = pCurrentField = 6;
    pMaxField = fiveMinute ? 10 : 11;
    decimalNotAllowed = 0;
    SelectDialogItemText(d, 6, 0, 255);
    ShowWindow(d);
    // 1 once the bar is written; 0 when the dialog ends without writing it.
    const int16_t result = KWModalUntil(0, [&](DialogItemIndex hit) -> int16_t {
        if (hit == 1 || hit == 3) return 0;
        if (hit != 2) return kModalGoOn;
        float high = FieldPrice(d, 7), low = FieldPrice(d, 8);
        // Tested before the first assignment to the block, so a refused bar leaves the chart
        // unchanged and the dialog open with the typed text. Equal high and low pass.
        if (high < low) {
            Refused();
            return kModalGoOn;
        }
        b.close[bar] = FieldPrice(d, 6);
        b.high[bar] = high;
        b.low[bar] = low;
        b.open[bar] = FieldPrice(d, 9);
        b.volume[bar] = FieldWhole(d, 10);
        OSErr err = noErr;
        if (chart->periodicity == kFiveMinutes) {
            WriteIDRecord(chart, bar);
        } else if (chart->periodicity == kDaily) {
            // Open interest is taken over for daily bars only, and the bar is counted only after
            // WriteARecord succeeded.
            b.openInterest[bar] = FieldWhole(d, 11);
            err = WriteARecord(chart, bar);
            if (!err) err = CountWrittenBar(chart, bar);
        }
        // The studies' results rest on the old bar values, so each one present has its
        // computedFrom set back to 0. Slots may be null.
        for (int i = 0; i < kPaneSlots; ++i) {
            if (chart->underStudies[i]) chart->underStudies[i]->computedFrom = 0;
            if (chart->overStudies[i]) chart->overStudies[i]->computedFrom = 0;
        }
        ErrorHandler(err);
        return 1;
    });
    DisposeDialog(d);
    return result;
}

void AddEditRequest() {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return;
    if (!g.editDataDialog) {
        DialogRef d = CreateMovableDialog(kEditDataDialogID);
        if (!d) return;
        g.editDataDialog = d;
        KWWindowRec* state = GetKWWindowPtr(d);
        // The record borrows the main list's block; both point to the same entries.
        state->listBlock = main->listBlock;
        (void)SetDialogDefaultItem(d, 3);
        Boolean out = false;
        SetItemState(d, 19, 1, &out);
        SetItemState(d, 20, 0, &out);
        state->activeItem = 6;
        state->plotLeft = 6;
        state->plotRight = 11;
        // No valid row is 0, so the comparison below always finds a difference in a new dialog and
        // fills it.
        state->plotTop = 0;
        state->hasVolume = 0;
    }
    KWWindowRec* state = State();
    ListBlock* l = main->listBlock;
    // With no usable row chosen, currentRow 0 moves to 1. In an empty list nothing moves,
    // Current() gives null and the dialog is shown unfilled.
    if (l->currentRow < 1 || l->currentRow > l->entryCount) BumpSelectforEdit(main);
    // Refilled only when the row differs: reopening the dialog on row 3 while it already shows row
    // 3 keeps what the user typed.
    if (SecurityRec* e = Current(); e && state->plotTop != l->currentRow) Refill(state, e);
    ShowWindow(g.editDataDialog);
    SelectWindow(g.editDataDialog);
    DrawDialog(g.editDataDialog);
}

void BumpSelectforEdit(KWWindowRec* mainRec) {
    ListBlock* l = mainRec ? mainRec->listBlock : MainListBlock();
    if (!l || l->entryCount < 1) return;
    // Wraps at the end: row 10 of 10 goes to 1, row 4 to 5.
    l->currentRow = int16_t(l->currentRow + 1 > l->entryCount ? 1 : l->currentRow + 1);
    if (g.mainWindow) gListServices.refreshWindow(g.mainWindow);
}

void SetDataForEdit(SecurityRec* e) {
    DialogRef d = g.editDataDialog;
    if (!d || !e) return;
    Title(d, e->name);
    int16_t day = e->lastDate;
    // An entry without bars has nothing to edit, so it gets the next date whichever radio button
    // is set.
    if (AddMode(d) || e->barCount <= 0) day = NextEditDate(day, e->dataPeriodicity);
    bool empty = e->barCount <= 0;
    // The date has two items of which one is visible: 12 for an entry without bars, 5 for the
    // others. RecordTheChange reads the date by the same rule.
    SetFieldDate(d, empty ? 12 : 5, day);
    if (empty) {
        HideDialogItem(d, 5);
        ShowDialogItem(d, 12);
    } else {
        HideDialogItem(d, 12);
        ShowDialogItem(d, 5);
    }
    SetFieldPrice(d, 6, e->last, e->priceFormat);
    SetFieldPrice(d, 7, e->high, e->priceFormat);
    SetFieldPrice(d, 8, e->low, e->priceFormat);
    SetFieldPrice(d, 9, e->open, e->priceFormat);
    SetFieldWhole(d, 10, e->volume);
    SetFieldWhole(d, 11, e->openInterest);
    SelectDialogItemText(d, empty ? 12 : 6, 0, 255);
}

// Acts only when the mode really changes, so a click on the button already set leaves a typed date
// alone. Prices and volumes stay as typed in either case; only the date is replaced.
void SwitchAddOrEdit(SecurityRec* e, int16_t item) {
    DialogRef d = g.editDataDialog;
    if (!d || !e) return;
    if (item == 19 && AddMode(d)) {
        SetControlItemValue(d, 19, 1);
        SetControlItemValue(d, 20, 0);
        SetFieldDate(d, 5, e->lastDate);
    } else if (item == 20 && !AddMode(d)) {
        SetControlItemValue(d, 20, 1);
        SetControlItemValue(d, 19, 0);
        SetFieldDate(d, 5, NextEditDate(e->lastDate, e->dataPeriodicity));
    }
}

OSErr RecordTheChange(SecurityRec* e) {
    DialogRef d = g.editDataDialog;
    if (!d || !e) return paramErr;
    bool add = AddMode(d) || e->barCount <= 0;
    BarRecord typed{};
    // When editing, the date comes from the entry and not from the field, so the newest bar keeps
    // its date.
    typed.date = add ? FieldDate(d, e->barCount <= 0 ? 12 : 5) : e->lastDate;
    typed.close = FieldPrice(d, 6);
    typed.high = FieldPrice(d, 7);
    typed.low = FieldPrice(d, 8);
    typed.open = FieldPrice(d, 9);
    typed.volume = float(FieldWhole(d, 10));
    typed.openInterest = FieldWhole(d, 11);
    OSErr err = RecordEditedBar(e, typed, add);
    // paramErr from RecordEditedBar is shown as a refused bar, other failures as a data file
    // alert. The early return above gives paramErr too, but without a message.
    if (err == paramErr) {
        Refused();
    } else if (err) {
        ShowDataFileAlert(err);
    }
    return err;
}
