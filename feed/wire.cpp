// Framing, header, encodings, request-id routing and error texts of the feed's wire format.
// Pure functions over byte buffers: shared by the client, the simulated server and the tests.
#include "feed/wire.h"

#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/pstring.h"

#include <cmath>
#include <cstring>
#include <limits>

// The fields go out byte by byte in little-endian order, so neither the host's byte order nor the
// alignment of msg matters. Only the first 8 bytes are written; the body is left alone.
void fdPutHeader(uint8_t* msg, const FeedMessageHeader& h) {
    fdPut16(msg + kFeedTypeAt, h.type);
    fdPut16(msg + kFeedSequenceAt, h.sequence);
    fdPut32(msg + kFeedRequestIdAt, h.requestId);
}

FeedMessageHeader fdGetHeader(const uint8_t* msg) {
    return {fdGet16(msg + kFeedTypeAt), fdGet16(msg + kFeedSequenceAt), fdGet32(msg + kFeedRequestIdAt)};
}

// The prefix is big-endian while the fields inside the message are little-endian: a length of 300
// (0x012C) goes out as 01 2C. A refused length leaves out untouched. The two buffers must not
// overlap.
int fdFrameMessage(uint8_t* out, const uint8_t* msg, int length) {
    if (length < kFeedHeaderSize || length > kFeedMaxMessage) return 0;
    out[0] = uint8_t(length >> 8);
    out[1] = uint8_t(length);
    std::memcpy(out + kFeedPrefixSize, msg, size_t(length));
    return length + kFeedPrefixSize;
}

// Resumable at any byte: what a call cannot finish stays in f, and data and size move past
// whatever was consumed. At most one message is returned per call, so bytes of later frames stay
// with the caller. After kFrameBadLength the start of the next frame is unknown, and reading
// cannot go on.
FeedFrameStatus fdFrameNext(FeedFramer* f, const uint8_t** data, int* size) {
    // Fast path: a whole message at the start of the bytes is framed where it lies.
    if (f->pending == 0 && f->prefixBytes == 0 && *size >= kFeedPrefixSize) {
        const uint8_t* p = *data;
        int len = (p[0] << 8) | p[1];
        if (len < kFeedHeaderSize || len > kFeedMaxMessage) return kFrameBadLength;
        // With only part of the message present nothing has been consumed yet, so the loop below
        // reads the same prefix again and begins collecting into f->message.
        if (*size >= kFeedPrefixSize + len) {
            f->current = p + kFeedPrefixSize;
            f->length = len;
            *data += kFeedPrefixSize + len;
            *size -= kFeedPrefixSize + len;
            return kFrameMessage;
        }
    }
    while (*size > 0) {
        if (f->pending == 0) {
            // The two prefix bytes may arrive in separate calls; prefixBytes remembers that the
            // first is already held.
            f->prefix[f->prefixBytes++] = **data;
            ++*data;
            --*size;
            if (f->prefixBytes < kFeedPrefixSize) continue;
            f->prefixBytes = 0;
            int len = (f->prefix[0] << 8) | f->prefix[1];
            if (len < kFeedHeaderSize || len > kFeedMaxMessage) return kFrameBadLength;
            // The length is at least 8 here, so pending becomes non-zero, and that is what
            // switches the loop from prefix to body.
            f->length = f->pending = len;
            f->filled = 0;
            continue;
        }
        // Never takes more than this message still lacks; what follows belongs to the next prefix.
        int take = *size < f->pending ? *size : f->pending;
        std::memcpy(f->message + f->filled, *data, size_t(take));
        f->filled += take;
        f->pending -= take;
        *data += take;
        *size -= take;
        if (f->pending == 0) {
            f->current = f->message;
            return kFrameMessage;
        }
    }
    return kFrameNeedMore;
}

namespace {
// Divisor of a price code; 0 when it would not be a positive 32-bit number.
int64_t PriceDivisor(uint8_t code) {
    // Code 2 gives 100 and code 15 gives 2^5 = 32. The largest usable code is 40 (2^30); from 41
    // on the result is 0, which both callers treat as no divisor.
    if (code < 10) {
        int64_t d = 1;
        for (int i = 0; i < code; ++i) d *= 10;
        return d;
    }
    int shift = code - 10;
    return shift < 31 ? (int64_t(1) << shift) : 0;
}
}  // namespace

