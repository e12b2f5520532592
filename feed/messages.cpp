// Encoders and decoders of the feed's message bodies. Every decoder checks the message length
// against the fields it reads, so bytes left in a buffer from an earlier message are never read.
#include "feed/messages.h"

#include <cstring>

namespace {
int32_t Get32s(const uint8_t* p) { return int32_t(fdGet32(p)); }
int16_t Get16s(const uint8_t* p) { return int16_t(fdGet16(p)); }
void Put32s(uint8_t* p, int32_t v) { fdPut32(p, uint32_t(v)); }
void Put16s(uint8_t* p, int16_t v) { fdPut16(p, uint16_t(v)); }

bool Fits(int length, int need) { return length >= need && length <= kFeedMaxMessage; }

// A fixed-width text field as a length-prefixed string (padding kept unless trim is set).
void FieldToPString(const uint8_t* src, int n, uint8_t* dst, bool trim) {
    while (trim && n > 0 && (src[n - 1] == ' ' || src[n - 1] == 0)) --n;
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, src, size_t(n));
}

void PStringToField(const uint8_t* src, uint8_t* dst, int n) {
    int len = src[0] < n ? src[0] : n;
    std::memcpy(dst, src + 1, size_t(len));
    std::memset(dst + len, ' ', size_t(n - len));
}
}  // namespace

bool fdDecodeErrorReport(const uint8_t* msg, int length, int8_t* code) {
    if (!Fits(length, kErrorReportLength)) return false;
    *code = int8_t(msg[8]);
    return true;
}

int fdEncodeErrorReport(uint8_t* msg, int8_t code) {
    msg[8] = uint8_t(code);
    return kErrorReportLength;
}

bool fdDecodeQuoteReply(const uint8_t* msg, int length, QuoteReply* q) {
    if (!Fits(length, 36)) return false;
    *q = QuoteReply{};
    q->status = msg[8];
    q->form = msg[9];
    q->priceCode = msg[13];
    q->hour = msg[14];
    q->minute = msg[15];
    q->last = Get32s(msg + 16);
    q->prevClose = Get32s(msg + 20);
    q->volume = Get32s(msg + 24);
    q->bid = Get32s(msg + 28);
    q->ask = Get32s(msg + 32);
    if (q->form == 2) {
        if (length < kQuoteShortLength) return false;
        q->high = Get32s(msg + 36);
        q->low = Get32s(msg + 40);
        q->shortCount44 = Get32s(msg + 44);
        q->shortPrice52 = Get32s(msg + 52);
        q->shortCount56 = Get16s(msg + 56);
        q->shortLabel60 = msg[60];
        q->shortCount64 = Get32s(msg + 64);
        q->shortOpen = Get32s(msg + 72);
        q->open = q->shortOpen;
        q->shortCount76 = Get32s(msg + 76);
        return true;
    }
    if (length < kQuoteFullLength) return false;
    q->bidSize = Get32s(msg + 36);
    q->askSize = Get32s(msg + 40);
    q->high = Get32s(msg + 44);
    q->low = Get32s(msg + 48);
    q->open = Get32s(msg + 52);
    q->count56 = Get32s(msg + 56);
    q->yearHigh = Get32s(msg + 60);
    q->yearLow = Get32s(msg + 64);
    q->alsoTicksPS = msg[69] == 'A' && msg[70] == ' ';
    q->quoteFlags = msg[71];
    q->dividendMultiplier = msg[72];
    std::memcpy(q->shownDate, msg + 73, 3);
    q->dividend1000 = Get32s(msg + 76);
    q->eps1000 = Get32s(msg + 80);
    q->count92 = Get32s(msg + 92);
    q->compositeVolume = Get32s(msg + 100);
    q->lastTradePrice = Get32s(msg + 108);
    q->lastTradeHour = msg[112];
    q->lastTradeMinute = msg[113];
    return true;
}

