// The modeless-dialog dispatcher: every event of a dialog comes here first; keys are adapted
// to each dialog, the data-edit dialog follows the main list, and hit items are carried out.
#include <algorithm>
#include <cstring>

#include "analysis/calculator.h"
#include "analysis/optionchains.h"
#include "ui/editdata.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "feed/requests.h"
#include "feed/wire.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "platform/lists.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "records/securityrec.h"
#include "shell/menus/find.h"
#include "shell/menus/handlers.h"
#include "trading/portfolio.h"
#include "platform/alerts.h"
#include "ui/dialogkit.h"
#include "ui/windows.h"

namespace {
// Carries out the events of the modeless dialogs. ModelessEventHandler hands an event to
// DialogSelect, adjusts the outcome by kind of event and by dialog, and passes a hit item to the
// function for that dialog, found by comparing with the dialog references in g. What must last
// between events is kept in the dialog's window record, whose fields change meaning with the
// dialog: in the data edit hasVolume marks a typed bar not yet recorded and plotTop is the row
// shown, while in the option chains modified marks input not yet calculated.
constexpr int16_t kQuoteSymbolItem = 2, kCalculatorNoteItem = 11, kListMessageItem = 60;
constexpr int16_t kRecordBarAlert = 320;
// The option-model block's layout is the option chains' (analysis/optionchains.h).
constexpr size_t kOptionText = kOptionTextSize, kModeAt = kOptionSideAt;

// The typed character out of the item's text, the caret at its end.
void RemoveTyped(DialogRef d, int16_t item, uint8_t ch) {
    Str255 t;
    GetDialogItemText(d, item, t);
    int n = 0;
    // The text is packed in place: n never passes i, so a character is written at or before the
    // place it was read from. Each occurrence of ch goes, wherever the caret was when it was
    // typed.
    for (int i = 1; i <= t[0]; ++i)
        if (t[i] != ch) t[++n] = t[i];
    t[0] = uint8_t(n);
    SetDialogItemText(d, item, t);
    SelectDialogItemText(d, item, n, n);
}

// Gives null when there is no list or no valid current row, which the callers test. Rows count
// from 1, and the row is held both to the entry count and below kListEntryCount before it is used
// as an index.
SecurityRec* CurrentEntry() {
    ListBlock* list = MainListBlock();
    if (!list || list->currentRow < 1 || list->currentRow > list->entryCount || list->currentRow >= kListEntryCount)
        return nullptr;
    return &list->entries[list->currentRow];
}

// The entry's row cells made again from the bar just written, and the list shown with them.
void RebuildRow(SecurityRec* e) {
    ListBlock* list = MainListBlock();
    if (!list) return;
    NewSetList(e, list->columnWidths, e->cells);
    if (g.mainWindow) ForceRedraw(g.mainWindow);
}

void QuickQuote(DialogRef d, KWWindowRec* rec, int16_t item) {
    if (item == 1) {
        Str255 symbol;
        GetDialogItemText(d, kQuoteSymbolItem, symbol);
        // One byte of symbolText is the length, so a field of 16 bytes would keep at most 15
        // characters of what was typed.
        const int n = std::min<int>(symbol[0], sizeof rec->symbolText - 1);
        rec->symbolText[0] = uint8_t(n);
        std::memcpy(rec->symbolText + 1, symbol + 1, size_t(n));
        SelectDialogItemText(d, kQuoteSymbolItem, 0, 32767);
        // An option symbol is a root and its codes after a blank: "A JAN", "IB AE".
        bool option = false;
        for (int i = 2; i <= n; ++i)
            if (rec->symbolText[i] == ' ') option = true;
        // Both conditions must hold: "A JAN" has 5 characters and a blank and counts as an option,
        // while "A B" is too short and "ABCD" has no blank. The scan begins at the second
        // character, so a leading blank does not count.
        rec->securityKind = n > 3 && option ? kKindOption : kKindUnknown;
        RequestQuickQuote(rec, kQuickQuoteId);
        rec->formFlag = rec->repeatQuote = 1;
        // Only a symbol that differs from the last one, case aside, clears the old quote's fields.
        // Asking again for the same symbol leaves them on view.
        if (!EqualString(rec->symbolText, rec->securityName, false, true)) {
            std::memcpy(rec->securityName, rec->symbolText, size_t(n) + 1);
            for (int16_t i = 3; i <= 30; ++i) ClearField(d, i);
            ClearField(d, kListMessageItem);
            rec->modified = 1;
        }
    } else if (item == 59) {
        if (DoFindForQQ()) {
            HandleListMgmt(kListAddItem);
        } else {
            Str255 t;
            SetPString(t, "This security is in your List");
            SetDialogItemText(d, kListMessageItem, t);
            SysBeep(5);
        }
    }
}

// Data edit: refill from the main list's current row (asked on activation). A bar typed for
// the row shown and not yet recorded is recorded or discarded first, as the user says.
void FollowMainList(DialogRef d, KWWindowRec* rec) {
    ListBlock* list = MainListBlock();
    // plotTop is the row the dialog shows. While it is still the current row nothing is refilled,
    // so a half-typed bar survives switching to another window and back.
    if (!list || list->currentRow == rec->plotTop) return;
    // The list may have shrunk since the row was shown, so the old row is checked again before its
    // entry is used. If it is gone, the typed bar is dropped without a question.
    if (rec->hasVolume && rec->plotTop >= 1 && rec->plotTop <= list->entryCount && rec->plotTop < kListEntryCount) {
        SecurityRec* shown = &list->entries[rec->plotTop];
        ParamText(shown->name, nullptr, nullptr, nullptr);
        // The question has to come before the refill below, which replaces the typed values with
        // those of the new row.
        if (CautionAlert(kRecordBarAlert, MyModalFilter) == 1) {
            (void)RecordTheChange(shown);  // it tells its own failure
            RebuildRow(shown);
        }
        rec->hasVolume = 0;
    }
    if (list->currentRow < 1 || list->currentRow > list->entryCount) BumpSelectforEdit(MainListRecord());
    rec->activeItem = 6;
    // Taken after BumpSelectforEdit, which may just have moved the current row.
    rec->plotTop = list->currentRow;
    if (SecurityRec* e = CurrentEntry()) SetDataForEdit(e);
    // The fields now hold the entry's own values, so nothing is waiting to be recorded until one
    // of them is hit.
    rec->hasVolume = 0;
    SelectDialogItemText(d, 6, 0, 32767);
}

// The bar typed for the current entry, written as Next and Done write it; false when it was
// refused (the message is shown and the typed values stay).
bool RecordTyped(KWWindowRec* rec) {
    if (!rec->hasVolume) return true;
    if (SecurityRec* e = CurrentEntry()) {
        if (RecordTheChange(e) != noErr) return false;
        RebuildRow(e);
    }
    rec->hasVolume = 0;
    return true;
}

void DataEdit(DialogRef d, KWWindowRec* rec, int16_t item) {
    if (item == 1) {
        // Recording must come before the selection moves: RecordTyped writes to the current entry,
        // and after the bump the bar would land on another security.
        if (!RecordTyped(rec)) return;
        BumpSelectforEdit(MainListRecord());
        if (SecurityRec* e = CurrentEntry()) SetDataForEdit(e);
        rec->hasVolume = 0;
    } else if (item == 2) {
        // Done keeps what was typed: hiding the dialog must not drop a correction.
        if (!RecordTyped(rec)) return;
        HideWindow(d);
    } else if (item >= 6 && item <= 11) {
        // A hit in one of the fields 6 to 11 marks the bar as pending. Without this flag
        // RecordTyped returns true and writes nothing.
        rec->hasVolume = 1;
    } else if (item == 19 || item == 20) {
        if (SecurityRec* e = CurrentEntry()) SwitchAddOrEdit(e, item);
        SelectDialogItemText(d, 6, 0, 32767);
    }
}

void Calculator(DialogRef d, KWWindowRec* rec, int16_t item) {
    switch (item) {
        case 1: HideWindow(d); break;
        case 2: CountDays(1, 1); break;
        case 3: CalcRetrace(rec); break;
        case 4: CountPlusOrMinus(rec); break;
        case 5: CalcStats(rec); break;
        case 6:
            for (int16_t i : {11, 10, 9, 8}) ClearField(d, i);
            break;
        default: break;
    }
}

// The texts lie end to end in optionBlock, kOptionText bytes apart. Slots 0 to 5 keep the fields
// of mode 1 and slots 6 to 11 those of mode 2. The block must exist, as OptionChains checks before
// it gets here.
uint8_t* OptionText(KWWindowRec* rec, int k) { return rec->optionBlock + size_t(k) * kOptionText; }

void Recalculate(DialogRef d, KWWindowRec* rec) {
    // Starts out as zeros, which are what CalculateCalls is given when the record has no option
    // block.
    OptionBlock block{};
    if (rec->optionBlock) ReadOptionBlock(reinterpret_cast<const uint8_t*>(rec->optionBlock), &block);
    CalculateCalls(d, block.volatility, block.priceFormat, rec->tick);
}

// Saves the field's text in one slot and then shows another slot in the field; the other order
// would lose what was typed. The text is cut to kOptionText - 1 characters, which leaves room for
// the length byte and keeps it out of the next slot.
void SaveAndFill(DialogRef d, KWWindowRec* rec, int16_t item, int saveTo, int fillFrom) {
    Str255 t;
    GetDialogItemText(d, item, t);
    uint8_t* to = OptionText(rec, saveTo);
    to[0] = uint8_t(std::min<int>(t[0], kOptionText - 1));
    std::memcpy(to + 1, t + 1, to[0]);
    SetDialogItemText(d, item, OptionText(rec, fillFrom));
}

void SwapTexts(DialogRef d, int16_t a, int16_t b) {
    Str255 ta, tb;
    GetDialogItemText(d, a, ta);
    GetDialogItemText(d, b, tb);
    SetDialogItemText(d, a, tb);
    SetDialogItemText(d, b, ta);
}

void OptionChains(DialogRef d, KWWindowRec* rec, int16_t item) {
    if (item == 19) {
        if (!rec->optionBlock) return;
        ControlRef sw = nullptr;
        (void)GetDialogItemAsControl(d, 19, &sw);
        int16_t mode = GetI16BE(rec->optionBlock + kModeAt);
        // A click on the side already shown must stop here, since a swap would put the texts under
        // the wrong side.
        if (sw && GetControlValue(sw) == mode) return;
        // A swap undoes itself, so the same two calls serve both directions.
        SwapTexts(d, 21, 25);
        SwapTexts(d, 22, 24);
        if (mode == 1) {
            // Leaving mode 1 with k at 2, item 33 is saved in slot 2 and filled from slot 8. The
            // branch for mode 2 runs the same slots the other way.
            for (int k = 0; k < 5; ++k) SaveAndFill(d, rec, int16_t(31 + k), k, 6 + k);
            for (int16_t i = 36; i <= 40; ++i) ClearField(d, i);
            SaveAndFill(d, rec, 67, 5, 11);
            mode = 2;
        } else {
            for (int k = 0; k < 5; ++k) SaveAndFill(d, rec, int16_t(31 + k), 6 + k, k);
            SaveAndFill(d, rec, 67, 11, 5);
            mode = 1;
        }
        // The new mode goes into the block before Recalculate, which reads the block again.
        PutU16BE(rec->optionBlock + kModeAt, uint16_t(mode));
        Recalculate(d, rec);
        SelectDialogItemText(d, 67, 0, 32767);
        rec->activeItem = 67;
        rec->modified = 0;
    } else if (item == 1) {
        // modified is set by the last branch, for items not named here, so item 1 calculates only
        // after such a hit. Item 75 calculates regardless.
        if (rec->modified) {
            Recalculate(d, rec);
            SelectDialogItemText(d, 67, 0, 32767);
            rec->activeItem = 67;
        }
        rec->modified = 0;
    } else if (item == 74) {
        GetExpiration(d, 1);
        Recalculate(d, rec);
        rec->modified = 0;
    } else if (item == 75) {
        Recalculate(d, rec);
        rec->modified = 0;
    } else {
        rec->modified = 1;
    }
}
}  // namespace

