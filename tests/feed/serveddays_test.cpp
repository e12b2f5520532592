// The simulated server answers a day that is over the same way every time, also after it was
// started again: a stored day with the minutes the demo list's store holds, a day it traded
// since with the minutes and the daily bar of that trading; and outside the session (a weekend,
// before the open, after the close) it sends no trades unless told to trade at any hour.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "database/datafile.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "records/securityrec.h"
#include "tests/feed/feed_fixture.h"

using namespace feedtest;

namespace {

class ServedDays : public ::testing::Test {
  protected:
    void TearDown() override {
        fdShutdown();
        ::unsetenv("ORRAVEL_CLOCK");
    }
};

// The trading day `back` trading days before `today`.
DayNumber Back(DayNumber today, int back) {
    DayNumber d = today;
    for (int k = 0; k < back;)
        if (IsWeekday(--d)) ++k;
    return d;
}

// "YYYY-MM-DD HH:MM" of the day at hh:mm.
std::string ClockOn(DayNumber day, int hh, int mm) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{year{1985} / January / 1} + days{day - 1}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), hh, mm);
    return text;
}

bool SameBars(const std::vector<OneMinuteReply>& a, const std::vector<OneMinuteReply>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].date != b[i].date || a[i].hour != b[i].hour || a[i].minute != b[i].minute || a[i].open != b[i].open ||
            a[i].high != b[i].high || a[i].low != b[i].low || a[i].close != b[i].close || a[i].volume != b[i].volume)
            return false;
    return true;
}

// The demo store's records of one slot on one day, as stored.
std::vector<BarRecord> StoredMinutes(int slot, DayNumber day) {
    std::ifstream in(BuildDir() + "/bin/Demo Data/Intraday1", std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<BarRecord> out;
    for (int r = 1; r <= 12000; ++r) {
        const size_t at = (size_t(slot - 1) * 12000 + size_t(r)) * 26;
        if (at + 26 > d.size()) break;
        BarRecord b{};
        UnpackBar(d.data() + at, &b);
        if (b.date == day) out.push_back(b);
    }
    return out;
}

// The record the feed's rebuild stores for a bar of the answer.
BarRecord AsStored(const OneMinuteReply& m) {
    double o, h, l, c;
    EXPECT_TRUE(fdDecodePrice(m.open, m.priceCode, &o) && fdDecodePrice(m.high, m.priceCode, &h) &&
                fdDecodePrice(m.low, m.priceCode, &l) && fdDecodePrice(m.close, m.priceCode, &c));
    return BarRecord{float(h), float(l), float(c), float(MinuteVolume(m)), m.date, float(o), m.hour * 60 + m.minute};
}

// A daily record as served, with the kind of the reply that carried it.
struct ServedRecord : HistoryRecord {
    int kind = 0;
    // Its volume as the kind carries it: in hundredths (0, 2, 4, 7), as counted (5); -1 none.
    double Volume() const {
        if (kind == 5) return double(volume);
        return kind == 0 || kind == 2 || kind == 4 || kind == 7 ? double(volume / 100) : -1.0;
    }
};

// The daily bars the server answers from the day after `since` through `through`, oldest first.
std::vector<ServedRecord> AskHistory(const char* symbol, DayNumber since, DayNumber through,
                                     int16_t kind = kKindStock) {
    static SecurityRec entry{};
    entry = SecurityRec{};
    P(symbol, entry.symbol);
    entry.kind = kind;
    entry.slot = 1;
    entry.historyDate = since;
    const DayNumber savedDay = g.tradingDay;
    g.tradingDay = through;
    EXPECT_EQ(fdAskForHistory(&entry, 0), kFeedOK);
    g.tradingDay = savedDay;
    std::vector<ServedRecord> days;
    std::vector<Reply> got;
    size_t scanned = 0;
    EXPECT_TRUE(Collect(got, [&](auto& r) {
        for (; scanned < r.size(); ++scanned) {
            if (r[scanned].type() != kFeedHistory) continue;
            HistoryReply h{};
            EXPECT_TRUE(fdDecodeHistoryReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &h));
            for (int i = 0; i < h.count; ++i) {
                ServedRecord rec{};
                rec.kind = h.recordKind;
                EXPECT_TRUE(fdDecodeHistoryRecord(r[scanned].bytes.data(), h, i, &rec));
                if (rec.date > since && rec.date <= through) days.insert(days.begin(), rec);
            }
            if (h.completion != 0) return true;
        }
        return false;
    }));
    fdDisposeHistoryBuffer(&entry);
    return days;
}

