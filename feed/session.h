// The feed session: address look-up, connect and logon, the quote subscriptions of the list,
// the live column set of the main list, log-off and stop, and the server's error codes.
#pragma once

#include <cstdint>

#include "foundation/status.h"
#include "platform/types.h"

struct KWWindowRec;

constexpr uint32_t kLogonWaitTicks = 1200;
constexpr int kHostAddressMax = 10;
constexpr int16_t kSessionLinesID = 144;       // STR#: the start's status lines (1-4), store (5-6)
constexpr uint16_t kSessionEventMask = 0x12A;  // mouse down, key down, update, disk
using HostAddressList = char[kHostAddressMax][16];

// The server's addresses as dotted text: the count found (0..10).
int16_t fdDNSLookup(HostAddressList addresses);
// The port the session connects to: one set here (a test simulator's), else ORRAVEL_FEED_PORT's,
// else the server's own; 0 sets none.
void fdSetSessionPort(uint16_t port);
uint16_t fdSessionPort();

// With a progress window and a text rectangle in it the start shows its steps and can be
// cancelled; with (nullptr, nullptr) it reconnects without ever blocking: each call takes
// the start one step further and SessionStartPending() tells that it is not finished.
[[nodiscard]] OSErr InitializeAmbrel(WindowRef window, Rect* rect);
Boolean SessionStartPending();
// Whether a session asks quotes and ticks today: not on a Saturday, whether it is the first
// start, a reconnect or a finished rebuild that would subscribe.
bool fdSubscribesToday();
// The link as the sequencer finds it while the session wants it: a change is told in the
// ticker and the main window's title, which keeps saying the link is lost until it is back.
void fdNoteLink(bool up);
// A live session's trading day follows the clock across midnight: the old day's bar in
// progress is stored as that day's, each row starts the new day afresh (the old close its
// previous close), the new day's minutes are stored as its own, and the day that ended is
// asked for the data files.
void fdFollowTradingDay();
// On a day the market is closed a session subscribes and stores nothing: tells the user so in
// the ticker (the title says it while the session runs).
void fdTellMarketClosed();
// Ends a windowless start under way and the wait before the next attempt.
void ForgetSessionStart();
// Logs off and disconnects; with full nonzero also ends the live display and the store's
// session first, then waits for the log-off's answer while the windows are served.
void StopAmbrel(int16_t full);
// True while that wait runs: the link is still up, and its replies are no more the session's.
Boolean fdLoggingOff();
constexpr uint16_t kLogoffEventMask = 0x142;  // mouse down, update, activate
void LogonErrorHandler(const uint8_t* reply, WindowRef window);
void HandleFDError(int16_t code);
void FatalDisconnect(OSErr code);
void ResetDefaultRects(KWWindowRec* mainRecord);

// The automatic update step repeated after an error waits: 60 ticks, doubling to 3,600 while
// errors recur; a good step ends the wait.
Boolean UpdateStepDue();
void UpdateStepSucceeded();

// The list's feed services: a quote for an entry added while live (its ticks follow the
// quote), and the end of a removed entry's ticks. FeedResult codes.
struct SecurityRec;
int32_t fdAskForEntryQuote(int32_t slot, const SecurityRec* entry);
int32_t fdStopEntryTicks(int32_t slot, const SecurityRec* entry);
