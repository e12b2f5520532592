// The portfolio manager's dialog: its list of orders, positions and totals, kept live by
// UpdatePMRow between rebuilds, and its order-entry face.
#include "trading/portfolio.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/moneytext.h"
#include "database/listwindow.h"
#include "database/series.h"
#include "feed/requests.h"
#include "feed/wire.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "trading/orderentry.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"

namespace {
// Columns are numbered 0 .. 8: symbol, quantity, side, price, last, open profit, today's change,
// best move and market value.
constexpr int kColumns = 9;
// The indexes do not follow the columns: value[0] is open profit (column 5), value[1] market value
// (column 8), value[2] today's change (column 6) and value[3] the best move (column 7).
PMTotals gTotals{};
// The last price each position row has been accounted at. A quote can move an entry's last
// price between two trades without a row update, so the next trade's step is taken from the
// price the row last showed, not from the entry's previous trade; the totals then stay equal
// to a recomputation from the entries.
std::vector<float> gRowLast;
std::vector<double> gRowChange;  // each position row's "today" figure as its cell shows it

// Pascal strings carry their length in the first byte, so the characters passed on start one byte
// later.
void SetCell(ListHandle list, int16_t row, int16_t column, ConstStr255Param text) {
    LSetCell(text + 1, text[0], ::Cell{row, column}, list);
}
void CellC(ListHandle list, int16_t row, int16_t column, const char* text) {
    Str255 s;
    SetPString(s, text);
    SetCell(list, row, column, s);
}
void Money(double v, int16_t width, Str255 out) {
    FloatToDollars(float(v), out);
    PadLeft(out, width);
}
void PriceText(float v, int16_t format, int16_t width, Str255 out) {
    FloatToString(v, format, out);
    PadLeft(out, width);
}
void Whole(int32_t n, int16_t width, Str255 out) {
    NumToString(n, out);
    PadLeft(out, width);
}
// A row number beyond the end makes the List Manager append; the result is the new row's number,
// counted from 0.
int16_t AddRow(ListHandle list) { return LAddRow(1, 32767, list); }

bool IsFuture(const SecurityRec* e) { return e->kind == kKindFuture; }
float Sign(const SecurityRec* e) { return e->positionSide == kTradeShort ? -1.0f : 1.0f; }
// Only futures are multiplied by a point value; other kinds count one for one.
float PointValue(const SecurityRec* e) { return IsFuture(e) ? e->pointValue : 1.0f; }

// Symbols with a space after their third character are options.
bool IsOptionSymbol(ConstStr255Param s) {
    for (int i = 4; i <= s[0]; ++i)
        if (s[i] == ' ') return true;
    return false;
}

void PositionColumns(SecurityRec* e, ListHandle list, int16_t row) {
    Str255 s;
    SetCell(list, row, 0, e->symbol);
    Whole(e->positionQty, 6, s);
    SetCell(list, row, 1, s);
    CellC(list, row, 2, e->positionSide == kTradeShort ? " Short" : "  Long");
    PriceText(e->positionPrice, e->priceFormat, 7, s);
    SetCell(list, row, 3, s);
    PriceText(e->last, e->priceFormat, 7, s);
    SetCell(list, row, 4, s);
}

// Without withBestMove the cell in column 7 keeps its text, which is right while value[3] has not
// moved.
void TotalsRow(ListHandle list, int16_t row, const PMTotals* t, bool withBestMove) {
    Str255 s;
    Money(t->value[0], 10, s);
    SetCell(list, row, 5, s);
    Money(t->value[2], 10, s);
    SetCell(list, row, 6, s);
    if (withBestMove) {
        Money(t->value[3], 10, s);
        SetCell(list, row, 7, s);
    }
    Money(t->value[1], 11, s);
    SetCell(list, row, 8, s);
}

KWWindowRec* PMRecord() { return GetKWWindowPtr(g.pmDialog); }

// The list entry the order entry shows (its auxIndex), or none.
const SecurityRec* OrderEntryEntry(const KWWindowRec* pm) {
    // Entries count from 1. The index is tested against the current count each time, because the
    // list can have become shorter since the symbol was looked up.
    ListBlock* block = MainListBlock();
    if (!block || pm->auxIndex < 1 || pm->auxIndex > block->entryCount || pm->auxIndex >= kListEntryCount)
        return nullptr;
    return &block->entries[pm->auxIndex];
}

// The order entry's quote items from the security's row: last, change, bid, bid size, ask, ask
// size, high, low; no bid or ask offline. They follow the row's trades and quotes while shown.
void ShowPMQuote(DialogRef d, const SecurityRec* e) {
    static const uint8_t kEmpty[1] = {0};
    const int16_t f = e->priceFormat;
    SetFieldPrice(d, 28, e->last, f);
    if (e->netChange == 0) SetFieldText(d, 29, "Unch");
    else SetFieldPrice(d, 29, e->netChange, f);
    if (g.feedConnected) {
        SetFieldPrice(d, 30, e->bid, f);
        SetFieldWhole(d, 31, e->bidSize);
        SetFieldPrice(d, 32, e->ask, f);
        SetFieldWhole(d, 33, e->askSize);
    } else {
        for (int16_t i = 30; i <= 33; ++i) SetDialogItemText(d, i, kEmpty);
    }
    SetFieldPrice(d, 34, e->high, f);
    SetFieldPrice(d, 35, e->low, f);
}

// The window behind the dialog, for the symbol the order entry starts with.
bool SymbolFromWindow(WindowRef w, Str255 symbol) {
    symbol[0] = 0;
    if (!w) return false;
    if (w == g.quickQuoteDialog) {
        GetDialogItemText(w, 2, symbol);
    } else if (KWWindowRec* r = GetKWWindowPtr(w); r && r->windowKind == kindChart) {
        CopyPStrings(r->symbolText, symbol);
    } else if (r && r->windowKind == kindMainList && r->listBlock) {
        const ListBlock* b = r->listBlock;
        if (b->currentRow >= 1 && b->currentRow <= b->entryCount && b->currentRow < kListEntryCount) {
            // The symbol is read from cell 1 while the feed is connected and from cell 0
            // otherwise.
            const uint8_t* cell = b->entries[b->currentRow].cells[g.feedConnected ? 1 : 0];
            CopyPStrings(cell, symbol);
        }
    }
    return symbol[0] > 0;
}
}  // namespace