int fdEncodeQuoteReply(uint8_t* msg, const QuoteReply& q) {
    std::memset(msg + 8, 0, size_t(kQuoteFullLength - 8));
    msg[8] = q.status;
    msg[9] = q.form;
    msg[13] = q.priceCode;
    msg[14] = q.hour;
    msg[15] = q.minute;
    Put32s(msg + 16, q.last);
    Put32s(msg + 20, q.prevClose);
    Put32s(msg + 24, q.volume);
    Put32s(msg + 28, q.bid);
    Put32s(msg + 32, q.ask);
    if (q.form == 2) {
        Put32s(msg + 36, q.high);
        Put32s(msg + 40, q.low);
        Put32s(msg + 44, q.shortCount44);
        Put32s(msg + 52, q.shortPrice52);
        Put16s(msg + 56, q.shortCount56);
        msg[60] = q.shortLabel60;
        Put32s(msg + 64, q.shortCount64);
        Put32s(msg + 72, q.shortOpen);
        Put32s(msg + 76, q.shortCount76);
        return kQuoteShortLength;
    }
    Put32s(msg + 36, q.bidSize);
    Put32s(msg + 40, q.askSize);
    Put32s(msg + 44, q.high);
    Put32s(msg + 48, q.low);
    Put32s(msg + 52, q.open);
    Put32s(msg + 56, q.count56);
    Put32s(msg + 60, q.yearHigh);
    Put32s(msg + 64, q.yearLow);
    msg[69] = q.alsoTicksPS ? 'A' : ' ';
    msg[70] = ' ';
    msg[71] = q.quoteFlags;
    msg[72] = q.dividendMultiplier;
    std::memcpy(msg + 73, q.shownDate, 3);
    Put32s(msg + 76, q.dividend1000);
    Put32s(msg + 80, q.eps1000);
    Put32s(msg + 92, q.count92);
    Put32s(msg + 100, q.compositeVolume);
    Put32s(msg + 108, q.lastTradePrice);
    msg[112] = q.lastTradeHour;
    msg[113] = q.lastTradeMinute;
    return kQuoteFullLength;
}

bool fdDecodeTickReply(const uint8_t* msg, int length, TickReply* t) {
    if (!Fits(length, kTickReplyLength)) return false;
    t->status = msg[8];
    t->condition = msg[9];
    t->usable = int8_t(msg[10]);
    t->kind = int8_t(msg[11]);
    t->hour = msg[12];
    t->minute = msg[13];
    t->priceCode = msg[15];
    t->price = Get32s(msg + 20);
    t->sizeOrAsk = Get32s(msg + 24);
    t->bidSize = Get16s(msg + 28);
    t->askSize = Get16s(msg + 30);
    return true;
}

int fdEncodeTickReply(uint8_t* msg, const TickReply& t) {
    std::memset(msg + 8, 0, size_t(kTickReplyLength - 8));
    msg[8] = t.status;
    msg[9] = t.condition;
    msg[10] = uint8_t(t.usable);
    msg[11] = uint8_t(t.kind);
    msg[12] = t.hour;
    msg[13] = t.minute;
    msg[15] = t.priceCode;
    Put32s(msg + 20, t.price);
    Put32s(msg + 24, t.sizeOrAsk);
    Put16s(msg + 28, t.bidSize);
    Put16s(msg + 30, t.askSize);
    return kTickReplyLength;
}

bool fdDecodeCompositeReply(const uint8_t* msg, int length, int32_t* volume) {
    if (!Fits(length, kCompositeLength)) return false;
    *volume = Get32s(msg + 8);
    return true;
}

int fdEncodeCompositeReply(uint8_t* msg, int32_t volume) {
    Put32s(msg + 8, volume);
    return kCompositeLength;
}

