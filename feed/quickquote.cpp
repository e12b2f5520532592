// Quick quotes and backgrounds decoded into the block of texts that the quick-quote and
// portfolio dialogs show; a refused quote waits before it is asked again.
#include "feed/quickquote.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/moneytext.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/ticker.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
// Turns quote and background replies into a per-window block that holds raw numbers and ready
// texts, then copies the texts into the quick-quote or portfolio dialog. The request id decides
// which dialog a reply belongs to. ConvertQuickQuote has ShortForm or FullForm fill in what
// differs between the two reply layouts, then writes the shared texts itself from the numbers they
// stored. A refusal sets a timer for that dialog, and PollQuickQuoteRetry must be called regularly
// for the quote to be asked again. Waits are in ticks, about sixty to the second.
constexpr uint32_t kFirstRetryWait = 60, kLongestRetryWait = 3600;

// One re-ask timer per dialog: 0 = the quick quote, 1 = the portfolio manager.
struct Retry {
    uint32_t wait = kFirstRetryWait;
    uint32_t due = 0;
    bool pending = false;
};
Retry gRetry[2];
// The label set the quick quote shows (none, stock, option). A reply of the symbol asked
// before may still arrive after a new one was asked, so the shown set is kept apart from
// the kind of symbol asked.
enum Labels : uint8_t { kNoLabels, kStockLabels, kOptionLabels };
Labels gLabelsShown = kNoLabels;

bool IsQuick(uint32_t id) { return fdRouteRequestId(id).band == kIdQuickQuote; }
// An id outside the quick-quote band counts as the portfolio manager's.
int Which(uint32_t id) { return IsQuick(id) ? 0 : 1; }

DialogRef DialogOf(bool quick) { return quick ? g.quickQuoteDialog : g.pmDialog; }

