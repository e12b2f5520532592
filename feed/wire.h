// The feed's wire format: stream framing, the message header, message types, price, date and
// time encodings, the request-id bands that route replies, and the server's error texts.
#pragma once

#include <cstdint>

#include "foundation/dates.h"
#include "platform/types.h"

// The stream is a run of frames, each a message behind its length:
//
//   frame      0        2                                  2 + length
//              +--------+----------------------------------+
//              | length | message                          |
//              +--------+----------------------------------+
//               u16 BE    length bytes, 8..1932
//
//   message    0        2          4             8
//              +--------+----------+-------------+-- ... --+
//              | type   | sequence | requestId   | body    |
//              +--------+----------+-------------+-- ... --+
//               u16 LE   u16 LE     u32 LE
//
//   type       FeedMessageType
//   sequence   1..32767, then 1 again (fdNextSequence)
//   requestId  routes the reply to its owner (RequestIdRange)
//   body       its type's fields, at offsets counted from the message's start, numbers
//              little-endian (fdGet16, fdGet32)
//
// The length counts the header and the body, not the prefix; a length outside 8..1932 cannot
// be framed and ends the stream.
constexpr int kFeedMaxMessage = 1932;  // largest message (header + body); one ring slot
constexpr int kFeedHeaderSize = 8;
constexpr int kFeedPrefixSize = 2;  // big-endian length before every message
constexpr int kFeedTypeAt = 0;      // of the header's fields, from the message's start
constexpr int kFeedSequenceAt = 2;
constexpr int kFeedRequestIdAt = 4;
constexpr uint16_t kFeedServerPort = 9983;
constexpr uint16_t kFeedMaxSequence = 32767;  // sequence numbers run 1..32767, then 1 again

enum FeedMessageType : uint16_t {
    kFeedErrorReport = 0,
    kFeedLogon = 1,
    kFeedLogoff = 2,
    kFeedKeepAlive = 3,
    kFeedHistory = 4,
    kFeedTick = 6,
    kFeedBackground = 7,
    kFeedMarketPulse = 8,
    kFeedQuote = 9,
    kFeedHeadlines = 10,
    kFeedStory = 11,
    kFeedServerMessage = 14,
    kFeedDropped23 = 23,
    kFeedComposite = 28,
    kFeedOneMinute = 29,
    kFeedNewsHistory = 30,
    kFeedDropped31 = 31,
    kFeedTickerClosed = 32,
    kFeedDuplicateUser = 38,
};

// Request lengths (header included).
enum FeedRequestLength : uint16_t {
    kLogonLength = 58,
    kLogoffLength = 8,
    kKeepAliveLength = 12,
    kHistoryRequestLength = 30,
    kTickRequestLength = 26,
    kBackgroundRequestLength = 24,
    kMarketPulseRequestLength = 20,
    kQuoteRequestLength = 24,
    kHeadlinesRequestLength = 10,
    kStoryRequestLength = 24,
    kOneMinuteRequestLength = 28,
    kNewsHistoryRequestLength = 28,
};

// Where each request's fields lie, from the message's start: the builders write them there
// and the simulator's reader takes them from there.
constexpr int kRequestSymbolAt = 8;  // the symbol field of every request that names a security
namespace LogonAt {
constexpr int account = 8, password = 24;  // fieldWidth characters each, padded with spaces
constexpr int fieldWidth = 16;
constexpr int version = 40;     // u16
constexpr int clientWord = 42;  // 12 characters, padded with spaces
constexpr int clientWordWidth = 12;
constexpr int logonBytes = 54;  // three bytes: +54, +55, +56
}  // namespace LogonAt
namespace HistoryRequestAt {
constexpr int symbol = kRequestSymbolAt, endDate = 24 /* 3 bytes */, days = 27, flag = 28;
}
namespace TickRequestAt {
constexpr int symbol = kRequestSymbolAt, mode = 24;
}
namespace MarketPulseRequestAt {
constexpr int page = 8, pageDigits = 3;  // the page number in decimal, then blanks to the end
constexpr int blanks = 11, blankCount = 9;
}  // namespace MarketPulseRequestAt
namespace HeadlinesRequestAt {
constexpr int selector = 8;
}
namespace OneMinuteRequestAt {
constexpr int symbol = kRequestSymbolAt, days = 24, startFlag = 25, startMinute = 26 /* u16 */;
}
namespace NewsHistoryRequestAt {
constexpr int kind = 8, wanted = 9, symbol = 12;
}

struct FeedMessageHeader {
    uint16_t type;
    uint16_t sequence;
    uint32_t requestId;
};

// Fixed request ids.
constexpr uint32_t kKeepAliveId = 0x0FFFFFFF;
constexpr uint32_t kLogonId = 1001;
constexpr uint32_t kLogoffId = 2;
constexpr uint32_t kMarketPulseId = 1099;
constexpr uint32_t kFindNewsId = 1047;  // the Find dialog's headlines of a symbol
// The quick quote's and the portfolio manager's quotes; each one's background comes at id + 1.
constexpr uint32_t kQuickQuoteId = 1001, kPortfolioQuoteId = 1003;

// Little-endian fields of the bodies and header.
inline uint16_t fdGet16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t fdGet32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void fdPut16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void fdPut32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void fdPutHeader(uint8_t* msg, const FeedMessageHeader& h);
FeedMessageHeader fdGetHeader(const uint8_t* msg);

// The sequence number after s: 32767 is followed by 1, and 0 is never produced.
inline uint16_t fdNextSequence(uint16_t s) { return s >= kFeedMaxSequence || s == 0 ? 1 : uint16_t(s + 1); }

