// Row and header text of the main list. Cells are made once per change of an entry; the
// drawing only copies them, so everything a row shows is decided here.
#include "database/listrows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/rankcodes.h"
#include "records/windowrec.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "records/resourceids.h"

namespace {
// These labels stand in for the string resource. Entry k - 1 is the label of column k, so the
// order must follow the column numbers.
const char* const kOfflineLabels[kOfflineColumns] = {"Symbol", "Last",     "Change",   "% Chg",   "High", "Low", "Open",
                                                     "Volume", "Open Int", "52W High", "52W Low", "Name", "Rank"};
const char* const kLiveLabels[kLiveColumns] = {"Time", "Symbol", "Last",     "Change",   "% Chg",
                                               "High", "Low",    "Open",     "Volume",   "Size",
                                               "Bid",  "Ask",    "Bid Size", "Ask Size", "Rank"};

void Price(float v, int16_t format, Str255 out) { FloatToString(v, format, out); }
void Whole(int32_t v, Str255 out) { NumToString(v, out); }

// A change too small for its format (every digit 0) shows, rises and counts as none at all.
bool ChangeShowsZero(float change, int16_t format) {
    // The test reads the formatted text rather than the number, so it agrees with what the row
    // shows: "-0.00" has no digit from 1 to 9 and counts as zero, while "0.01" does not.
    Str255 text;
    FloatToString(change, format, text);
    for (int i = 1; i <= text[0]; ++i)
        if (text[i] >= '1' && text[i] <= '9') return false;
    return true;
}

// Copies text right-aligned in a column of `width` starting at `start`; never left of it.
void PutRight(ConstStr255Param text, Str255 line, int16_t start, int16_t width) {
    // With start 20 and width 8, a text of 5 characters begins at 23 and ends at 27. One of 10
    // would begin at 18, in the column before, so it is held at 20.
    int16_t pos = int16_t(start + width - text[0]);
    MidstrR(text, line, std::max(pos, start), width);
}
}  // namespace

// Columns count from 1. The resource string wins, and the built-in label is used only when that
// string comes back empty. The range check keeps k - 1 inside the label array.
void GetColumnLabel(bool live, int16_t k, Str255 out) {
    GetIndString(out, live ? kLiveLabelsID : kOfflineLabelsID, k);
    int count = live ? kLiveColumns : kOfflineColumns;
    if (out[0] == 0 && k >= 1 && k <= count) SetPString(out, (live ? kLiveLabels : kOfflineLabels)[k - 1]);
}

// Rows and headers are built by writing into fixed character positions, so the line must already
// be long. A resource string under 200 characters is replaced by 255 spaces.
void GetTemplateLine(Str255 out) {
    GetIndString(out, kAppNamesList, 1);
    if (out[0] < 200) {
        out[0] = 255;
        std::memset(out + 1, ' ', 255);
    }
}

// The value is ten times the number to be shown, which is why UpdateRank multiplies its ratios by
// 1000 for a percentage. A ratio of 0.0523 arrives as 52.3, is cut to 52 and becomes "5.2"; digits
// past the first decimal are dropped, not rounded.
void OneDecimalText(double value, Str255 out) {
    bool ok = true;
    int32_t whole = TruncToLong(value, &ok);
    Str255 digits;
    NumToString(whole, digits);
    // "." goes before the last character; "-5" becomes "-.5", "5" becomes ".5".
    out[0] = 0;
    for (int i = 1; i < digits[0]; ++i) out[++out[0]] = digits[i];
    out[++out[0]] = '.';
    out[++out[0]] = digits[digits[0]];
}

