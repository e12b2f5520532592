// Stored form of the list block and its entries: every field at its documented offset,
// big-endian, so a block written by one build reads back in any other.
#include "database/listblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "database/datafile.h"
#include "platform/memory.h"

// A list block is plain data whose all-zero bytes are its empty state (zero counts, null
// chains, +0.0 prices), so fresh zero pages are a value-initialised block.
static_assert(std::is_trivially_default_constructible_v<ListBlock> && std::is_trivially_destructible_v<ListBlock>);
// The block does not come from new, so it has to go back through DisposeListBlock, which hands
// over the same size; delete would not match.
ListBlock* NewListBlock() { return static_cast<ListBlock*>(KWNewZeroedBlock(sizeof(ListBlock))); }

// Rows count from 1, and the cap keeps the walk inside the securities' rows even if entryCount is
// larger. An entry without bars has no say: dates 100 (with bars) and 120 (no bars) give 100.
int16_t NewestEntryDate(const ListBlock& block) {
    int16_t newest = 0;
    for (int i = 1; i <= std::min<int>(block.entryCount, kListMaxSecurities); ++i)
        if (block.entries[i].barCount > 0) newest = std::max(newest, block.entries[i].lastDate);
    return newest;
}

// Frees only the block's own memory. The entries' history buffers are separate arrays, so
// DisposeHistoryBuffers has to run first or they leak.
void DisposeListBlock(ListBlock* block) { KWDisposeZeroedBlock(block, sizeof(ListBlock)); }

void DisposeHistoryBuffer(SecurityRec* entry) {
    delete[] entry->historyBuffer;
    // Null marks the buffer as gone, so a second release of the same entry does nothing.
    entry->historyBuffer = nullptr;
}

void DisposeHistoryBuffers(ListBlock* block) {
    for (int16_t r = 0; r <= LastRowReached(*block); ++r) DisposeHistoryBuffer(&block->entries[r]);
}