// Values beyond 32 bits stop at the bound instead of wrapping.
int32_t Whole(double v) {
    // Converting a NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are settled before the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

void PutText(uint8_t* block, int item, ConstStr255Param s) {
    uint8_t* t = QQText(block, item);
    // One byte of the slot holds the length, so longer text is cut to keep it from running into
    // the next item's slot.
    t[0] = uint8_t(std::min<int>(s[0], kQQTextBytes - 1));
    std::memcpy(t + 1, s + 1, t[0]);
}
void PutWhole(uint8_t* block, int item, double v) {
    Str255 s;
    NumToString(Whole(v), s);
    PutText(block, item, s);
}
void PutPrice(uint8_t* block, int item, float v, int16_t format) {
    Str255 s;
    FloatToString(v, format, s);
    PutText(block, item, s);
}
void PutMoney(uint8_t* block, int item, float v) {
    Str255 s;
    FloatToDollars(v, s);
    PutText(block, item, s);
}
void PutLabel(uint8_t* block, int item, int16_t label) {
    Str255 s;
    GetAppIndString(s, kQuoteLabelsList, label);
    PutText(block, item, s);
}
// The dialog item takes the text only when it differs, so a steady quote does not flicker.
void ShowIfChanged(DialogRef d, int16_t item, ConstStr255Param text) {
    // Items past the end of the dialog's list are skipped, so callers may loop over a fixed range
    // of items.
    if (!d || item > CountDITL(d)) return;
    Str255 now;
    GetDialogItemText(d, item, now);
    if (now[0] != text[0] || std::memcmp(now + 1, text + 1, now[0]) != 0) SetDialogItemText(d, item, text);
}
void ShowLabel(DialogRef d, int16_t item, int16_t label) {
    Str255 s;
    GetAppIndString(s, kQuoteLabelsList, label);
    ShowIfChanged(d, item, s);
}

// Leaves out unwritten when the price cannot be decoded, so callers must check the result before
// using the value.
bool Decoded(int32_t raw, uint8_t code, float* out) {
    double v;
    if (!fdDecodePrice(raw, code, &v)) return false;
    *out = float(v);
    return true;
}

// The server pads its text fields with blanks.
void TrimRight(uint8_t* s) {
    while (s[0] > 0 && s[s[0]] == ' ') --s[0];
}

void PutF32(uint8_t* b, int at, float v) { PutF32BE(b + at, v); }
float F32(const uint8_t* b, int at) { return GetF32BE(b + at); }

// Fills the block from a short reply and returns false, with block and record untouched, if one of
// the prices is unreadable. Several text slots get another meaning here than in FullForm: 14 holds
// a label and 15 a price instead of the bid and ask sizes.
bool ShortForm(KWWindowRec* r, uint8_t* b, const QuoteReply& q, bool quick, DialogRef d) {
    const uint8_t c = q.priceCode;
    float prev, last, high, open, low, bid, ask, p52;
    if (!Decoded(q.prevClose, c, &prev) || !Decoded(q.last, c, &last) || !Decoded(q.high, c, &high) ||
        !Decoded(q.shortOpen, c, &open) || !Decoded(q.low, c, &low) || !Decoded(q.bid, c, &bid) ||
        !Decoded(q.ask, c, &ask) || !Decoded(q.shortPrice52, c, &p52))
        return false;
    r->priceFormat = 1;
    r->tick = 0.01f;
    // The caller makes text 5 from this number, so it is zeroed rather than left from an earlier
    // full reply. The two sizes below are cleared likewise.
    PutU32BE(b + kQQCount, 0);
    PutF32(b, kQQPrevClose, prev);
    PutF32(b, kQQLast, last);
    PutF32(b, kQQHigh, high);
    PutF32(b, kQQOpen, open);
    PutF32(b, kQQLow, low);
    PutU32BE(b + kQQVolume, uint32_t(q.volume));
    PutU32BE(b + kQQBidSize, 0);
    PutU32BE(b + kQQAskSize, 0);
    PutF32(b, kQQBid, bid);
    PutF32(b, kQQAsk, ask);
    // Times are kept as minutes since midnight: 14:35 is stored as 14 * 60 + 35 = 875.
    PutU16BE(b + kQQMinute, uint16_t(q.hour * 60 + q.minute));
    PutWhole(b, 11, q.shortCount64);
    PutLabel(b, 14, q.shortLabel60 == 1 ? 12 : 11);
    PutPrice(b, 15, p52, r->priceFormat);
    PutWhole(b, 16, q.shortCount76);
    PutWhole(b, 17, q.shortCount56);
    PutWhole(b, 21, q.shortCount44);
    // Labels are rewritten only when the other set is showing or the record's modified flag asks
    // for it; the flag is cleared once that is done.
    if (quick && (r->modified || gLabelsShown != kOptionLabels)) {
        ShowIfChanged(d, 23, QQText(b, 23));
        const int16_t items[4] = {40, 41, 48, 49}, labels[4] = {6, 8, 10, 2};
        for (int k = 0; k < 4; ++k) ShowLabel(d, items[k], labels[k]);
        ShowLabel(d, 50, 4);
        gLabelsShown = kOptionLabels;
        r->modified = 0;
    }
    return true;
}

bool FullForm(KWWindowRec* r, uint8_t* b, const QuoteReply& q, bool quick, DialogRef d) {
    const uint8_t c = q.priceCode;
    float prev, last, high, open, low, bid, ask, yearHigh, yearLow;
    if (!Decoded(q.prevClose, c, &prev) || !Decoded(q.last, c, &last) || !Decoded(q.high, c, &high) ||
        !Decoded(q.open, c, &open) || !Decoded(q.low, c, &low) || !Decoded(q.bid, c, &bid) ||
        !Decoded(q.ask, c, &ask) || !Decoded(q.yearHigh, c, &yearHigh) || !Decoded(q.yearLow, c, &yearLow))
        return false;
    float lastTrade = 0;
    // A price of 0 means that no last trade was sent, so it is not decoded and cannot make the
    // whole reply fail.
    if (q.lastTradePrice != 0 && !Decoded(q.lastTradePrice, c, &lastTrade)) return false;
    r->priceFormat = 1;
    PutU32BE(b + kQQCount, uint32_t(q.count56));
    PutF32(b, kQQPrevClose, prev);
    int32_t volume = q.volume;
    if (fdQuoteHasComposite(q)) {
        // A composite volume that divides evenly by 100 is reduced first, and the larger figure
        // wins: with volume 5000 and composite 1200000, 12000 is kept.
        const int32_t composite = q.compositeVolume % 100 == 0 ? q.compositeVolume / 100 : q.compositeVolume;
        volume = std::max(volume, composite);
    }
    PutU32BE(b + kQQVolume, uint32_t(volume));
    PutU32BE(b + kQQBidSize, uint32_t(q.bidSize));
    PutU32BE(b + kQQAskSize, uint32_t(q.askSize));
    PutF32(b, kQQBid, bid);
    PutF32(b, kQQAsk, ask);
    PutF32(b, kQQHigh, high);
    PutF32(b, kQQOpen, open);
    PutF32(b, kQQLow, low);
    // Only the hours are compared. For a quote at 10:05 with a last trade in hour 9, the quote's
    // time (605) and its own last price stand; with a trade at 10:02, the trade's time (602) and
    // its price, if there is one, are used.
    if (q.lastTradeHour < q.hour) {
        PutU16BE(b + kQQMinute, uint16_t(q.hour * 60 + q.minute));
    } else {
        PutU16BE(b + kQQMinute, uint16_t(q.lastTradeHour * 60 + q.lastTradeMinute));
        if (q.lastTradePrice != 0) last = lastTrade;
    }
    // Stored after the choice above and before DetermineQQFormat, which reads the last and
    // previous prices back from the block.
    PutF32(b, kQQLast, last);
    const double earnings = double(q.eps1000) / 1000.0;
    // The double is stored whole as eight bytes, high half first, in the same byte order as the
    // other numbers in the block.
    uint64_t bits;
    std::memcpy(&bits, &earnings, 8);
    PutU32BE(b + kQQEarnings, uint32_t(bits >> 32));
    PutU32BE(b + kQQEarnings + 4, uint32_t(bits));
    PutWhole(b, 11, q.count92);
    PutWhole(b, 16, q.quoteFlags);
    PutMoney(b, 17, float(earnings));
    // Price over earnings without its fraction: 50 over 4.00 gives 12. Zero or negative earnings
    // give 0, which also avoids a division by zero.
    PutWhole(b, 18, earnings > 0 ? std::trunc(double(last) / earnings) : 0.0);
    PutMoney(b, 19, float(double(q.dividend1000) / 1000.0 * q.dividendMultiplier));
    DayNumber shown;
    Str255 date{};
    // If the reply's date is no valid day, the text stays empty and clears the one shown before.
    if (fdDateToDay(2000 + q.shownDate[2], q.shownDate[1], q.shownDate[0], &shown)) ReDate(shown, date);
    PutText(b, 20, date);
    // Forms 0, 1 and 11 always show two decimals; for the others the format is worked out from the
    // prices. Either way it must be settled before the two prices below are written.
    if (q.form < 2 || q.form == 11) {
        r->tick = 0.01f;
        r->priceFormat = 2;
    } else {
        DetermineQQFormat(r);
    }
    PutPrice(b, 21, yearHigh, r->priceFormat);
    PutPrice(b, 22, yearLow, r->priceFormat);
    if (quick && (r->modified || gLabelsShown != kStockLabels)) {
        const int16_t items[4] = {40, 41, 48, 49}, labels[4] = {5, 7, 9, 1};
        for (int k = 0; k < 4; ++k) ShowLabel(d, items[k], labels[k]);
        ShowLabel(d, 50, 3);
        gLabelsShown = kStockLabels;
        r->modified = 0;
    }
    return true;
}

void Refused(KWWindowRec* r, uint32_t id, uint8_t status) {
    // An invalid symbol would be refused again, so no timer is set for it. Other refusals wait 60
    // ticks, then 120, 240 and so on, up to 3600.
    if (status != kServerInvalidSymbol) {
        Retry& t = gRetry[Which(id)];
        // The due time uses the present wait; the doubling below counts only for the next refusal
        // in a row.
        t.due = TickCount() + t.wait;
        t.pending = true;
        t.wait = std::min(t.wait * 2, kLongestRetryWait);
    }
    HandleFDError(status);
    MessageTicker(r->symbolText, nullptr, false);
}
}  // namespace

