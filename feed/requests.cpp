// Request builders of the feed client: each fills a message of its own and hands it to
// fdRequest. A symbol or text that does not fit its field is never cut: the request is not sent.
#include "feed/requests.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "database/listblock.h"
#include "records/securityrec.h"
#include "foundation/apptexts.h"
#include "foundation/strings.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
// A refused field is all zero bytes; a real one never starts with NUL (fdCopyString makes
// every NUL a space), so the senders can tell them apart.
bool FieldRefused(const uint8_t* field) { return field[0] == 0; }
void RefuseField(FeedSymbolField field) { std::memset(field, 0, sizeof(FeedSymbolField)); }

// The quote and background requests differ only in type and length, so both go through here. The
// body is cleared to 32 bytes, and a length above that would reach past it.
int32_t SendSymbolRequest(uint32_t id, uint16_t type, const FeedSymbolField field, uint16_t length) {
    if (FieldRefused(field)) return kFeedBadField;
    uint8_t msg[32] = {};
    fdCopyString(msg + kRequestSymbolAt, field, sizeof(FeedSymbolField));
    return fdRequest(id, type, msg, length);
}
}  // namespace

// Always writes n bytes and does not stop at a NUL, so src needs at least n - 1 readable bytes.
// Byte n - 1 of src is never read: with a 16-byte symbol field the spare byte 15 may hold anything
// and still goes out as NUL.
void fdCopyString(uint8_t* dst, const uint8_t* src, int n) {
    for (int i = 0; i < n - 1; ++i) dst[i] = src[i] ? src[i] : ' ';
    dst[n - 1] = 0;
}

// No caller yet: kept for the callers the program's design gives it.
void CharToPString(const uint8_t* src, StringPtr dst, int n) {
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, src, size_t(n));
}

// On success bytes 0 to 14 are set and byte 15 is left as it was. "ABC" gives those three letters
// and twelve spaces.
bool BuildSymbol(ConstStr255Param symbol, FeedSymbolField field) {
    int len = symbol[0];
    if (len < 1 || len > kSymbolChars) {
        RefuseField(field);
        return false;
    }
    std::memcpy(field, symbol + 1, size_t(len));
    for (int i = len; i < kSymbolChars; ++i) field[i] = ' ';
    return true;
}

// The last two characters get fixed places whatever the length of the root. "ABCXY" gives ABC in
// bytes 0 to 2, spaces in 3 to 12, X in 13 and Y in 14. With 15 characters nothing moves.
bool BuildOptionSymbol(ConstStr255Param symbol, FeedSymbolField field) {
    int len = symbol[0];
    if (len < 2 || len > kSymbolChars) {
        RefuseField(field);
        return false;
    }
    std::memcpy(field, symbol + 1, size_t(len));
    uint8_t month = symbol[len - 1], strike = symbol[len];
    // Starts at len - 2, not len, to blank the two final characters the copy above left directly
    // behind the root.
    for (int i = len - 2; i <= 12; ++i) field[i] = ' ';
    field[13] = month;
    field[14] = strike;
    field[15] = ' ';
    return true;
}

// The text is emptied first, so an item outside 1 to 4 yields an empty template, which
// BuildGMSymbol refuses.
void fdGetGMTemplate(int16_t item, Str255 out) {
    out[0] = 0;
    if (item < 1 || item > 4) return;
    GetAppIndString(out, kGMTemplateListId, item);
}

bool BuildGMSymbol(ConstStr255Param symbol, FeedSymbolField field, uint32_t requestId) {
    Str255 t;
    // The id picks the template: id 8 takes item 1, id 11 takes item 4. The request must therefore
    // be sent under the same id the field was built with.
    fdGetGMTemplate(int16_t(requestId % 4 + 1), t);
    // An empty template has to stop here, because with t[0] at 0 the replacement below would
    // overwrite the length byte instead of a character.
    if (symbol[0] < 1 || t[0] < 1 || t[0] > kSymbolChars) {
        RefuseField(field);
        return false;
    }
    t[t[0]] = symbol[1];
    return BuildSymbol(t, field);
}

// Unlike BuildSymbol, an empty text is accepted and becomes all spaces. No terminator is written,
// so a text of exactly width characters fills the field.
bool BuildSpecial(ConstStr255Param text, uint8_t* field, int width) {
    if (text[0] > width) return false;
    std::memcpy(field, text + 1, text[0]);
    std::memset(field + text[0], ' ', size_t(width - text[0]));
    return true;
}

