// The simulated market-data server: options, and the one routine that listens on loopback and
// serves clients one after another until it is told to stop.
#pragma once

#include <cstdint>
#include <string>

struct SimOptions {
    uint16_t port = 9983;  // the port the program dials; 0 = any free port (printed on stdout)
    std::string account;
    std::string password;       // compared only; never printed or recorded
    std::string dataFolder;     // security data files (found by the symbol their resources name,
                                // or named by symbol); generated data for any other symbol
    std::string recordFile;     // every message sent, one hex line each (logon refusals included)
    std::string sendLogFile;    // every tick sent, one line each: when, to which subscription, what
    std::string serverMessage;  // a server message sent after each accepted logon
    int tickRate = 50;          // pushed ticks per second over all subscriptions; 0 = flat out
    // The mix of the pushed ticks. A market's (tradeShare -1): the day's scheduled trades as
    // they fall due, every other tick its standing bid and ask. Else made up for measuring: of
    // each hundred ticks of a subscription tradeShare are trades walking from the day's last
    // price (off its schedule: the day is served as scheduled all the same), the rest quotes
    // around the walk, movingShare of each hundred of them moved from the one before.
    int tradeShare = -1;
    int movingShare = 0;
    uint32_t seed = 1;
    int delayMs = 200;          // the "slow" fault's delay before each answer
    bool once = false;          // exit after the first client leaves
    bool anyHours = false;      // trades on every day at every hour, not only in the session
    int32_t date = 0;           // the day the server serves as today (DayNumber); 0 = the clock's
    int headlines = 0;          // headlines pushed after each accepted logon; then one more every
    int headlineEverySecs = 3;  // this many seconds while the client stays (0: none)
    // Fault switches.
    bool closeMidMessage = false;
    bool badLength = false;
    bool oddTypes = false;
    bool noEcho = false;
    bool slow = false;
    bool silent = false;
    bool shortHistory = false;   // a history reply claims 255 records in 100 bytes
    bool newsLength = false;     // news lines with length bytes 0 and 200 come first
    bool shortPulse = false;     // a market-pulse page of 1,000 bytes
    bool allDays = false;        // a one-minute request is answered with every day from the one
                                 // it asks to today, so that the next requests get days twice
    bool daysBackwards = false;  // as allDays, newest day first
    bool lateLogoff = false;     // the log-off is answered after --delay ms
    // 200 random bytes put into one chunk in five sent after the logon
    bool garbleAfterLogon = false;
};

// Returns the process exit status.
int RunFeedSimulator(const SimOptions& options);
