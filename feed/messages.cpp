// Encoders and decoders of the feed's message bodies. Every decoder checks the message length
// against the fields it reads, so bytes left in a buffer from an earlier message are never read.
#include "feed/messages.h"

#include <cstring>

namespace {
// Converts feed message bodies between raw bytes and plain structs, using the named field offsets
// for both directions. A decoder returns false for a body that is too short or malformed, and its
// output is meant to be used only after true. An encoder returns the length of the whole message
// but leaves the header to the sender. History replies take two steps, the head first and then
// each record by index. Decoded news, pulse and server texts are pointers into the message buffer,
// so they last only as long as its contents do.
int32_t Get32s(const uint8_t* p) { return int32_t(fdGet32(p)); }
int16_t Get16s(const uint8_t* p) { return int16_t(fdGet16(p)); }
void Put32s(uint8_t* p, int32_t v) { fdPut32(p, uint32_t(v)); }
void Put16s(uint8_t* p, int16_t v) { fdPut16(p, uint16_t(v)); }

// `need` is a minimum: a longer message passes and its extra bytes are ignored, up to the feed's
// largest message.
bool Fits(int length, int need) { return length >= need && length <= kFeedMaxMessage; }

// A fixed-width text field as a length-prefixed string (padding kept unless trim is set).
void FieldToPString(const uint8_t* src, int n, uint8_t* dst, bool trim) {
    while (trim && n > 0 && (src[n - 1] == ' ' || src[n - 1] == 0)) --n;
    // With trim, a five-byte field holding "AB" and three spaces gets length 2, and a blank field
    // gets length 0. The destination needs n + 1 bytes, and n must fit the length byte.
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, src, size_t(n));
}

// Fills exactly n bytes without a terminator. For a field of 6, a string of 3 gets three spaces
// after it, while one of 8 loses its last two characters.
void PStringToField(const uint8_t* src, uint8_t* dst, int n) {
    int len = src[0] < n ? src[0] : n;
    std::memcpy(dst, src + 1, size_t(len));
    std::memset(dst + len, ' ', size_t(n - len));
}
}  // namespace

// The code is signed: a byte of 255 comes out as -1.
bool fdDecodeErrorReport(const uint8_t* msg, int length, int8_t* code) {
    if (!Fits(length, kErrorReportLength)) return false;
    *code = int8_t(msg[ErrorReportAt::code]);
    return true;
}

int fdEncodeErrorReport(uint8_t* msg, int8_t code) {
    msg[ErrorReportAt::code] = uint8_t(code);
    return kErrorReportLength;
}

