// The feed transport over platform/tcp: everything it keeps lives in the global record, and the
// connection's state is read by polling the endpoint on each pass instead of from a notifier.
//
// States: not started -> started (ring allocated) -> connected -> started again on a drop or a
// disconnect -> not started at shutdown. Invariants:
//  1. The ring never holds more than kFeedRingSlots messages; receiving stops while it is full.
//  2. Only whole messages are queued; a message cut by a close or a bad length drops the link.
//  3. Keep-alive echoes are never queued: they only move lastEchoTicks.
#include "feed/transport.h"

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
uint32_t gReceived = 0;  // messages queued since start-up

void ResetRing() {
    g.ringRead = g.ringWrite = g.ringCount = 0;
    g.pendingLength = 0;
    g.receivePointer = nullptr;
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
    g.pendingLength = 0;  // a partly received message is dropped; whole ones stay queued
    g.receivePointer = nullptr;
}

// Completes the message in slot ringWrite: header to host order, then queue it (keep-alive
// echoes only move lastEchoTicks, and their slot is reused).
void FinishMessage() {
    uint8_t* slot = g.responseRing[g.ringWrite];
    int length = int(g.receivePointer - slot);
    FeedMessageHeader h = fdGetHeader(slot);
    std::memcpy(slot, &h.type, 2);
    std::memcpy(slot + 2, &h.sequence, 2);
    std::memcpy(slot + 4, &h.requestId, 4);
    g.receivePointer = nullptr;
    if (h.type == kFeedKeepAlive) {
        g.lastEchoTicks = TickCount();
        return;
    }
    KW_ASSERT(g.ringCount < kFeedRingSlots);  // Receive stops filling while the ring is full
    g.responseLength[g.ringWrite] = int16_t(length);
    g.ringCount++;
    ++gReceived;
    g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
}

void Receive(TCPEndpoint* ep) {
    int32_t n = TCPCountDataBytes(ep);
    if (n <= 0) return;
    uint32_t start = TickCount();
    while (n > 0 && g.ringCount < kFeedRingSlots) {
        if (g.pendingLength == 0) {
            if (n < kFeedPrefixSize) break;  // the lone byte waits for the next pass
            uint8_t prefix[2];
            if (TCPReceive(ep, prefix, 2) != 2) {
                CloseLink();
                return;
            }
            n -= 2;
            int length = (prefix[0] << 8) | prefix[1];
            // A length that cannot be a message (or a slot's) leaves the stream unframeable.
            if (length < kFeedHeaderSize || length > kFeedMaxMessage) {
                fdDisconnect();
                return;
            }
            g.pendingLength = int16_t(length);
            g.receivePointer = g.responseRing[g.ringWrite];
            continue;
        }
        int32_t want = g.pendingLength < n ? g.pendingLength : n;
        int32_t r = TCPReceive(ep, g.receivePointer, want);
        if (r <= 0) {
            if (r < 0) CloseLink();
            break;  // no progress: end the pass
        }
        n -= r;
        g.pendingLength = int16_t(g.pendingLength - r);
        g.receivePointer += r;
        if (g.pendingLength == 0) FinishMessage();
    }
    if (TickCount() - start > kReceivePassTicks) fdDisconnect();
}
}  // namespace

namespace {
TCPEndpoint* gConnecting = nullptr;  // a connect under way; not yet the link

void ConnectionMade(TCPEndpoint* ep) {
    g.otEndpoint = ep;
    g.lastSendTicks = g.lastEchoTicks = TickCount();
    g.requestSequence = 1;
    ResetRing();
    g.feedConnected = 1;
}

void DropConnecting() {
    TCPClose(gConnecting);
    gConnecting = nullptr;
}
}  // namespace

void fdFailRingAllocationAt(int n) { gFailAllocationAt = n; }

int32_t fdStartup() {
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
    DropConnecting();
    if (g.feedConnected || g.otEndpoint) fdDisconnect();
    FreeRing();
    g.feedStarted = 0;
    ResetRing();
}

// No caller yet: kept for the callers the program's design gives it.
void vqShutdown() { g.feedStarted = 0; }

int32_t fdConnect(const char* host, uint16_t port) {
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
    DropConnecting();
    CloseLink();
    return kFeedOK;
}

int fdDescriptor() { return g.otEndpoint ? TCPDescriptor(g.otEndpoint) : TCPDescriptor(gConnecting); }

int fdIsConnected() { return g.feedStarted && g.feedConnected ? 1 : 0; }

int32_t fdRequest(uint32_t requestId, uint16_t type, uint8_t* message, uint16_t length) {
    if (g.requestSequence == 0) g.requestSequence = 1;
    fdPutHeader(message, {type, g.requestSequence, requestId});
    g.requestSequence = fdNextSequence(g.requestSequence);
    TCPEndpoint* ep = g.otEndpoint;  // read once: a failed send below may close it
    if (!g.feedConnected || !ep) return kFeedNotConnected;
    uint8_t framed[kFeedPrefixSize + kFeedMaxMessage];
    int size = fdFrameMessage(framed, message, length);
    if (size == 0) return kFeedTransportFailed;
    int32_t sent = TCPSend(ep, framed, size, kSendWaitMs);
    if (sent == size) return kFeedOK;
    // Part of a message on the stream would misframe everything after it.
    if (sent < -1 || TCPPoll(ep) != kTCPConnected) CloseLink();
    return kFeedTransportFailed;
}

int32_t fdResponsesWaiting() { return g.ringCount; }

uint32_t fdMessagesReceived() { return gReceived; }

int32_t fdGetResponseInfo(uint16_t* type, uint32_t* requestId) {
    if (g.ringCount == 0) return kFeedNothingQueued;
    const uint8_t* slot = g.responseRing[g.ringRead];
    std::memcpy(type, slot, 2);
    std::memcpy(requestId, slot + 4, 4);
    return kFeedOK;
}

int32_t fdGetResponse(uint8_t* buffer, int16_t* length) {
    if (g.ringCount == 0) return kFeedNothingQueued;
    std::memcpy(buffer, g.responseRing[g.ringRead], kFeedReplySize);
    if (length) *length = g.responseLength[g.ringRead];
    g.ringRead = (g.ringRead + 1) % kFeedRingSlots;
    g.ringCount--;
    return kFeedOK;
}

bool fdTakeResponse(FeedTakenReply* t) {
    g.feedResult = fdGetResponse(t->msg, &t->length);
    if (g.feedResult != kFeedOK) return false;
    std::memcpy(&t->id, t->msg + 4, 4);  // the ring keeps the header in host order
    return true;
}

void fdTickle() {
    if (!g.feedConnected) return;
    TCPEndpoint* ep = g.otEndpoint;
    if (!ep) {
        CloseLink();
        return;
    }
    TCPState state = TCPPoll(ep);
    if (state == kTCPConnected) Receive(ep);
    if (!g.feedConnected) return;
    if (state != kTCPConnected || TCPPoll(ep) != kTCPConnected) {
        // Only a peer that has gone with nothing left unread ends here; bytes still waiting
        // behind a full ring keep the link until the ring has room.
        CloseLink();
        return;
    }
    uint32_t now = TickCount();
    if (now - g.lastEchoTicks > kDeadLinkTicks) {
        fdDisconnect();
    } else if (now - g.lastSendTicks > kKeepAliveTicks) {
        uint8_t msg[kKeepAliveLength] = {};
        fdRequest(kKeepAliveId, kFeedKeepAlive, msg, kKeepAliveLength);
        g.lastSendTicks = now;
    }
}
