// Writing the intraday store while the feed runs: live minute bars, the bar in progress at the
// stop, the one-minute rebuild of a slot's past days, and a security's alert store.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "records/securityrec.h"

struct KWWindowRec;

constexpr int kRebuildMaxBars = 9999;
constexpr int kRebuildShift = 48;     // a full block drops its 47 oldest bars at once
constexpr int kRebuildDayMarks = 32;  // more than the days a rebuild asks (intradayDays 1..20, and today)

// One slot's rebuild in progress; allocated once on first use and kept for the run.
struct RebuildBlock {
    int16_t count;                        // bars 1..count held
    int32_t slot;                         // slot being rebuilt; 0 = none
    int16_t row;                          // main-list row of that slot
    int16_t nextStart;                    // minute the next request asks from (the newest bar received)
    int16_t daysLeft;                     // its low byte is the day count of the next request
    uint32_t daysHeld;                    // bit k: the day k back is held whole and not asked
    int16_t threshold;                    // the rebuild ends when daysLeft falls below it
    int16_t dayOpen;                      // 1 while the newest bar's day is still coming
    int16_t daysDone;                     // days whose last bar came, dated in doneDates
    int16_t doneDates[kRebuildDayMarks];  // a day that comes again is not counted again
    BarRecord bars[kRebuildMaxBars + 1];  // bars[0] stays zero; openInterest holds the minute;
                                          // in time order, each minute once
};

// The day a one-minute request for `back` days is answered with: the trading day (Monday to
// Friday) `back` trading days before the newest one up to `day` (0: that newest one itself).
int16_t RebuildDayBack(int16_t day, int back);
// The days within `days` back of `tradingDay` (bit k for RebuildDayBack(tradingDay, k), k of
// 1..days) that a slot's records (in time order) hold to the session's end: the days its
// rebuild need not ask again. A day stored in part (a session stopped early) or not at all is
// not held.
uint32_t RebuildDaysHeld(const std::vector<BarRecord>& records, int16_t tradingDay, int16_t days);
// RebuildDaysHeld of the slot's stored records on the trading day; every day when they do not
// read (the rebuild then asks today alone).
uint32_t SlotDaysHeld(int32_t slot, int16_t days);
// Moves the block's days left down past the days it holds whole, to the next day to ask
// (today, 0, is always asked).
void SkipHeldDays(RebuildBlock* block);

// The block of the run (allocated cleared when create is set and there is none yet).
RebuildBlock* GetRebuildBlock(bool create);
void FreeRebuildBlock();
// Lets the block go of its slot and its bars: replies still under way for it are dropped.
void EndRebuild();

// True when the minute lies in the collect window (collect start..collect end).
bool InCollectWindow(int32_t minute);

// 0 more bars of this day follow; 1 the rebuild is complete; 2 the day is complete and more
// days are to be asked; else the reply's error status.
int16_t ConvertRebuild();
// Writes the block's bars into the slot and subscribes the entry's live ticks.
[[nodiscard]] OSErr UpdateFromRebuild(int32_t slot, SecurityRec* entry);
// After each live trade: closes the minute bar when the trade falls into a later minute.
[[nodiscard]] OSErr UpdateIDFile(int32_t slot, SecurityRec* entry);
// The minute bar in progress, once, at the end of the session.
[[nodiscard]] OSErr UpdateIDOnStop(int32_t slot, SecurityRec* entry);
void ShiftRebuildData(RebuildBlock* block, int16_t n);
void ShiftChartData(KWWindowRec* chart, int16_t n);
// 'GNRL' 1997 and 1996, and for stocks 'aprf' 128, in the entry's data file.
[[nodiscard]] OSErr StoreAlerts(SecurityRec* entry);
// 'GNRL' 128 and 129 (the per-slot tables) into the store's resource part.
[[nodiscard]] OSErr SaveSlotTables();