TEST_F(ServedDays, ADayThatIsOverIsAnsweredAsStoredOrAsTradedEveryTime) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0) << "the demo list is not built";
    // Two sessions after the demo's last stored day: the first one after it is a traded day.
    const DayNumber monday = DayNumber(acme.day + 3), tuesday = DayNumber(monday + 1);
    ASSERT_TRUE(IsWeekday(monday) && IsWeekday(tuesday) && Back(tuesday, 2) == acme.day);
    ::setenv("ORRAVEL_CLOCK", ClockOn(tuesday, 10, 30).c_str(), 1);

    std::vector<OneMinuteReply> first[2], again[2], restarted[2];
    std::vector<ServedRecord> history, historyRestarted;
    for (int run = 0; run < 2; ++run) {
        Simulator sim({"--tick-rate", "0"});
        ASSERT_NE(sim.port, 0);
        StartAndConnect(sim.port);
        LogOn();
        for (uint8_t back : {1, 2}) {
            if (run == 0) {
                first[back - 1] = AskDay(3000 + back, "ACME", back);
                again[back - 1] = AskDay(3010 + back, "ACME", back);
            } else {
                restarted[back - 1] = AskDay(3000 + back, "ACME", back);
            }
        }
        (run == 0 ? history : historyRestarted) = AskHistory("ACME", DayNumber(acme.day - 1), tuesday);
        fdShutdown();
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "the traded day" : "the stored day");
        ASSERT_EQ(first[k].size(), 390u) << "a complete day is the 390 minutes of 9:30 .. 15:59";
        EXPECT_EQ(first[k].front().hour * 60 + first[k].front().minute, 570);
        EXPECT_EQ(first[k].back().hour * 60 + first[k].back().minute, 959);
        EXPECT_TRUE(SameBars(first[k], again[k])) << "asked twice";
        EXPECT_TRUE(SameBars(first[k], restarted[k])) << "asked of the server started again";
    }
    EXPECT_EQ(first[0].front().date, monday);
    EXPECT_EQ(first[1].front().date, acme.day);

    // The stored day's answer is the demo store's records of it, byte for byte as the rebuild
    // writes them (Acme Industries has the store's first slot).
    const std::vector<BarRecord> stored = StoredMinutes(1, acme.day);
    ASSERT_EQ(stored.size(), first[1].size());
    for (size_t i = 0; i < stored.size(); ++i) {
        uint8_t a[26], b[26];
        PackBar(stored[i], a);
        PackBar(AsStored(first[1][i]), b);
        ASSERT_EQ(0, std::memcmp(a, b, 26)) << "minute " << stored[i].openInterest;
    }

    // The daily history holds the traded day, made of its minutes, after the stored one.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].date, acme.day);
    EXPECT_EQ(history[0].close, acme.closeCents);
    const ServedRecord& made = history[1];
    EXPECT_EQ(made.date, monday);
    int32_t high = first[0][0].high, low = first[0][0].low;
    double volume = 0;
    for (const OneMinuteReply& m : first[0]) {
        high = std::max(high, m.high);
        low = std::min(low, m.low);
        volume += MinuteVolume(m);
    }
    EXPECT_EQ(made.open, first[0].front().open);
    EXPECT_EQ(made.high, high);
    EXPECT_EQ(made.low, low);
    EXPECT_EQ(made.close, first[0].back().close);
    EXPECT_EQ(made.Volume(), volume);
    ASSERT_EQ(historyRestarted.size(), 2u);
    EXPECT_EQ(historyRestarted[1].close, made.close);
    EXPECT_EQ(historyRestarted[1].volume, made.volume);
}