// Two layouts share the first fields and part after them. The length is therefore checked twice,
// once up to the end of the common part so that the form can be read, then against the layout the
// form selects.
bool fdDecodeQuoteReply(const uint8_t* msg, int length, QuoteReply* q) {
    if (!Fits(length, QuoteAt::commonEnd)) return false;
    *q = QuoteReply{};
    q->status = msg[QuoteAt::status];
    q->form = msg[QuoteAt::form];
    q->priceCode = msg[QuoteAt::priceCode];
    q->hour = msg[QuoteAt::hour];
    q->minute = msg[QuoteAt::minute];
    q->last = Get32s(msg + QuoteAt::last);
    q->prevClose = Get32s(msg + QuoteAt::prevClose);
    q->volume = Get32s(msg + QuoteAt::volume);
    q->bid = Get32s(msg + QuoteAt::bid);
    q->ask = Get32s(msg + QuoteAt::ask);
    // Form 2 alone selects the short layout; every other value is read as the full one.
    if (q->form == 2) {
        // The common fields are already stored when this fails, so a partly filled struct is
        // possible after false.
        if (length < kQuoteShortLength) return false;
        q->high = Get32s(msg + ShortQuoteAt::high);
        q->low = Get32s(msg + ShortQuoteAt::low);
        q->shortCount44 = Get32s(msg + ShortQuoteAt::count44);
        q->shortPrice52 = Get32s(msg + ShortQuoteAt::price52);
        q->shortCount56 = Get16s(msg + ShortQuoteAt::count56);
        q->shortLabel60 = msg[ShortQuoteAt::label60];
        q->shortCount64 = Get32s(msg + ShortQuoteAt::count64);
        q->shortOpen = Get32s(msg + ShortQuoteAt::open);
        // Copied so that a reader finds the opening price in `open` whichever layout arrived.
        q->open = q->shortOpen;
        q->shortCount76 = Get32s(msg + ShortQuoteAt::count76);
        return true;
    }
    if (length < kQuoteFullLength) return false;
    q->bidSize = Get32s(msg + QuoteAt::bidSize);
    q->askSize = Get32s(msg + QuoteAt::askSize);
    q->high = Get32s(msg + QuoteAt::high);
    q->low = Get32s(msg + QuoteAt::low);
    q->open = Get32s(msg + QuoteAt::open);
    q->count56 = Get32s(msg + QuoteAt::count56);
    q->yearHigh = Get32s(msg + QuoteAt::yearHigh);
    q->yearLow = Get32s(msg + QuoteAt::yearLow);
    // Both characters must match: an 'A' followed by anything but a space does not set the flag.
    q->alsoTicksPS = msg[QuoteAt::alsoTicksPS] == 'A' && msg[QuoteAt::alsoTicksPS + 1] == ' ';
    q->quoteFlags = msg[QuoteAt::quoteFlags];
    q->dividendMultiplier = msg[QuoteAt::dividendMultiplier];
    // The three date bytes are carried over raw; nothing here checks that they form a date.
    std::memcpy(q->shownDate, msg + QuoteAt::shownDate, 3);
    q->dividend1000 = Get32s(msg + QuoteAt::dividend1000);
    q->eps1000 = Get32s(msg + QuoteAt::eps1000);
    q->count92 = Get32s(msg + QuoteAt::count92);
    q->compositeVolume = Get32s(msg + QuoteAt::compositeVolume);
    q->lastTradePrice = Get32s(msg + QuoteAt::lastTradePrice);
    q->lastTradeHour = msg[QuoteAt::lastTradeHour];
    q->lastTradeMinute = msg[QuoteAt::lastTradeMinute];
    return true;
}

int fdEncodeQuoteReply(uint8_t* msg, const QuoteReply& q) {
    // Clearing comes before the choice of layout, so the buffer must have room for
    // kQuoteFullLength even when a short reply is encoded. Bytes between the fields go out as
    // zero.
    std::memset(msg + kFeedHeaderSize, 0, size_t(kQuoteFullLength - kFeedHeaderSize));
    msg[QuoteAt::status] = q.status;
    msg[QuoteAt::form] = q.form;
    msg[QuoteAt::priceCode] = q.priceCode;
    msg[QuoteAt::hour] = q.hour;
    msg[QuoteAt::minute] = q.minute;
    Put32s(msg + QuoteAt::last, q.last);
    Put32s(msg + QuoteAt::prevClose, q.prevClose);
    Put32s(msg + QuoteAt::volume, q.volume);
    Put32s(msg + QuoteAt::bid, q.bid);
    Put32s(msg + QuoteAt::ask, q.ask);
    if (q.form == 2) {
        Put32s(msg + ShortQuoteAt::high, q.high);
        Put32s(msg + ShortQuoteAt::low, q.low);
        Put32s(msg + ShortQuoteAt::count44, q.shortCount44);
        Put32s(msg + ShortQuoteAt::price52, q.shortPrice52);
        Put16s(msg + ShortQuoteAt::count56, q.shortCount56);
        msg[ShortQuoteAt::label60] = q.shortLabel60;
        Put32s(msg + ShortQuoteAt::count64, q.shortCount64);
        // The short layout takes its opening price from `shortOpen`, not from `open`; a caller
        // that sets only `open` would send the wrong field.
        Put32s(msg + ShortQuoteAt::open, q.shortOpen);
        Put32s(msg + ShortQuoteAt::count76, q.shortCount76);
        return kQuoteShortLength;
    }
    Put32s(msg + QuoteAt::bidSize, q.bidSize);
    Put32s(msg + QuoteAt::askSize, q.askSize);
    Put32s(msg + QuoteAt::high, q.high);
    Put32s(msg + QuoteAt::low, q.low);
    Put32s(msg + QuoteAt::open, q.open);
    Put32s(msg + QuoteAt::count56, q.count56);
    Put32s(msg + QuoteAt::yearHigh, q.yearHigh);
    Put32s(msg + QuoteAt::yearLow, q.yearLow);
    // Written as the two-character pair the decoder compares, so the flag survives a round trip.
    msg[QuoteAt::alsoTicksPS] = q.alsoTicksPS ? 'A' : ' ';
    msg[QuoteAt::alsoTicksPS + 1] = ' ';
    msg[QuoteAt::quoteFlags] = q.quoteFlags;
    msg[QuoteAt::dividendMultiplier] = q.dividendMultiplier;
    std::memcpy(msg + QuoteAt::shownDate, q.shownDate, 3);
    Put32s(msg + QuoteAt::dividend1000, q.dividend1000);
    Put32s(msg + QuoteAt::eps1000, q.eps1000);
    Put32s(msg + QuoteAt::count92, q.count92);
    Put32s(msg + QuoteAt::compositeVolume, q.compositeVolume);
    Put32s(msg + QuoteAt::lastTradePrice, q.lastTradePrice);
    msg[QuoteAt::lastTradeHour] = q.lastTradeHour;
    msg[QuoteAt::lastTradeMinute] = q.lastTradeMinute;
    return kQuoteFullLength;
}