namespace {
// Takes 70 bytes: volume at +0, directory at +2, and the name at +6 as its whole 64-byte field,
// length byte included. GetFSSpec reads the same layout.
void PutFSSpec(uint8_t* p, const FSSpec& s) {
    PutU16BE(p, uint16_t(s.vRefNum));
    PutU32BE(p + 2, uint32_t(s.parID));
    std::memcpy(p + 6, s.name, 64);
}
void GetFSSpec(const uint8_t* p, FSSpec* s) {
    s->vRefNum = GetI16BE(p);
    s->parID = GetI32BE(p + 2);
    std::memcpy(s->name, p + 6, 64);
}
void PutStoredBar(uint8_t* p, const BarRecord& b) { PackBar(b, p); }

// Lets one list of fields serve both directions, so packing and unpacking cannot drift apart.
// Exactly one of the two pointers is set, and offsets count from it. Values are taken by non-const
// reference because unpacking writes them.
struct Codec {
    uint8_t* out;       // packing when set
    const uint8_t* in;  // else unpacking
    // The unsigned cast keeps the bit pattern: -1 is stored as FF FF and read back as -1.
    void I16(int off, int16_t& v) { out ? PutU16BE(out + off, uint16_t(v)) : void(v = GetI16BE(in + off)); }
    void I32(int off, int32_t& v) { out ? PutU32BE(out + off, uint32_t(v)) : void(v = GetI32BE(in + off)); }
    void U32(int off, uint32_t& v) { out ? PutU32BE(out + off, v) : void(v = GetU32BE(in + off)); }
    void F32(int off, float& v) { out ? PutF32BE(out + off, v) : void(v = GetF32BE(in + off)); }
    // Copies without swapping bytes, so it suits only text and single-byte fields; a wider number
    // would be stored in the machine's own order.
    void Bytes(int off, void* v, int n) {
        out ? void(std::memcpy(out + off, v, size_t(n))) : void(std::memcpy(v, in + off, size_t(n)));
    }
    void U8(int off, uint8_t& v) { Bytes(off, &v, 1); }
};

// Each call carries its own offset, so the order of the calls does not affect the stored form. A
// new field needs an offset that overlaps no other and a single line here for both directions.
void CodeRec(Codec c, SecurityRec& r) {
    c.Bytes(kSRName, r.name, 33);
    c.Bytes(kSRSymbol, r.symbol, 16);
    c.Bytes(kSRContractMonth, r.contractMonth, 16);
    c.Bytes(kSRVolumeChoice, &r.volumeChoice, 1);
    if (c.out) PutFSSpec(c.out + kSRDataFile, r.dataFile);
    else GetFSSpec(c.in + kSRDataFile, &r.dataFile);
    c.I32(kSRBarCount, r.barCount);
    c.I16(kSRLastDate, r.lastDate);
    c.I16(kSRHistoryDate, r.historyDate);
    // The order in this array is the stored order: last at +0, high at +4, low at +8, open at +12
    // from kSRLast. Reordering it would change the format.
    float* f1[] = {&r.last, &r.high, &r.low, &r.open};
    for (int i = 0; i < 4; ++i) c.F32(kSRLast + 4 * i, *f1[i]);
    c.I32(kSRVolume, r.volume);
    c.I32(kSROpenInterest, r.openInterest);
    float* f2[] = {&r.volumeChange, &r.netChange, &r.percentChange, &r.yearHigh, &r.yearLow};
    for (int i = 0; i < 5; ++i) c.F32(kSRVolumeChange + 4 * i, *f2[i]);
    c.I16(kSRSector, r.sector);
    c.F32(kSRTick, r.tick);
    c.F32(kSRIncrement, r.increment);
    c.I16(kSRKind, r.kind);
    c.I16(kSRPriceFormat, r.priceFormat);
    c.F32(kSRPointValue, r.pointValue);
    c.F32(kSRCommission, r.commission);
    c.I16(kSRDataPeriodicity, r.dataPeriodicity);
    c.I16(kSRListIndex, r.listIndex);
    c.I16(kSRPortfolioRow, r.portfolioRow);
    c.U8(kSRAllowNegative, r.allowNegative);
    for (int i = 0; i < 50; ++i) c.F32(kSRStockAlerts + 4 * i, r.stockAlerts[i]);
    for (int i = 0; i < 50; ++i) c.I16(kSRAlertExtras + 2 * i, r.alertExtras[i]);
    c.Bytes(kSRCells, r.cells, 20 * 256);
    c.Bytes(kSRRowLine, r.rowLine, 256);
    c.U8(kSRAlwaysOnTicker, r.alwaysOnTicker);
    c.F32(kSRPrevClose, r.prevClose);
    c.I16(kSRLastTradeMinute, r.lastTradeMinute);
    c.F32(kSRPrevLast, r.prevLast);
    c.F32(kSRBid, r.bid);
    c.F32(kSRAsk, r.ask);
    c.I32(kSRBidSize, r.bidSize);
    c.I32(kSRAskSize, r.askSize);
    c.I32(kSRTradeSize, r.tradeSize);
    c.F32(kSRUpperAlert, r.upperAlert);
    c.F32(kSRLowerAlert, r.lowerAlert);
    c.I16(kSRAlertSound1, r.alertSound1);
    c.I16(kSRAlertSound2, r.alertSound2);
    c.F32(kSREps, r.eps);
    c.I32(kSRVolatility, r.volatility);
    c.F32(kSRDividend, r.dividend);
    c.I32(kSROrderQty, r.orderQty);
    c.F32(kSROrderPrice, r.orderPrice);
    c.I16(kSROrderType, r.orderType);
    c.I16(kSROrderDate, r.orderDate);
    c.I32(kSRPositionQty, r.positionQty);
    c.F32(kSRPositionPrice, r.positionPrice);
    c.I16(kSRPositionSide, r.positionSide);
    c.I16(kSRPositionDate, r.positionDate);
    for (int i = 0; i < 5; ++i) c.F32(kSRPivots + 4 * i, r.pivots[i]);
    if (c.out) PutStoredBar(c.out + kSRMinuteBar, r.minuteBar);
    else UnpackBar(c.in + kSRMinuteBar, &r.minuteBar);
    // The same layout as a 'tdat' ring of the intraday store: a 2-byte index, then three arrays of
    // 500 four-byte values, starting at 2, 2 + 2,000 = 2,002 and 4,002, and ending at 6,002.
    c.I16(kSRTickRing, r.tickRing.nextIndex);
    for (int i = 0; i < kTickRingLength; ++i) {
        c.F32(kSRTickRing + 2 + 4 * i, r.tickRing.prices[i]);
        c.I32(kSRTickRing + 2002 + 4 * i, r.tickRing.sizes[i]);
        c.I32(kSRTickRing + 4002 + 4 * i, r.tickRing.minutes[i]);
    }
    c.I32(kSRSlot, r.slot);
    c.I32(kSRLastIntradayIndex, r.lastIntradayIndex);
    c.I16(kSRLastIntradayMinute, r.lastIntradayMinute);
    c.I16(kSRLastIntradayDate, r.lastIntradayDate);
    c.U8(kSRTicksRequested, r.ticksRequested);
    // Addresses mean nothing in another run. Unpacking drops the old pointers without freeing
    // them, so whoever unpacks over a live entry must first release its chart chain and history
    // buffer.
    if (c.out) {
        PutU32BE(c.out + kSRChartWindowChain, 0);
        PutU32BE(c.out + kSRHistoryBuffer, 0);
    } else {
        r.chartWindowChain = nullptr;
        r.historyBuffer = nullptr;
    }
}

// Covers only the block's own fields; the callers code the entries themselves.
void CodeTail(Codec c, ListBlock& b) {
    for (int i = 0; i < 27; ++i) c.I16(kLBColumnWidths + 2 * i, b.columnWidths[i]);
    c.I16(kLBRankColumn, b.rankColumn);
    c.I16(kLBLatestDate, b.latestDate);
    c.I16(kLBAutoAdvanceStart, b.autoAdvanceStart);
    c.U32(kLBAutoAdvanceNextTick, b.autoAdvanceNextTick);
    c.I16(kLBAutoAdvanceSeconds, b.autoAdvanceSeconds);
    if (c.out) PutU32BE(c.out + kLBAutoAdvanceWindow, 0);
    else b.autoAdvanceWindow = nullptr;
    c.I16(kLBLastQuotedRow, b.lastQuotedRow);
    c.I16(kLBEntryCount, b.entryCount);
    c.I16(kLBTopRow, b.topRow);
    c.I16(kLBCurrentRow, b.currentRow);
    c.I16(kLBLeftChar, b.leftChar);
}
}  // namespace