// Writes the big-endian length prefix and the message into out (at least length + 2 bytes).
// Returns the bytes written, or 0 when length is outside 8..1932.
int fdFrameMessage(uint8_t* out, const uint8_t* msg, int length);

// Result of feeding stream bytes to a framer.
enum FeedFrameStatus { kFrameNeedMore, kFrameMessage, kFrameBadLength };

// Cuts a byte stream into messages: the same rules the client's receiver applies, for readers
// that hold the stream in memory (the simulator, benchmarks, fuzzing). Call fdFrameNext until it
// returns kFrameNeedMore. `current` points at the message just framed: into the caller's bytes
// when the whole message was there (no copy), else into `message`; valid until the next call.
struct FeedFramer {
    const uint8_t* current = nullptr;
    uint8_t message[kFeedMaxMessage];
    int pending = 0;  // bytes of the current message still to come; 0 = a prefix is next
    int filled = 0;   // bytes of the current message already in `message`
    int length = 0;   // length of the current message
    uint8_t prefix[kFeedPrefixSize];
    int prefixBytes = 0;
};
FeedFrameStatus fdFrameNext(FeedFramer* f, const uint8_t** data, int* size);

// Prices: a signed integer with a code byte. False when the divisor is not positive (the reply
// is ignored). Codes 0..9 divide by 10^code, 10 and above by 2^(code - 10).
bool fdDecodePrice(int32_t raw, uint8_t code, double* price);
int32_t fdEncodePrice(double price, uint8_t code);

// The DayNumber of a calendar date; false for a date that is no real day or lies outside the
// DayNumber range.
bool fdDateToDay(int year, int month, int day, DayNumber* out);

// Three-byte request date of a day; the year byte is year - 1900 reduced by 100 while above 100.
void DateChar(DayNumber day, uint8_t out[3]);
// Three-byte signed reply date (month, day, year byte < 95 = 2000 + byte, else 1900 + byte).
// False for a date that is not a real day or lies outside the DayNumber range.
bool fdDecodeReplyDate(const uint8_t* p, DayNumber* out);
void fdEncodeReplyDate(DayNumber d, uint8_t* p);

// Request-id bands by which replies are routed back to their owners.
enum RequestIdRange {
    kIdNone,                 // no band (0, or an id no request uses)
    kIdQuoteSlot,            // 1..900: quote and tick subscription of slot = id
    kIdChain,                // 901..1000: general-market chain; slot = letter code offset, value = index
    kIdQuickQuote,           // 1001
    kIdFindNews,             // 1047
    kIdQuickBackground,      // 1002
    kIdPortfolioQuote,       // 1003
    kIdPortfolioBackground,  // 1004
    kIdMarketPulse,          // 1099
    kIdBeepMinute,           // 2001..3000
    kIdRebuildMinute,        // 3001..4000: slot = id - 3000
    kIdUpdateQuote,          // 4001..4500: slot = id - 4000
    kIdCorrectQuote,         // 4501..5000: slot = id - 4500
    kIdHistory,              // 5001..5900: slot = id - 5000
    kIdChainHistory,         // 5901..6000: chain letter offset and value index
    kIdNewsHistory,          // 6001..6500: slot = id - 6000
    kIdSpecialStory,         // 6501..7000: slot = id - 6500
    kIdTicksP,               // 7001..8000: "-P" ticks of slot id - 7000
    kIdTicksS,               // 8001..9000: "-S" ticks of slot id - 8000
    kIdKeepAlive,            // 0x0FFFFFFF
};
struct RequestIdRoute {
    RequestIdRange band;
    int32_t slot;   // slot, or for the chain bands the chain's letter offset (1..24)
    int32_t value;  // chain bands: value index 0..3; else 0
    // The index of g.slotToRow that names the reply's list entry: the slot, or for the chain
    // bands the chain's quote id (901..1000), under which its row is kept. 0 for the bands of
    // no entry.
    int32_t entrySlot;
};
// The one router of replies: every reader of a request id takes its band and slot from here.
RequestIdRoute fdRouteRequestId(uint32_t id);

// First id of a chain of letter L (A..X): base + 4 x (L - 64). False for other letters, whose
// ids would fall into the neighbouring bands.
bool fdChainId(uint8_t letter, uint32_t base, uint32_t* id);
constexpr uint32_t kChainQuoteBase = 900;
constexpr uint32_t kChainHistoryBase = 5900;

// Server error codes: an ErrorReport's code, or a reply's status byte.
enum ServerErrorCode : int8_t {
    kServerNoError = 0,          // a good reply
    kServerBadRequest = 3,       // a request the server could not read
    kServerPasswordRefused = 5,  // at logon
    kServerInvalidSymbol = 7,
    kServerBadAccount = 8,  // account and password refused after logon
    kServerTooManyRequests = 10,
    kServerDatabaseBusy = 11,
    kServerNoPeriod = 13,  // a history asked for a period without data
    kServerNoData = 14,
    kServerNoDayData = 16,  // a one-minute reply's day has no data
    kServerOutOfSync = 20,  // the connection: reconnect
    kServerTooManyConcurrent = 21,
    kServerDatabaseDown = 25,
    kServerNoOptions = 31,
    kServerNotEnabled = 42,  // the account is not set up for this client
};
// The texts of the codes: the ticker line and the logon alert. Empty when none.
void fdErrorTickerText(int code, Str255 out);
void fdErrorLogonText(int code, Str255 out);