// The single length check covers all fields, and the struct is left untouched when it fails.
// Status, condition and usability are passed on as they came; judging them is up to the caller.
bool fdDecodeTickReply(const uint8_t* msg, int length, TickReply* t) {
    if (!Fits(length, kTickReplyLength)) return false;
    t->status = msg[TickAt::status];
    t->condition = msg[TickAt::condition];
    t->usable = int8_t(msg[TickAt::usable]);
    t->kind = int8_t(msg[TickAt::kind]);
    t->hour = msg[TickAt::hour];
    t->minute = msg[TickAt::minute];
    t->priceCode = msg[TickAt::priceCode];
    t->price = Get32s(msg + TickAt::price);
    t->sizeOrAsk = Get32s(msg + TickAt::sizeOrAsk);
    t->bidSize = Get16s(msg + TickAt::bidSize);
    t->askSize = Get16s(msg + TickAt::askSize);
    return true;
}

int fdEncodeTickReply(uint8_t* msg, const TickReply& t) {
    // Zeroes the gaps between fields, which would otherwise send bytes left from an earlier use of
    // the buffer.
    std::memset(msg + kFeedHeaderSize, 0, size_t(kTickReplyLength - kFeedHeaderSize));
    msg[TickAt::status] = t.status;
    msg[TickAt::condition] = t.condition;
    msg[TickAt::usable] = uint8_t(t.usable);
    msg[TickAt::kind] = uint8_t(t.kind);
    msg[TickAt::hour] = t.hour;
    msg[TickAt::minute] = t.minute;
    msg[TickAt::priceCode] = t.priceCode;
    Put32s(msg + TickAt::price, t.price);
    Put32s(msg + TickAt::sizeOrAsk, t.sizeOrAsk);
    Put16s(msg + TickAt::bidSize, t.bidSize);
    Put16s(msg + TickAt::askSize, t.askSize);
    return kTickReplyLength;
}

// `volume` keeps its former value when the message is too short.
bool fdDecodeCompositeReply(const uint8_t* msg, int length, int32_t* volume) {
    if (!Fits(length, kCompositeLength)) return false;
    *volume = Get32s(msg + CompositeAt::volume);
    return true;
}

int fdEncodeCompositeReply(uint8_t* msg, int32_t volume) {
    Put32s(msg + CompositeAt::volume, volume);
    return kCompositeLength;
}