void SetPMHeader(ListHandle list, int16_t mode) {
    const int16_t row = AddRow(list);
    // The orders face fills only the first five columns, since the profit and value columns belong
    // to positions.
    const int16_t last = mode == 2 ? 5 : 9;
    for (int16_t k = 1; k <= last; ++k) {
        Str255 s;
        GetAppIndString(s, kPMColumnTexts, k);
        SetCell(list, row, int16_t(k - 1), s);
    }
}

void SetPMOrderRow(SecurityRec* e, ListHandle list) {
    const int16_t row = AddRow(list);
    // A negative number marks an order row: UpdatePMRow then refreshes just its last price and
    // leaves the totals alone. Row 0 is the header, so 0 is free to mean that the entry has no
    // row.
    e->portfolioRow = int16_t(-row);
    Str255 s;
    SetCell(list, row, 0, e->symbol);
    Whole(e->orderQty, 6, s);
    SetCell(list, row, 1, s);
    CellC(list, row, 2, e->orderType == 2 ? "  Sell" : "  Buy");
    PriceText(e->orderPrice, e->priceFormat, 7, s);
    SetCell(list, row, 3, s);
    PriceText(e->last, e->priceFormat, 7, s);
    SetCell(list, row, 4, s);
}

// Adds the entry's figures to the totals as it writes them, and records the last price and change
// from which UpdatePMRow later works out its steps. The formulas here and there must stay the
// same, or the live totals drift from a rebuilt list.
void SetPMRow(SecurityRec* e, ListHandle list, PMTotals* totals) {
    const int16_t row = AddRow(list);
    e->portfolioRow = row;
    // Both arrays are indexed by list row, so the header, order and label rows above the positions
    // leave unused zero entries.
    if (gRowLast.size() <= size_t(row)) gRowLast.resize(size_t(row) + 1, 0.0f);
    gRowLast[size_t(row)] = e->last;
    if (gRowChange.size() <= size_t(row)) gRowChange.resize(size_t(row) + 1, 0.0);
    PositionColumns(e, list, row);
    const double q = e->positionQty, s = Sign(e), v = PointValue(e);
    const bool today = e->positionDate == g.tradingDay;
    Str255 t;
    // A short of 100 at 50 with a last price of 48 gives (48 - 50) * 100 * -1 = 200. Two long
    // futures at 100 with a last price of 101.5 and a point value of 50 give 150.
    const double open = (double(e->last) - e->positionPrice) * q * s * v;
    totals->value[0] += open;
    Money(open, 10, t);
    SetCell(list, row, 5, t);
    // A position opened on the current trading day has earned nothing from the previous close, so
    // its change today is its whole open profit.
    const double change = today ? open : q * e->netChange * s * v;
    totals->value[2] += change;
    gRowChange[size_t(row)] = change;
    Money(change, 10, t);
    SetCell(list, row, 6, t);
    // The best move runs from the same starting point as today's change to the day's low for a
    // short or high for a long. A long of 100 with a previous close of 50 and a high of 53 shows
    // 300.
    const double reference = today ? e->positionPrice : e->prevClose;
    const double best =
        e->positionSide == kTradeShort ? (reference - e->low) * q * v : (double(e->high) - reference) * q * v;
    totals->value[3] += best;
    Money(best, 10, t);
    SetCell(list, row, 7, t);
    // Futures get no market value, so their column 8 stays empty and value[1] leaves them out.
    if (!IsFuture(e)) {
        const double value = q * e->last;
        totals->value[1] += value;
        Money(value, 11, t);
        SetCell(list, row, 8, t);
    }
}

