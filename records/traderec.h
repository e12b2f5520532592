// A security's trades and its order-entry block: the 38-byte trade record stored whole as
// 'trdu' 128, 129, ..., and the 590-byte block whose four slices are settings blocks.
//
// Both live in the security's data file, big-endian. A trade record ('trdu' 128 + n):
//   +0 i32 quantity, +4 i16 state (1 long, 2 short), +6 i16 entry day (DayNumber),
//   +8 f64 entry price, +16 f64 exit price, +24 i16 exit day, +26 f64 third price,
//   +34 4 bytes 0 (the link), +38
//
// The order-entry block in memory; each slice is stored alone as a 'GNRL' settings block, the
// bytes between the slices are not stored:
//   at byte      bytes    stored as            holds
//   0            2        -                    -
//   2            200      'GNRL' 1,   i16[100] trade-management words G1; words 9-11 the dates
//                                              of the 'trdp', 'trds', 'trdm' marks; stored
//                                              bytes 152-153 the data's periodicity
//   202          40       'GNRL' 103, i16[20]  order-entry words O: 0 quantity (10 its
//                                              thousands), 1 position state, 2 opening day,
//                                              5 direction, 9 entry date, 18 objective date
//   242          12       -                    -
//   254          200      'GNRL' 2,   f32[50]  price levels F2
//   454          36       -                    -
//   490          80       'GNRL' 104, f32[20]  order-entry prices P: 0 position price, 2 amount,
//                                              4 entry, 5 objective, 6 stop
//   570          20       -                    -
//   590
#pragma once

#include <cstdint>

#include "platform/bigendian.h"
#include "platform/types.h"

constexpr int kTradeRecordSize = 38;
enum TradeRecordOffset : int {
    kTDQuantity = 0,
    kTDState = 4,
    kTDEntryDay = 6,
    kTDEntryPrice = 8,
    kTDExitPrice = 16,
    kTDExitDay = 24,
    kTDThirdPrice = 26,
    kTDLink = 34,
};
static_assert(kTDLink + 4 == kTradeRecordSize);
constexpr ResType kTradeType = FOUR_CC("trdu");
constexpr int16_t kFirstTradeID = 128;
enum : int16_t { kTradeLong = 1, kTradeShort = 2, kNoPosition = 3 };

// One trade of a chart's trade list; `next` stands for the stored link field, which means
// nothing on disk.
struct TradeRecord {
    int32_t quantity;
    int16_t state;     // 1 long, 2 short
    int16_t entryDay;  // DayNumber
    double entryPrice;
    double exitPrice;
    int16_t exitDay;
    double thirdPrice;
    TradeRecord* next;
};

inline void PackTrade(const TradeRecord& t, uint8_t out[kTradeRecordSize]) {
    auto f64 = [](uint8_t* p, double d) {
        uint64_t u;
        __builtin_memcpy(&u, &d, 8);
        PutU32BE(p, uint32_t(u >> 32));
        PutU32BE(p + 4, uint32_t(u));
    };
    PutU32BE(out + kTDQuantity, uint32_t(t.quantity));
    PutU16BE(out + kTDState, uint16_t(t.state));
    PutU16BE(out + kTDEntryDay, uint16_t(t.entryDay));
    f64(out + kTDEntryPrice, t.entryPrice);
    f64(out + kTDExitPrice, t.exitPrice);
    PutU16BE(out + kTDExitDay, uint16_t(t.exitDay));
    f64(out + kTDThirdPrice, t.thirdPrice);
    PutU32BE(out + kTDLink, 0);
}

inline void UnpackTrade(const uint8_t in[kTradeRecordSize], TradeRecord* t) {
    auto f64 = [](const uint8_t* p) {
        const uint64_t u = (uint64_t(GetU32BE(p)) << 32) | GetU32BE(p + 4);
        double d;
        __builtin_memcpy(&d, &u, 8);
        return d;
    };
    t->quantity = int32_t(GetU32BE(in + kTDQuantity));
    t->state = GetI16BE(in + kTDState);
    t->entryDay = GetI16BE(in + kTDEntryDay);
    t->entryPrice = f64(in + kTDEntryPrice);
    t->exitPrice = f64(in + kTDExitPrice);
    t->exitDay = GetI16BE(in + kTDExitDay);
    t->thirdPrice = f64(in + kTDThirdPrice);
    t->next = nullptr;  // the stored link means nothing
}

// Frees a chain of trades (new TradeRecord) and empties it.
inline void DisposeTradeList(TradeRecord*& list) {
    while (TradeRecord* t = list) {
        list = t->next;
        delete t;
    }
}

// The order-entry block (new uint8_t[kOrderBlockSize]) and where its stored slices lie.
constexpr int kOrderBlockSize = 590;
constexpr int kOrderSlice1 = 2, kOrderSlice103 = 202, kOrderSlice2 = 254, kOrderSlice104 = 490;
constexpr int kOrderSlice1Bytes = 200, kOrderSlice103Bytes = 40, kOrderSlice2Bytes = 200, kOrderSlice104Bytes = 80;
constexpr int16_t kOrderSettingsID = 1, kPositionStateID = 103, kPriceLevelsID = 2, kPositionPricesID = 104;

// The order-entry words of the block: O[k] is 'GNRL' 103's i16 k, P[k] is 'GNRL' 104's f32 k.
inline int16_t OEWord(const uint8_t* block, int k) { return GetI16BE(block + kOrderSlice103 + 2 * k); }
inline void SetOEWord(uint8_t* block, int k, int16_t v) { PutU16BE(block + kOrderSlice103 + 2 * k, uint16_t(v)); }
inline float OEPrice(const uint8_t* block, int k) { return GetF32BE(block + kOrderSlice104 + 4 * k); }
inline void SetOEPrice(uint8_t* block, int k, float v) { PutF32BE(block + kOrderSlice104 + 4 * k, v); }
// The quantity kept in O[0] (units) and O[10] (thousands once it passes 32,767).
inline int32_t OEQuantity(const uint8_t* block) {
    const int32_t thousands = OEWord(block, 10), units = OEWord(block, 0);
    return thousands > 0 ? thousands * 1000 + units : units;
}
inline void SetOEQuantity(uint8_t* block, int32_t q) {
    SetOEWord(block, 0, int16_t(q < 32768 ? q : q % 1000));
    SetOEWord(block, 10, int16_t(q < 32768 ? 0 : q / 1000 < 32767 ? q / 1000 : 32767));  // the word's bound
}

// The trading-test block of one security: its order-entry block as read from the data file
// (the four slices above, big-endian as stored), then the run's own values. Cleared when made.
struct TradeTestBlock {
    uint8_t orderEntry[kOrderBlockSize];  // 'GNRL' 1 at kOrderSlice1, 103, 2 and 104
    double pointValue;
    double increment;
    double tick;
    double commission;
    double priceMultiplier;  // FindMultiplier of the tick
    int16_t securityKind;    // kKind... (records/securityrec.h)
    double openProfit;       // of the paper position
    double shortMarketValue;
    double longMarketValue;
    FSSpec dataFile;
    TradeRecord* tradeBuffer;  // one trade record
    double tickRiskValue;      // money value of 20 increments
    uint8_t auditEnabled;
};
// Word k of the trade-management values 'GNRL' 1 in the block.
inline int16_t TradeManagementWord(const TradeTestBlock& b, int k) {
    return GetI16BE(b.orderEntry + kOrderSlice1 + 2 * k);
}
inline void SetTradeManagementWord(TradeTestBlock& b, int k, int16_t v) {
    PutU16BE(b.orderEntry + kOrderSlice1 + 2 * k, uint16_t(v));
}