// Fills a row's separate cells from the record. It also stores the price format it works out in
// the record, and the later texts all use that format.
void NewSetList(SecurityRec* rec, int16_t columnWidths[], Str255 cells[]) {
    // A session on a day that quotes nothing has no trade time, size, bid or ask to show.
    const bool quiet = g.quoteMonitorOn && IsSaturday(g.today);
    rec->priceFormat = DetermineFormat(rec->priceFormat, rec->kind, rec->tick);
    int16_t f = rec->priceFormat;
    // The monitor's set begins with a Time cell, so its figures sit one cell further on: the last
    // price goes to cell 1 without the monitor and to cell 2 with it.
    int o = 0;
    if (!g.quoteMonitorOn) {
        CopyPStrings(rec->symbol, cells[kCellSymbol]);
    } else {
        // Only a record without a trade time gets a filler here. With a trade time, the cell keeps
        // the text it already holds.
        if (rec->lastTradeMinute == 0) SetPString(cells[kLiveTime], quiet ? "" : "00:00");
        CopyPStrings(g.listShowsNames == 1 ? rec->name : rec->symbol, cells[kLiveSymbol]);
        o = 1;
    }
    if (rec->kind == kKindNoBars) {
        SetPString(cells[kCellLast], "---");
        // Each cell is copied onward before it is padded, so the next one starts from the bare
        // dashes. In the other order, one column's padding would be carried into the next. The
        // offline name is written after this loop and so replaces its dashes.
        for (int k = 1; k <= 11; ++k) {
            CopyPStrings(cells[k], cells[k + 1]);
            PadLeft(cells[k], int16_t(columnWidths[k] - 3));
        }
    } else {
        Price(rec->last, f, cells[o + 1]);
        ChangeText(rec->netChange, f, cells[o + 2]);
        PercentText(rec->netChange, rec->percentChange, f, cells[o + 3]);
        Price(rec->high, f, cells[o + 4]);
        Price(rec->low, f, cells[o + 5]);
        Price(rec->open, f, cells[o + 6]);
        Whole(rec->volume, cells[o + 7]);
        // The live set keeps its own cells while the link is down (a reconnect is under
        // way): the offline figures belong to the offline columns only.
        if (quiet) {
            // Quiet implies the monitor is on, so o is 1 and cells 9 to 13 are emptied: trade
            // size, bid, ask and the two quote sizes. Without this they would keep figures from an
            // earlier fill.
            for (int k = 8; k <= 12; ++k) cells[o + k][0] = 0;
        } else if (g.feedConnected || g.quoteMonitorOn) {
            Whole(rec->tradeSize, cells[o + 8]);
            Price(rec->bid, f, cells[o + 9]);
            Price(rec->ask, f, cells[o + 10]);
            Whole(rec->bidSize, cells[o + 11]);
            Whole(rec->askSize, cells[o + 12]);
        } else {
            Whole(rec->openInterest, cells[kCellOpenInterest]);
            Price(rec->yearHigh, f, cells[kCellYearHigh]);
            Price(rec->yearLow, f, cells[kCellYearLow]);
            // The rank text is wiped here, so UpdateRank has to run after this function, not
            // before it.
            cells[kCellRank][0] = 0;
        }
    }
    if (!g.feedConnected && !g.quoteMonitorOn) SetNameCell(*rec, cells[kCellName]);
}

// An empty cell is never bold. Prices are compared for exact equality. The alert cell looks at the
// high or low instead of the last price: with an upper alert of 50, a high of 50.25 and a last
// price of 49, it is still bold.
int16_t GetCellFace(const SecurityRec& rec, int cell, bool monitorOn, int16_t rankCode) {
    if (cell < 0 || cell >= kListCellCount || rec.cells[cell][0] == 0) return normal;
    bool b = false;
    if (!monitorOn) {
        b = (cell == kCellHigh && rec.last == rec.high) || (cell == kCellLow && rec.last == rec.low) ||
            (cell == kCellOpen && rec.last == rec.open);
    } else {
        b = (cell == kLiveHigh && rec.last == rec.high) || (cell == kLiveLow && rec.last == rec.low) ||
            (cell == kLiveBid && rec.last == rec.bid) || (cell == kLiveAsk && rec.last == rec.ask) ||
            (cell == kLiveAlert && ((rankCode == rankUpperAlert && rec.high >= rec.upperAlert) ||
                                    (rankCode == rankLowerAlert && rec.low <= rec.lowerAlert)));
    }
    return b ? int16_t(bold) : int16_t(normal);
}

// This must name each cell that GetCellFace can make bold, in both sets. A cell added there needs
// adding here too.
bool CellMayBeBold(int cell, bool monitorOn) {
    if (!monitorOn) return cell == kCellHigh || cell == kCellLow || cell == kCellOpen;
    return cell == kLiveHigh || cell == kLiveLow || cell == kLiveBid || cell == kLiveAsk || cell == kLiveAlert;
}

void SetNameCell(const SecurityRec& rec, Str255 cell) {
    Str255 name;
    Leftstr(rec.name, name, kNameCellLength);
    PadLeft(name, int16_t(name[0] + 2));
    CopyPStrings(name, cell);
}