void SetPMOrderLabel(ListHandle list) {
    AddRow(list);
    CellC(list, AddRow(list), 0, "Positions");
}

void SetPMTotals(ListHandle list, PMTotals* totals) {
    const int16_t rule = AddRow(list);
    Str255 s;
    GetAppIndString(s, kPMColumnTexts, 10);
    for (int16_t c = 5; c <= 8; ++c) SetCell(list, rule, c, s);
    // The totals must be the last row added, because UpdatePMRow finds them at the row count less
    // one.
    const int16_t row = AddRow(list);
    CellC(list, row, 0, "Totals");
    TotalsRow(list, row, totals, true);
}

namespace {
// Gives an empty list with the totals and row records cleared along with it; they describe rows by
// number, and a rebuild numbers the rows anew. The list is created on first use and kept from then
// on.
ListHandle FreshList(KWWindowRec* pm) {
    if (!pm) return nullptr;
    if (!pm->listHandle) {
        Rect port;
        GetPortBounds(GetWindowPort(g.pmDialog), &port);
        Rect view{int16_t(port.top + 30), port.left, int16_t(port.bottom - 20), int16_t(port.right - 20)};
        Rect bounds{0, 0, 0, kColumns};
        // A cell height of 0 lets the List Manager take the height from the port's font, so the
        // font has to be set beforehand. The list starts with drawing off, and Finish turns it on
        // once the rows are in.
        pm->listHandle = LNew(&view, &bounds, Point{0, int16_t((view.right - view.left) / kColumns)}, 0, g.pmDialog,
                              false, false, false, true);
    } else {
        // A count of 0 deletes all the rows.
        LDelRow(0, 0, pm->listHandle);
    }
    gTotals = PMTotals{};
    gRowLast.clear();
    gRowChange.clear();
    return pm->listHandle;
}
void Finish(ListHandle list) {
    LScroll(KWListRows(list), 0, list);
    LSetDrawingMode(true, list);
}
}  // namespace