// Status is signed here, and prices stay as raw integers that need `priceCode` to be turned into
// amounts. Hour and minute come separately; ConvertRebuild joins them, so 9 and 30 become minute
// 570.
bool fdDecodeOneMinuteReply(const uint8_t* msg, int length, OneMinuteReply* m) {
    if (!Fits(length, kOneMinuteLength)) return false;
    m->status = int8_t(msg[OneMinuteAt::status]);
    m->condition = int8_t(msg[OneMinuteAt::condition]);
    // Set beforehand because a reply with an error status is accepted even when its date does not
    // decode.
    m->date = 0;
    // Days without data carry no usable date; only a data reply must have a real one.
    if (!fdDecodeReplyDate(msg + OneMinuteAt::date, &m->date) && m->status == kServerNoError) return false;
    m->lastOfDay = int8_t(msg[OneMinuteAt::lastOfDay]);
    m->hour = int8_t(msg[OneMinuteAt::hour]);
    m->minute = int8_t(msg[OneMinuteAt::minute]);
    m->priceCode = msg[OneMinuteAt::priceCode];
    m->open = Get32s(msg + OneMinuteAt::open);
    m->high = Get32s(msg + OneMinuteAt::high);
    m->low = Get32s(msg + OneMinuteAt::low);
    m->close = Get32s(msg + OneMinuteAt::close);
    m->volume = Get32s(msg + OneMinuteAt::volume);
    return true;
}

int fdEncodeOneMinuteReply(uint8_t* msg, const OneMinuteReply& m) {
    std::memset(msg + kFeedHeaderSize, 0, size_t(kOneMinuteLength - kFeedHeaderSize));
    msg[OneMinuteAt::status] = uint8_t(m.status);
    msg[OneMinuteAt::condition] = uint8_t(m.condition);
    fdEncodeReplyDate(m.date, msg + OneMinuteAt::date);
    msg[OneMinuteAt::lastOfDay] = uint8_t(m.lastOfDay);
    msg[OneMinuteAt::hour] = uint8_t(m.hour);
    msg[OneMinuteAt::minute] = uint8_t(m.minute);
    msg[OneMinuteAt::priceCode] = m.priceCode;
    Put32s(msg + OneMinuteAt::open, m.open);
    Put32s(msg + OneMinuteAt::high, m.high);
    Put32s(msg + OneMinuteAt::low, m.low);
    Put32s(msg + OneMinuteAt::close, m.close);
    Put32s(msg + OneMinuteAt::volume, m.volume);
    return kOneMinuteLength;
}

// The kind decides which fields a record has. Kind 1 has four prices in 20 bytes, kinds 2, 4 and 7
// add the volume for 24, and kinds 0 and 5 add one more value for 28. Kind 11 has a single price.
// A size of 0 marks an unknown kind, and both the decoder and the record reader test for it.
int fdHistoryRecordSize(int kind) {
    switch (kind) {
        case 0:
        case 5: return 28;
        case 2:
        case 4:
        case 7: return 24;
        case 1: return 20;
        case 11: return 12;
        default: return 0;
    }
}

// Reads the head only and works out the record size and a trustworthy count. The resulting struct
// must be handed to fdDecodeHistoryRecord together with the same message, since that method relies
// on both values.
bool fdDecodeHistoryReply(const uint8_t* msg, int length, HistoryReply* h) {
    if (!Fits(length, kHistoryHeadLength)) return false;
    h->status = int8_t(msg[HistoryAt::status]);
    h->recordKind = int8_t(msg[HistoryAt::recordKind]);
    h->completion = msg[HistoryAt::completion];
    h->adjustment = Get32s(msg + HistoryAt::adjustment);
    h->recordSize = fdHistoryRecordSize(h->recordKind);
    int sent = msg[HistoryAt::count];
    // This test must come before the division below, where a size of 0 would be the divisor.
    if (h->recordSize == 0) {
        h->count = 0;
        return h->status != kServerNoError || sent == 0;  // an error reply need not name a known kind
    }
    // The count byte may claim more records than the message holds: only whole ones count.
    int room = (length - kHistoryHeadLength) / h->recordSize;
    // For kind 1, 50 bytes after the head give 50 / 20 = 2 whole records; a count byte of 5 is
    // then cut to 2 and the last 10 bytes are ignored.
    h->count = sent < room ? sent : room;
    return true;
}