// Ticks of one subscription for a while: how many were trades, and the quote after them.
struct Stream {
    int ticks = 0, trades = 0;
    QuoteReply quote{};
};
Stream Listen(const char* symbol, int ticks) {
    Str255 s;
    P(symbol, s);
    FeedSymbolField field;
    Stream out;
    EXPECT_TRUE(BuildSymbol(s, field));
    EXPECT_EQ(fdIntraDay(1, field, 1), kFeedOK);
    std::vector<Reply> got;
    size_t scanned = 0;
    EXPECT_TRUE(Collect(got,
                        [&](auto& r) {
                            for (; scanned < r.size(); ++scanned) {
                                TickReply t{};
                                if (r[scanned].type() != kFeedTick ||
                                    !fdDecodeTickReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &t))
                                    continue;
                                ++out.ticks;
                                if (t.kind == 0) ++out.trades;
                            }
                            return out.ticks >= ticks;
                        }))
        << "ticks of " << symbol;
    EXPECT_EQ(fdIntraDay(1, field, 2), kFeedOK);
    EXPECT_EQ(fdAskForQuote(2, field), kFeedOK);
    EXPECT_TRUE(Collect(got, [&](auto& r) {
        for (const Reply& x : r)
            if (x.type() == kFeedQuote && x.id() == 2)
                return fdDecodeQuoteReply(x.bytes.data(), int(x.bytes.size()), &out.quote);
        return false;
    }));
    return out;
}

TEST_F(ServedDays, NoTradesOutsideTheSessionUnlessAskedToTradeAtAnyHour) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0) << "the demo list is not built";
    const DayNumber monday = DayNumber(acme.day + 3);
    struct Case {
        const char* what;
        DayNumber day;  // the clock's day
        int hh, mm;
        bool anyHours;
        bool trades;
    } cases[] = {
        {"a Sunday", DayNumber(acme.day + 2), 11, 0, false, false},
        {"a Saturday", DayNumber(acme.day + 1), 11, 0, false, false},
        {"before the open", monday, 8, 10, false, false},
        {"after the close", monday, 16, 30, false, false},
        {"in the session", monday, 11, 0, false, true},
        {"a Sunday, told to trade at any hour", DayNumber(acme.day + 2), 11, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string clock = ClockOn(c.day, c.hh, c.mm);
        ::setenv("ORRAVEL_CLOCK", clock.c_str(), 1);
        std::vector<std::string> args{"--tick-rate", "0"};
        if (c.anyHours) args.push_back("--any-hours");
        Simulator sim(args);
        ASSERT_NE(sim.port, 0);
        StartAndConnect(sim.port);
        LogOn();
        const Stream s = Listen("ACME", 400);
        if (c.trades) EXPECT_GT(s.trades, 0) << clock;
        else {
            EXPECT_EQ(s.trades, 0) << clock;
            // The quote stands where the latest session left it.
            if (c.hh > 12 || !IsWeekday(c.day)) EXPECT_GT(s.quote.volume, 0) << clock;
            else EXPECT_EQ(s.quote.volume, 0) << clock;
            if (!IsWeekday(c.day)) EXPECT_EQ(s.quote.last, acme.closeCents) << clock;
        }
        fdShutdown();
    }
}

// A demo security, by the symbol the program asks for it.
struct Demo {
    const char* file;
    const char* symbol;
    int16_t kind;
};
const Demo kDemo[] = {
    {"Acme Industries", "ACME", kKindStock},    {"Dow Industrials", "DJI", kKindIndex},
    {"Nasdaq Composite", "COMPX", kKindIndex},  {"Gold", "GC`G27", kKindFuture},
    {"E-Mini S&P 500", "ES`H27", kKindFuture},  {"Acme Jan 50 Call", "ACME AJ", kKindOption},
    {"Harbor Income Fund", "HRBIX", kKindFund}, {"Meridian Growth Fund", "MERGX", kKindFund},
};