// Runs through the entries twice so that the orders stand above the positions. The first pass also
// clears every portfolioRow, since the old numbers point into the list just emptied.
void ResetPMList() {
    KWWindowRec* pm = PMRecord();
    ListBlock* block = MainListBlock();
    ListHandle list = FreshList(pm);
    if (!list || !block) return;
    SetPMHeader(list, 1);
    // Entry 0 is not used, so the highest index is one below the array's size.
    const int16_t n = std::min<int16_t>(block->entryCount, int16_t(kListEntryCount - 1));
    bool orders = false;
    for (int16_t i = 1; i <= n; ++i) {
        SecurityRec* e = &block->entries[i];
        e->portfolioRow = 0;
        if (e->orderQty > 0 && e->orderDate >= g.today) {
            SetPMOrderRow(e, list);
            orders = true;
        }
    }
    if (orders) SetPMOrderLabel(list);
    for (int16_t i = 1; i <= n; ++i) {
        SecurityRec* e = &block->entries[i];
        // An entry without a position keeps the negative row of its order. One that has both gets
        // its position's row instead, so live prices go to the position and its order row waits
        // for the next rebuild.
        if (e->positionQty < 1) e->portfolioRow = e->portfolioRow < 0 ? e->portfolioRow : int16_t(0);
        else SetPMRow(e, list, &gTotals);
    }
    SetPMTotals(list, &gTotals);
    Finish(list);
}

// With no position rows, each portfolioRow ends up negative or 0, and UpdatePMRow has no totals
// row to touch.
void ResetPMOrderList() {
    KWWindowRec* pm = PMRecord();
    ListBlock* block = MainListBlock();
    ListHandle list = FreshList(pm);
    if (!list || !block) return;
    SetPMHeader(list, 2);
    const int16_t n = std::min<int16_t>(block->entryCount, int16_t(kListEntryCount - 1));
    for (int16_t i = 1; i <= n; ++i) {
        SecurityRec* e = &block->entries[i];
        e->portfolioRow = 0;
        if (e->orderQty > 0 && e->orderDate >= g.today) SetPMOrderRow(e, list);
    }
    Finish(list);
}

// Brings one entry's cells up to date and moves the totals by the difference, without going
// through the other entries. It serves the order entry's quote items too, even when the entry has
// no row in the list.
void UpdatePMRow(SecurityRec* e) {
    KWWindowRec* pm = PMRecord();
    if (!e || !pm) return;
    if (pm->tickMode == kPMEntryFace && OrderEntryEntry(pm) == e) ShowPMQuote(g.pmDialog, e);
    if (!pm->listHandle || e->portfolioRow == 0) return;
    ListHandle list = pm->listHandle;
    const int16_t rows = KWListRows(list);
    const int16_t row = int16_t(e->portfolioRow < 0 ? -e->portfolioRow : e->portfolioRow);
    // A row number beyond the list is ignored, so no cell outside it is written.
    if (row >= rows) return;
    Str255 s;
    PriceText(e->last, e->priceFormat, 7, s);
    SetCell(list, row, 4, s);
    bool extreme = false;
    if (e->portfolioRow > 0) {
        const double q = e->positionQty, sign = Sign(e), v = PointValue(e);
        const double open = (double(e->last) - e->positionPrice) * q * sign * v;
        const float before = size_t(row) < gRowLast.size() ? gRowLast[size_t(row)] : e->prevLast;
        if (size_t(row) < gRowLast.size()) gRowLast[size_t(row)] = e->last;
        // For a long of 100 shares, a row last shown at 50 and now at 50.25 adds 25 to the open
        // profit, whatever quotes came in between.
        const double step = (double(e->last) - before) * q * sign * v;
        gTotals.value[0] += step;
        Money(open, 10, s);
        SetCell(list, row, 5, s);
        const double change = e->positionDate != g.tradingDay ? q * e->netChange * sign * v : open;
        // The day's total moves by what the row's figure moved: a trade moves it by the step,
        // a previous close that arrives later (a history brought in) by the change it makes.
        if (size_t(row) < gRowChange.size()) {
            gTotals.value[2] += change - gRowChange[size_t(row)];
            gRowChange[size_t(row)] = change;
        } else {
            gTotals.value[2] += step;
        }
        Str255 changeText;
        Money(change, 10, changeText);
        SetCell(list, row, 6, changeText);
        // Compares with the high and low as they stand at this call: if the caller has already
        // raised the high to this price, the test is false and the best move stays as it was.
        extreme = e->positionSide == kTradeShort ? e->last < e->low : e->last > e->high;
        if (extreme) {
            gTotals.value[3] += step;
            SetCell(list, row, 7, changeText);
        }
        if (!IsFuture(e)) {
            // Uses the price step without sign or point value, matching the market value that
            // SetPMRow adds.
            gTotals.value[1] += (double(e->last) - before) * q;
            Money(q * e->last, 11, s);
            SetCell(list, row, 8, s);
        }
        TotalsRow(list, int16_t(rows - 1), &gTotals, extreme);
    }
    // On the order-entry face the cells are still kept current but not drawn, as the list would
    // paint over the entry fields.
    if (pm->tickMode != kPMEntryFace) {
        KWPortKeeper keep(g.pmDialog);
        LUpdate(nullptr, list);
    }
}