// Indexes start at 0. No message length is needed because h.count was already limited to the
// records that fit.
bool fdDecodeHistoryRecord(const uint8_t* msg, const HistoryReply& h, int index, HistoryRecord* r) {
    if (index < 0 || index >= h.count || h.recordSize == 0) return false;
    // Records lie back to back: index 2 of kind 2 starts 2 * 24 = 48 bytes after the first.
    const uint8_t* p = msg + HistoryAt::records + index * h.recordSize;
    *r = HistoryRecord{};
    // One bad date fails this record alone; the caller can still ask for the others.
    if (!fdDecodeReplyDate(p + HistoryRecordAt::date, &r->date)) return false;
    r->priceCode = p[HistoryRecordAt::priceCode];
    r->open = Get32s(p + HistoryRecordAt::open);
    if (h.recordKind == 11) {
        // The single price stands for all four, so a caller can treat the record as a bar without
        // a range.
        r->high = r->low = r->close = r->open;
        return true;
    }
    r->high = Get32s(p + HistoryRecordAt::high);
    r->low = Get32s(p + HistoryRecordAt::low);
    r->close = Get32s(p + HistoryRecordAt::close);
    // Kind 1 ends after its prices. Reading a volume there would take the first bytes of the next
    // record, or run past the last one; the field stays 0 instead.
    if (h.recordKind != 1) r->volume = Get32s(p + HistoryRecordAt::volume);
    if (h.recordKind == 0 || h.recordKind == 5) r->extra = Get32s(p + HistoryRecordAt::extra);
    return true;
}

// Writes the head alone, yet the returned length already includes h.count records, so each must be
// filled in with fdEncodeHistoryRecord before sending. The count travels in one byte and must not
// exceed 255. The size comes from the kind; h.recordSize is not consulted.
int fdEncodeHistoryReply(uint8_t* msg, const HistoryReply& h) {
    msg[HistoryAt::status] = uint8_t(h.status);
    msg[HistoryAt::recordKind] = uint8_t(h.recordKind);
    msg[HistoryAt::completion] = h.completion;
    msg[HistoryAt::count] = uint8_t(h.count);
    Put32s(msg + HistoryAt::adjustment, h.adjustment);
    return kHistoryHeadLength + h.count * fdHistoryRecordSize(h.recordKind);
}

// The index is not checked: the caller keeps it from 0 to h.count - 1 and the buffer large enough.
// The kind must be one that fdHistoryRecordSize knows.
void fdEncodeHistoryRecord(uint8_t* msg, const HistoryReply& h, int index, const HistoryRecord& r) {
    int size = fdHistoryRecordSize(h.recordKind);
    uint8_t* p = msg + HistoryAt::records + index * size;
    // Clears the whole record first, so bytes that its kind does not fill are sent as zero.
    std::memset(p, 0, size_t(size));
    fdEncodeReplyDate(r.date, p + HistoryRecordAt::date);
    p[HistoryRecordAt::priceCode] = r.priceCode;
    Put32s(p + HistoryRecordAt::open, r.open);
    if (h.recordKind == 11) return;
    Put32s(p + HistoryRecordAt::high, r.high);
    Put32s(p + HistoryRecordAt::low, r.low);
    Put32s(p + HistoryRecordAt::close, r.close);
    if (h.recordKind != 1) Put32s(p + HistoryRecordAt::volume, r.volume);
    if (h.recordKind == 0 || h.recordKind == 5) Put32s(p + HistoryRecordAt::extra, r.extra);
}

