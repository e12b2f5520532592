// The one TCP client connection of the feed: a non-blocking POSIX socket that the caller polls.
// Connection state is what the last poll saw (no callbacks), in place of a transport notifier.
#pragma once

#include <cstdint>

#include "platform/types.h"

enum TCPState : uint8_t {
    kTCPConnecting = 1,  // connect() is still in progress
    kTCPConnected = 2,
    kTCPPeerClosed = 3,  // orderly release or reset by the peer; no data is left to read
    kTCPFailed = 4,      // the connect failed or the socket reported an error
};

struct TCPEndpoint;  // owns the socket; closed and freed by TCPClose

// Parses a dotted-decimal IPv4 address into host order; false when the text is not one.
bool TCPParseAddress(const char* host, uint32_t* address);

// Opens a non-blocking socket and starts connecting to address:port (address in host order),
// waiting at most waitMs milliseconds for the connection to complete. nullptr on failure.
TCPEndpoint* TCPConnect(uint32_t address, uint16_t port, int waitMs);

// Starts connecting without waiting: the endpoint is kTCPConnecting (TCPPoll completes it) or
// already kTCPConnected; nullptr when the connect failed at once.
TCPEndpoint* TCPConnectStart(uint32_t address, uint16_t port);

// Resolves a host name to at most max IPv4 addresses (host order); the count found, 0 when
// none. A test resolver may stand in for the system's.
int TCPResolve(const char* host, uint32_t* addresses, int max);
using TCPResolverProc = int (*)(const char* host, uint32_t* addresses, int max);
void TCPSetResolver(TCPResolverProc resolver);  // nullptr: the system's again

// The server port ORRAVEL_FEED_PORT names (1..65535), or fallback when it is unset or not a
// port number: the program dials it and the simulated server listens on it, so a user who
// cannot have the usual port, or a test, moves both with one setting.
uint16_t TCPFeedPortSetting(uint16_t fallback);

// Looks at the socket without blocking and returns its state. A peer that closed while bytes
// are still unread stays kTCPConnected until they have been received.
TCPState TCPPoll(TCPEndpoint* ep);

// Receives up to count bytes: the number received, 0 when none are waiting, -1 when the
// connection has ended or failed.
int32_t TCPReceive(TCPEndpoint* ep, void* buffer, int32_t count);

// Sends all count bytes, waiting at most waitMs milliseconds for room in the socket buffer.
// Returns count, or the bytes sent before a failure as a negative number minus one
// (-1 = nothing sent), so a caller can tell a torn message from an untouched stream.
int32_t TCPSend(TCPEndpoint* ep, const void* buffer, int32_t count, int waitMs);

// The socket's descriptor (for waking the event loop); -1 for nullptr.
int TCPDescriptor(TCPEndpoint* ep);

// Closes the socket and frees the endpoint; nullptr is ignored.
void TCPClose(TCPEndpoint* ep);

// Inside the platform: waits up to waitMs for a descriptor to become ready for poll `events`
// (or to fail); false when the time ran out.
bool KWWaitReady(int fd, short events, int waitMs);