// Shows or hides the point value and its label by the record's kind, so it has to run after the
// kind is set. The count test passes only while the order-entry items are part of the dialog.
void IsPMFuture(KWWindowRec* pm, DialogRef d) {
    if (!pm || !d || CountDITL(d) < kPMPointLabelItem) return;
    if (pm->securityKind == kKindFuture) {
        Str255 s;
        FloatToDollars(pm->pointValue, s);
        SetDialogItemText(d, kOEPointValueItem, s);
        ShowDialogItem(d, kPMPointLabelItem);
        ShowDialogItem(d, kOEPointValueItem);
    } else {
        HideDialogItem(d, kPMPointLabelItem);
        HideDialogItem(d, kOEPointValueItem);
    }
}

void ClearPMFields() {
    DialogRef d = g.pmDialog;
    if (!d || CountDITL(d) < kPMPositionLabelItem) return;
    static const uint8_t kEmpty[1] = {0};
    // Covers items 8 .. 14, symbol to objective; the objective date and the point value keep their
    // text. The record's auxIndex and order block are not touched either.
    for (int16_t i = kOESymbolItem; i <= kOEAmountItem + 1; ++i) SetDialogItemText(d, i, kEmpty);
    for (int16_t i = kPMNameItem; i <= kPMQuoteItem + 7; ++i) SetDialogItemText(d, i, kEmpty);
    SetDialogItemText(d, kPMPositionLabelItem, kEmpty);
    SelectDialogItemText(d, kOESymbolItem, 0, 0);
}