bool fdDecodeBackgroundReply(const uint8_t* msg, int length, BackgroundReply* b) {
    if (!Fits(length, kBackgroundLength)) return false;
    b->status = msg[BackgroundAt::status];
    // The three texts keep their padding, so their length byte is the full field width; a caller
    // that compares or shows them has to trim the spaces itself.
    FieldToPString(msg + BackgroundAt::name, BackgroundAt::nameChars, b->name, false);
    FieldToPString(msg + BackgroundAt::code12, BackgroundAt::code12Chars, b->code12, false);
    FieldToPString(msg + BackgroundAt::code6, BackgroundAt::code6Chars, b->code6, false);
    b->category = msg[BackgroundAt::category];
    b->figure68 = Get32s(msg + BackgroundAt::figure68);
    b->figure72 = Get32s(msg + BackgroundAt::figure72);
    b->figure76 = Get32s(msg + BackgroundAt::figure76);
    b->figure80 = Get32s(msg + BackgroundAt::figure80);
    return true;
}

int fdEncodeBackgroundReply(uint8_t* msg, const BackgroundReply& b) {
    std::memset(msg + kFeedHeaderSize, 0, size_t(kBackgroundLength - kFeedHeaderSize));
    msg[BackgroundAt::status] = b.status;
    // Each text is cut or padded to its width, so a shorter string comes back from the decoder
    // with trailing spaces.
    PStringToField(b.name, msg + BackgroundAt::name, BackgroundAt::nameChars);
    PStringToField(b.code12, msg + BackgroundAt::code12, BackgroundAt::code12Chars);
    PStringToField(b.code6, msg + BackgroundAt::code6, BackgroundAt::code6Chars);
    msg[BackgroundAt::category] = b.category;
    Put32s(msg + BackgroundAt::figure68, b.figure68);
    Put32s(msg + BackgroundAt::figure72, b.figure72);
    Put32s(msg + BackgroundAt::figure76, b.figure76);
    Put32s(msg + BackgroundAt::figure80, b.figure80);
    return kBackgroundLength;
}

// The length byte counts one more than the text: 12 means 11 characters, and 1 is accepted as an
// empty line. Headlines carry no status or last-line mark, so both are set to 0.
bool fdDecodeHeadline(const uint8_t* msg, int length, NewsLine* n) {
    if (!Fits(length, HeadlineAt::text)) return false;
    int L = msg[HeadlineAt::length];
    // A length byte of 0 would make L - 1 wrap to 255 characters: no line at all.
    if (L < 1 || L > kNewsMaxLine || HeadlineAt::text + L - 1 > length) return false;
    *n = NewsLine{fdGetHeader(msg).requestId, 0, 0, msg + HeadlineAt::text, L - 1};
    return true;
}

int fdEncodeHeadline(uint8_t* msg, const uint8_t* text, int textLength) {
    // Adds the one that the decoder takes off. The sum must not exceed kNewsMaxLine, or the
    // decoder refuses the line.
    msg[HeadlineAt::length] = uint8_t(textLength + 1);
    std::memcpy(msg + HeadlineAt::text, text, size_t(textLength));
    return HeadlineAt::text + textLength;
}

// The length is checked before the header is read, because the request id in it decides how the
// length byte is counted.
bool fdDecodeNewsLine(const uint8_t* msg, int length, NewsLine* n) {
    if (!Fits(length, NewsLineAt::text)) return false;
    return fdDecodeNewsLineAs(msg, length, fdIsSecurityNewsId(fdGetHeader(msg).requestId), n);
}

// For a caller that already knows which kind of news it holds and does not want the request id to
// decide.
bool fdDecodeNewsLineAs(const uint8_t* msg, int length, bool securityNews, NewsLine* n) {
    if (!Fits(length, NewsLineAt::text)) return false;
    FeedMessageHeader h = fdGetHeader(msg);
    int L = msg[NewsLineAt::length];
    // In security news the byte counts one more than the text, so 41 means 40 characters there and
    // 41 elsewhere. A byte of 0 is an empty line in other news, but gives -1 in security news and
    // is refused below.
    int count = securityNews ? L - 1 : L;
    if (L > kNewsMaxLine || count < 0 || NewsLineAt::text + count > length) return false;
    *n = NewsLine{h.requestId, msg[NewsLineAt::status], msg[NewsLineAt::lastLine], msg + NewsLineAt::text, count};
    return true;
}

