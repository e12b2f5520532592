// The feed transport over platform/tcp: everything it keeps lives in the global record, and the
// connection's state is read by polling the endpoint on each pass instead of from a notifier.
//
// The transport is a state machine; its state is read from the fields it keeps:
//
//   state       feedStarted  ring       gConnecting  otEndpoint  feedConnected
//   Stopped     0            freed      none         none        0
//   Started     1            allocated  none         none        0
//   Connecting  1            allocated  under way    none        0
//   Connected   1            allocated  none         the link    1
//
//   from        move                                     to
//   any         fdStartup (ring allocated)               Started, or Stopped when it fails
//   any         fdShutdown                               Stopped
//   Started     fdBeginConnect                           Connecting
//   Connecting  fdPollConnect: made / refused            Connected / Started
//   Started     fdConnect: made / refused                Connected / Started
//   Connected   peer close, bad length, dead link,       Started (whole messages stay queued)
//               long receive pass, fdDisconnect
//   any         fdRequest, fdTickle, fdGetResponse...    the same state
//
// Every routine may be entered in any state (a stopped or unconnected transport answers with
// its status) but Receive, which runs on the link only, and ConnectionMade, which runs on a
// started transport without one. A link flag with no endpoint is a link lost: fdTickle closes
// it. Each entry checks that the fields name one of these states. Invariants:
//  1. The ring never holds more than kFeedRingSlots messages; receiving stops while it is full.
//  2. Only whole messages are queued; a message cut by a close or a bad length drops the link.
//  3. Keep-alive echoes are never queued: they only move lastEchoTicks.
//  4. The socket is read in one call for all it holds (as much as the intake takes), and every
//     whole message in what was read goes to the ring; the rest waits in the intake.
#include "feed/transport.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kwassert.h"
#include "platform/tcp.h"
#include "platform/ticks.h"
#include "records/globals.h"

static_assert(kFeedRingSlots == 301 && kFeedReplySize == kFeedMaxMessage);

