// Charts opened on one listed security, and trades fed to it the way the tick path leaves the
// entry (day values, trade size, minute bar) before the live chart updates run.
#pragma once

#include <algorithm>

#include "charts/geometry.h"
#include "foundation/prices.h"
#include "platform/datetime.h"
#include "records/studyrec.h"
#include "tests/charts/interact_fixture.h"
#include "trading/alerts.h"
#include "trading/livecharts.h"
#include "trading/newestbar.h"

struct LiveTest : InteractTest {
    SecurityRec* entry = nullptr;
    int16_t pass = 0;

    // A listed security with `bars` daily bars, its last bar dated tradingDay - 1 (a weekday).
    void List(const char* name, int bars, int16_t kind = 1) {
        FSSpec spec = BarFile(name, bars, 9000, kind);
        block->entryCount = 1;
        block->currentRow = 1;
        entry = &block->entries[1];
        *entry = SecurityRec{};
        entry->dataFile = spec;
        entry->kind = kind;
        entry->priceFormat = 2;
        SetText(entry->name, name);
        SetText(entry->symbol, name);
        DayNumber last = NthWeekday(9000, bars);
        g.today = g.tradingDay = NextWeekday(last);
    }
    static DayNumber NextWeekday(DayNumber d) {
        do ++d;
        while (WeekdayIndex(d) >= 5);
        return d;
    }
    static void SetText(uint8_t* s, const char* t) {
        s[0] = uint8_t(std::strlen(t));
        std::memcpy(s + 1, t, s[0]);
    }
    // The day's values cleared, as before the first trade of a day.
    void NewDay() { entry->last = entry->high = entry->low = entry->open = 0, entry->volume = 0; }
    KWWindowRec* Chart(WindowRef w) {
        NewDay();
        return GetKWWindowPtr(w);
    }
    // A block of 2,000 bars, the file's bars repeated, the newest dated before today.
    static void FillBlock(KWWindowRec* c) {
        BarBlock* b = c->bars;
        int16_t have = c->lastBar;
        for (int i = have + 1; i <= kMaxChartBars; ++i) {
            int from = 1 + (i - 1) % have;
            b->high[i] = b->high[from], b->low[i] = b->low[from], b->close[i] = b->close[from];
            b->open[i] = b->open[from], b->volume[i] = b->volume[from], b->date[i] = b->date[have];
        }
        c->lastBar = kMaxChartBars;
    }
    // Makes the newest bar an intraday bar of today ending at minute, with one price.
    static void MakeIntraday(KWWindowRec* c, int16_t period, int16_t minutesPerBar, int minute, float price) {
        c->periodicity = period;
        c->minutesPerBar = minutesPerBar;
        BarBlock* b = c->bars;
        for (int i = 1; i <= c->lastBar; ++i)
            b->openInterest[i] = minute - (c->lastBar - i) * std::max<int>(minutesPerBar, 1);
        int n = c->lastBar;
        b->date[n] = g.tradingDay;
        b->high[n] = b->low[n] = b->open[n] = b->close[n] = price;
    }
    // One trade as the tick path leaves the entry: day values, size, minute and minute bar.
    void Trade(float price, int32_t size, int16_t minute) {
        SecurityRec& e = *entry;
        bool first = e.last == 0;
        e.prevLast = first ? price : e.last;
        e.last = price;
        if (first || price > e.high) e.high = price;
        if (first || price < e.low) e.low = price;
        if (first) e.open = price;
        e.volume += size;
        e.tradeSize = size;
        if (first || minute != e.minuteBar.openInterest) {
            e.minuteBar = BarRecord{price, price, price, 0, g.tradingDay, price, minute};
        }
        e.minuteBar.high = std::max(e.minuteBar.high, price);
        e.minuteBar.low = std::min(e.minuteBar.low, price);
        e.minuteBar.close = price;
        e.minuteBar.volume += float(size);
        e.lastTradeMinute = minute;
        FloatToString(price, 2, e.cells[kLiveLast]);
        NumToString(e.volume, e.cells[kLiveVolume]);
        pass = 0;
        UpdateTheCharts(&e, &pass);
    }
};
