// The simulated market behind every client of orravel-feedsim: one state per security for the
// day served, kept across connections, so that quotes, trades and minute bars tell one story.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "feed/wire.h"
#include "foundation/dates.h"

// The first and the last minute of the regular session (9:30 .. 16:00 Eastern).
constexpr int kSimSessionOpen = 9 * 60 + 30, kSimSessionClose = 16 * 60;
// Trades a minute of a security's schedule.
constexpr int kSimTradesPerMinute = 120;

// A daily bar of a security data file, prices and volume as stored: the volume in the unit
// the program counts (the one a quote's volume and a trade's size carry as sent). A future's
// file keeps its open interest in the volume field and its volume beside it; read here, the
// two are in their own fields.
struct SimBar {
    DayNumber date;
    float open, high, low, close;
    double volume;  // a traded day's whole, beyond what a float holds exactly
    int32_t openInterest = 0;
};

// One traded minute of the day served.
struct SimMinute {
    int minute;                      // Eastern minute of the day, as the trades of it are stamped
    int32_t open, high, low, close;  // cents
    int32_t volume;                  // the sizes of its trades added up
};

// A stored day's one-minute records, 9:30 .. 15:59, each stamped with the minute its trades
// fall in: they open at the day's open, wander inside its range, touch its high and low and
// close at its close, and their volumes add up to the day's. The demo list's store and the
// simulator's answers for that day are both made by it. Prices in cents, volumes as stored.
std::vector<SimMinute> SimStoredDayMinutes(DayNumber day, int32_t open, int32_t high, int32_t low, int32_t close,
                                           int64_t volume);

// One trade of a day's schedule.
struct SimTrade {
    int minute;  // Eastern minute of the day
    int32_t price, size;
};

struct SimSecurity {
    std::string symbol;
    std::vector<SimBar> daily;  // the stored bars, oldest first; empty: prices are made up
    DayNumber day = 0;          // the day the fields below belong to
    bool storedDay = false;     // the day is a stored bar's, served as its minutes close it
    int second = 0;             // the time of the day (seconds) the fields below are at
    // The day's trades, as its schedule has them, and how many of them have happened and how
    // many were sent as ticks.
    std::vector<SimTrade> schedule;
    size_t done = 0, sent = 0;
    int32_t prevClose = 0;     // cents: the last stored close before the day
    int32_t last = 0;          // cents: the last trade
    int32_t bid = 0, ask = 0;  // cents: the bid and ask last sent, by a quote or a tick
    int32_t open = 0, high = 0, low = 0;
    int64_t volume = 0;                 // traded that day: every trade's size added up
    int32_t yearHigh = 0, yearLow = 0;  // cents: the stored bars' range over the 366 days before
    std::vector<SimMinute> minutes;     // that day's traded minutes, in order
};

// One figure of a market's breadth, as a general-market chain asks it by a symbol of a field
// name and the market's letter ("ADV.N": the advances of the market whose breadth series'
// symbol begins with N). Fields: 0 advancing issues (a breadth bar's open), 1 declining
// issues (high), 2 up volume (close), 3 down volume (volume); the chain carries the volumes in
// hundreds of the stored unit.
struct SimBreadthField {
    const std::vector<SimBar>* daily = nullptr;  // the market's stored breadth bars, oldest first
    int field = 0;
};
// The field's figure of a stored breadth bar as the chain carries it.
double SimBreadthValue(const SimBar& bar, int field);

// Security data files found in a folder, by the symbol the program asks for each one by (its
// stored symbol in the feed's notation); a file named after its symbol is found too.
class SimMarket {
  public:
    void SetDataFolder(const std::string& folder);
    // A general-market chain's field symbol of a stored breadth series; false for any other.
    bool Breadth(const std::string& symbol, SimBreadthField* out);
    // The field's figure for the day served at the minute: the last stored day's counts, and
    // the share of its volumes the session has traded so far, each moving a little a minute.
    static double BreadthNow(const SimBreadthField& f, DayNumber day, int minute);
    // The security as the market has it at the given Eastern day and second of the day: the
    // session day served (today in the session's hours; after them, or on a day without a
    // session, the latest session, closed) with every trade of its schedule up to then.
    SimSecurity& At(const std::string& symbol, DayNumber today, int second);
    // The minutes of a session day that is over, as At() traded them (a stored day's from its
    // bar); empty for a day without a session.
    std::vector<SimMinute> DayMinutes(const std::string& symbol, DayNumber day);
    // The daily bars of a symbol up to `last`: its stored bars, then every session day after
    // them made of the day's minutes.
    std::vector<SimBar> DailyBars(const std::string& symbol, DayNumber last, int count);
    // The session day served at the given day and second, and whether its session is over.
    void SessionDay(DayNumber today, int second, DayNumber* day, bool* closed) const;
    bool TradingDay(DayNumber day) const { return anyHours_ || IsWeekday(day); }
    // Trades on every day and at every hour, for tests that run outside the market's hours.
    void SetAnyHours(bool on) { anyHours_ = on; }
    int FirstMinute() const { return anyHours_ ? 0 : kSimSessionOpen; }
    int EndMinute() const { return anyHours_ ? 24 * 60 : kSimSessionClose; }
    // A trade of `size` shares at `price` cents in `minute`: the day's figures follow it.
    static void Trade(SimSecurity& s, int minute, int32_t price, int32_t size);
    // A stored data file's bars (record 0 the header), oldest first; empty when there is none.
    std::vector<SimBar> StoredBars(const std::string& symbol) const;
    // The security kind of a symbol's data file; 0 for a symbol without one.
    int16_t Kind(const std::string& symbol) const;

  private:
    std::string folder_;
    std::map<std::string, std::string> files_;     // symbol -> data file path
    std::map<std::string, int16_t> kinds_;         // symbol -> its file's security kind
    std::map<char, std::string> breadthFiles_;     // market letter -> breadth data file path
    std::map<char, std::vector<SimBar>> breadth_;  // market letter -> its stored bars, once read
    std::map<std::string, SimSecurity> securities_;
    // symbol -> session days after its stored bars, made of their schedules' minutes
    std::map<std::string, std::map<DayNumber, SimBar>> madeDays_;
    std::map<std::string, std::map<DayNumber, int32_t>> closes_;  // symbol -> those days' closes
    bool anyHours_ = false;
    void OpenDay(SimSecurity& s, DayNumber day, bool closed, int second);
    // The close of a session day in cents: stored, or walked from the last stored one; 0 for a
    // symbol without stored bars.
    int32_t DayClose(const std::string& symbol, const std::vector<SimBar>& daily, DayNumber day);
    int32_t PrevClose(const std::string& symbol, const std::vector<SimBar>& daily, DayNumber day);
    const SimBar* StoredDay(const std::vector<SimBar>& daily, DayNumber day) const;
    // A session day's trades from the close before it to its own close, seeded by the day.
    std::vector<SimTrade> Schedule(const std::string& symbol, const std::vector<SimBar>& daily, DayNumber day);
};

// A symbol's own security: the "-P" and "-S" forms a subscription also asks for are that
// security's trades on its other markets.
std::string SimBaseSymbol(const std::string& symbol);
// Cents of a stored price.
int32_t SimCents(float price);
// A stored volume as a whole count; 0 for a negative one (a filled holiday's).
int64_t SimVolume(double stored);
// The FNV-1a hash the made-up prices of unknown symbols come from.
uint32_t SimHash(const std::string& s);