uint8_t* QQText(uint8_t* block, int item) { return block + kQQTexts + kQQTextBytes * item; }

// Needs the last and previous prices already in the block. The format is the place of the last
// nonzero digit in the gap between the whole part of the last price and the previous close, times
// 10000. Example: last 25.50 and previous 24.75 give 25 - 24.75 = 0.25, so 2500, whose last
// nonzero digit is the second: format 2.
void DetermineQQFormat(KWWindowRec* r) {
    if (!r || !r->quickQuoteBlock) return;
    const float last = F32(r->quickQuoteBlock, kQQLast), prev = F32(r->quickQuoteBlock, kQQPrevClose);
    if (last < 1.0f) {
        r->priceFormat = 4;
        return;
    }
    const float d = std::fabs(std::trunc(last) - prev) * 10000.0f;
    const int32_t digits = Whole(d);
    if (digits == 0) {
        // Without a gap there are no digits to judge by, so a format already set is kept and 2 is
        // used only when there is none.
        if (r->priceFormat <= 0) r->priceFormat = 2;
        return;
    }
    Str255 text;
    NumToString(digits, text);
    int16_t position = 0;
    for (int i = 1; i <= text[0]; ++i)
        if (text[i] >= '1' && text[i] <= '9') position = int16_t(i);
    r->priceFormat = position;
}