// Looks the symbol up in the main list, makes its entry the one the order entry works on, and
// fills the fields with a pending order, a proposed new order or a proposed closing trade,
// depending on what the entry and its data file hold.
void DoFindForPM(ConstStr255Param symbol, KWWindowRec* pm) {
    DialogRef d = g.pmDialog;
    ListBlock* block = MainListBlock();
    if (!pm || !symbol) return;
    int16_t found = 0;
    if (block) {
        const int16_t n = std::min<int16_t>(block->entryCount, int16_t(kListEntryCount - 1));
        // The search starts at the selected row and wraps, so among duplicate symbols the selected
        // one wins. With 10 entries and row 7 it tries 7 .. 10 and then 1 .. 6; a row outside the
        // list is brought into range first.
        const int16_t cur = std::clamp<int16_t>(block->currentRow, 1, std::max<int16_t>(n, 1));
        for (int16_t i = cur; i <= n && !found; ++i)
            if (EqualString(block->entries[i].symbol, symbol, false, true)) found = i;
        for (int16_t i = 1; i < cur && !found; ++i)
            if (EqualString(block->entries[i].symbol, symbol, false, true)) found = i;
    }
    static const uint8_t kEmpty[1] = {0};
    if (!found) {
        SetFieldText(d, kPMNameItem, "Symbol not in active List");
        // This mark makes the Record button do nothing, since there is no entry to record to.
        pm->auxIndex = kNotListed;
        for (int16_t i = kPMQuoteItem; i <= kPMQuoteItem + 7; ++i) SetDialogItemText(d, i, kEmpty);
        // A backquote as the second or third character marks a futures symbol, whose details are
        // loaded even though it is not listed. The length is tested first because bytes past a
        // Pascal string's end mean nothing.
        if ((symbol[0] >= 2 && symbol[2] == '`') || (symbol[0] >= 3 && symbol[3] == '`')) {
            pm->securityKind = kKindFuture;
            LoadFInfo4PM(symbol, pm);
        }
        return;
    }
    SecurityRec* e = &block->entries[found];
    const int16_t n = std::min<int16_t>(symbol[0], int16_t(sizeof pm->symbolText - 1));
    pm->symbolText[0] = uint8_t(n);
    std::memcpy(pm->symbolText + 1, symbol + 1, size_t(n));
    pm->fileSpec = e->dataFile;
    pm->priceFormat = e->priceFormat;
    pm->securityKind = e->kind == kKindFuture ? kKindFuture : e->kind == kKindOption ? kKindOption : kKindUnknown;
    pm->tick = e->tick;
    pm->auxIndex = found;
    // The block is created zeroed and then reused for each symbol looked up in this dialog.
    if (!pm->orderBlock) pm->orderBlock = new uint8_t[kOrderBlockSize]();
    uint8_t* o = pm->orderBlock;
    int32_t quantity = 0;
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(e->dataFile);
    if (ref != kNoResFile) {
        // What a short or missing block does not hold reads as zero.
        std::memset(o + kOrderSlice103, 0, kOrderSlice103Bytes);
        std::memset(o + kOrderSlice104, 0, kOrderSlice104Bytes);
        (void)LoadArray(ref, kGNRLType, kOrderSlice103Bytes, kPositionStateID, o + kOrderSlice103);
        (void)LoadArray(ref, kGNRLType, kOrderSlice104Bytes, kPositionPricesID, o + kOrderSlice104);
        CloseResFile(ref);
        // The resource file that was current is made current again, unless it was the very file
        // just closed.
        if (previous != kNoResFile && previous != ref) UseResFile(previous);
        quantity = OEQuantity(o);
    }
    SetDialogItemText(d, kPMNameItem, e->name);
    // Must come before the fields below, because the proposed prices are copied from the last
    // price this puts into the dialog.
    ShowPMQuote(d, e);
    const int16_t f = e->priceFormat;
    if (pm->securityKind == kKindFuture) {
        pm->pointValue = e->pointValue;
        Str255 s;
        FloatToDollars(pm->pointValue, s);
        SetDialogItemText(d, kOEPointValueItem, s);
    }
    Str255 label;
    Str255 s;
    if (e->positionSide == 0) {
        // No opening day (word 2) but a direction (word 5) and a quantity mean an order still
        // waiting to be filled, so its stored values are shown again.
        if (OEWord(o, 2) == 0 && OEWord(o, 5) > 0 && quantity > 0) {
            SetControlItemValue(d, kOEDirectionItem, OEWord(o, 5));
            SetFieldDateOrNone(d, kOEEntryDateItem, OEWord(o, 9));
            SetFieldPrice(d, kOEEntryPriceItem, OEPrice(o, 4), f);
            SetFieldWhole(d, kOEQuantityItem, quantity);
            SetFieldPrice(d, kOEObjectiveItem, OEPrice(o, 5), f);
            SetFieldPrice(d, kOEStopItem, OEPrice(o, 6), f);
            SetFieldDateOrNone(d, kOEObjectiveDateItem, OEWord(o, 18));
            SetFieldPrice(d, kOEAmountItem, OEPrice(o, 2), f);
            GetAppIndString(label, kTradeTexts, 24);
        } else {
            SetControlItemValue(d, kOEDirectionItem, 1);
            SetDialogItemText(d, kOEQuantityItem, kEmpty);
            // Proposed for today by the clock, the day a user enters a trade on, also on a
            // weekend or holiday when the last trading day lies behind it.
            SetFieldDateOrNone(d, kOEEntryDateItem, g.today);
            SetFieldDateOrNone(d, kOEObjectiveDateItem, int16_t(g.today + 7));
            Str255 last;
            last[0] = 0;
            if (d && CountDITL(d) >= kPMQuoteItem) GetDialogItemText(d, kPMQuoteItem, last);
            SetDialogItemText(d, kOEEntryPriceItem, last);
            GetAppIndString(label, kTradeTexts, 23);
        }
    } else {
        // An open position is offered its opposite, the trade that closes it: 3 - side turns 1
        // into 2 and 2 into 1.
        SetControlItemValue(d, kOEDirectionItem, int16_t(3 - e->positionSide));
        SetFieldDateOrNone(d, kOEEntryDateItem, g.today);
        SetFieldDateOrNone(d, kOEObjectiveDateItem, g.today);
        SetFieldWhole(d, kOEQuantityItem, e->positionQty);
        SetFieldPrice(d, kOEEntryPriceItem, e->positionPrice, f);
        SetFieldPrice(d, kOEAmountItem, OEPrice(o, 2), f);
        // Word 9 holds the date of the position's exit order. When it is 0 or past, closing today
        // at the last price is proposed; otherwise the standing exit order is shown with its own
        // date, objective and stop.
        if (OEWord(o, 9) < g.tradingDay) {
            Str255 last;
            last[0] = 0;
            if (d && CountDITL(d) >= kPMQuoteItem) GetDialogItemText(d, kPMQuoteItem, last);
            SetDialogItemText(d, kOEObjectiveItem, last);
            SetDialogItemText(d, kOEStopItem, kEmpty);
            SetFieldDateOrNone(d, kOEObjectiveDateItem, g.today);
        } else {
            SetFieldDateOrNone(d, kOEEntryDateItem, OEWord(o, 9));
            SetDialogItemText(d, kOEObjectiveDateItem, kEmpty);
            SetFieldPrice(d, kOEObjectiveItem, OEPrice(o, 5), f);
            SetFieldPrice(d, kOEStopItem, OEPrice(o, 6), f);
        }
        GetAppIndString(label, kTradeTexts, e->positionSide == kTradeLong ? 21 : 22);
        ReDateOrNone(OEWord(o, 2), s);
        CatenatePStrings(label, s);
    }
    SetDialogItemText(d, kPMPositionLabelItem, label);
}

