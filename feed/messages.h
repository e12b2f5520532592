// The bodies of the feed's messages: decoders of every reply the program reads and of every
// request the server reads, and the matching encoders. Offsets count from the message start.
#pragma once

#include <cstdint>

#include "feed/wire.h"

// Reply lengths as the server sends them in full (header included).
enum FeedReplyLength : int {
    kErrorReportLength = 9,
    kQuoteFullLength = 114,
    kQuoteShortLength = 80,
    kTickReplyLength = 32,
    kCompositeLength = 12,
    kOneMinuteLength = 44,
    kHistoryHeadLength = 16,
    kBackgroundLength = 84,
    kMarketPulseLength = 1932,
    kPulseLines = 24,
    kPulseLineWidth = 80,
    kNewsMaxLine = 160,  // longest accepted news line; a longer length byte is dropped
    kServerMessageMax = 80,
};

// Where each reply's fields lie, from the message's start (the header fills 0..7). Decoders,
// encoders and through them the simulator read and write a reply only through its table.
namespace ErrorReportAt {
constexpr int code = 8;
}
namespace QuoteAt {  // the part both forms share, then the full form
constexpr int status = 8, form = 9, priceCode = 13, hour = 14, minute = 15;
constexpr int last = 16, prevClose = 20, volume = 24, bid = 28, ask = 32;
constexpr int commonEnd = 36;  // a general-market chain's quote reads no further
constexpr int bidSize = 36, askSize = 40, high = 44, low = 48, open = 52, count56 = 56;
constexpr int yearHigh = 60, yearLow = 64;
constexpr int alsoTicksPS = 69;  // two characters: 'A', ' '
constexpr int quoteFlags = 71, dividendMultiplier = 72;
constexpr int shownDate = 73;  // three bytes: day, month, year - 2000
constexpr int dividend1000 = 76, eps1000 = 80, count92 = 92, compositeVolume = 100;
constexpr int lastTradePrice = 108, lastTradeHour = 112, lastTradeMinute = 113;
}  // namespace QuoteAt
namespace ShortQuoteAt {  // form 2 after the common part
constexpr int high = 36, low = 40, count44 = 44, price52 = 52, count56 = 56 /* i16 */, label60 = 60;
constexpr int count64 = 64, open = 72, count76 = 76;
}  // namespace ShortQuoteAt
namespace TickAt {
constexpr int status = 8, condition = 9, usable = 10, kind = 11, hour = 12, minute = 13, priceCode = 15;
constexpr int price = 20, sizeOrAsk = 24, bidSize = 28 /* i16 */, askSize = 30 /* i16 */;
}  // namespace TickAt
namespace CompositeAt {
constexpr int volume = 8;
}
namespace OneMinuteAt {
constexpr int status = 8, condition = 9, date = 12 /* 3 bytes */, lastOfDay = 15, hour = 16, minute = 17;
constexpr int priceCode = 19, open = 24, high = 28, low = 32, close = 36, volume = 40;
}  // namespace OneMinuteAt
namespace HistoryAt {
constexpr int status = 8, recordKind = 9, completion = 10, count = 11, adjustment = 12;
constexpr int records = kHistoryHeadLength;  // the first record; the rest follow at their kind's size
}  // namespace HistoryAt
namespace HistoryRecordAt {  // from the record's start
constexpr int date = 0 /* 3 bytes */, priceCode = 3, open = 4, high = 8, low = 12, close = 16;
constexpr int volume = 20, extra = 24;
}  // namespace HistoryRecordAt
namespace BackgroundAt {
constexpr int status = 8;
constexpr int name = 10, nameChars = 31;
constexpr int code12 = 42, code12Chars = 12;
constexpr int code6 = 54, code6Chars = 6;
constexpr int category = 67, figure68 = 68, figure72 = 72, figure76 = 76, figure80 = 80;
}  // namespace BackgroundAt
namespace HeadlineAt {
constexpr int length = 8, text = 9;  // the length byte counts one more than the text
}
namespace NewsLineAt {  // story and news-history lines
constexpr int status = 8, lastLine = 9, length = 10, text = 11;
}
namespace MarketPulseAt {
constexpr int status = 8, lines = 12;  // 9..11 zero
}
namespace ServerMessageAt {
constexpr int length = 9, text = 10;  // 8 zero
}

