// POSIX implementation of the feed's TCP endpoint: non-blocking connect, counted receives and
// bounded sends, all over one socket, with no threads or signals (SIGPIPE is suppressed per send).
#include "platform/tcp.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A connection is a heap object holding a socket and its last known state, made by TCPConnectStart
// and ended by TCPClose. A connect still in progress is settled by CheckConnect, reached from
// TCPConnect after a wait or from TCPPoll without one. TCPReceive and TCPSend work only while
// connected and record a close or failure themselves; the closed and failed states are final.
// Addresses stay in host order outside the socket calls.
struct TCPEndpoint {
    int fd = -1;
    TCPState state = kTCPConnecting;
};

bool TCPParseAddress(const char* host, uint32_t* address) {
    if (!host) return false;
    in_addr a{};
    // inet_pton gives 1 only for a valid address; otherwise *address is left untouched.
    if (inet_pton(AF_INET, host, &a) != 1) return false;
    *address = ntohl(a.s_addr);
    return true;
}

bool KWWaitReady(int fd, short events, int waitMs) {
    pollfd p{fd, events, 0};
    int r;
    do { r = poll(&p, 1, waitMs); } while (r < 0 && errno == EINTR);
    // An error or hang-up also counts as ready, so the caller learns the outcome from its next
    // call on the socket.
    return r > 0;
}

namespace {

// A socket turns writable when its connect ends, well or badly; SO_ERROR tells which.
void CheckConnect(TCPEndpoint* ep) {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(ep->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) ep->state = kTCPFailed;
    else ep->state = kTCPConnected;
}
}  // namespace

TCPEndpoint* TCPConnectStart(uint32_t address, uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // requests are small and urgent
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    auto* ep = new TCPEndpoint{fd, kTCPConnecting};
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        ep->state = kTCPConnected;
    } else if (errno != EINPROGRESS) {
        // Frees the endpoint as well as the socket, so ep must not be used after it.
        TCPClose(ep);
        return nullptr;
    }
    return ep;
}

TCPEndpoint* TCPConnect(uint32_t address, uint16_t port, int waitMs) {
    TCPEndpoint* ep = TCPConnectStart(address, port);
    if (!ep) return nullptr;
    if (ep->state == kTCPConnecting && KWWaitReady(ep->fd, POLLOUT, waitMs)) CheckConnect(ep);
    // A connect still pending when the time runs out is dropped just like a failed one.
    if (ep->state != kTCPConnected) {
        TCPClose(ep);
        return nullptr;
    }
    return ep;
}

namespace {
TCPResolverProc gResolver = nullptr;
}

void TCPSetResolver(TCPResolverProc resolver) { gResolver = resolver; }

int TCPResolve(const char* host, uint32_t* addresses, int max) {
    if (!host || !*host || max <= 0) return 0;
    if (gResolver) return gResolver(host, addresses, max);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0) return 0;
    int n = 0;
    for (addrinfo* a = list; a && n < max; a = a->ai_next) {
        uint32_t v = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        bool seen = false;
        // Repeats do not use up room: with max 2, the answers A, A, B give A and B.
        for (int i = 0; i < n; ++i) seen = seen || addresses[i] == v;
        if (!seen) addresses[n++] = v;
    }
    freeaddrinfo(list);
    return n;
}

TCPState TCPPoll(TCPEndpoint* ep) {
    // An ended connection is not polled again; a null endpoint reads as failed.
    if (!ep || ep->state == kTCPFailed || ep->state == kTCPPeerClosed) return ep ? ep->state : kTCPFailed;
    pollfd p{ep->fd, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return ep->state;
    if (ep->state == kTCPConnecting) {
        if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) return ep->state;
        CheckConnect(ep);
        // Once connected it goes on to the checks below, so a peer that has already closed is
        // noticed in the same call.
        if (ep->state != kTCPConnected) return ep->state;
    }
    if (p.revents & POLLERR) {
        ep->state = kTCPFailed;
    } else if (p.revents & (POLLIN | POLLHUP)) {
        // Readable with nothing to read means the peer has gone; unread bytes come first.
        uint8_t b;
        // Peeking leaves the byte for TCPReceive; only a result of 0 marks the end of the stream.
        ssize_t r = recv(ep->fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
        if (r == 0) ep->state = kTCPPeerClosed;
        else if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ep->state = kTCPFailed;
    }
    return ep->state;
}

int32_t TCPReceive(TCPEndpoint* ep, void* buffer, int32_t count) {
    if (!ep || ep->state != kTCPConnected) return -1;
    if (count <= 0) return 0;
    ssize_t r;
    do { r = recv(ep->fd, buffer, size_t(count), MSG_DONTWAIT); } while (r < 0 && errno == EINTR);
    if (r > 0) return int32_t(r);
    if (r == 0) {
        // The end of the stream returns -1, keeping 0 for "nothing waiting yet".
        ep->state = kTCPPeerClosed;
        return -1;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    ep->state = kTCPFailed;
    return -1;
}

int32_t TCPSend(TCPEndpoint* ep, const void* buffer, int32_t count, int waitMs) {
    if (!ep || ep->state != kTCPConnected) return -1;
    auto* p = static_cast<const uint8_t*>(buffer);
    int32_t sent = 0;
    while (sent < count) {
        ssize_t r = send(ep->fd, p + sent, size_t(count - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (r > 0) {
            sent += int32_t(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        // A full buffer is waited on and the send resumes at p + sent; each such wait may last
        // waitMs.
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && KWWaitReady(ep->fd, POLLOUT, waitMs)) continue;
        // Running out of time leaves the state connected, though part of the message may have
        // gone.
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ep->state = kTCPFailed;
        // With 10 of 40 bytes sent this gives -11; with none, -1.
        return -sent - 1;
    }
    return sent;
}

int TCPDescriptor(TCPEndpoint* ep) { return ep ? ep->fd : -1; }

void TCPClose(TCPEndpoint* ep) {
    if (!ep) return;
    if (ep->fd >= 0) close(ep->fd);
    delete ep;
}

uint16_t TCPFeedPortSetting(uint16_t fallback) {
    const char* text = std::getenv("ORRAVEL_FEED_PORT");
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long port = std::strtol(text, &end, 10);
    // The whole text must be a number: "8080x" stops at the x and "70000" is out of range, so both
    // give fallback.
    return *end == 0 && port >= 1 && port <= 65535 ? uint16_t(port) : fallback;
}