void InitPMOrder(KWWindowRec* pm) {
    DialogRef d = g.pmDialog;
    if (!pm || !d) return;
    Str255 symbol;
    if (!SymbolFromWindow(pm->prevWindow, symbol)) return;
    SetDialogItemText(d, kOESymbolItem, symbol);
    if (pm->prevWindow == g.quickQuoteDialog) {
        const int16_t n = std::min<int16_t>(symbol[0], int16_t(sizeof pm->symbolText - 1));
        pm->symbolText[0] = uint8_t(n);
        std::memcpy(pm->symbolText + 1, symbol + 1, size_t(n));
    }
    // The symbol is handled as if the user had typed it and left the field, so the lookup and
    // quote request take the same path. HandlePManager reads it back from the dialog, which is why
    // the field is filled first.
    HandlePManager(kPMSymbolLeft);
}

void OpenPM() {
    if (!g.pmDialog) {
        // Read before the dialog exists, since the order entry later takes its symbol from the
        // window that was in front.
        WindowRef front = FrontWindow();
        DialogRef d = CreateMovableDialog(kPortfolioDialogID);
        if (!d) return;
        g.pmDialog = d;
        KWWindowRec* pm = GetKWWindowPtr(d);
        pm->tickMode = kPMListFace;  // the dialog maker set monaco 9 in its port
        ResetPMList();
        if (pm->listHandle) {
            pm->prevWindow = front == d ? nullptr : front;
            ShowWindow(d);
            SelectWindow(d);
        }
    } else {
        // The window in front now gives the symbol: the one in front at the first opening may
        // have been closed since.
        WindowRef front = FrontWindow();
        KWWindowRec* pm = PMRecord();
        // The dialog itself is not recorded, as it would give no symbol; the window noted earlier
        // stays.
        if (pm && front != g.pmDialog) pm->prevWindow = front;
        ShowWindow(g.pmDialog);
        SelectWindow(g.pmDialog);
        if (pm && pm->tickMode == kPMEntryFace) InitPMOrder(pm);
    }
    InitCursor();
}

