// The simulated market behind every client of orravel-feedsim: one state per security for the
// day served, kept across connections, so that quotes, trades and minute bars tell one story.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "feed/wire.h"

// A daily bar of a security data file, prices as stored.
struct SimBar {
    DayNumber date;
    float open, high, low, close, volume;  // volume in hundreds of shares
};

// One traded minute of the day served.
struct SimMinute {
    int minute;                      // Eastern minute of the day, as the trades of it are stamped
    int32_t open, high, low, close;  // cents
    int32_t volume;                  // shares: the sizes of its trades added up
};

struct SimSecurity {
    std::string symbol;
    std::vector<SimBar> daily;  // the stored bars, oldest first; empty: prices are made up
    DayNumber day = 0;          // the day the fields below belong to
    int32_t prevClose = 0;      // cents: the last stored close before the day
    int32_t last = 0;           // cents: the last trade
    int32_t open = 0, high = 0, low = 0;
    int32_t volume = 0;                 // shares traded that day: every trade's size added up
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
    // The security as of the given day and minute: on first sight (or on a new day) it opens
    // at its last stored close, and the minutes of the session before `minute` are traded.
    SimSecurity& At(const std::string& symbol, DayNumber day, int minute);
    // A trade of `size` shares at `price` cents in `minute`: the day's figures follow it.
    static void Trade(SimSecurity& s, int minute, int32_t price, int32_t size);
    // A stored data file's bars (record 0 the header), oldest first; empty when there is none.
    std::vector<SimBar> StoredBars(const std::string& symbol) const;

  private:
    std::string folder_;
    std::map<std::string, std::string> files_;     // symbol -> data file path
    std::map<char, std::string> breadthFiles_;     // market letter -> breadth data file path
    std::map<char, std::vector<SimBar>> breadth_;  // market letter -> its stored bars, once read
    std::map<std::string, SimSecurity> securities_;
    uint32_t rng_ = 0x2545F491u;
    uint32_t Random();
    void OpenDay(SimSecurity& s, DayNumber day, int minute);
};

// A symbol's own security: the "-P" and "-S" forms a subscription also asks for are that
// security's trades on its other markets.
std::string SimBaseSymbol(const std::string& symbol);
// Cents of a stored price.
int32_t SimCents(float price);
// A data file keeps volume in hundreds of shares; the wire carries shares.
int32_t SimShares(float hundreds);
// The FNV-1a hash the made-up prices of unknown symbols come from.
uint32_t SimHash(const std::string& s);
// The first and the last minute of the regular session (9:30 .. 16:00 Eastern).
constexpr int kSimSessionOpen = 9 * 60 + 30, kSimSessionClose = 16 * 60;
