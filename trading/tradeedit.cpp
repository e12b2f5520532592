// The trade editor. Only OK changes anything: the edited cells go back into the list, the
// trade record takes them, and every trade's profit, cumulative profit and drawdown follow.
#include "trading/tradeedit.h"

#include <algorithm>
#include <cstring>

#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "trading/portfolio.h"
#include "ui/dialogkit.h"

namespace {
constexpr int kCellChars = 32;
// Columns 0 to 6 of a row map to dialog items 4 to 10 by adding kFirstText; item 5, column 1, is
// the direction pop-up and not a text field.
constexpr int16_t kOK = 1, kDirectionItem = 5, kFirstText = 4, kLastText = 10;

// Returns the cell without its leading blanks, so padded cells can be compared with typed text: "
// 100" of length 6 gives n = 3 and comes back as "100". Text past kCellChars is cut off.
void ReadCell(ListHandle list, int16_t row, int16_t column, Str255 out) {
    // LGetCell takes the room available in len and returns the length copied there, so it must be
    // set before each call.
    int16_t len = kCellChars;
    LGetCell(out + 1, &len, Cell{row, column}, list);
    out[0] = uint8_t(std::clamp<int16_t>(len, 0, kCellChars));
    int n = 0;
    while (n < out[0] && out[n + 1] == ' ') ++n;
    if (n) {
        std::memmove(out + 1, out + 1 + n, size_t(out[0] - n));
        out[0] = uint8_t(out[0] - n);
    }
}
void WriteCell(ListHandle list, int16_t row, int16_t column, ConstStr255Param text) {
    LSetCell(text + 1, text[0], Cell{row, column}, list);
}
void Number(double v, Str255 out) {
    FloatToString(float(v), 2, out);
    PadLeft(out, 10);
}
float CellPrice(ListHandle list, int16_t row, int16_t column) {
    Str255 t;
    ReadCell(list, row, column, t);
    float v = 0;
    if (t[0]) StringToFloat(t, &v);
    return v;
}
// An empty or unreadable date becomes day 0.
int16_t CellDay(ListHandle list, int16_t row, int16_t column) {
    Str255 t;
    ReadCell(list, row, column, t);
    DayNumber d = t[0] ? MakeJulian(t) : kUnreadableDate;
    return d == kUnreadableDate ? int16_t(0) : d;
}

// The chain reaches row `row`; missing trades are appended cleared.
TradeRecord* TradeAt(KWWindowRec* rec, int16_t row) {
    // link addresses the pointer to be filled, so an empty chain and a missing tail are handled
    // alike. Row 2 of an empty chain creates three records.
    TradeRecord** link = &rec->tradeList;
    for (int16_t r = 0;; ++r) {
        if (!*link) *link = new TradeRecord{};
        if (r == row) return *link;
        link = &(*link)->next;
    }
}

}  // namespace

// Pairs records with rows by position and stops at the shorter of the two. The figures come from
// the records, not the cells, so an edit must reach its record first.
void TradeListFigures(KWWindowRec* rec) {
    ListHandle list = rec->listHandle;
    const int16_t rows = KWListRows(list);
    double cumulative = 0, drawdown = 0;
    int16_t row = 0;
    static const uint8_t kEmpty[1] = {0};
    for (TradeRecord* t = rec->tradeList; t && row < rows; t = t->next, ++row) {
        if (t->state != kTradeLong && t->state != kTradeShort) {
            // A trade without a direction counts for nothing and shows no figures.
            for (int16_t c = 7; c <= 9; ++c) WriteCell(list, row, c, kEmpty);
            // The loop header still advances record and row together, and the running sums carry
            // over to the next trade.
            continue;
        }
        // A short trade of 100 from 50 to 45 gives -500 here, and the sign change below makes it a
        // profit of 500.
        double profit = (t->exitPrice - t->entryPrice) * t->quantity;
        if (t->state == kTradeShort) profit = -profit;
        cumulative += profit;
        // Drawdown is how far the running total lies below its highest point so far, counting the
        // start at zero. Profits of 100, -30, -50 and 60 give 0, 30, 80 and 20.
        drawdown = std::max(0.0, drawdown - profit);
        Str255 s;
        Number(profit, s);
        WriteCell(list, row, 7, s);
        Number(cumulative, s);
        WriteCell(list, row, 8, s);
        Number(drawdown, s);
        WriteCell(list, row, 9, s);
    }
}