// Both ends count: Friday through Monday without holidays gives 2. A from later than to gives 0.
// The cap lets the result fit the one-byte day count of the history request.
int fdMissingTradingDays(DayNumber from, DayNumber to, const int16_t holidays[3]) {
    int count = 0;
    for (int d = from; d <= to && count < 255; ++d) {
        if (!IsWeekday(DayNumber(d))) continue;
        if (d == holidays[0] || d == holidays[1] || d == holidays[2]) continue;
        ++count;
    }
    return count;
}

int32_t fdRequestLogon(uint32_t requestId, ConstStr255Param account, ConstStr255Param password,
                       ConstStr255Param clientWord, uint8_t a, uint8_t b) {
    uint8_t msg[kLogonLength] = {};
    // An account or password that does not fit is refused whole; the message (and with it the
    // password) is wiped before returning on every path.
    bool fits = BuildSpecial(account, msg + LogonAt::account, kLogonFieldWidth) &&
                BuildSpecial(password, msg + LogonAt::password, kLogonFieldWidth) &&
                BuildSpecial(clientWord, msg + LogonAt::clientWord, LogonAt::clientWordWidth);
    int32_t result = kFeedBadField;
    if (fits) {
        fdPut16(msg + LogonAt::version, 5);
        msg[LogonAt::logonBytes] = a;
        msg[LogonAt::logonBytes + 1] = b;
        msg[LogonAt::logonBytes + 2] = 21;
        result = fdRequest(requestId, kFeedLogon, msg, kLogonLength);
    }
    // Volatile keeps the compiler from dropping these writes as dead stores to a buffer that is
    // about to go out of scope.
    volatile uint8_t* wipe = msg;
    for (size_t i = 0; i < sizeof msg; ++i) wipe[i] = 0;
    return result;
}

int32_t fdRequestLogoff(uint32_t requestId) {
    uint8_t msg[kLogoffLength] = {};
    return fdRequest(requestId, kFeedLogoff, msg, kLogoffLength);
}

int32_t fdNewsHeadlines(uint32_t requestId, uint8_t selector) {
    uint8_t msg[kHeadlinesRequestLength] = {};
    msg[HeadlinesRequestAt::selector] = selector;
    return fdRequest(requestId, kFeedHeadlines, msg, kHeadlinesRequestLength);
}

int32_t fdRequestNewsHistory(uint32_t requestId, ConstStr255Param symbol) {
    FeedSymbolField field;
    if (!BuildSymbol(symbol, field)) return kFeedBadField;
    uint8_t msg[kNewsHistoryRequestLength] = {};
    // The kind follows from the id alone: 6001 through 6500 send 1, every other id sends 2.
    msg[NewsHistoryRequestAt::kind] = (requestId >= 6001 && requestId <= 6500) ? 1 : 2;
    msg[NewsHistoryRequestAt::wanted] = 20;
    fdCopyString(msg + NewsHistoryRequestAt::symbol, field, sizeof(FeedSymbolField));
    return fdRequest(requestId, kFeedNewsHistory, msg, kNewsHistoryRequestLength);
}

int32_t fdIntraDay(uint32_t requestId, const FeedSymbolField symbolField, uint8_t count) {
    if (FieldRefused(symbolField)) return kFeedBadField;
    uint8_t msg[kTickRequestLength] = {};
    fdCopyString(msg + TickRequestAt::symbol, symbolField, sizeof(FeedSymbolField));
    // Despite its name, count is no number of ticks; it travels as the request's mode.
    msg[TickRequestAt::mode] = count;
    return fdRequest(requestId, kFeedTick, msg, kTickRequestLength);
}

int32_t fdAskForStory(uint32_t requestId, const uint8_t storyId[16]) {
    uint8_t msg[kStoryRequestLength] = {};
    // The story id travels in the symbol's place: its first 15 bytes, with any NUL made a space,
    // then a closing NUL.
    fdCopyString(msg + kRequestSymbolAt, storyId, sizeof(FeedSymbolField));
    return fdRequest(requestId, kFeedStory, msg, kStoryRequestLength);
}

