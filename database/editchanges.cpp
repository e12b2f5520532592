// The data list's cells read back into a chart's bars, and the trade list stored as closed
// trades with the open position, pending order and results recomputed in the order block.
#include "database/editchanges.h"

#include <algorithm>
#include <cstring>

#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/lists.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "records/barblock.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "records/traderec.h"
#include "records/windowrec.h"

namespace {
// A longer cell text is cut here; a Str255 has ample room for this many characters after its
// length byte.
constexpr int kCellChars = 32;

// The text goes in from out[1], and the length LGetCell hands back through len becomes the leading
// length byte.
void ReadCell(ListHandle list, int16_t row, int16_t column, Str255 out) {
    int16_t len = kCellChars;
    LGetCell(out + 1, &len, Cell{row, column}, list);
    out[0] = uint8_t(std::clamp<int16_t>(len, 0, kCellChars));
}

// Big-endian fields of the order block at a slice's offsets.
struct Slices {
    // Points into the chart's order block without owning it, so it must not outlive that block.
    uint8_t* b;
    void I16(int slice, int at, int16_t v) { PutU16BE(b + slice + at, uint16_t(v)); }
    int16_t I16(int slice, int at) const { return GetI16BE(b + slice + at); }
    void F32(int at, float v) { PutF32BE(b + kOrderSlice104 + at, v); }
    float F32(int at) const { return GetF32BE(b + kOrderSlice104 + at); }
};
}  // namespace

// Columns 0 to 6 hold date, close, high, low, open, volume and open interest. With lastBar 250,
// row 0 is bar 250 and row 3 is bar 247.
void GetListEditChanges(KWWindowRec* chart) {
    if (!chart || !chart->listHandle || !chart->bars) return;
    BarBlock& b = *chart->bars;
    Str255 holiday;
    GetAppIndString(holiday, kExportLabelsList, 9);
    const int16_t rows = KWListRows(chart->listHandle);
    for (int16_t r = 0; r < rows; ++r) {
        const int bar = chart->lastBar - r;
        if (bar < 1) break;  // a list longer than the bars has nothing to give back
        // Skipped rather than ended: bar numbers fall as rows go down, so later rows can still fit
        // the block.
        if (bar > kMaxChartBars) continue;
        Str255 cell;
        ReadCell(chart->listHandle, r, 0, cell);
        // A holiday label or an unreadable date leaves the bar's stored date alone, while its
        // prices and volumes are still read.
        if (!EqualString(cell, holiday, false, false)) {
            DayNumber day = MakeJulian(cell);
            if (day != kUnreadableDate) b.date[bar] = day;
        }
        float* prices[4] = {b.close, b.high, b.low, b.open};
        for (int16_t c = 1; c <= 4; ++c) {
            ReadCell(chart->listHandle, r, c, cell);
            StringToFloat(cell, &prices[c - 1][bar]);
        }
        int32_t n = 0;
        ReadCell(chart->listHandle, r, 5, cell);
        StringToNum(cell, &n);
        b.volume[bar] = n;
        // Cleared again so the volume just read can't pass for open interest.
        n = 0;
        ReadCell(chart->listHandle, r, 6, cell);
        StringToNum(cell, &n);
        b.openInterest[bar] = n;
    }
    for (int k = 0; k < kPaneSlots; ++k) {
        if (chart->underStudies[k]) chart->underStudies[k]->computedFrom = 0;
        if (chart->overStudies[k]) chart->overStudies[k]->computedFrom = 0;
    }
}