// A stored day's traded volume and open interest; a future's file keeps its open interest in
// the volume field and its volume in the open-interest field.
struct StoredDay {
    DayNumber day;
    double volume;
    int32_t openInterest;
};
std::vector<StoredDay> StoredDays(const Demo& d) {
    std::ifstream in(BuildDir() + "/bin/Demo Data/" + d.file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<StoredDay> days;
    for (size_t at = 26; at + 26 <= bytes.size(); at += 26) {
        BarRecord b{};
        UnpackBar(bytes.data() + at, &b);
        if (b.volume < 0) continue;  // a holiday's copy
        if (d.kind == kKindFuture) days.push_back({b.date, double(b.openInterest), int32_t(b.volume)});
        else days.push_back({b.date, double(b.volume), b.openInterest});
    }
    return days;
}

// Every kind's days carry the volume in the unit their message gives it: a stored day as
// stored, a traded day as its minutes add up, near what the security's own stored days traded
// (a fund, which trades none, none). A figure too big for a field goes in the message's form
// for a figure as counted, or as none, never cut down to what the field holds.
TEST_F(ServedDays, EachKindsDaysCarryTheVolumesOfItsOwnDays) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0) << "the demo list is not built";
    const DayNumber friday = acme.day, monday = DayNumber(friday + 3), tuesday = DayNumber(monday + 1);
    ASSERT_TRUE(IsWeekday(monday) && Back(tuesday, 2) == friday);
    ::setenv("ORRAVEL_CLOCK", ClockOn(tuesday, 10, 30).c_str(), 1);
    Simulator sim({"--tick-rate", "0"});
    ASSERT_NE(sim.port, 0);
    StartAndConnect(sim.port);
    LogOn();
    uint32_t id = 3100;
    for (const Demo& d : kDemo) {
        SCOPED_TRACE(d.file);
        const std::vector<StoredDay> stored = StoredDays(d);
        ASSERT_GE(stored.size(), 20u);
        ASSERT_EQ(stored.back().day, friday);
        const std::vector<ServedRecord> days = AskHistory(d.symbol, DayNumber(friday - 1), tuesday, d.kind);
        ASSERT_EQ(days.size(), 2u);
        auto expectServed = [&](const ServedRecord& r, double volume) {
            if (volume <= 2147483647.0) EXPECT_EQ(r.Volume(), volume) << "record kind " << r.kind;
            else EXPECT_EQ(r.kind, 1) << "a volume no field holds goes as none";
        };
        // Friday, a stored day, as stored; its minutes add up to it.
        expectServed(days[0], stored.back().volume);
        if (d.kind == kKindFuture) EXPECT_EQ(days[0].extra, stored.back().openInterest);
        double fridayMinutes = 0;
        for (const OneMinuteReply& m : AskDay(++id, d.symbol, 2)) fridayMinutes += MinuteVolume(m);
        EXPECT_EQ(fridayMinutes, stored.back().volume) << "Friday's minutes";
        // Monday, a day the server traded, as its minutes add up.
        const std::vector<OneMinuteReply> minutes = AskDay(++id, d.symbol, 1);
        ASSERT_EQ(minutes.size(), 390u);
        double traded = 0;
        for (const OneMinuteReply& m : minutes) traded += MinuteVolume(m);
        expectServed(days[1], traded);
        double least = stored.back().volume, most = least;
        for (size_t k = stored.size() - 20; k < stored.size(); ++k) {
            least = std::min(least, stored[k].volume);
            most = std::max(most, stored[k].volume);
        }
        if (most == 0) EXPECT_EQ(traded, 0) << "a security whose days trade nothing";
        EXPECT_GE(traded, 0.5 * least) << "Monday against the stored days " << least << " .. " << most;
        EXPECT_LE(traded, 1.5 * most) << "Monday against the stored days " << least << " .. " << most;
    }
}