bool fdDecodeOneMinuteReply(const uint8_t* msg, int length, OneMinuteReply* m) {
    if (!Fits(length, kOneMinuteLength)) return false;
    m->status = int8_t(msg[8]);
    m->condition = int8_t(msg[9]);
    m->date = 0;
    // Days without data carry no usable date; only a data reply must have a real one.
    if (!fdDecodeReplyDate(msg + 12, &m->date) && m->status == kServerNoError) return false;
    m->lastOfDay = int8_t(msg[15]);
    m->hour = int8_t(msg[16]);
    m->minute = int8_t(msg[17]);
    m->priceCode = msg[19];
    m->open = Get32s(msg + 24);
    m->high = Get32s(msg + 28);
    m->low = Get32s(msg + 32);
    m->close = Get32s(msg + 36);
    m->volume = Get32s(msg + 40);
    return true;
}

int fdEncodeOneMinuteReply(uint8_t* msg, const OneMinuteReply& m) {
    std::memset(msg + 8, 0, size_t(kOneMinuteLength - 8));
    msg[8] = uint8_t(m.status);
    msg[9] = uint8_t(m.condition);
    fdEncodeReplyDate(m.date, msg + 12);
    msg[15] = uint8_t(m.lastOfDay);
    msg[16] = uint8_t(m.hour);
    msg[17] = uint8_t(m.minute);
    msg[19] = m.priceCode;
    Put32s(msg + 24, m.open);
    Put32s(msg + 28, m.high);
    Put32s(msg + 32, m.low);
    Put32s(msg + 36, m.close);
    Put32s(msg + 40, m.volume);
    return kOneMinuteLength;
}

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

bool fdDecodeHistoryReply(const uint8_t* msg, int length, HistoryReply* h) {
    if (!Fits(length, kHistoryHeadLength)) return false;
    h->status = int8_t(msg[8]);
    h->recordKind = int8_t(msg[9]);
    h->completion = msg[10];
    h->adjustment = Get32s(msg + 12);
    h->recordSize = fdHistoryRecordSize(h->recordKind);
    int sent = msg[11];
    if (h->recordSize == 0) {
        h->count = 0;
        return h->status != kServerNoError || sent == 0;  // an error reply need not name a known kind
    }
    // The count byte may claim more records than the message holds: only whole ones count.
    int room = (length - kHistoryHeadLength) / h->recordSize;
    h->count = sent < room ? sent : room;
    return true;
}

bool fdDecodeHistoryRecord(const uint8_t* msg, const HistoryReply& h, int index, HistoryRecord* r) {
    if (index < 0 || index >= h.count || h.recordSize == 0) return false;
    const uint8_t* p = msg + kHistoryHeadLength + index * h.recordSize;
    *r = HistoryRecord{};
    if (!fdDecodeReplyDate(p, &r->date)) return false;
    r->priceCode = p[3];
    r->open = Get32s(p + 4);
    if (h.recordKind == 11) {
        r->high = r->low = r->close = r->open;
        return true;
    }
    r->high = Get32s(p + 8);
    r->low = Get32s(p + 12);
    r->close = Get32s(p + 16);
    if (h.recordKind != 1) r->volume = Get32s(p + 20);
    if (h.recordKind == 0 || h.recordKind == 5) r->extra = Get32s(p + 24);
    return true;
}

int fdEncodeHistoryReply(uint8_t* msg, const HistoryReply& h) {
    msg[8] = uint8_t(h.status);
    msg[9] = uint8_t(h.recordKind);
    msg[10] = h.completion;
    msg[11] = uint8_t(h.count);
    Put32s(msg + 12, h.adjustment);
    return kHistoryHeadLength + h.count * fdHistoryRecordSize(h.recordKind);
}