// Builds the whole row as one line of characters, where NewSetList fills separate cells. Widths
// are in characters, and like NewSetList it updates the record's price format.
void SetList(SecurityRec* rec, int16_t columnWidths[], Str255 line) {
    GetTemplateLine(line);
    rec->priceFormat = DetermineFormat(rec->priceFormat, rec->kind, rec->tick);
    int16_t f = rec->priceFormat;
    Str255 text;
    CopyPStrings(rec->symbol, text);
    if (rec->kind == kKindFuture) {
        AddSpaces(text, -3);
        CatenatePStrings(text, rec->contractMonth);
    }
    MidstrR(text, line, 2, columnWidths[0]);
    int16_t start[12];
    start[0] = 2;
    // Columns follow each other from position 2, leaving position 1 blank. Widths of 8 and 9 give
    // starts of 2, 10 and 19.
    for (int k = 1; k < 12; ++k) start[k] = int16_t(start[k - 1] + columnWidths[k - 1]);
    for (int k = 1; k <= 10; ++k) {
        if (rec->kind == kKindNoBars) {
            SetPString(text, "---");
            // The dashes take the last three places of the column, the same right edge PutRight
            // gives the figures: start 10 and width 9 put them at 16 to 18.
            MidstrR(text, line, int16_t(start[k] + columnWidths[k] - 3), 3);
            continue;
        }
        switch (k) {
            case 1: Price(rec->last, f, text); break;
            case 2: ChangeText(rec->netChange, f, text); break;
            case 3: PercentText(rec->netChange, rec->percentChange, f, text); break;
            case 4: Price(rec->high, f, text); break;
            case 5: Price(rec->low, f, text); break;
            case 6: Price(rec->open, f, text); break;
            case 7: Whole(rec->volume, text); break;
            case 8: Whole(rec->openInterest, text); break;
            case 9: Price(rec->yearHigh, f, text); break;
            default: Price(rec->yearLow, f, text); break;
        }
        PutRight(text, line, start[k], columnWidths[k]);
    }
    // The name is set from the left, three characters past the end of column 10, or two in a row
    // without bars. SetMainLables uses the same three for the name's heading, so the offsets must
    // change together.
    int16_t namePos = int16_t(start[10] + 3 + columnWidths[10] - (rec->kind == kKindNoBars ? 1 : 0));
    MidstrR(rec->name, line, namePos, columnWidths[11]);
}

// A change that would show only zeros is formatted as exactly 0, so no stray minus sign remains,
// as in "-0.00".
void ChangeText(float change, int16_t format, Str255 out) {
    FloatToString(ChangeShowsZero(change, format) ? 0.0f : change, format, out);
}

void PercentText(float change, float percent, int16_t format, Str255 out) {
    FloatToString(ChangeShowsZero(change, format) ? 0.0f : percent, 2, out);
}

// No change counts as rising, and so does a fall too small to show, such as -0.004 with two
// decimals. The format is worked out afresh without being stored, because the record is const.
bool RowRises(const SecurityRec& rec) {
    return rec.netChange >= 0 || ChangeShowsZero(rec.netChange, DetermineFormat(rec.priceFormat, rec.kind, rec.tick));
}

// The band reaches up from bottom by the baseline metric and stops at least 16 pixels short of the
// port's right edge. With a control edge of 500 and a port edge of 480, it ends at 464.
Rect KWSelectionBand(const KWWindowRec* main, int16_t bottom, int16_t portRight) {
    const int16_t right = std::min<int16_t>(main->controlRect.right, int16_t(portRight - 16));
    return Rect{int16_t(bottom - g.listMetrics[kListBaseline]), 16, bottom, right};
}