// A minute traded live is the minute the server answers for it afterwards: the sizes of its
// trades add up to the answer's volume, its first, highest, lowest and last trades are the
// answer's prices; the quote's day volume adds up every trade. So at a tick rate too low to send
// each trade as it falls due.
TEST_F(ServedDays, AMinuteTradedLiveIsTheMinuteAnsweredAfterwards) {
    const LastBar acme = StoredLastBar("Acme Industries");
    ASSERT_GT(acme.day, 0) << "the demo list is not built";
    const DayNumber monday = DayNumber(acme.day + 3);
    ::setenv("ORRAVEL_CLOCK", ClockOn(monday, 9, 30).c_str(), 1);  // the session's first minute
    Simulator sim({"--tick-rate", "3"});
    ASSERT_NE(sim.port, 0);
    StartAndConnect(sim.port);
    LogOn();
    const Demo followed[] = {kDemo[0], kDemo[1], kDemo[4], kDemo[5], kDemo[6]};
    struct Live {
        int64_t volume = 0, minuteVolume = 0;
        int32_t open = 0, high = 0, low = 0, close = 0;
        bool later = false;  // a trade of 9:31 came
    };
    std::map<uint32_t, Live> live;
    uint32_t id = 0;
    for (const Demo& d : followed) {
        Str255 s;
        P(d.symbol, s);
        FeedSymbolField field;
        ASSERT_TRUE(d.kind == kKindOption ? BuildOptionSymbol(s, field) : BuildSymbol(s, field));
        ASSERT_EQ(fdIntraDay(++id, field, 1), kFeedOK);
        live[id] = Live{};
    }
    std::vector<Reply> got;
    size_t scanned = 0;
    const bool ended = Collect(
        got,
        [&](auto& r) {
            for (; scanned < r.size(); ++scanned) {
                TickReply t{};
                if (r[scanned].type() != kFeedTick || !live.count(r[scanned].id()) ||
                    !fdDecodeTickReply(r[scanned].bytes.data(), int(r[scanned].bytes.size()), &t) || t.kind != 0)
                    continue;
                Live& l = live[r[scanned].id()];
                l.volume += t.sizeOrAsk;
                const int minute = t.hour * 60 + t.minute;
                if (minute > 570) l.later = true;
                if (minute != 570) continue;
                if (l.open == 0) l.open = l.high = l.low = t.price;
                l.high = std::max(l.high, t.price);
                l.low = std::min(l.low, t.price);
                l.close = t.price;
                l.minuteVolume += t.sizeOrAsk;
            }
            return std::all_of(live.begin(), live.end(), [](auto& l) { return l.second.later; });
        },
        150000);
    ASSERT_TRUE(ended) << "a trade of 9:31 for every security";
    id = 0;
    for (const Demo& d : followed) {
        SCOPED_TRACE(d.file);
        const Live& l = live[++id];
        ASSERT_NE(l.open, 0) << "no trade of 9:30";
        const std::vector<OneMinuteReply> today = AskDay(3200 + id, d.symbol, 0);
        ASSERT_FALSE(today.empty());
        const OneMinuteReply& m = today.front();
        ASSERT_EQ(m.hour * 60 + m.minute, 570);
        EXPECT_EQ(MinuteVolume(m), double(l.minuteVolume));
        EXPECT_EQ(m.open, l.open);
        EXPECT_EQ(m.high, l.high);
        EXPECT_EQ(m.low, l.low);
        EXPECT_EQ(m.close, l.close);
    }
    // The quote's volume counts what the trades sent so far add up to; the composite figure
    // goes in hundredths.
    const QuoteReply q = AskQuote(got, 90, "ACME");
    EXPECT_GE(int64_t(q.volume), live[1].volume);
    EXPECT_EQ(int64_t(q.compositeVolume), int64_t(q.volume) * 100);
}
}  // namespace

// A breadth figure's days go on after its stored ones: each day the server traded since is
// served as the figure stood at that session's close, so a history update brings the breadth
// files the days their rows showed live.
TEST_F(ServedDays, ABreadthFiguresTradedDaysAreServedAsTheyStoodAtTheClose) {
    const LastBar nyse = StoredLastBar("NYSE Breadth");
    ASSERT_GT(nyse.day, 0) << "the demo list is not built";
    const DayNumber friday = nyse.day, monday = DayNumber(friday + 3), tuesday = DayNumber(monday + 1);
    ASSERT_TRUE(IsWeekday(friday) && IsWeekday(monday) && Back(tuesday, 2) == friday);
    const char* const figures[4] = {"ADV.N", "DEC.N", "UVOL.N", "DVOL.N"};
    int32_t atClose[4] = {};
    {
        ::setenv("ORRAVEL_CLOCK", ClockOn(monday, 15, 59).c_str(), 1);
        Simulator sim({"--tick-rate", "0"});
        ASSERT_NE(sim.port, 0);
        StartAndConnect(sim.port);
        LogOn();
        std::vector<Reply> got;
        for (int f = 0; f < 4; ++f) atClose[f] = AskQuote(got, uint32_t(3300 + f), figures[f]).last;
        fdShutdown();
    }
    ::setenv("ORRAVEL_CLOCK", ClockOn(tuesday, 10, 30).c_str(), 1);
    Simulator sim({"--tick-rate", "0"});
    ASSERT_NE(sim.port, 0);
    StartAndConnect(sim.port);
    LogOn();
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(figures[f]);
        EXPECT_GT(atClose[f], 0);
        const std::vector<ServedRecord> days = AskHistory(figures[f], DayNumber(friday - 1), tuesday);
        ASSERT_EQ(days.size(), 2u) << "Friday, stored, and Monday, traded since";
        EXPECT_EQ(days[0].date, friday);
        EXPECT_EQ(days[1].date, monday);
        EXPECT_EQ(days[1].close, atClose[f]) << "Monday as it stood at its close";
    }
}