void fdEncodeHistoryRecord(uint8_t* msg, const HistoryReply& h, int index, const HistoryRecord& r) {
    int size = fdHistoryRecordSize(h.recordKind);
    uint8_t* p = msg + kHistoryHeadLength + index * size;
    std::memset(p, 0, size_t(size));
    fdEncodeReplyDate(r.date, p);
    p[3] = r.priceCode;
    Put32s(p + 4, r.open);
    if (h.recordKind == 11) return;
    Put32s(p + 8, r.high);
    Put32s(p + 12, r.low);
    Put32s(p + 16, r.close);
    if (h.recordKind != 1) Put32s(p + 20, r.volume);
    if (h.recordKind == 0 || h.recordKind == 5) Put32s(p + 24, r.extra);
}

bool fdDecodeBackgroundReply(const uint8_t* msg, int length, BackgroundReply* b) {
    if (!Fits(length, kBackgroundLength)) return false;
    b->status = msg[8];
    FieldToPString(msg + 10, 31, b->name, false);
    FieldToPString(msg + 42, 12, b->code12, false);
    FieldToPString(msg + 54, 6, b->code6, false);
    b->category = msg[67];
    b->figure68 = Get32s(msg + 68);
    b->figure72 = Get32s(msg + 72);
    b->figure76 = Get32s(msg + 76);
    b->figure80 = Get32s(msg + 80);
    return true;
}

int fdEncodeBackgroundReply(uint8_t* msg, const BackgroundReply& b) {
    std::memset(msg + 8, 0, size_t(kBackgroundLength - 8));
    msg[8] = b.status;
    PStringToField(b.name, msg + 10, 31);
    PStringToField(b.code12, msg + 42, 12);
    PStringToField(b.code6, msg + 54, 6);
    msg[67] = b.category;
    Put32s(msg + 68, b.figure68);
    Put32s(msg + 72, b.figure72);
    Put32s(msg + 76, b.figure76);
    Put32s(msg + 80, b.figure80);
    return kBackgroundLength;
}

bool fdDecodeHeadline(const uint8_t* msg, int length, NewsLine* n) {
    if (!Fits(length, 9)) return false;
    int L = msg[8];
    // A length byte of 0 would make L - 1 wrap to 255 characters: no line at all.
    if (L < 1 || L > kNewsMaxLine || 9 + L - 1 > length) return false;
    *n = NewsLine{fdGetHeader(msg).requestId, 0, 0, msg + 9, L - 1};
    return true;
}

int fdEncodeHeadline(uint8_t* msg, const uint8_t* text, int textLength) {
    msg[8] = uint8_t(textLength + 1);
    std::memcpy(msg + 9, text, size_t(textLength));
    return 9 + textLength;
}

bool fdDecodeNewsLine(const uint8_t* msg, int length, NewsLine* n) {
    if (!Fits(length, 11)) return false;
    return fdDecodeNewsLineAs(msg, length, fdIsSecurityNewsId(fdGetHeader(msg).requestId), n);
}

bool fdDecodeNewsLineAs(const uint8_t* msg, int length, bool securityNews, NewsLine* n) {
    if (!Fits(length, 11)) return false;
    FeedMessageHeader h = fdGetHeader(msg);
    int L = msg[10];
    int count = securityNews ? L - 1 : L;
    if (L > kNewsMaxLine || count < 0 || 11 + count > length) return false;
    *n = NewsLine{h.requestId, msg[8], msg[9], msg + 11, count};
    return true;
}

int fdEncodeNewsLine(uint8_t* msg, uint16_t type, const NewsLine& n) {
    (void)type;
    // The line's own id decides, not the header: a sender writes the header after the body.
    bool less = fdIsSecurityNewsId(n.requestId);
    msg[8] = n.status;
    msg[9] = n.lastLine;
    msg[10] = uint8_t(less ? n.textLength + 1 : n.textLength);
    std::memcpy(msg + 11, n.text, size_t(n.textLength));
    return 11 + n.textLength;
}

bool fdDecodeMarketPulse(const uint8_t* msg, int length, MarketPulseReply* p) {
    if (!Fits(length, 9)) return false;
    p->status = int8_t(msg[8]);
    p->lines = msg + 12;
    return p->status != kServerNoError || length == kMarketPulseLength;
}