// Prices stay as sent (integer and the reply's price code); fdDecodePrice turns them to values.
struct QuoteReply {
    uint8_t status;  // 0 good, 7 invalid symbol, other ServerErrorCode
    uint8_t form;    // 2 short form; 0 and 3 full form with composite volume
    uint8_t priceCode;
    uint8_t hour, minute;
    int32_t last, prevClose, volume, bid, ask;
    // Full form.
    int32_t bidSize, askSize, high, low, open, count56, yearHigh, yearLow;
    uint8_t alsoTicksPS;  // 'A',' ' at +69: ticks also subscribed in "-P" and "-S" forms
    uint8_t quoteFlags;
    uint8_t dividendMultiplier;
    uint8_t shownDate[3];  // day, month, year - 2000
    int32_t dividend1000, eps1000, count92, compositeVolume, lastTradePrice;
    uint8_t lastTradeHour, lastTradeMinute;
    // Short form (options).
    int32_t shortCount44, shortPrice52;
    int16_t shortCount56;
    uint8_t shortLabel60;
    int32_t shortCount64, shortOpen, shortCount76;
};
inline bool fdQuoteIsShort(const QuoteReply& q) { return q.form == 2; }
inline bool fdQuoteHasComposite(const QuoteReply& q) { return q.form == 0 || q.form == 3; }

struct TickReply {
    uint8_t status;  // 0 good
    uint8_t condition;
    int8_t usable;  // 0 for a usable trade
    int8_t kind;    // 0 trade, 1 bid and ask
    uint8_t hour, minute;
    uint8_t priceCode;
    int32_t price;      // trade price, or bid
    int32_t sizeOrAsk;  // trade size, or the ask price
    int16_t bidSize, askSize;
};

struct OneMinuteReply {
    int8_t status;
    int8_t condition;
    DayNumber date;
    int8_t lastOfDay;  // 1 = the last bar of that day
    int8_t hour, minute;
    uint8_t priceCode;
    int32_t open, high, low, close, volume;
};

struct HistoryReply {
    int8_t status;
    int8_t recordKind;
    uint8_t completion;  // 1 or 2 = the last reply of its request
    int count;           // records present: the count byte, bounded by the message length
    int32_t adjustment;
    int recordSize;  // bytes per record of this kind
};
struct HistoryRecord {
    DayNumber date;
    uint8_t priceCode;
    int32_t open, high, low, close;
    int32_t volume;  // kinds 0, 2, 4, 5, 7
    int32_t extra;   // kind 0: the record's adjustment factor; kind 5: open interest
};
// Record size of a history record kind; 0 for a kind the format does not know.
int fdHistoryRecordSize(int kind);

struct BackgroundReply {
    uint8_t status;
    uint8_t name[32];  // length-prefixed, 31 characters as sent
    uint8_t code12[13];
    uint8_t code6[7];
    uint8_t category;  // 0..61
    int32_t figure68, figure72, figure76, figure80;
};

// A line of news: a headline, a story line or a news-history line. text points into the message.
struct NewsLine {
    uint32_t requestId;
    uint8_t status;    // story lines only; 0 elsewhere
    uint8_t lastLine;  // 1 = the last line
    const uint8_t* text;
    int textLength;
};

struct MarketPulseReply {
    int8_t status;
    const uint8_t* lines;  // 24 lines of 80 characters
};