namespace {
constexpr int kConnectWaitMs = 5000;  // the connect is as patient as a blocking one
constexpr int kSendWaitMs = 2000;     // a send that finds no room within 2 s fails

int gFailAllocationAt = -1;
TCPEndpoint* gConnecting = nullptr;  // a connect under way; not yet the link

// The fields name one of the states above: the ring's counts agree and a queued message has
// its buffer; an endpoint, or a connect under way, belongs to a started transport; a connect
// under way is no link yet.
[[maybe_unused]] bool InAState() {  // read by the checks alone
    const bool ring = g.ringCount >= 0 && g.ringCount <= kFeedRingSlots && g.ringRead >= 0 &&
                      g.ringRead < kFeedRingSlots && (g.ringRead + g.ringCount) % kFeedRingSlots == g.ringWrite &&
                      (g.ringCount == 0 || g.responseRing[g.ringRead]);
    return ring && (!g.otEndpoint || g.feedStarted) && (!gConnecting || (g.feedStarted && !g.otEndpoint));
}
uint32_t gReceived = 0;    // messages queued since start-up
uint32_t gFoundEmpty = 0;  // the tick in which a read last left the socket empty

// Bytes read from the socket and not yet queued: whole messages while the ring is full, and
// the start of one still arriving.
constexpr int kIntakeSize = 64 * 1024;
uint8_t gIntake[kIntakeSize];
int gIntakeStart = 0, gIntakeEnd = 0;

void ResetIntake() {
    gIntakeStart = gIntakeEnd = 0;
    g.pendingLength = 0;
    g.receivePointer = nullptr;
}

void ResetRing() {
    g.ringRead = g.ringWrite = g.ringCount = 0;
    ResetIntake();
}

void FreeRing() {
    for (auto& slot : g.responseRing) {
        delete[] slot;
        slot = nullptr;
    }
}

// The peer or the network ended the connection: what the notifier's close did.
void CloseLink() {
    g.feedConnected = 0;
    TCPClose(g.otEndpoint);
    g.otEndpoint = nullptr;
    ResetIntake();  // a partly received message is dropped; whole ones stay queued
}

// Queues one whole message: header to host order (keep-alive echoes only move lastEchoTicks).
void QueueMessage(const uint8_t* bytes, int length) {
    FeedMessageHeader h = fdGetHeader(bytes);
    if (h.type == kFeedKeepAlive) {
        g.lastEchoTicks = TickCount();
        return;
    }
    KW_ASSERT(g.ringCount < kFeedRingSlots);  // nothing is taken out of the intake while the ring is full
    uint8_t* slot = g.responseRing[g.ringWrite];
    std::memcpy(slot, bytes, size_t(length));
    std::memcpy(slot, &h.type, 2);
    std::memcpy(slot + 2, &h.sequence, 2);
    std::memcpy(slot + 4, &h.requestId, 4);
    g.responseLength[g.ringWrite] = int16_t(length);
    g.ringCount++;
    ++gReceived;
    g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
}

// Moves the whole messages of the intake to the ring while it has room; false when a length
// that cannot be a message (or a slot's) leaves the stream unframeable.
bool QueueWhole() {
    while (g.ringCount < kFeedRingSlots) {
        const int have = gIntakeEnd - gIntakeStart;
        g.pendingLength = 0;
        if (have < kFeedPrefixSize) break;  // a lone byte waits for the next read
        const uint8_t* at = gIntake + gIntakeStart;
        const int length = (at[0] << 8) | at[1];
        if (length < kFeedHeaderSize || length > kFeedMaxMessage) return false;
        if (have < kFeedPrefixSize + length) {
            g.pendingLength = int16_t(kFeedPrefixSize + length - have);
            break;
        }
        QueueMessage(at + kFeedPrefixSize, length);
        gIntakeStart += kFeedPrefixSize + length;
    }
    if (gIntakeStart == gIntakeEnd) gIntakeStart = gIntakeEnd = 0;
    return true;
}

// True while the intake holds a whole message (the ring was full when it came).
bool IntakeHoldsWhole() {
    const int have = gIntakeEnd - gIntakeStart;
    if (have < kFeedPrefixSize) return false;
    const int length = (gIntake[gIntakeStart] << 8) | gIntake[gIntakeStart + 1];
    return have >= kFeedPrefixSize + length;
}

void Receive(TCPEndpoint* ep) {
    KW_ASSERT(g.feedConnected && ep && ep == g.otEndpoint && InAState());  // Connected
    uint32_t start = 0;
    bool read = false;
    for (;;) {
        if (!QueueWhole()) {
            fdDisconnect();
            return;
        }
        if (g.ringCount >= kFeedRingSlots) break;  // the rest stays in the intake, or the socket
        // The part of a message at the end moves to the front: the read fills the rest.
        if (gIntakeStart > 0) {
            std::memmove(gIntake, gIntake + gIntakeStart, size_t(gIntakeEnd - gIntakeStart));
            gIntakeEnd -= gIntakeStart;
            gIntakeStart = 0;
        }
        const int32_t room = kIntakeSize - gIntakeEnd;
        int32_t r = TCPReceive(ep, gIntake + gIntakeEnd, room);
        if (r <= 0) {
            if (r < 0) CloseLink();
            gFoundEmpty = TickCount();
            break;  // nothing more now
        }
        if (!read) start = TickCount();
        read = true;
        gIntakeEnd += r;
        if (r < room) {
            if (!QueueWhole()) fdDisconnect();
            gFoundEmpty = TickCount();
            break;  // the kernel had no more
        }
    }
    if (read && g.feedConnected && TickCount() - start > kReceivePassTicks) fdDisconnect();
}
}  // namespace