int fdEncodeMarketPulse(uint8_t* msg, int8_t status, const uint8_t* lines) {
    msg[8] = uint8_t(status);
    msg[9] = msg[10] = msg[11] = 0;
    if (status != kServerNoError) return 12;
    std::memcpy(msg + 12, lines, size_t(kPulseLines * kPulseLineWidth));
    return kMarketPulseLength;
}

bool fdDecodeServerMessage(const uint8_t* msg, int length, const uint8_t** text, int* textLength) {
    if (!Fits(length, 10)) return false;
    int L = msg[9];
    if (L < 1 || L > kServerMessageMax || 10 + L > length) return false;
    *text = msg + 10;
    *textLength = L;
    return true;
}

int fdEncodeServerMessage(uint8_t* msg, const uint8_t* text, int textLength) {
    msg[8] = 0;
    msg[9] = uint8_t(textLength);
    std::memcpy(msg + 10, text, size_t(textLength));
    return 10 + textLength;
}

namespace {
bool DecodeRequestDate(const uint8_t* p, DayNumber* out) {
    int yb = p[2];
    int year = yb == 100 ? 2000 : yb >= 85 ? 1900 + yb : 2000 + yb;
    return fdDateToDay(year, p[0], p[1], out);
}

// A symbol field: 15 characters padded with spaces, then NUL.
bool DecodeSymbolField(const uint8_t* p, uint8_t* symbol) {
    if (p[15] != 0) return false;
    FieldToPString(p, 15, symbol, true);
    return true;
}
}  // namespace

bool fdDecodeRequest(const uint8_t* msg, int length, FeedRequest* r) {
    if (!Fits(length, kFeedHeaderSize)) return false;
    *r = FeedRequest{};
    r->header = fdGetHeader(msg);
    switch (r->header.type) {
        case kFeedLogon:
            if (length < kLogonLength) return false;
            FieldToPString(msg + 8, 16, r->account, true);
            FieldToPString(msg + 24, 16, r->password, true);
            r->version = fdGet16(msg + 40);
            FieldToPString(msg + 42, 12, r->clientWord, true);
            std::memcpy(r->logonBytes, msg + 54, 3);
            return true;
        case kFeedLogoff: return true;
        case kFeedKeepAlive: return length >= kKeepAliveLength;
        case kFeedHistory:
            if (length < kHistoryRequestLength || !DecodeSymbolField(msg + 8, r->symbol)) return false;
            r->count = msg[27];
            return DecodeRequestDate(msg + 24, &r->endDate);
        case kFeedTick:
            if (length < kTickRequestLength) return false;
            r->count = msg[24];
            return DecodeSymbolField(msg + 8, r->symbol);
        case kFeedBackground:
        case kFeedQuote:
        case kFeedStory: return length >= kQuoteRequestLength && DecodeSymbolField(msg + 8, r->symbol);
        case kFeedMarketPulse: {
            if (length < kMarketPulseRequestLength) return false;
            int page = 0, digits = 0;
            for (int i = 8; i < 11 && msg[i] >= '0' && msg[i] <= '9'; ++i, ++digits) page = page * 10 + (msg[i] - '0');
            r->page = digits ? int16_t(page) : int16_t(-1);
            return true;
        }
        case kFeedHeadlines:
            if (length < kHeadlinesRequestLength) return false;
            r->count = msg[8];
            return true;
        case kFeedOneMinute:
            if (length < kOneMinuteRequestLength) return false;
            r->count = msg[24];
            r->startFlag = msg[25];
            r->startMinute = fdGet16(msg + 26);
            return DecodeSymbolField(msg + 8, r->symbol);
        case kFeedNewsHistory:
            if (length < kNewsHistoryRequestLength) return false;
            r->newsKind = msg[8];
            r->newsCount = msg[9];
            return DecodeSymbolField(msg + 12, r->symbol);
        default: return false;
    }
}