int fdEncodeNewsLine(uint8_t* msg, uint16_t type, const NewsLine& n) {
    (void)type;
    // The line's own id decides, not the header: a sender writes the header after the body.
    bool less = fdIsSecurityNewsId(n.requestId);
    msg[NewsLineAt::status] = n.status;
    msg[NewsLineAt::lastLine] = n.lastLine;
    // Must follow the same rule as the decoder: with the wrong choice the line would arrive one
    // character too long or too short.
    msg[NewsLineAt::length] = uint8_t(less ? n.textLength + 1 : n.textLength);
    std::memcpy(msg + NewsLineAt::text, n.text, size_t(n.textLength));
    return NewsLineAt::text + n.textLength;
}

// `lines` is set even for an error status, when the message may end before them; read it only
// after checking that the status is kServerNoError.
bool fdDecodeMarketPulse(const uint8_t* msg, int length, MarketPulseReply* p) {
    if (!Fits(length, MarketPulseAt::status + 1)) return false;
    p->status = int8_t(msg[MarketPulseAt::status]);
    p->lines = msg + MarketPulseAt::lines;
    // A data reply must have exactly the full length, neither shorter nor longer, while an error
    // reply may stop after its status.
    return p->status != kServerNoError || length == kMarketPulseLength;
}

int fdEncodeMarketPulse(uint8_t* msg, int8_t status, const uint8_t* lines) {
    msg[MarketPulseAt::status] = uint8_t(status);
    std::memset(msg + MarketPulseAt::status + 1, 0, size_t(MarketPulseAt::lines - MarketPulseAt::status - 1));
    // An error reply ends where the lines would begin, and `lines` is not read, so it may be null
    // in that case.
    if (status != kServerNoError) return MarketPulseAt::lines;
    // Copies a fixed block of kPulseLines rows, each kPulseLineWidth wide, so the source must hold
    // all of it, padding included.
    std::memcpy(msg + MarketPulseAt::lines, lines, size_t(kPulseLines * kPulseLineWidth));
    return kMarketPulseLength;
}

// Here the length byte is the exact number of characters, unlike in headlines. An empty text is
// refused, and both outputs stay unchanged on false.
bool fdDecodeServerMessage(const uint8_t* msg, int length, const uint8_t** text, int* textLength) {
    if (!Fits(length, ServerMessageAt::text)) return false;
    int L = msg[ServerMessageAt::length];
    if (L < 1 || L > kServerMessageMax || ServerMessageAt::text + L > length) return false;
    *text = msg + ServerMessageAt::text;
    *textLength = L;
    return true;
}

// The text must have 1 to kServerMessageMax characters, as the decoder rejects anything else; this
// is not checked here.
int fdEncodeServerMessage(uint8_t* msg, const uint8_t* text, int textLength) {
    msg[ServerMessageAt::length - 1] = 0;
    msg[ServerMessageAt::length] = uint8_t(textLength);
    std::memcpy(msg + ServerMessageAt::text, text, size_t(textLength));
    return ServerMessageAt::text + textLength;
}

namespace {
bool DecodeRequestDate(const uint8_t* p, DayNumber* out) {
    int yb = p[2];
    // The year byte counts from 1900 when it is 85 or more and from 2000 below that: 85 gives
    // 1985, 99 gives 1999, 100 gives 2000, 5 gives 2005 and 84 gives 2084.
    int year = yb == 100 ? 2000 : yb >= 85 ? 1900 + yb : 2000 + yb;
    return fdDateToDay(year, p[0], p[1], out);
}

// A symbol field: 15 characters padded with spaces, then NUL.
bool DecodeSymbolField(const uint8_t* p, uint8_t* symbol) {
    // A field without its closing NUL makes the whole request invalid. The symbol buffer needs 16
    // bytes, for the length and 15 characters.
    if (p[15] != 0) return false;
    FieldToPString(p, 15, symbol, true);
    return true;
}
}  // namespace