void HandlePManager(int16_t item) {
    DialogRef d = g.pmDialog;
    KWWindowRec* pm = PMRecord();
    if (!d || !pm) return;
    switch (item) {
        case kPMSymbolLeft: {
            Str255 symbol;
            GetDialogItemText(d, kOESymbolItem, symbol);
            const int16_t n = std::min<int16_t>(symbol[0], int16_t(sizeof pm->symbolText - 1));
            pm->symbolText[0] = uint8_t(n);
            std::memcpy(pm->symbolText + 1, symbol + 1, size_t(n));
            // An empty field ends here, with no request sent and the previous lookup still in
            // place.
            if (n == 0) return;
            SelectDialogItemText(d, kOEQuantityItem, 0, 32767);
            if (g.feedConnected) {
                // A provisional kind and format for the quote request; DoFindForPM replaces both
                // when the symbol is in the list.
                pm->securityKind = IsOptionSymbol(pm->symbolText) ? kKindOption : kKindUnknown;
                pm->priceFormat = 2;
                RequestQuickQuote(pm, kPortfolioQuoteId);
                pm->repeatQuote = 1;
            }
            DoFindForPM(pm->symbolText, pm);
            IsPMFuture(pm, d);
            return;
        }
        case kPMFaceItem: {
            const int16_t value = GetItemState(d, kPMFaceItem);
            // Choosing the face already shown is ignored, which also keeps the order-entry items
            // from being appended twice.
            if (value == pm->tickMode || value < kPMListFace || value > kPMEntryFace) return;
            KWPortKeeper keep(d);
            Rect port;
            GetPortBounds(GetWindowPort(d), &port);
            if (value == kPMEntryFace) {
                Str255 face;
                SetPString(face, "lucida grande");
                int16_t font = 0;
                GetFNum(face, &font);
                TextFont(font);
                TextSize(12);
                if (pm->listHandle) {
                    LSetDrawingMode(false, pm->listHandle);
                    LActivate(false, pm->listHandle);
                }
                HideDialogItem(d, 1);
                EraseRect(&port);
                // The dialog has two items of its own, so the appended ones are numbered from 3,
                // as the item constants expect. Going back, all but those two are removed.
                if (Handle ditl = GetResource(FOUR_CC("DITL"), kOrderEntryDITL)) AppendDITL(d, ditl, 0);
                (void)SetDialogDefaultItem(d, kOERecordItem);
                IsPMFuture(pm, d);
                pm->activeItem = kOESymbolItem;
                // On this dialog plotLeft and plotRight hold item numbers, symbol to objective,
                // and not pixels.
                pm->plotLeft = kOESymbolItem;
                pm->plotRight = kOEObjectiveItem;
                pm->tickMode = kPMEntryFace;
                InitPMOrder(pm);
            } else {
                if (pm->tickMode == kPMEntryFace) {
                    ShortenDITL(d, int16_t(CountDITL(d) - 2));
                    // The columns are lined up by padding with blanks, so the list needs its
                    // fixed-width font back before it is drawn.
                    TextFont(g.monacoFont);
                    TextSize(9);
                    pm->repeatQuote = 0;
                }
                ShowDialogItem(d, 1);
                EraseRect(&port);
                // The list is built again on each switch, so orders and positions recorded on the
                // order-entry face appear in it.
                if (value == kPMOrdersFace) ResetPMOrderList();
                else ResetPMList();
                if (pm->listHandle) {
                    LActivate(true, pm->listHandle);
                    LSetDrawingMode(true, pm->listHandle);
                    LUpdate(nullptr, pm->listHandle);
                }
                pm->tickMode = value;
            }
            DrawDialog(d);
            return;
        }
        case kOERecordItem:
            if (pm->auxIndex == kNotListed) return;
            // After a refusal the fields keep what was typed, so the user can correct it; they are
            // cleared only once the entry has been written.
            if (RecordOEChanges(pm) != 0) return;
            ClearPMFields();
            return;
        case kOEClearItem: ClearPMFields(); return;
        default: return;
    }
}