int32_t fdAskForMPulse(int16_t page) {
    uint8_t msg[kMarketPulseRequestLength] = {};
    char digits[8];
    int n = 0;
    unsigned v = page < 0 ? 0u : unsigned(page);
    // Digits come out lowest first, so the loop after this one reads them backwards: page 123 is
    // stored as 3, 2, 1 and sent as "123" with spaces after it. Running the body once before
    // testing makes page 0 send "0"; a negative page is sent as 0 too.
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 8);
    for (int i = 0; i < MarketPulseRequestAt::pageDigits; ++i)
        msg[MarketPulseRequestAt::page + i] = i < n ? uint8_t(digits[n - 1 - i]) : ' ';
    std::memset(msg + MarketPulseRequestAt::blanks, ' ', MarketPulseRequestAt::blankCount);
    return fdRequest(kMarketPulseId, kFeedMarketPulse, msg, kMarketPulseRequestLength);
}

int32_t fdAskForQuote(uint32_t requestId, const FeedSymbolField symbolField) {
    return SendSymbolRequest(requestId, kFeedQuote, symbolField, kQuoteRequestLength);
}

int32_t fdAskForBackground(uint32_t requestId, const FeedSymbolField symbolField) {
    return SendSymbolRequest(requestId, kFeedBackground, symbolField, kBackgroundRequestLength);
}

int32_t fdAskForOneMinute(uint32_t requestId, ConstStr255Param symbol, uint8_t days, int16_t kind,
                          uint16_t startMinute) {
    (void)kind;  // callers pass it, the request has no field for it
    FeedSymbolField field;
    if (!BuildSymbol(symbol, field)) return kFeedBadField;
    uint8_t msg[kOneMinuteRequestLength] = {};
    fdCopyString(msg + OneMinuteRequestAt::symbol, field, sizeof(FeedSymbolField));
    msg[OneMinuteRequestAt::days] = days;
    // The flag tells a given start minute from none; with startMinute 0 both fields go out as
    // zero.
    msg[OneMinuteRequestAt::startFlag] = startMinute > 0 ? 0x2C : 0;
    fdPut16(msg + OneMinuteRequestAt::startMinute, startMinute);
    return fdRequest(requestId, kFeedOneMinute, msg, kOneMinuteRequestLength);
}

void fdDisposeHistoryBuffer(SecurityRec* entry) { DisposeHistoryBuffer(entry); }

// Works in a fixed order: check the symbol, count the days wanted, provide the buffer, then send.
// A return for a bad symbol or for no missing days leaves the existing buffer in place.
int32_t fdAskForHistory(SecurityRec* entry, uint32_t requestId) {
    const bool chain = entry->kind == kKindGeneralMarket;
    FeedSymbolField field;
    // The symbol is checked before anything changes, so a refused one leaves the entry as it was.
    uint32_t chainId = 0;
    // A chain's id comes from the first character of its symbol, and the field built here mainly
    // proves that the symbol is usable. For other kinds this already builds the field that is
    // sent.
    if (chain ? !(entry->symbol[0] >= 1 && fdChainId(entry->symbol[1], kChainHistoryBase, &chainId) &&
                  BuildGMSymbol(entry->symbol, field, chainId))
              : !BuildSymbol(entry->symbol, field))
        return kFeedBadField;

    DayNumber from = DayNumber(entry->historyDate + 1);
    int count;
    bool early = false;
    // With tradingDay 1000, a from of 700 is still counted day by day, and 699 takes the fixed
    // 255. The counted span is at most 301 days, or 43 weeks, so it holds no more than 215
    // weekdays and stays below the cap.
    if (int(g.tradingDay) - int(from) < 301) {
        count = fdMissingTradingDays(from, g.tradingDay, g.scheduleDates);
    } else {
        count = 255;
        // Moving the date on also ends the early case: historyDate 0 gives from 1, which is early,
        // and becomes 1. Unless something else changes it, the next call has from 2 and asks for
        // days ending at tradingDay.
        entry->historyDate = from;
        early = from < 2 && entry->kind != kKindFuture;
    }
    if (count == 0) return kFeedNothingQueued;

    // Only a chain call with a nonzero id and an existing buffer keeps both, so several requests
    // can share one buffer. Otherwise a fresh zeroed buffer is made and the caller's id is
    // replaced: an ordinary entry in slot 12 uses 5012.
    if (!chain || requestId == 0 || !entry->historyBuffer) {
        fdDisposeHistoryBuffer(entry);
        entry->historyBuffer = new (std::nothrow) uint8_t[kHistoryBufferSize]();
        if (!entry->historyBuffer) return kFeedNoMemory;
        requestId = chain ? chainId : uint32_t(entry->slot) + 5000;
    }
    // The template depends on the id, and requestId may differ from the chainId used in the check
    // above, so the field is built again for the id that is sent.
    if (chain && !BuildGMSymbol(entry->symbol, field, requestId)) return kFeedBadField;

    uint8_t msg[kHistoryRequestLength] = {};
    fdCopyString(msg + HistoryRequestAt::symbol, field, sizeof(FeedSymbolField));
    // An early request ends 300 days before the trading day, so it fetches an older stretch.
    DateChar(DayNumber(early ? g.tradingDay - 300 : g.tradingDay), msg + HistoryRequestAt::endDate);
    msg[HistoryRequestAt::days] = uint8_t(count);
    msg[HistoryRequestAt::flag] = 1;
    return fdRequest(requestId, kFeedHistory, msg, kHistoryRequestLength);
}