void ConvertQuickQuote(uint32_t requestId) {
    uint8_t msg[kFeedMaxMessage];
    int16_t length = 0;
    g.feedResult = fdGetResponse(msg, &length);
    if (g.feedResult != kFeedOK) return;
    const bool quick = IsQuick(requestId);
    DialogRef d = DialogOf(quick);
    KWWindowRec* r = GetKWWindowPtr(d);
    if (!r) return;
    // The status is checked on the raw bytes before decoding, so a refusal is handled even if the
    // rest of the reply could not be decoded.
    if (length > QuoteAt::status && msg[QuoteAt::status] != kServerNoError)
        return Refused(r, requestId, msg[QuoteAt::status]);
    QuoteReply q{};
    if (!fdDecodeQuoteReply(msg, length, &q)) return;
    // The block is made at the first reply and then kept in the record. The empty parentheses zero
    // it, so each text starts out with length 0.
    if (!r->quickQuoteBlock) r->quickQuoteBlock = new (std::nothrow) uint8_t[kQuickQuoteBlockSize]();
    if (!r->quickQuoteBlock) return;
    // Every price is read before anything is written, so a reply with an unreadable price
    // leaves the shown quote as it was.
    uint8_t* b = r->quickQuoteBlock;
    if (!quick) {
        Str255 form;
        NumToString(q.form, form);
        ShowIfChanged(d, 58, form);
    }
    const bool ok = fdQuoteIsShort(q) ? ShortForm(r, b, q, quick, d) : FullForm(r, b, q, quick, d);
    if (!ok) return;
    // A good reply drops a waiting re-ask and brings the wait back to 60 ticks.
    gRetry[Which(requestId)] = Retry{};
    const float last = F32(b, kQQLast), prev = F32(b, kQQPrevClose);
    // Without a last price the change is shown as 0, not as a fall by the whole previous close.
    PutF32(b, kQQNetChange, last == 0 ? 0.0f : last - prev);
    Str255 time;
    // Copies six bytes, the length 5 and the five characters of the pattern, which
    // ConvertTradeTime then gets together with the minutes.
    std::memcpy(time, "\x05hh:mm", 6);
    ConvertTradeTime(GetI16BE(b + kQQMinute), time);
    PutText(b, 3, time);
    const int16_t f = r->priceFormat;
    PutPrice(b, 4, last, f);
    PutWhole(b, 5, GetI32BE(b + kQQCount));
    PutPrice(b, 6, F32(b, kQQNetChange), f);
    PutPrice(b, 7, F32(b, kQQHigh), f);
    PutPrice(b, 8, F32(b, kQQLow), f);
    PutPrice(b, 9, F32(b, kQQOpen), f);
    PutWhole(b, 10, GetI32BE(b + kQQVolume));
    PutPrice(b, 12, F32(b, kQQBid), f);
    PutPrice(b, 13, F32(b, kQQAsk), f);
    // A short reply has already put its own label and price in texts 14 and 15, and the sizes
    // would overwrite them.
    if (!fdQuoteIsShort(q)) {
        PutWhole(b, 14, GetI32BE(b + kQQBidSize));
        PutWhole(b, 15, GetI32BE(b + kQQAskSize));
    }
    if (quick) {
        for (int16_t item = 3; item <= 22; ++item) ShowIfChanged(d, item, QQText(b, item));
    } else {
        // The portfolio dialog shows eight of the texts in its items 28..35: item 28 takes text 4
        // (last), item 29 text 6 (net change), item 30 text 12 (bid), and so on.
        const int16_t from[8] = {4, 6, 12, 14, 13, 15, 7, 8};
        for (int16_t k = 0; k < 8; ++k) ShowIfChanged(d, int16_t(28 + k), QQText(b, from[k]));
    }
    // Asked again only after a good reply; a refusal has returned earlier and leaves the repeat to
    // the timer.
    if (r->repeatQuote) RequestQuickQuote(r, requestId);
}