// Writes the last column of the current set, so g.listColumnCount must already be set by one of
// the header functions. The clamp keeps the index within 0 to 19.
void UpdateRank(SecurityRec* rec, int16_t code) {
    int cell = std::clamp<int>(g.listColumnCount - 1, 0, 19);
    uint8_t* out = rec->cells[cell];
    bool future = rec->kind == kKindFuture;
    // The order figures need a quantity, a price and a type. Without all three, their cell is left
    // empty.
    bool hasOrder = rec->orderQty >= 1 && rec->orderPrice > 0 && rec->orderType >= 1;
    switch (code) {
        case rankDate: ReDate(g.feedConnected ? rec->historyDate : rec->lastDate, out); break;
        case rankPercentChange: {
            // The earlier price is the last price less the change. A last price of 105 with a
            // change of 5 gives 100, then 5 / 100 x 1000 = 50, shown as "5.0". An earlier price of
            // 0 shows ".0" instead of dividing by zero.
            double prev = double(rec->last) - double(rec->netChange);
            OneDecimalText(prev == 0 ? 0.0 : double(rec->netChange) / prev * 1000.0, out);
            break;
        }
        case rankOfYearHigh:
            // A last price of 45 against a yearly high of 60 gives 750, shown as "75.0".
            OneDecimalText(rec->yearHigh == 0 ? 0.0 : double(rec->last) / double(rec->yearHigh) * 1000.0, out);
            break;
        case rankOfYearLow:
            OneDecimalText(rec->yearLow == 0 ? 0.0 : double(rec->last) / double(rec->yearLow) * 1000.0, out);
            break;
        case rankOrderProfit: {
            out[0] = 0;
            if (!hasOrder) break;
            // For 100 units ordered at 20 with a last price of 22, this is 200. Order type 2 turns
            // it into -200, and a future is then multiplied by its point value.
            double profit = (double(rec->last) - double(rec->orderPrice)) * rec->orderQty;
            if (rec->orderType == 2) profit = -profit;
            if (future) profit *= rec->pointValue;
            gListServices.moneyText(profit, out);
            break;
        }
        case rankOrderValue: {
            out[0] = 0;
            if (!hasOrder) break;
            double value = future ? double(rec->orderQty) * rec->pointValue : double(rec->orderQty) * rec->last;
            gListServices.moneyText(value, out);
            break;
        }
        case rankPriceEarnings:
            out[0] = 0;
            // Zero or negative earnings leave the cell empty, which also avoids a division by
            // zero.
            if (rec->eps > 0) FloatToString(rec->last / rec->eps, 2, out);
            break;
        // Any other code leaves the cell as it was.
        default: break;
    }
}

// Puts the headings in the cells of entry 0, which is kept for them while securities start at
// entry 1. Headings use cell k for column k, whereas a row's cells count from 0. The column count
// set here also tells UpdateRank which cell to write.
void NewSetMainLables(ListBlock* block, Rect rects[]) {
    bool live = g.quoteMonitorOn;
    g.listColumnCount = live ? kLiveColumns : kOfflineColumns;
    for (int k = 1; k <= g.listColumnCount; ++k) {
        GetColumnLabel(live, int16_t(k), block->entries[0].cells[k]);
        // A later rectangle that overlaps this one moves right by the overlap and keeps its width:
        // 16 to 80 followed by 70 to 130 makes the second 80 to 140. Going upward in k matters,
        // since a rectangle must have taken its own pushes before it pushes others.
        for (int j = k + 1; j < kColumnRectCount; ++j) {
            int16_t overlapLeft = std::max(rects[j].left, rects[k].left);
            int16_t overlapRight = std::min(rects[j].right, rects[k].right);
            bool vertical = std::max(rects[j].top, rects[k].top) < std::min(rects[j].bottom, rects[k].bottom);
            if (vertical && overlapLeft < overlapRight) {
                int16_t width = int16_t(overlapRight - overlapLeft);
                rects[j].left = int16_t(rects[j].left + width);
                rects[j].right = int16_t(rects[j].right + width);
            }
        }
    }
}

// Builds the headings as one line to match SetList's rows. The set is chosen by the feed
// connection here, but by the quote monitor in NewSetMainLables.
void SetMainLables(int16_t columnWidths[], Str255 header) {
    bool live = g.feedConnected;
    g.listColumnCount = live ? kLiveColumns : kOfflineColumns;
    // The loop below stops at n - 1: column 15 in the live set, column 11 in the offline one,
    // whose name and rank headings are placed separately.
    int n = live ? 16 : 12;
    GetTemplateLine(header);
    Str255 label;
    GetColumnLabel(live, 1, label);
    MidstrR(label, header, 2, columnWidths[0]);
    int lastEnd = 1 + std::min<int>(label[0], columnWidths[0]);
    int start = 2;
    for (int k = 2; k <= n - 1; ++k) {
        start += columnWidths[k - 2];
        GetColumnLabel(live, int16_t(k), label);
        int width = columnWidths[k - 1];
        int pad = std::max(0, width - label[0]);
        // An odd remainder is rounded up, which leans the heading to the right. "Last" in a column
        // of 9 starting at 10 has 5 spare, taken as 6, so it begins at 14 and ends at 17.
        if (pad % 2) pad += 1;
        int pos = start + pad / 2 + 1;
        MidstrR(label, header, int16_t(pos), int16_t(width));
        if (label[0] && width > 0) lastEnd = pos + std::min<int>(label[0], width) - 1;
    }
    if (!live) {
        int p = start + columnWidths[10] + 3;  // start is start_11 here
        if (columnWidths[11] > 0) {
            GetColumnLabel(false, 12, label);
            MidstrR(label, header, int16_t(p), columnWidths[11]);
            lastEnd = p + std::min<int>(label[0], columnWidths[11]) - 1;
        }
        GetColumnLabel(false, 13, label);
        int q = p + columnWidths[11] + 2;
        MidstrR(label, header, int16_t(q), columnWidths[12]);
        if (columnWidths[12] > 0) lastEnd = q + std::min<int>(label[0], columnWidths[12]) - 1;
    }
    // Element 21 is not a width: it carries the position of the header's last used character, at
    // most 255, so the array needs at least 22 elements.
    columnWidths[21] = int16_t(std::min(lastEnd, 255));
}