// A raw value of 12345 with code 2 is 123.45. On false, price keeps its old value.
bool fdDecodePrice(int32_t raw, uint8_t code, double* price) {
    int64_t d = PriceDivisor(code);
    if (d <= 0) return false;
    *price = double(raw) / double(d);
    return true;
}

// Rounds to the nearest step of the code: 123.45 with code 2 becomes 12345. A code without a
// divisor yields 0, the same as a price of zero.
int32_t fdEncodePrice(double price, uint8_t code) {
    int64_t d = PriceDivisor(code);
    if (d <= 0) return 0;
    double v = std::nearbyint(price * double(d));
    // Clamped while still a double, because converting an out-of-range double to int32_t is
    // undefined.
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

bool fdDateToDay(int year, int month, int day, DayNumber* out) {
    // The month is tested first, so DaysInMonth is only asked about months 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, int16_t(month))) return false;
    // Keeps the year inside int16_t, so the cast into the record below cannot change it.
    if (year < -30000 || year > 30000) return false;
    DateTimeRec d{int16_t(year), int16_t(month), int16_t(day), 0, 0, 0, 0};
    int64_t secs;
    DateToSeconds(&d, &secs);
    int64_t n = secs / 86400 - kDay1904;
    // Tested in 64 bits before narrowing; otherwise a distant date would wrap round to a wrong
    // day.
    if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) return false;
    *out = DayNumber(n);
    return true;
}

namespace {
DateTimeRec CalendarDate(DayNumber dn) {
    DateTimeRec d;
    SecondsToDate(DaySeconds(dn), &d);
    return d;
}
}  // namespace

// 1999 gives 99, 2000 gives 100 and 2024 gives 124, reduced to 24. The year 2000 therefore differs
// from fdEncodeReplyDate, which writes 0 for it.
void DateChar(DayNumber dn, uint8_t out[3]) {
    DateTimeRec d = CalendarDate(dn);
    int yb = d.year - 1900;
    while (yb > 100) yb -= 100;
    out[0] = uint8_t(d.month);
    out[1] = uint8_t(d.day);
    out[2] = uint8_t(yb);
}

bool fdDecodeReplyDate(const uint8_t* p, DayNumber* out) {
    // The bytes are signed: a year byte of 0xFF is -1 and gives 1999. Negative months and days are
    // turned down by fdDateToDay.
    int m = int8_t(p[0]), d = int8_t(p[1]), yb = int8_t(p[2]);
    int y = yb < 95 ? 2000 + yb : 1900 + yb;
    return fdDateToDay(y, m, d, out);
}

// Reverses fdDecodeReplyDate for the years 1995 to 2094, where the byte falls on the right side of
// its split at 95.
void fdEncodeReplyDate(DayNumber dn, uint8_t* p) {
    DateTimeRec d = CalendarDate(dn);
    p[0] = uint8_t(d.month);
    p[1] = uint8_t(d.day);
    p[2] = uint8_t(d.year >= 2000 ? d.year - 2000 : d.year - 1900);
}