Boolean ModelessEventHandler(EventRecord* ev) {
    if (!ev || !IsDialogEvent(ev)) return false;
    DialogRef d = nullptr;
    DialogItemIndex item = 0;
    Boolean result = DialogSelect(ev, &d, &item);
    KWWindowRec* rec = GetKWWindowPtr(d);
    if (!d || !rec) return result;
    switch (ev->what) {
        case mouseDown:
            if (d == g.pmDialog) {
                Point p = ev->where;
                SetPortWindowPort(d);
                // The event's point is in screen coordinates and is converted by the current port,
                // so the dialog's port has to be set first. FindControl and LClick need the local
                // point.
                GlobalToLocal(&p);
                ControlRef c = nullptr;
                if (FindControl(p, d, &c) && c) {
                    if (rec->tickMode != 3 && rec->listHandle) LClick(p, ev->modifiers, rec->listHandle);
                    // A click in the list's own scroll bar is not an item hit, so it is kept from
                    // HandlePManager; another control counts as one.
                    result = !(rec->listHandle && c == GetListVerticalScrollBar(rec->listHandle));
                } else {
                    result = true;
                }
            }
            break;
        case keyDown:
        case autoKey: {
            const uint8_t ch = uint8_t(ev->message & charCodeMask);
            // A cancelKey of 0 stands for Escape, 0x1B.
            if (ch == uint8_t(g.cancelKey ? g.cancelKey : 0x1B)) {
                // Escape closes the dialog in front as File > Close does (the calculator and the
                // data edit are only hidden), as a user of any desktop program expects.
                FlushEvents(keyDownMask, 0);
                // A key held down repeats as autoKey. Acting only on the first press keeps one
                // long press from closing the next dialog too.
                if (ev->what == keyDown) CloseWindowCommand(d);
                return true;
            }
            if (ev->modifiers & cmdKey) return false;
            if (ch == 0x09 && (ev->modifiers & shiftKey) && d != g.optionChainsDialog) {
                int16_t a = int16_t(rec->activeItem - 1);
                // In a dialog's record plotLeft and plotRight are the first and last field for
                // Shift-Tab. With 6 and 11, stepping back from 6 gives 5, which is below the first
                // and wraps to 11.
                if (a < rec->plotLeft) a = rec->plotRight;
                rec->activeItem = a;
                SelectDialogItemText(d, a, 0, 32767);
                item = a;
                result = true;
            } else if (ch == 0x09) {
                if (d == g.quickQuoteDialog) item = kQuoteSymbolItem;
                else {
                    if (GetDialogKeyboardFocusItem(d)) item = GetDialogKeyboardFocusItem(d);
                    // Notes the field that has the focus after Tab, so that a later Shift-Tab
                    // steps back from there.
                    rec->activeItem = item;
                    if (d == g.pmDialog && item == 9) item = 25;
                }
                result = item != 0;
            } else if (ch == 0x0D || ch == 0x03) {
                if (!item) item = GetDialogKeyboardFocusItem(d);
                if (d == g.quickQuoteDialog) item = kQuoteSymbolItem;
                // In this calculator field Return belongs to the text, so it is neither removed
                // nor taken as a command.
                if (d == g.calculatorDialog && item == kCalculatorNoteItem) break;
                if (d == g.pmDialog) {
                    if (rec->tickMode == 3) item = 3;
                    else return false;
                } else if (item > 0) {
                    RemoveTyped(d, item, ch);
                    // Return in the find dialog acts as item 1. For the quick quote's field, 3 - 2
                    // gives item 1 as well, its request; from a field numbered 6 the result is -3,
                    // which counts as no hit.
                    if (d == g.findDialog) item = 1;
                    else if (d != g.calculatorDialog) item = int16_t(3 - item);
                }
                result = item > 0;
            }
            break;
        }
        case updateEvt:
            if (d == g.pmDialog && rec->listHandle) {
                KWPortKeeper keep(d);
                Rect port;
                GetPortBounds(GetWindowPort(d), &port);
                // The list is resized only when the port no longer matches the size noted in the
                // record. A port 215 high and 315 wide is noted as 200 by 300, and the list
                // becomes 165 high.
                if (rec->tickMode == 1 && (port.bottom - port.top - 15 != rec->contentHeight ||
                                           port.right - port.left - 15 != rec->contentWidth)) {
                    rec->contentHeight = int16_t(port.bottom - port.top - 15);
                    rec->contentWidth = int16_t(port.right - port.left - 15);
                    LSize(rec->contentWidth, int16_t(rec->contentHeight - 35), rec->listHandle);
                }
                LUpdate(nullptr, rec->listHandle);
            }
            return false;
        case activateEvt:
            // The current row may have changed while another window was in front, so the dialog
            // catches up when it is activated, not when it is deactivated.
            if (d == g.editDataDialog && (ev->modifiers & activeFlag)) FollowMainList(d, rec);
            if (d == g.pmDialog) {
                EnableMenuItem(g.menuFile, kFileCloseItem);
                if (rec->listHandle) {
                    LActivate((ev->modifiers & activeFlag) != 0, rec->listHandle);
                    if (ev->modifiers & activeFlag) LUpdate(nullptr, rec->listHandle);
                }
            }
            return false;
        default: return false;
    }
    // Updates and activations have already returned, so from here on item is a hit to be carried
    // out by its dialog.
    if (!result) return false;
    if (d == g.pmDialog) HandlePManager(item);
    else if (d == g.findDialog) {
        if (item == 1) rec->formFlag ? DoRequestHeadForUser(rec) : DoFindForUser(rec);
    } else if (d == g.quickQuoteDialog) QuickQuote(d, rec, item);
    else if (d == g.editDataDialog) DataEdit(d, rec, item);
    else if (d == g.calculatorDialog) Calculator(d, rec, item);
    else if (d == g.optionChainsDialog) OptionChains(d, rec, item);
    return true;
}