// Decoders take a message of `length` bytes (header included; at most kFeedMaxMessage) and
// return false when the message is too short for the fields read or a value is out of range.
bool fdDecodeErrorReport(const uint8_t* msg, int length, int8_t* code);
bool fdDecodeQuoteReply(const uint8_t* msg, int length, QuoteReply* q);
bool fdDecodeTickReply(const uint8_t* msg, int length, TickReply* t);
bool fdDecodeCompositeReply(const uint8_t* msg, int length, int32_t* volume);
bool fdDecodeOneMinuteReply(const uint8_t* msg, int length, OneMinuteReply* m);
bool fdDecodeHistoryReply(const uint8_t* msg, int length, HistoryReply* h);
bool fdDecodeHistoryRecord(const uint8_t* msg, const HistoryReply& h, int index, HistoryRecord* r);
bool fdDecodeBackgroundReply(const uint8_t* msg, int length, BackgroundReply* b);
bool fdDecodeHeadline(const uint8_t* msg, int length, NewsLine* n);
// Story (type 11) and news-history (type 30) lines; the request id decides the text length.
bool fdDecodeNewsLine(const uint8_t* msg, int length, NewsLine* n);
// The same read as security news (L - 1 characters) or as a story line (L), whatever the id:
// a story whose number falls among the security-news ids is read as a story.
bool fdDecodeNewsLineAs(const uint8_t* msg, int length, bool securityNews, NewsLine* n);
bool fdDecodeMarketPulse(const uint8_t* msg, int length, MarketPulseReply* p);
bool fdDecodeServerMessage(const uint8_t* msg, int length, const uint8_t** text, int* textLength);

// Encoders write the body after an already written header and return the message length.
int fdEncodeErrorReport(uint8_t* msg, int8_t code);
int fdEncodeQuoteReply(uint8_t* msg, const QuoteReply& q);
int fdEncodeTickReply(uint8_t* msg, const TickReply& t);
int fdEncodeCompositeReply(uint8_t* msg, int32_t volume);
int fdEncodeOneMinuteReply(uint8_t* msg, const OneMinuteReply& m);
// Writes the reply head; records follow with fdEncodeHistoryRecord (index 0, 1, ...).
int fdEncodeHistoryReply(uint8_t* msg, const HistoryReply& h);
void fdEncodeHistoryRecord(uint8_t* msg, const HistoryReply& h, int index, const HistoryRecord& r);
int fdEncodeBackgroundReply(uint8_t* msg, const BackgroundReply& b);
int fdEncodeHeadline(uint8_t* msg, const uint8_t* text, int textLength);
int fdEncodeNewsLine(uint8_t* msg, uint16_t type, const NewsLine& n);
int fdEncodeMarketPulse(uint8_t* msg, int8_t status, const uint8_t* lines);
int fdEncodeServerMessage(uint8_t* msg, const uint8_t* text, int textLength);

// True when a request id asks for security news (6001..6500); its lines carry L - 1 characters.
inline bool fdIsSecurityNewsId(uint32_t id) { return fdRouteRequestId(id).band == kIdNewsHistory; }

// A request as the server reads it: the fields of its type, symbols without their padding.
struct FeedRequest {
    FeedMessageHeader header;
    uint8_t symbol[16];   // length-prefixed, at most 15 characters, trailing spaces removed
    uint8_t account[17];  // logon: length-prefixed, trailing spaces removed
    uint8_t password[17];
    uint8_t clientWord[13];
    uint16_t version;
    uint8_t logonBytes[3];  // +54, +55, +56
    DayNumber endDate;      // history
    uint8_t count;          // history days, tick mode, one-minute days, headline selector
    uint8_t startFlag;      // one-minute: 0x2C when a start minute is given
    uint16_t startMinute;
    uint8_t newsKind, newsCount;
    int16_t page;  // market pulse, -1 when the page text is not a number
};
// False when the message is shorter than its type requires or a field is malformed.
bool fdDecodeRequest(const uint8_t* msg, int length, FeedRequest* r);