// No caller yet: kept for the callers the program's design gives it.
void TimeToAutoCorrect(SecurityRec* entry) {
    if (entry->symbol[0] >= 1 && entry->symbol[1] == '!') return;
    if (entry->kind != kKindStock) return;
    FeedSymbolField field;
    g.feedResult =
        BuildSymbol(entry->symbol, field) ? fdAskForQuote(uint32_t(entry->slot) + 4500, field) : kFeedBadField;
}

void RequestGM(KWWindowRec* chart, uint32_t requestId) {
    FeedSymbolField field;
    g.feedResult =
        chart && BuildGMSymbol(chart->symbolText, field, requestId) ? fdAskForQuote(requestId, field) : kFeedBadField;
}

void RequestQuickQuote(KWWindowRec* record, uint32_t requestId) {
    if (!record) return;
    FeedSymbolField field;
    bool built = record->securityKind == kKindOption ? BuildOptionSymbol(record->symbolText, field)
                                                     : BuildSymbol(record->symbolText, field);
    // The two requests are independent: the background is still asked when the quote fails. A
    // nonzero result counts as failure.
    int32_t quote = built ? fdAskForQuote(requestId, field) : kFeedBadField;
    int32_t background = built ? fdAskForBackground(requestId + 1, field) : kFeedBadField;
    g.feedResult = quote ? quote : background;  // a failed quote is not hidden by its background
    // The reply block starts clear for every request, so no field of the last quote survives.
    delete[] record->quickQuoteBlock;
    // Replaced even when the symbol was refused. The pointer is null if the allocation fails, so
    // readers of the block must allow for that.
    record->quickQuoteBlock = new (std::nothrow) uint8_t[kQuickQuoteBlockSize]();
}

// A null entry returns false without touching the field, so callers must go by the result and not
// look for a zeroed field.
bool BuildEntrySymbol(const SecurityRec* e, FeedSymbolField f) {
    return e && (e->kind == kKindOption ? BuildOptionSymbol(e->symbol, f) : BuildSymbol(e->symbol, f));
}

void fdSubscribeTicks(SecurityRec* e, uint32_t id, bool alsoPS) {
    FeedSymbolField f;
    if (!BuildEntrySymbol(e, f)) return;
    if (e->kind != kKindOption && alsoPS) {
        e->volumeChoice = 'A';
        for (const char* suffix : {"-P", "-S"}) {
            Str255 sym;
            CopyPStrings(e->symbol, sym);
            // Raising the length byte also gives the index of the new character: "ABC" grows to
            // "ABC-" and then "ABC-P".
            sym[++sym[0]] = uint8_t(suffix[0]);
            sym[++sym[0]] = uint8_t(suffix[1]);
            FeedSymbolField ps;
            // A symbol over 13 characters has no room for the suffix; that form is skipped and the
            // plain one is still requested.
            if (BuildSymbol(sym, ps)) g.feedResult = fdIntraDay(id + (suffix[1] == 'P' ? 7000 : 8000), ps, 1);
        }
    }
    // Sent last, so g.feedResult ends with the plain symbol's result, replacing those of the
    // suffixed forms.
    g.feedResult = fdIntraDay(id, f, 1);
}