// The header's type selects the layout, and each case checks its own minimum length before
// touching the body. The struct is cleared first, so fields that a type does not carry read as
// zero. False can leave some fields filled.
bool fdDecodeRequest(const uint8_t* msg, int length, FeedRequest* r) {
    if (!Fits(length, kFeedHeaderSize)) return false;
    *r = FeedRequest{};
    r->header = fdGetHeader(msg);
    switch (r->header.type) {
        case kFeedLogon:
            if (length < kLogonLength) return false;
            FieldToPString(msg + LogonAt::account, LogonAt::fieldWidth, r->account, true);
            FieldToPString(msg + LogonAt::password, LogonAt::fieldWidth, r->password, true);
            r->version = fdGet16(msg + LogonAt::version);
            FieldToPString(msg + LogonAt::clientWord, LogonAt::clientWordWidth, r->clientWord, true);
            std::memcpy(r->logonBytes, msg + LogonAt::logonBytes, sizeof r->logonBytes);
            return true;
        // A logoff is complete with the header alone.
        case kFeedLogoff: return true;
        case kFeedKeepAlive: return length >= kKeepAliveLength;
        case kFeedHistory:
            if (length < kHistoryRequestLength || !DecodeSymbolField(msg + HistoryRequestAt::symbol, r->symbol))
                return false;
            // `count` is shared between request types: days here and in one-minute requests, the
            // mode in tick requests and the selector in headline requests. Its meaning follows
            // from header.type.
            r->count = msg[HistoryRequestAt::days];
            return DecodeRequestDate(msg + HistoryRequestAt::endDate, &r->endDate);
        case kFeedTick:
            if (length < kTickRequestLength) return false;
            r->count = msg[TickRequestAt::mode];
            return DecodeSymbolField(msg + TickRequestAt::symbol, r->symbol);
        case kFeedBackground:
        case kFeedQuote:
        // These three requests have the same body, a symbol at one common offset, so one length
        // check and one decode serve them all.
        case kFeedStory: return length >= kQuoteRequestLength && DecodeSymbolField(msg + kRequestSymbolAt, r->symbol);
        case kFeedMarketPulse: {
            if (length < kMarketPulseRequestLength) return false;
            int page = 0, digits = 0;
            // Reads leading digits and stops at the first other character or after pageDigits:
            // "12" followed by a space gives 12.
            for (int i = MarketPulseRequestAt::page;
                 i < MarketPulseRequestAt::page + MarketPulseRequestAt::pageDigits && msg[i] >= '0' && msg[i] <= '9';
                 ++i, ++digits)
                page = page * 10 + (msg[i] - '0');
            // No digit at all gives -1, which keeps a blank page field apart from a page number of
            // 0.
            r->page = digits ? int16_t(page) : int16_t(-1);
            return true;
        }
        case kFeedHeadlines:
            if (length < kHeadlinesRequestLength) return false;
            r->count = msg[HeadlinesRequestAt::selector];
            return true;
        case kFeedOneMinute:
            if (length < kOneMinuteRequestLength) return false;
            r->count = msg[OneMinuteRequestAt::days];
            r->startFlag = msg[OneMinuteRequestAt::startFlag];
            // The start minute is passed on together with its flag and without a range check, so
            // the receiver has to judge both.
            r->startMinute = fdGet16(msg + OneMinuteRequestAt::startMinute);
            return DecodeSymbolField(msg + OneMinuteRequestAt::symbol, r->symbol);
        case kFeedNewsHistory:
            if (length < kNewsHistoryRequestLength) return false;
            r->newsKind = msg[NewsHistoryRequestAt::kind];
            r->newsCount = msg[NewsHistoryRequestAt::wanted];
            return DecodeSymbolField(msg + NewsHistoryRequestAt::symbol, r->symbol);
        // Types that are not requests, or not known, are refused, though the decoded header
        // remains in the struct.
        default: return false;
    }
}
