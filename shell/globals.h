// The program's one global record `g`: state that no window owns, zero at start.
// Each module adds its own area here as it is built; the fields keep the record's order.
#pragma once

#include <cstdint>

struct TCPEndpoint;

constexpr int kFeedRingSlots = 301;       // receive buffers of the feed client
constexpr int kFeedReplySize = 1932;      // bytes of one receive buffer (`FeedReplyBuffer`)
constexpr int kQuoteSlotCount = 1001;     // quote slots 1..1000 (index 0 unused)

// Only the areas built so far are here; the menus, windows, settings blocks, study tables and
// the other areas are added by their modules.
struct GlobalRec {
    // Dates and the server settings the feed reads (set by start-up and the preferences).
    int16_t today;              // today's DayNumber, US Eastern time
    int16_t tradingDay;         // today moved off the weekend
    char serverHostName[32];    // host name of the market-data server, terminated text
    int16_t sessionTimes[4];    // collect start, collect end, chart start, chart end (minutes)
    int16_t scheduleDates[3];   // DayNumbers skipped as holidays when counting missing days
    int16_t nowMinute;          // current minute of the day, US Eastern time
    uint8_t quoteMonitorOn;     // a live quote session runs

    // Feed client. The endpoint's state is read by polling it, so only the transport's own
    // routines write feedConnected and otEndpoint.
    int32_t feedResult;         // FeedResult of the last feed call, kept by the callers
    uint8_t feedStarted;        // the client is started (ring allocated)
    uint8_t feedConnected;      // connected to the data server
    uint8_t updateReady;        // the automatic update may send its next request
    int16_t updateIndex;        // quote slot of the current automatic-update step
    TCPEndpoint* otEndpoint;    // the connection's endpoint; nullptr when none
    uint8_t serverAddress[16];  // address type 2, port, IPv4 host (big-endian), 8 zero bytes
    uint32_t lastSendTicks;     // tick count of the last keep-alive sent
    uint32_t lastEchoTicks;     // tick count of the last keep-alive echo heard
    uint16_t requestSequence;   // sequence number of the next request, 1..32767
    uint8_t* responseRing[kFeedRingSlots];    // receive buffers of kFeedReplySize bytes
    int16_t responseLength[kFeedRingSlots];   // message length (header + body) of each slot
    int32_t ringRead;           // slot of the oldest queued message
    int32_t ringWrite;          // slot being filled
    int32_t ringCount;          // queued messages, 0..301
    int32_t oddResponses;       // replies discarded as unexpected since the last good quote
    int16_t pendingRequestType; // 29 while a one-minute rebuild runs, else 0
    int16_t pendingLength;      // bytes of the current message still to come; 0 = length next
    uint8_t* receivePointer;    // where the next received bytes go in slot ringWrite

    // Quote slots of the live session (index 1..1000).
    int16_t slotToRow[kQuoteSlotCount];
    int32_t slotFirstRecord[kQuoteSlotCount];
    int32_t slotRecordCount[kQuoteSlotCount];
    int32_t savedUpTo;
    int32_t quoteSlotCount;
};

extern GlobalRec g;