// Rebuilds the order block from the file's two slices and the trade list, then writes the trades
// before the slices. A failed store doesn't stop the rest, and the chart keeps the new block even
// then.
OSErr GetPTTEditChanges(KWWindowRec* chart) {
    if (!chart) return paramErr;
    int16_t ref = KWOpenResFile(chart->fileSpec);
    if (ref == kNoResFile) return errResFileNotOpen;
    // Reached only once the file is open, so a failed open leaves the chart's old block in place.
    delete[] chart->orderBlock;
    chart->orderBlock = new uint8_t[kOrderBlockSize]();
    Slices s{chart->orderBlock};
    // A slice the file does not hold stays cleared.
    (void)LoadArray(ref, kGNRLType, kOrderSlice103Bytes, kPositionStateID, s.b + kOrderSlice103);
    (void)LoadArray(ref, kGNRLType, kOrderSlice104Bytes, kPositionPricesID, s.b + kOrderSlice104);
    s.I16(kOrderSlice103, 12, 0);
    s.I16(kOrderSlice103, 14, 0);
    for (int at : {12, 28, 40, 44, 48}) s.F32(at, 0.0f);
    // A list of closed trades alone says nothing of the open position or the pending order:
    // those the file holds stay unless the list gives others.
    const int16_t heldPosition = s.I16(kOrderSlice103, 2), heldOrder = s.I16(kOrderSlice103, 10);
    bool listGivesOpen = false;
    // Cleared before the loop so that its test for an existing position sees only one the list
    // itself gave.
    s.I16(kOrderSlice103, 2, kNoPosition);
    s.I16(kOrderSlice103, 10, kNoPosition);

    OSErr status = noErr;
    auto keep = [&](OSErr err) { status = KeepFirstError(status, err); };
    int16_t nextID = kFirstTradeID;
    const int16_t lastDate = chart->lastFileDate;
    for (const TradeRecord* t = chart->tradeList; t; t = t->next) {
        if (t->state != kTradeLong && t->state != kTradeShort) continue;
        bool placed = false;
        // With lastDate 1000, entry 990 and exit 995 is a closed trade, entry 990 and exit 1010
        // the open position, and entry 1005 a pending order.
        if (t->entryDay <= lastDate && t->exitDay <= lastDate) {
            double profit = (t->exitPrice - t->entryPrice) * t->quantity;
            if (t->state == kTradeShort) profit = -profit;
            // A trade that breaks even is counted with the losses at 14.
            int at = profit > 0 ? 12 : 14;
            s.I16(kOrderSlice103, at, int16_t(s.I16(kOrderSlice103, at) + 1));
            s.F32(12, float(s.F32(12) + profit));
            // The fall from the best running total, so list order matters: profits of +200, -50,
            // -30 and +60 give 0, 50, 80 and 20.
            for (int at2 : {44, 48}) s.F32(at2, std::max(0.0f, float(s.F32(at2) - profit)));
            uint8_t bytes[kTradeRecordSize];
            PackTrade(*t, bytes);
            keep(SaveArray(ref, kTradeType, nextID++, bytes, kTradeRecordSize));
        } else if (t->entryDay <= lastDate) {
            s.I16(kOrderSlice103, 2, t->state);
            s.I16(kOrderSlice103, 4, t->entryDay);
            s.I16(kOrderSlice103, 18, t->exitDay);
            s.F32(0, float(t->entryPrice));
            s.F32(20, float(t->exitPrice));
            s.F32(8, float(t->thirdPrice));
            // A position found earlier in the list wins, since both cases write offsets 8, 18 and
            // 20.
            placed = true;
        } else if (s.I16(kOrderSlice103, 2) == kNoPosition) {
            s.I16(kOrderSlice103, 10, t->state);
            s.I16(kOrderSlice103, 18, t->entryDay);
            s.I16(kOrderSlice103, 36, t->exitDay);
            s.F32(8, float(t->entryPrice));
            s.F32(20, float(t->exitPrice));
            placed = true;
        }
        listGivesOpen = listGivesOpen || placed;
        // A stop on the wrong side of the entry would fire at once.
        if (placed) {
            // This stop came from the file, not the list. A long from 50 loses a stop of 50 or 52
            // but keeps one of 48.
            float stop = s.F32(24), entry = float(t->entryPrice);
            if ((t->state == kTradeLong && stop >= entry) || (t->state == kTradeShort && stop <= entry))
                s.F32(24, 0.0f);
        }
    }
    if (!listGivesOpen) {
        s.I16(kOrderSlice103, 2, heldPosition);
        s.I16(kOrderSlice103, 10, heldOrder);
    }
    // Trades written over the old ids first, so a failure never leaves a security with none.
    UseResFile(ref);
    // Counts down because removing a resource shifts the indexes of those after it.
    for (int16_t i = Count1Resources(kTradeType); i >= 1; --i) {
        Handle h = Get1IndResource(kTradeType, i);
        if (!h) continue;
        int16_t id = 0;
        ResType type = 0;
        Str255 name;
        GetResInfo(h, &id, &type, name);
        // These ids belong to the trades just stored, so only the loaded copy is let go. With no
        // closed trades the range is empty and the old records all go.
        if (id >= kFirstTradeID && id < nextID) {
            ReleaseResource(h);
            continue;
        }
        // Removal detaches the handle from the resource file without freeing its memory, hence the
        // DisposeHandle.
        RemoveResource(h);
        keep(ResError());
        DisposeHandle(h);
    }
    keep(SaveArray(ref, kGNRLType, kPositionStateID, s.b + kOrderSlice103, kOrderSlice103Bytes));
    keep(SaveArray(ref, kGNRLType, kPositionPricesID, s.b + kOrderSlice104, kOrderSlice104Bytes));
    UpdateResFile(ref);
    keep(ResError());
    CloseResFile(ref);
    return status;
}