void PackSecurityRec(const SecurityRec& rec, uint8_t out[kSecurityRecStoredSize]) {
    // Bytes that no field covers come out as 0 instead of whatever the buffer held.
    std::memset(out, 0, kSecurityRecStoredSize);
    // The const_cast holds because a Codec with out set only reads the fields.
    CodeRec(Codec{out, nullptr}, const_cast<SecurityRec&>(rec));
}

void UnpackSecurityRec(const uint8_t in[kSecurityRecStoredSize], SecurityRec* rec) {
    CodeRec(Codec{nullptr, in}, *rec);
}

void PackListBlock(const ListBlock& block, std::vector<uint8_t>* out) {
    // Every row is written, used or not, so the size never depends on entryCount. Entry 2, for
    // example, starts at 8 + 2 x 12,052 = 24,112.
    out->assign(kListBlockStoredSize, 0);
    for (int i = 0; i < kListEntryCount; ++i)
        PackSecurityRec(block.entries[i], out->data() + kLBEntries + i * kSecurityRecStoredSize);
    CodeTail(Codec{out->data(), nullptr}, const_cast<ListBlock&>(block));
}

OSErr UnpackListBlock(const uint8_t* bytes, size_t length, ListBlock* block) {
    // Checked before anything is written, so a refused call leaves the block as it was.
    if (!bytes || length != size_t(kListBlockStoredSize)) return paramErr;
    for (int i = 0; i < kListEntryCount; ++i)
        UnpackSecurityRec(bytes + kLBEntries + i * kSecurityRecStoredSize, &block->entries[i]);
    CodeTail(Codec{nullptr, bytes}, *block);
    return noErr;
}