namespace {
void ConnectionMade(TCPEndpoint* ep) {
    KW_ASSERT(g.feedStarted && !g.otEndpoint);  // Started, or Connecting: no link to replace
    g.otEndpoint = ep;
    g.lastSendTicks = g.lastEchoTicks = TickCount();
    g.requestSequence = 1;
    gFoundEmpty = 0;
    ResetRing();
    g.feedConnected = 1;
}

void DropConnecting() {
    TCPClose(gConnecting);
    gConnecting = nullptr;
}
}  // namespace

void fdFailRingAllocationAt(int n) { gFailAllocationAt = n; }

void fdWipe(void* buffer, size_t size) {
    volatile uint8_t* p = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

int32_t fdStartup() {
    KW_ASSERT(InAState());
    if (g.otEndpoint) CloseLink();
    g.feedStarted = 0;
    g.feedConnected = 0;
    ResetRing();
    FreeRing();  // a second start-up never leaks the first ring
    for (int i = 0; i < kFeedRingSlots; ++i) {
        if (i == gFailAllocationAt) {
            FreeRing();
            return kFeedNoMemory;
        }
        g.responseRing[i] = new (std::nothrow) uint8_t[kFeedReplySize]();
        if (!g.responseRing[i]) {
            FreeRing();
            return kFeedNoMemory;
        }
    }
    g.feedStarted = 1;
    return kFeedOK;
}

void fdShutdown() {
    KW_ASSERT(InAState());
    DropConnecting();
    if (g.feedConnected || g.otEndpoint) fdDisconnect();
    FreeRing();
    g.feedStarted = 0;
    ResetRing();
}

// No caller yet: kept for the callers the program's design gives it.
void vqShutdown() {
    KW_ASSERT(InAState());
    g.feedStarted = 0;
}

int32_t fdConnect(const char* host, uint16_t port) {
    KW_ASSERT(InAState());
    if (!g.feedStarted) return kFeedTransportFailed;
    uint32_t address;
    if (!TCPParseAddress(host, &address)) return kFeedBadHost;
    if (g.otEndpoint) fdDisconnect();
    std::memset(g.serverAddress, 0, sizeof g.serverAddress);
    g.serverAddress[1] = 2;  // address type: Internet
    g.serverAddress[2] = uint8_t(port >> 8);
    g.serverAddress[3] = uint8_t(port);
    for (int i = 0; i < 4; ++i) g.serverAddress[4 + i] = uint8_t(address >> (24 - 8 * i));
    TCPEndpoint* ep = TCPConnect(address, port, kConnectWaitMs);
    if (!ep) return kFeedTransportFailed;
    ConnectionMade(ep);
    return kFeedOK;
}


int32_t fdBeginConnect(const char* host, uint16_t port) {
    KW_ASSERT(InAState());
    if (!g.feedStarted) return kFeedTransportFailed;
    uint32_t address;
    if (!TCPParseAddress(host, &address)) return kFeedBadHost;
    if (g.otEndpoint) fdDisconnect();
    DropConnecting();
    std::memset(g.serverAddress, 0, sizeof g.serverAddress);
    g.serverAddress[1] = 2;
    g.serverAddress[2] = uint8_t(port >> 8);
    g.serverAddress[3] = uint8_t(port);
    for (int i = 0; i < 4; ++i) g.serverAddress[4 + i] = uint8_t(address >> (24 - 8 * i));
    gConnecting = TCPConnectStart(address, port);
    return gConnecting ? kFeedOK : kFeedTransportFailed;
}

int32_t fdPollConnect() {
    KW_ASSERT(InAState());
    if (g.feedConnected) return kFeedOK;
    if (!gConnecting) return kFeedTransportFailed;
    TCPState state = TCPPoll(gConnecting);
    if (state == kTCPConnecting) return kFeedNothingQueued;
    if (state != kTCPConnected) {
        DropConnecting();
        return kFeedTransportFailed;
    }
    TCPEndpoint* ep = gConnecting;
    gConnecting = nullptr;
    ConnectionMade(ep);
    return kFeedOK;
}

int32_t fdDisconnect() {
    KW_ASSERT(InAState());
    DropConnecting();
    CloseLink();
    return kFeedOK;
}

int fdDescriptor() { return g.otEndpoint ? TCPDescriptor(g.otEndpoint) : TCPDescriptor(gConnecting); }

int fdIsConnected() { return g.feedStarted && g.feedConnected ? 1 : 0; }

int32_t fdRequest(uint32_t requestId, uint16_t type, uint8_t* message, uint16_t length) {
    KW_ASSERT(InAState());
    if (g.requestSequence == 0) g.requestSequence = 1;
    fdPutHeader(message, {type, g.requestSequence, requestId});
    g.requestSequence = fdNextSequence(g.requestSequence);
    TCPEndpoint* ep = g.otEndpoint;  // read once: a failed send below may close it
    if (!g.feedConnected || !ep) return kFeedNotConnected;
    uint8_t framed[kFeedPrefixSize + kFeedMaxMessage];
    int size = fdFrameMessage(framed, message, length);
    if (size == 0) return kFeedTransportFailed;
    int32_t sent = TCPSend(ep, framed, size, kSendWaitMs);
    fdWipe(framed, size_t(size));  // a logon's copy, account and password in clear, is not left behind
    if (sent == size) return kFeedOK;
    // Part of a message on the stream would misframe everything after it.
    if (sent < -1 || TCPPoll(ep) != kTCPConnected) CloseLink();
    return kFeedTransportFailed;
}

int32_t fdResponsesWaiting() { return g.ringCount; }

uint32_t fdMessagesReceived() { return gReceived; }

int32_t fdGetResponseInfo(uint16_t* type, uint32_t* requestId) {
    KW_ASSERT(InAState());
    if (g.ringCount == 0) return kFeedNothingQueued;
    const uint8_t* slot = g.responseRing[g.ringRead];
    std::memcpy(type, slot, 2);
    std::memcpy(requestId, slot + 4, 4);
    return kFeedOK;
}

int32_t fdGetResponse(uint8_t* buffer, int16_t* length) {
    KW_ASSERT(InAState());
    if (g.ringCount == 0) return kFeedNothingQueued;
    const int16_t n = g.responseLength[g.ringRead];
    std::memcpy(buffer, g.responseRing[g.ringRead], size_t(std::clamp<int16_t>(n, 0, kFeedReplySize)));
    if (length) *length = n;
    g.ringRead = (g.ringRead + 1) % kFeedRingSlots;
    g.ringCount--;
    return kFeedOK;
}

bool fdTakeResponse(FeedTakenReply* t) {
    g.feedResult = fdGetResponse(t->msg, &t->length);
    if (g.feedResult != kFeedOK) return false;
    std::memcpy(&t->id, t->msg + kFeedRequestIdAt, sizeof t->id);  // the ring keeps the header in host order
    return true;
}

void fdTickle() {
    KW_ASSERT(InAState());
    if (!g.feedConnected) return;
    TCPEndpoint* ep = g.otEndpoint;
    if (!ep) {
        CloseLink();
        return;
    }
    // Whole messages read before go to the ring first; the socket is read when they are all in.
    // A pass calls this before each reply it takes: while replies wait in the ring, a socket
    // that a read found empty within this tick is not asked again (a system call for nothing).
    if (IntakeHoldsWhole()) {
        if (!QueueWhole()) fdDisconnect();
    } else if (g.ringCount == 0 || TickCount() != gFoundEmpty) {
        Receive(ep);
    }
    if (!g.feedConnected) return;
    uint32_t now = TickCount();
    if (now - g.lastEchoTicks > kDeadLinkTicks) {
        fdDisconnect();
    } else if (now - g.lastSendTicks > kKeepAliveTicks) {
        uint8_t msg[kKeepAliveLength] = {};
        fdRequest(kKeepAliveId, kFeedKeepAlive, msg, kKeepAliveLength);
        g.lastSendTicks = now;
    }
}
