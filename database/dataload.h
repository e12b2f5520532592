// Loading a chart's bars after OpnDF: daily, weekly and monthly loads into the BarBlock,
// the live bar, the list entry's levels, the drawn lines, and the four-security compare load.
#pragma once

#include "foundation/status.h"
#include <cstdint>
#include <memory>

#include "records/barblock.h"
#include "platform/types.h"
#include "records/resourceids.h"

struct KWWindowRec;

constexpr int kManualLineDataSize = 18;  // line data of the charts subsystem; 22 bytes stored
constexpr int kDropLineDataSize = 8;     // 12 bytes stored
constexpr int kCompareMax = 4;

struct ManualLineNode {
    uint8_t lineData[kManualLineDataSize];
    ManualLineNode* next;  // replaces the stored link field
};
struct DropLineNode {
    uint8_t lineData[kDropLineDataSize];
    DropLineNode* next;
};

// One compared security's closes and dates (12,006 bytes when stored).
struct CompareSeries {
    float closes[kBarBlockEntries];
    int16_t dates[kBarBlockEntries];
};
struct CompareList {
    int16_t count;  // 1..4
    FSSpec specs[kCompareMax];
    int16_t barCount[kCompareMax];
    int16_t firstDate[kCompareMax];
    int16_t lastDate[kCompareMax];
    std::unique_ptr<CompareSeries> series[kCompareMax];
};

// Each closes the data part OpnDF left open and returns 0 or the status of positioning or
// reading it (the weekly loader returns GetDailyData's result for non-daily files).
[[nodiscard]] OSErr GetDailyData(KWWindowRec* chart);
// What the daily loader makes of record r as bar i (fills, the open held in range, figures,
// and a fund's distribution taken off the bars before it); the bar writers compare with it.
struct BarRecord;
void ConvertDailyRecord(const BarRecord& r, int16_t kind, bool adjustDistributions, BarBlock& b, int i);
// The same for `count` stored records in a row, as bars first.. of the block.
void ConvertDailyRecords(const uint8_t* raw, int32_t count, int16_t kind, bool adjustDistributions, BarBlock& b,
                         int first);
// The same by one route: the plain code, four or eight records at a time (SSSE3, AVX2), or the
// fastest the processor offers, which ConvertDailyRecords takes. False, with the block as it
// was, where the processor lacks the route; the tests hold each route to the plain one bit for bit.
enum class ConvertPath { kPlain, kFourAtATime, kEightAtATime, kFastest };
bool ConvertDailyRecordsBy(ConvertPath path, const uint8_t* raw, int32_t count, int16_t kind, bool adjustDistributions,
                           BarBlock& b, int first);
bool LoadAdjustsDistributions(int16_t kind);  // a fund, with the preference set
// The 52-week range of bars 1..count: the highest high and the lowest low among the bars dated
// after cutoff, each with the date of the first bar that has it, at any price level; -100000
// and 100000, dated 0, where no such bar has a price. NaN prices never count.
struct YearRange {
    float high, low;
    int16_t highDate, lowDate;
};
YearRange FindYearRange(const BarBlock& b, int32_t count, int32_t cutoff);
YearRange FindYearRangePlain(const BarBlock& b, int32_t count, int32_t cutoff);  // bar by bar, for the tests
// The 52-week texts a chart's open finds new are stored once its window has painted: while a
// DeferYearStores lives (the opener's), the daily load keeps them, the list entry's figures
// already set, and RunPendingYearStores stores them through the safe replacement, each file's
// list row then read back from it as at once. The main loop runs them at its next idle turn,
// before it hands out a click, a key or a high-level event, and at shutdown; making a
// DeferYearStores runs what earlier opens left first, so a file's writes keep their order.
struct DeferYearStores {
    DeferYearStores();
    ~DeferYearStores();
    DeferYearStores(const DeferYearStores&) = delete;
    DeferYearStores& operator=(const DeferYearStores&) = delete;
};
void RunPendingYearStores();
bool YearStoresPending();
// Tests: with true, the store as it was, to compare with: at once during an open too.
void KWSetYearStoresAsBefore(bool before);
[[nodiscard]] OSErr GetWeeklyData(KWWindowRec* chart);
[[nodiscard]] OSErr GetMonthlyData(KWWindowRec* chart);
void CheckCurrentOpen(KWWindowRec* chart, int16_t bar);
int16_t XferPivots(KWWindowRec* chart);
void LoadManualLines(KWWindowRec* chart);
void DisposeDrawnLines(KWWindowRec* chart);
[[nodiscard]] OSErr LoadMVData(KWWindowRec* chart);