void ConvertBackground(uint32_t requestId) {
    uint8_t msg[kFeedMaxMessage];
    int16_t length = 0;
    g.feedResult = fdGetResponse(msg, &length);
    if (g.feedResult != kFeedOK) return;
    // Here an id outside the portfolio background band counts as the quick quote's, the reverse of
    // the rule in IsQuick.
    const bool quick = fdRouteRequestId(requestId).band != kIdPortfolioBackground;
    DialogRef d = DialogOf(quick);
    KWWindowRec* r = GetKWWindowPtr(d);
    if (!r) return;
    if (!r->quickQuoteBlock) r->quickQuoteBlock = new (std::nothrow) uint8_t[kQuickQuoteBlockSize]();
    if (!r->quickQuoteBlock) return;
    uint8_t* b = r->quickQuoteBlock;
    BackgroundReply reply{};
    const bool good =
        length > BackgroundAt::status && msg[BackgroundAt::status] == 0 && fdDecodeBackgroundReply(msg, length, &reply);
    if (!good) {
        // Only a reply with an error status clears the texts, and only for the quick quote; the
        // portfolio dialog keeps what it shows.
        if (length <= BackgroundAt::status || msg[BackgroundAt::status] == 0 || !quick)
            return;  // a cut reply changes nothing
        static const uint8_t kEmpty[1] = {0};
        for (int16_t item = 23; item <= 30; ++item) {
            if (QQText(b, item)[0] == 0) continue;
            QQText(b, item)[0] = 0;
            ShowIfChanged(d, item, kEmpty);
        }
        return;
    }
    TrimRight(reply.name);
    TrimRight(reply.code12);
    TrimRight(reply.code6);
    PutText(b, 23, reply.name);
    Str255 category{};
    // Categories count from 0 but the string list from 1, so 0..61 read strings 1..62. A higher
    // number leaves the text empty.
    if (reply.category <= 61) GetAppIndString(category, kCategoryList, int16_t(reply.category + 1));
    PutText(b, 24, category);
    PutText(b, 25, reply.code12);
    PutWhole(b, 26, reply.figure68);
    PutWhole(b, 27, reply.figure76 / 100);
    PutWhole(b, 28, reply.figure80 / 100);
    PutText(b, 29, reply.code6);
    PutWhole(b, 30, reply.figure72);
    // The order entry's item 27 names the security as the list does, or says the symbol is not
    // in the list: the server's company name stays in the block, out of its way.
    if (!quick) return;
    for (int16_t item = 23; item <= 30; ++item) ShowIfChanged(d, item, QQText(b, item));
    Str255 message;
    GetDialogItemText(d, kQQMessageItem, message);
    // The item is left alone while it holds the already-listed notice, which the name would
    // otherwise wipe out.
    const size_t n = std::strlen(kAlreadyListed);
    if (!(message[0] == n && std::memcmp(message + 1, kAlreadyListed, n) == 0))
        ShowIfChanged(d, kQQMessageItem, reply.name);
}

void PollQuickQuoteRetry() {
    for (int k = 0; k < 2; ++k) {
        Retry& t = gRetry[k];
        // The signed difference still works when the tick counter wraps: due at FFFFFFF0 and now
        // 00000010 gives 32, so the wait is over.
        if (!t.pending || int32_t(TickCount() - t.due) < 0) continue;
        // Cleared before asking, so each refusal leads to one new request at most. The wait is
        // kept, so another refusal waits longer.
        t.pending = false;
        const uint32_t id = k == 0 ? kQuickQuoteId : kPortfolioQuoteId;
        KWWindowRec* r = GetKWWindowPtr(DialogOf(k == 0));
        // If the dialog is gone or no longer repeats its quote, the re-ask is simply dropped.
        if (r && r->repeatQuote) RequestQuickQuote(r, id);
    }
}

// This is the wait the next refusal will get, already doubled: 120 after a first refusal, though
// that one is due after 60.
uint32_t QuickQuoteRetryDelay(uint32_t requestId) { return gRetry[Which(requestId)].wait; }

void ForgetQuickQuoteRetries() {
    for (Retry& t : gRetry) t = Retry{};
    // With no set marked as shown, the next good quick quote writes its labels afresh.
    gLabelsShown = kNoLabels;
}