// The bands do not overlap, so each id has one answer. Id 4012 is slot 12 of kIdUpdateQuote. Id
// 5906 is offset 6 in the chain history band: slot 1, value 2, entrySlot 906, the same entry as
// quote id 906.
RequestIdRoute fdRouteRequestId(uint32_t id) {
    auto in = [id](uint32_t lo, uint32_t hi) { return id >= lo && id <= hi; };
    // A band of one entry's slot: the slot is the id less the band's base.
    auto slotted = [id](RequestIdRange band, uint32_t base) -> RequestIdRoute {
        return {band, int32_t(id - base), 0, int32_t(id - base)};
    };
    // A chain band: four ids a chain; its row is kept under its quote id.
    auto chain = [id](RequestIdRange band, uint32_t base) -> RequestIdRoute {
        const uint32_t at = id - base;
        return {band, int32_t(at / 4), int32_t(at % 4), int32_t(kChainQuoteBase + at)};
    };
    if (id == kKeepAliveId) return {kIdKeepAlive, 0, 0, 0};
    if (in(1, kChainQuoteBase)) return slotted(kIdQuoteSlot, 0);
    if (in(kChainQuoteBase + 1, 1000)) return chain(kIdChain, kChainQuoteBase);
    switch (id) {
        // kLogonId has this value too, so the band alone does not tell a logon's reply from a
        // quick quote's.
        case 1001: return {kIdQuickQuote, 0, 0, 0};
        case 1002: return {kIdQuickBackground, 0, 0, 0};
        case 1003: return {kIdPortfolioQuote, 0, 0, 0};
        case 1004: return {kIdPortfolioBackground, 0, 0, 0};
        case kFindNewsId: return {kIdFindNews, 0, 0, 0};
        case kMarketPulseId: return {kIdMarketPulse, 0, 0, 0};
        default: break;
    }
    if (in(2001, 3000)) return {kIdBeepMinute, 0, 0, 0};
    if (in(3001, 4000)) return slotted(kIdRebuildMinute, 3000);
    if (in(4001, 4500)) return slotted(kIdUpdateQuote, 4000);
    if (in(4501, 5000)) return slotted(kIdCorrectQuote, 4500);
    if (in(5001, kChainHistoryBase)) return slotted(kIdHistory, 5000);
    if (in(kChainHistoryBase + 1, 6000)) return chain(kIdChainHistory, kChainHistoryBase);
    if (in(6001, 6500)) return slotted(kIdNewsHistory, 6000);
    if (in(6501, 7000)) return slotted(kIdSpecialStory, 6500);
    if (in(7001, 8000)) return slotted(kIdTicksP, 7000);
    if (in(8001, 9000)) return slotted(kIdTicksS, 8000);
    // Reached by 0, by the gaps between 1005 and 2000, and by ids above 9000 other than the
    // keep-alive's.
    return {kIdNone, 0, 0, 0};
}

// With base 900, A gives 904 and X gives 996, each followed by three more ids for its other
// values. Y would start at 1000 and run on into the quick quote's 1001. On false, id is not
// written.
bool fdChainId(uint8_t letter, uint32_t base, uint32_t* id) {
    if (letter < 'A' || letter > 'X') return false;
    *id = base + 4 * uint32_t(letter - 64);
    return true;
}

namespace {

void SetTextWithCode(Str255 out, const char* text, int code) {
    SetPString(out, text);
    Str255 digits;
    NumToString(code, digits);
    CatenatePStrings(out, digits);
}
}  // namespace

void fdErrorTickerText(int code, Str255 out) {
    out[0] = 0;
    // Zero and negative codes leave the line empty, as out was cleared just above.
    if (code <= kServerNoError) return;
    switch (code) {
        case kServerInvalidSymbol: SetPString(out, " Error...invalid symbol"); return;
        case kServerBadAccount: SetPString(out, " Error...invalid account ID, password combination."); return;
        case kServerTooManyRequests: SetPString(out, " Error...too many requests outstanding"); return;
        case kServerDatabaseBusy: SetPString(out, " Error...database temporarily not available"); return;
        case kServerNoPeriod: SetPString(out, " DB Request Error..."); return;
        case kServerNoData: SetPString(out, " Error...no data available for the ticker requested"); return;
        case kServerOutOfSync: SetPString(out, " Connection Error, trying to establish better connection"); return;
        case kServerTooManyConcurrent: SetPString(out, " Error...too many concurrent requests"); return;
        case kServerDatabaseDown: SetPString(out, " Error...database not available"); return;
        case kServerNoOptions: SetPString(out, " Error...security has no options"); return;
        case kServerNotEnabled: SetPString(out, " Error...SDK not enabled"); return;
        // Codes with no text of their own in this list, such as 3, 5 and 16, show their number: "
        // Error...#16".
        default: SetTextWithCode(out, " Error...#", code); return;
    }
}

// Worded apart from the ticker texts, so one code can read differently in each: 21 is a support
// number here and a plain explanation there. Only 0 gives an empty text; a negative code falls to
// the default and is shown with its number.
void fdErrorLogonText(int code, Str255 out) {
    out[0] = 0;
    switch (code) {
        case kServerNoError: return;
        case kServerBadRequest: SetPString(out, "Please report error #3 to support"); return;
        case kServerPasswordRefused: SetPString(out, "Invalid password/account number combination."); return;
        case kServerOutOfSync: SetPString(out, "Connection not in synch, please quit and relaunch."); return;
        case kServerTooManyConcurrent: SetPString(out, "Please report error #21 to support"); return;
        case kServerNotEnabled:
            SetPString(out,
                       "Your account has either been canceled or it was not setup properly (42). "
                       "Please contact support for further assistance.");
            return;
        default: SetTextWithCode(out, "Unknown error #", code); return;
    }
}