// Turns character columns into pixel rectangles and needs the header line SetMainLables built with
// the same widths. Each right edge is measured from the start of the line, so rounding does not
// add up from column to column.
void SetMainLableRects(Rect rects[], int16_t columnWidths[], Str255 header) {
    int count = g.feedConnected ? kLiveColumns : kOfflineColumns;
    // The extra character is the blank at position 1.
    int chars = columnWidths[0] + 1;
    int16_t left = 16;
    for (int k = 1; k <= count; ++k) {
        if (k > 1) chars += columnWidths[k - 1];
        int16_t measured = gListServices.textWidth(header + 1, 0, int16_t(std::clamp(chars, 0, int(header[0]))));
        rects[k] = Rect{1, left, 16, int16_t(16 + measured)};
        left = rects[k].right;
    }
    if (count == kOfflineColumns) {
        rects[11].right = int16_t(rects[11].right + 18);
        rects[12].left = int16_t(rects[12].left + 18);
        rects[12].right = int16_t(rects[12].right + 18);
    }
}

// Lays the columns side by side at default widths. Each table holds one pixel adjustment per
// column, in label order, added to the width of a sample symbol plus 6. If the sample measures 50,
// the offline symbol column runs from 16 to 72 and the next, 71 wide, from 73 to 144.
void ResetMainDefaultRects(KWWindowRec* main) {
    static const int8_t kOffline[kOfflineColumns] = {0, 15, 2, -8, 15, 15, 15, 2, 2, 15, 15, 34, 15};
    static const int8_t kLive[kLiveColumns] = {-10, 0, 12, 2, -8, 12, 15, 15, 2, -8, 15, 15, -8, -8, 25};
    Str255 probe;
    SetPString(probe, "/U10YY ");
    int16_t w = int16_t(gListServices.textWidth(probe + 1, 0, probe[0]) + 6);
    bool live = g.quoteMonitorOn;
    int count = live ? kLiveColumns : kOfflineColumns;
    Rect* rects = MainColumnRects(main);
    int16_t left = 16;
    for (int k = 1; k <= count; ++k) {
        int16_t width = int16_t(w + (live ? kLive : kOffline)[k - 1]);
        rects[k] = Rect{1, left, int16_t(g.listMetrics[kListBaseline] + 1), int16_t(left + width)};
        left = int16_t(rects[k].right + 1);
    }
}

void ToggleSymbols(KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    Rect* rects = MainColumnRects(main);
    int cell = g.listMetrics[kListRowHeight] / 2;
    // Half the row height serves as a rough character width. A height of 14 and a column of 70
    // pixels give 70 / 7 - 2 = 8 characters. A row height too small to halve leaves the text uncut
    // at 255.
    int n = cell > 0 ? (rects[2].right - rects[2].left) / cell - 2 : 255;
    n = std::clamp(n, 0, 255);
    ListBlock* block = main->listBlock;
    bool toSymbols = g.listShowsNames == 1;
    for (int i = 1; i <= block->entryCount; ++i) {
        SecurityRec& e = block->entries[i];
        Leftstr(toSymbols ? e.symbol : e.name, e.cells[kLiveSymbol], int16_t(n));
    }
    // The flag flips only after the rows are rewritten. NewSetList reads it too, so later
    // refreshes keep the choice.
    g.listShowsNames = toSymbols ? 0 : 1;
    gListServices.forceRedraw(g.mainWindow);
}

// No caller yet: built whole, left unwired until a command reaches it.
void ToggleMerrowbySymbols(WindowRef mainWindow) {
    KWWindowRec* main = ListRecordOf(mainWindow);
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    bool any = false;
    for (int i = 1; i <= block->entryCount; ++i) {
        SecurityRec& e = block->entries[i];
        // Only futures are read again and rebuilt; other rows stay as they are, and a list without
        // futures is not redrawn.
        if (e.kind != kKindFuture) continue;
        (void)GetSymbol(e.dataFile, &e);  // an entry whose file cannot be read keeps what it shows
        NewSetList(&e, block->columnWidths, e.cells);
        any = true;
    }
    if (any) gListServices.forceRedraw(mainWindow);
}