void EditTrade(WindowRef window, KWWindowRec* rec, Cell cell) {
    if (!rec || !rec->listHandle || cell.v < 0 || cell.v >= KWListRows(rec->listHandle)) return;
    // Held at zero while the editor runs; every return after this point has to put the saved value
    // back.
    const int16_t bringsChart = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    ListHandle list = rec->listHandle;
    const int16_t row = cell.v;
    TradeRecord* trade = TradeAt(rec, row);

    DialogRef d = GetNewDialog(kTradeDialogID, nullptr, WindowRef(-1));
    if (!d) {
        g.generalPrefs.alertBringsChart = bringsChart;
        return;
    }
    (void)SetDialogDefaultItem(d, kOK);
    Str255 none;
    GetAppIndString(none, kTradeTexts, 18);
    ControlRef popUp = nullptr;
    if (GetDialogItemAsControl(d, kDirectionItem, &popUp) == noErr && popUp)
        if (MenuRef m = GetControlPopupMenuHandle(popUp)) SetMenuItemText(m, 3, none);
    Str255 shown[7];
    for (int16_t c = 0; c <= 6; ++c) ReadCell(list, row, c, shown[c]);
    // The first letter of the side decides: L gives 1, S gives 2, anything else, an empty cell
    // included, gives 3.
    const int16_t direction = shown[1][0] && (shown[1][1] == 'L' || shown[1][1] == 'l')   ? 1
                              : shown[1][0] && (shown[1][1] == 'S' || shown[1][1] == 's') ? 2
                                                                                          : 3;
    SetItemState(d, kDirectionItem, direction, nullptr);
    for (int16_t c = 0; c <= 6; ++c)
        if (c != 1) SetDialogItemText(d, int16_t(c + kFirstText), shown[c]);
    // A click in column 3 selects item 7. Column 1 leads to the pop-up and columns 7 to 9 lie past
    // the last text item, so those select nothing.
    const int16_t first = int16_t(cell.h + kFirstText);
    if (first != kDirectionItem && first <= kLastText) SelectDialogItemText(d, first, 0, 32767);
    ShowWindow(d);
    SetPortWindowPort(d);

    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(3));

    if (hit == kOK) {
        bool changed = false;
        const int16_t chosen = GetItemState(d, kDirectionItem);
        if (chosen != direction) {
            Str255 text;
            if (chosen == 1) GetAppIndString(text, kTradeReportTexts, 33);
            else if (chosen == 2) GetAppIndString(text, kTradeReportTexts, 34);
            else CopyPStrings(none, text);
            WriteCell(list, row, 1, text);
            changed = true;
        }
        for (int16_t c = 0; c <= 6; ++c) {
            if (c == 1) continue;
            Str255 typed;
            GetDialogItemText(d, int16_t(c + kFirstText), typed);
            // Compares without regard to case, so untouched fields, or ones that differ only in
            // case, leave their cells alone.
            if (EqualString(typed, shown[c], false, true)) continue;
            // These are the widths the list was filled with, which keeps the columns aligned.
            PadLeft(typed, c == 0 ? 6 : 8);
            WriteCell(list, row, c, typed);
            changed = true;
        }
        if (changed) {
            rec->modified = 1;
            // The pop-up's number is stored as the state itself, so its items must stay in step
            // with kTradeLong and kTradeShort.
            trade->state = chosen;
            Str255 q;
            // The record is read back from the cells, so this must follow the writes above; an
            // empty quantity counts as 0.
            ReadCell(list, row, 0, q);
            trade->quantity = q[0] ? StringToLong(q) : 0;
            trade->entryDay = CellDay(list, row, 2);
            trade->exitDay = CellDay(list, row, 5);
            trade->entryPrice = CellPrice(list, row, 3);
            trade->exitPrice = CellPrice(list, row, 4);
            trade->thirdPrice = CellPrice(list, row, 6);
            // Every row is refigured, since the totals and drawdowns of later rows build on this
            // trade.
            TradeListFigures(rec);
        }
    }
    DisposeDialog(d);
    g.generalPrefs.alertBringsChart = bringsChart;
    if (window) SetPortWindowPort(window);
}
