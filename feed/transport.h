// The feed client's transport: one TCP connection to the market-data server, framed sends,
// the polled receiver into the receive ring, and the keep-alive and dead-link watch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "feed/wire.h"

enum FeedResult : int32_t {
    kFeedOK = 0,
    kFeedTransportFailed = 1,  // a network call failed, or connect before start-up
    kFeedNothingQueued = 2,    // also: nothing to ask (history)
    kFeedNotConnected = 3,
    kFeedNoTransport = 4,
    kFeedNoMemory = 5,
    kFeedBadHost = 6,
    kFeedBadField = 7,  // a symbol, account or password does not fit its field: not sent
};

constexpr uint32_t kKeepAliveTicks = 3600;   // a keep-alive after a minute
constexpr uint32_t kDeadLinkTicks = 9000;    // no echo for 150 seconds drops the link
constexpr uint32_t kReceivePassTicks = 120;  // a receive pass longer than 2 seconds drops it

// Allocates the receive ring. On failure (5) everything taken is freed again: the client stays
// stopped and the next start-up begins clean.
int32_t fdStartup();
// Disconnects when connected, frees the ring and stops the client.
void fdShutdown();
// Marks the client stopped without disconnecting or freeing the ring.
void vqShutdown();
// Connects to a dotted-decimal host and port (the server's is kFeedServerPort).
int32_t fdConnect(const char* host, uint16_t port = kFeedServerPort);
// The same without waiting: kFeedOK when the connect is under way (fdPollConnect completes it).
int32_t fdBeginConnect(const char* host, uint16_t port = kFeedServerPort);
// kFeedOK connected, kFeedNothingQueued still connecting, kFeedTransportFailed refused or failed.
int32_t fdPollConnect();
int32_t fdDisconnect();
int fdIsConnected();
// The descriptor of the link or of the connect under way; -1 when none.
int fdDescriptor();
// Writes the header (type, next sequence number, request id) into message and sends it framed.
// The sequence number is used whether or not the message goes out.
int32_t fdRequest(uint32_t requestId, uint16_t type, uint8_t* message, uint16_t length);
int32_t fdResponsesWaiting();
// Messages queued since the client started (keep-alive echoes not counted); for rate figures.
uint32_t fdMessagesReceived();
int32_t fdGetResponseInfo(uint16_t* type, uint32_t* requestId);
// Copies the oldest message (its own length of bytes, at most kFeedMaxMessage) into buffer and
// removes it; length, when given, receives that length. The rest of buffer is left as it was.
int32_t fdGetResponse(uint8_t* buffer, int16_t* length = nullptr);
// A reply taken out of the ring by a decoder: the message, its length and request id.
struct FeedTakenReply {
    uint8_t msg[kFeedMaxMessage];
    int16_t length = 0;
    uint32_t id = 0;
};
// fdGetResponse into t, its result kept in g.feedResult; false when nothing was taken.
bool fdTakeResponse(FeedTakenReply* t);
// The receiver and the link watch; called on every pass of the sequencer and while waiting.
void fdTickle();

// Clears a buffer that held a secret (a logon's account and password); unlike a memset before
// the buffer goes out of scope, the compiler never leaves it out.
void fdWipe(void* buffer, size_t size);

// For tests: make the n-th ring buffer allocation of the next start-ups fail (-1 = never).
void fdFailRingAllocationAt(int n);
