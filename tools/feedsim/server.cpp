// The simulated market-data server: answers every request of the feed's wire format with
// deterministic data, pushes ticks from a seeded random walk, and can misbehave on purpose.
#include "tools/feedsim/server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "feed/messages.h"
#include "feed/wire.h"
#include "foundation/dates.h"
#include "platform/timezone.h"
#include "records/securityrec.h"
#include "tools/feedsim/market.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// The slow fault's wait, in short slices so SIGTERM stops the simulator within one.
void SleepUnlessStopped(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!gStop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(20), end - std::chrono::steady_clock::now()));
}

using Clock = std::chrono::steady_clock;

int32_t gDate = 0;  // --date: the day served as today

// The market's day and minute now, by the clock the program reads (ORRAVEL_CLOCK or the system's).
void EasternNow(DayNumber* day, int* minute, int* second = nullptr) {
    std::time_t wall = std::time_t(KWEasternWallSeconds(KWUnixNow()));
    std::tm tm{};
    gmtime_r(&wall, &tm);
    DayNumber d = 0;
    fdDateToDay(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, &d);
    if (day) *day = d;
    if (minute) *minute = tm.tm_hour * 60 + tm.tm_min;
    if (second) *second = (tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec;
}

DayNumber Today() {
    if (gDate) return DayNumber(gDate);
    DayNumber d = 0;
    EasternNow(&d, nullptr);
    return d;
}


struct Subscription {
    uint32_t id;
    uint32_t ordinal;  // ticks pushed for this id
    std::string symbol;
    // A made-up mix's: quotes pushed, the walk's price and the last quote's middle (cents).
    uint32_t quotes = 0;
    int32_t walk = 0, quoted = 0;
};

// Whether the k-th of a run (from 1) is one of share in a hundred, spread evenly.
bool InShare(uint32_t k, int share) {
    return (uint64_t(k) * uint64_t(share)) / 100 != (uint64_t(k - 1) * uint64_t(share)) / 100;
}

SimMarket gMarket;  // one market for every client, so a reconnect finds the day as it was

class Session {
  public:
    Session(int fd, const SimOptions& o, FILE* record, FILE* sendLog)
        : fd_(fd), o_(o), record_(record), sendLog_(sendLog), rng_(o.seed | 1) {}
    void Run();

  private:
    int fd_;
    const SimOptions& o_;
    FILE* record_;
    FILE* sendLog_;
    uint32_t rng_;
    FeedFramer framer_;
    std::vector<uint8_t> out_;
    size_t outSent_ = 0;
    uint16_t sequence_ = 1;
    bool loggedOn_ = false;
    bool closeAfterFlush_ = false;
    bool faultArmed_ = true;  // close-mid and bad-length fire on the first answer after logon
    bool answering_ = false;  // inside the answer to a request other than logon or keep-alive
    // garble-after-logon: what is queued from here on may be garbled (none before the logon)
    size_t garbleFrom_ = SIZE_MAX;
    std::vector<Subscription> subs_;
    size_t nextSub_ = 0;
    uint32_t tickMinute_ = 9 * 60 + 30;
    uint64_t pushed_ = 0;
    Clock::time_point pushStart_;
    int headlinesSent_ = 0;
    Clock::time_point nextHeadline_;

    // Trades and quotes are stamped with the market's minute now; with --date, with the
    // simulated session's minute, which walks from 9:30 a minute per thousand ticks.
    int NowMinute() const {
        if (gDate) return int(tickMinute_);
        int minute = 0;
        EasternNow(nullptr, &minute);
        return minute;
    }
    // The second of the day now: with --date, the simulated session's, a thousand ticks a minute.
    int NowSecond() const {
        if (gDate) return int(tickMinute_) * 60 + int(pushed_ % 1000) * 60 / 1000;
        int second = 0;
        EasternNow(nullptr, nullptr, &second);
        return second;
    }
    // The security as the market has it now.
    SimSecurity& Security(const std::string& symbol);
    // Sends the trades that fell due and were not sent yet; false when none.
    bool SendDueTrades(SimSecurity& s, uint32_t id);
    // The next tick of a made-up mix (SimOptions::tradeShare) for the subscription, of the
    // minute t is stamped with.
    // A bid and ask a cent either side of middle (cents), of a tick of that minute (t).
    void SendQuote(uint32_t id, TickReply t, int32_t middle);
    // Outside the session (open false) it trades no more than the market does.
    void MixedTick(Subscription& sub, const SimSecurity& s, TickReply t, bool open);
    uint32_t Random() {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        return rng_;
    }
    void Send(uint16_t type, uint32_t id, uint8_t* msg, int length);
    // A pushed tick for the subscription id, written to the send log too when there is one.
    void SendTick(uint32_t id, const TickReply& t);
    void Handle(const uint8_t* msg, int length);
    void AnswerQuote(const FeedRequest& r);
    void AnswerHistory(const FeedRequest& r);
    void AnswerOneMinute(const FeedRequest& r);
    void AnswerNews(const FeedRequest& r);
    void AnswerPulse(const FeedRequest& r);
    void SendBadNewsLengths(uint16_t type, uint32_t id);
    void PushHeadlines();
    void PushRunningHeadline();
    void AnswerBackground(const FeedRequest& r);
    void PushTicks(int n);
    void Garble();
    bool Flush();
};

std::string SymbolText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }


void Session::Send(uint16_t type, uint32_t id, uint8_t* msg, int length) {
    fdPutHeader(msg, {type, sequence_, id});
    sequence_ = fdNextSequence(sequence_);
    size_t at = out_.size();
    out_.resize(at + 2 + size_t(length));
    fdFrameMessage(out_.data() + at, msg, length);
    if (record_) {
        for (int i = 0; i < length; ++i) std::fprintf(record_, "%02x", msg[i]);
        std::fputc('\n', record_);
    }
    if (answering_ && faultArmed_ && (o_.closeMidMessage || o_.badLength)) {
        faultArmed_ = false;
        if (o_.badLength) {
            out_[at] = 0x07;  // 2,000: longer than any message
            out_[at + 1] = 0xD0;
        } else {
            out_.resize(at + 2 + size_t(length / 2));
            closeAfterFlush_ = true;
        }
    }
}

// A price of the wire's price code 2 (hundredths), within what an i32 holds.
int32_t Hundredths(double v) { return int32_t(std::clamp(std::llround(v * 100.0), -2147483647LL, 2147483647LL)); }

// Volumes travel in each field's own unit: a quote's day volume and a trade's size as counted;
// a history record's and a minute bar's in hundredths of it, where the figure fits, and
// otherwise in the form the message has for a figure as counted (a history record of kind 5,
// a minute bar of condition 5), or with no volume at all. Never a figure cut down to fit.
constexpr int64_t kMaxField = 2147483647;
bool FitsHundredths(int64_t v) { return v >= 0 && v <= kMaxField / 100; }
// A quote's day volume; 0 for a day beyond what the field holds.
int32_t QuoteVolume(int64_t v) { return v >= 0 && v <= kMaxField ? int32_t(v) : 0; }
// The composite figure is read as hundredths when it divides by 100, as counted when not: a
// day too big for hundredths goes as counted when that reads back right, else none goes.
int32_t CompositeVolume(int64_t v) {
    if (FitsHundredths(v)) return int32_t(v * 100);
    return v <= kMaxField && v % 100 != 0 ? int32_t(v) : 0;
}

void Session::AnswerQuote(const FeedRequest& r) {
    std::string sym = SymbolText(r.symbol);
    SimBreadthField breadth;
    if (gMarket.Breadth(sym, &breadth)) {
        // One figure of a market's breadth: the common part alone, no composite volume.
        QuoteReply q{};
        q.priceCode = 2;
        const int now = NowMinute();
        q.hour = uint8_t(now / 60);
        q.minute = uint8_t(now % 60);
        q.form = 1;
        q.last = Hundredths(SimMarket::BreadthNow(breadth, Today(), now));
        uint8_t msg[kFeedMaxMessage] = {};
        Send(kFeedQuote, r.header.requestId, msg, fdEncodeQuoteReply(msg, q));
        return;
    }
    uint32_t h = SimHash(sym);
    SimSecurity& m = Security(sym);
    QuoteReply q{};
    q.priceCode = 2;
    const int now = NowMinute();
    q.hour = uint8_t(now / 60);
    q.minute = uint8_t(now % 60);
    // The day so far: the last trade against the last close, and every trade's size added up.
    q.last = m.last;
    q.prevClose = m.prevClose;
    q.volume = QuoteVolume(m.volume);
    q.bid = m.bid = q.last - 1;
    q.ask = m.ask = q.last + 1;
    if (sym.rfind("ZZ", 0) == 0) q.status = kServerInvalidSymbol;
    bool option = sym.find(' ') != std::string::npos;
    uint8_t msg[kFeedMaxMessage] = {};
    if (option) {
        q.form = 2;
        q.high = q.last + 50;
        q.low = q.last - 50;
        q.shortCount44 = int32_t(h % 5000);
        q.shortPrice52 = q.last / 2;
        q.shortCount56 = int16_t(h % 300);
        q.shortLabel60 = uint8_t(h & 1);
        q.shortCount64 = int32_t(h % 7000);
        q.shortOpen = q.last - 10;
        q.shortCount76 = int32_t(h % 900);
    } else {
        q.form = 0;
        q.bidSize = 5;
        q.askSize = 7;
        q.high = m.open ? m.high : q.last;
        q.low = m.open ? m.low : q.last;
        q.open = m.open ? m.open : q.last;
        q.count56 = int32_t(h % 100);
        // The year's range takes in today's so far.
        q.yearHigh = std::max(m.yearHigh, q.high);
        q.yearLow = std::min(m.yearLow, q.low);
        q.alsoTicksPS = uint8_t(h % 7 == 0);
        q.quoteFlags = uint8_t(h % 250);
        q.dividendMultiplier = 4;
        q.shownDate[0] = 15;
        q.shownDate[1] = 3;
        q.shownDate[2] = 24;
        q.dividend1000 = int32_t(h % 900);
        q.eps1000 = int32_t(h % 5000);
        q.count92 = int32_t(h % 40);
        q.compositeVolume = CompositeVolume(m.volume);
        q.lastTradePrice = q.last;
        const int traded = m.minutes.empty() ? now : m.minutes.back().minute;
        q.lastTradeHour = uint8_t(traded / 60);
        q.lastTradeMinute = uint8_t(traded % 60);
    }
    int len = fdEncodeQuoteReply(msg, q);
    Send(kFeedQuote, r.header.requestId, msg, len);
    if (!option && q.status == kServerNoError) {
        uint8_t c[kCompositeLength] = {};
        Send(kFeedComposite, r.header.requestId, c, fdEncodeCompositeReply(c, q.compositeVolume));
    }
}

void Session::AnswerHistory(const FeedRequest& r) {
    std::string sym = SymbolText(r.symbol);
    std::vector<HistoryRecord> recs;  // newest first
    std::vector<int> kinds;           // each record's kind
    SimBreadthField breadth;
    const bool chain = gMarket.Breadth(sym, &breadth);
    // The days whose sessions are over: the stored ones and every one traded since.
    DayNumber served;
    bool closed;
    gMarket.SessionDay(Today(), NowSecond(), &served, &closed);
    DayNumber lastDone = served;
    if (!closed)
        while (--lastDone > 1 && !gMarket.TradingDay(lastDone)) {}
    std::vector<SimBar> file =
        chain ? std::vector<SimBar>{} : gMarket.DailyBars(sym, std::min<DayNumber>(lastDone, r.endDate), r.count);
    if (chain) {
        // A breadth figure's days: one value a record, in the close, as general-market records carry it.
        // The days the market traded since the stored ones come first, each at its session's last
        // minute, as the live figure stood at the close.
        DayNumber stored = 0;
        for (const SimBar& b : *breadth.daily)
            if (b.volume >= 0) stored = std::max(stored, b.date);
        for (DayNumber d = std::min<DayNumber>(lastDone, r.endDate); d > stored && int(recs.size()) < r.count; --d) {
            if (!gMarket.TradingDay(d)) continue;
            const int32_t v = Hundredths(SimMarket::BreadthNow(breadth, d, gMarket.EndMinute() - 1));
            recs.push_back({d, 2, v, v, v, v, 0, 0});
            kinds.push_back(7);
        }
        for (auto it = breadth.daily->rbegin(); it != breadth.daily->rend() && int(recs.size()) < r.count; ++it) {
            if (it->date > r.endDate || it->volume < 0) continue;
            const int32_t v = Hundredths(SimBreadthValue(*it, breadth.field));
            recs.push_back({it->date, 2, v, v, v, v, 0, 0});
            kinds.push_back(7);
        }
    } else if (!file.empty()) {
        // A future's records carry its open interest (kind 5); others their volume in hundredths
        // (kind 0), as counted where that does not fit (kind 5), or none (kind 1).
        const bool future = gMarket.Kind(sym) == kKindFuture;
        for (auto it = file.rbegin(); it != file.rend() && int(recs.size()) < r.count; ++it) {
            if (it->date > r.endDate) continue;
            const int64_t v = SimVolume(it->volume);
            const int kind = !future && FitsHundredths(v) ? 0 : v <= kMaxField ? 5 : 1;
            const int32_t sent = kind == 0 ? int32_t(v * 100) : kind == 5 ? int32_t(v) : 0;
            const int32_t extra = kind == 0 ? 1 : kind == 5 && future ? it->openInterest : 0;
            recs.push_back({it->date, 2, fdEncodePrice(it->open, 2), fdEncodePrice(it->high, 2),
                            fdEncodePrice(it->low, 2), fdEncodePrice(it->close, 2), sent, extra});
            kinds.push_back(kind);
        }
    } else {
        uint32_t h = SimHash(sym);
        DayNumber d = r.endDate;
        while (int(recs.size()) < r.count && d > 1) {
            if (IsWeekday(d)) {
                int32_t close = int32_t(1000 + (h + uint32_t(d) * 7919u) % 20000);
                recs.push_back({d, 2, close - 15, close + 40, close - 45, close, int32_t(h % 90000 + d), 1});
                kinds.push_back(0);
            }
            --d;
        }
    }
    uint8_t msg[kFeedMaxMessage] = {};
    HistoryReply head{};
    head.recordKind = chain ? 7 : 0;
    head.adjustment = 1;
    if (o_.shortHistory && !recs.empty()) {
        // 255 records claimed, 100 bytes sent: the client must read only what arrived.
        head.count = 255;
        head.completion = 1;
        fdEncodeHistoryReply(msg, head);
        for (int k = 0; k < 3; ++k) fdEncodeHistoryRecord(msg, head, k, recs[size_t(k) % recs.size()]);
        Send(kFeedHistory, r.header.requestId, msg, 100);
        return;
    }
    if (recs.empty()) {
        head.status = kServerNoPeriod;
        head.completion = 1;
        Send(kFeedHistory, r.header.requestId, msg, fdEncodeHistoryReply(msg, head));
        return;
    }
    // A reply's records share its kind: a run of records of one kind goes in its own replies.
    for (size_t i = 0; i < recs.size();) {
        head.recordKind = int8_t(kinds[i]);
        const size_t perMessage = size_t((kFeedMaxMessage - kHistoryHeadLength) / fdHistoryRecordSize(kinds[i]));
        size_t n = 1;
        while (n < perMessage && i + n < recs.size() && kinds[i + n] == kinds[i]) ++n;
        head.count = int(n);
        head.completion = i + n == recs.size() ? 1 : 0;
        int len = fdEncodeHistoryReply(msg, head);
        for (size_t k = 0; k < n; ++k) fdEncodeHistoryRecord(msg, head, int(k), recs[i + k]);
        Send(kFeedHistory, r.header.requestId, msg, len);
        i += n;
    }
}

// The trading day `back` trading days before the latest one (today on a trading day, else the
// one before): the rebuild asks its days one by one, counting down to 0, today.
DayNumber TradingDayBack(int back) {
    DayNumber d = Today();
    while (d > 1 && !gMarket.TradingDay(d)) --d;
    for (int k = 0; k < back && d > 1;)
        if (gMarket.TradingDay(--d)) ++k;
    return d;
}

void Session::AnswerOneMinute(const FeedRequest& r) {
    std::string sym = SymbolText(r.symbol);
    // The day asked, once; with the faults every day from it to today, oldest or newest first.
    std::vector<DayNumber> days{TradingDayBack(r.count)};
    if (o_.allDays || o_.daysBackwards)
        for (int back = r.count - 1; back >= 0; --back) days.push_back(TradingDayBack(back));
    if (o_.daysBackwards) std::reverse(days.begin(), days.end());
    uint8_t msg[kOneMinuteLength] = {};
    int first = r.startFlag == 0x2C ? r.startMinute : kSimSessionOpen;
    const SimSecurity& security = Security(sym);
    DayNumber served;
    bool closed;
    gMarket.SessionDay(Today(), NowSecond(), &served, &closed);
    for (DayNumber d : days) {
        std::vector<SimMinute> bars;
        // The session under way has the minutes traded before the one now, as a live server's;
        // a day that is over is answered the same way every time.
        const std::vector<SimMinute> day =
            d == served && !closed ? security.minutes : gMarket.DayMinutes(SimBaseSymbol(sym), d);
        const int before = d == served && !closed ? NowMinute() : kSimSessionClose + 24 * 60;
        for (const SimMinute& m : day)
            if (m.minute >= first && m.minute < before) bars.push_back(m);
        if (bars.empty()) {
            OneMinuteReply none{};
            none.status = kServerNoData;
            Send(kFeedOneMinute, r.header.requestId, msg, fdEncodeOneMinuteReply(msg, none));
            continue;
        }
        for (size_t i = 0; i < bars.size(); ++i) {
            OneMinuteReply b{};
            b.date = d;
            b.lastOfDay = i + 1 == bars.size();
            b.hour = int8_t(bars[i].minute / 60);
            b.minute = int8_t(bars[i].minute % 60);
            b.priceCode = 2;
            b.open = bars[i].open;
            b.high = bars[i].high;
            b.low = bars[i].low;
            b.close = bars[i].close;
            // Condition 0 carries the volume in hundredths, 5 as counted.
            b.condition = FitsHundredths(bars[i].volume) ? 0 : 5;
            b.volume = b.condition == 0 ? bars[i].volume * 100 : bars[i].volume;
            Send(kFeedOneMinute, r.header.requestId, msg, fdEncodeOneMinuteReply(msg, b));
        }
    }
}

// Lines whose length byte is 0 and 200: neither may reach a window.
void Session::SendBadNewsLengths(uint16_t type, uint32_t id) {
    uint8_t msg[kFeedMaxMessage] = {};
    std::memset(msg, 'X', sizeof msg);
    for (uint8_t length : {uint8_t(0), uint8_t(200)}) {
        int at = type == kFeedHeadlines ? HeadlineAt::length : NewsLineAt::length;
        msg[NewsLineAt::status] = msg[NewsLineAt::lastLine] = 0;
        msg[at] = length;
        Send(type, id, msg, at + 1 + 200);
    }
}

void Session::AnswerNews(const FeedRequest& r) {
    uint8_t msg[kFeedMaxMessage] = {};
    char text[kNewsMaxLine + 1];
    uint32_t id = r.header.requestId;
    std::string sym = SymbolText(r.symbol);
    if (o_.newsLength) SendBadNewsLengths(r.header.type, id);
    if (r.header.type == kFeedHeadlines) {
        for (int i = 0; i < 5; ++i) {
            int n = std::snprintf(text, sizeof text, "10:%02d Market headline %d  story %05d", i, i + 1, 12340 + i);
            Send(kFeedHeadlines, id, msg, fdEncodeHeadline(msg, reinterpret_cast<uint8_t*>(text), n));
        }
        return;
    }
    int lines = r.header.type == kFeedStory ? (fdIsSecurityNewsId(id) ? 3 : 6) : (fdIsSecurityNewsId(id) ? 20 : 4);
    for (int i = 0; i < lines; ++i) {
        int n;
        if (r.header.type == kFeedStory && !fdIsSecurityNewsId(id))
            n = std::snprintf(text, sizeof text, "Story %s line %d of the simulated news service.", sym.c_str(), i + 1);
        else
            n = std::snprintf(text, sizeof text, "%02d/%02d %s news item %d  code %06d", 1 + i % 12, 1 + i, sym.c_str(),
                              i + 1, 100000 + i);
        NewsLine line{id, 0, uint8_t(i == lines - 1), reinterpret_cast<uint8_t*>(text), n};
        Send(r.header.type, id, msg, fdEncodeNewsLine(msg, r.header.type, line));
    }
}

// Running headlines as the server pushes them after a logon, each naming a story number.
void Session::PushHeadlines() {
    uint8_t msg[kFeedMaxMessage] = {};
    char text[kNewsMaxLine + 1];
    if (o_.newsLength) SendBadNewsLengths(kFeedHeadlines, 0);
    for (int i = 0; i < o_.headlines; ++i) {
        int n = std::snprintf(text, sizeof text, "%02d:%02d Simulated headline %d  story %06d", 9 + i / 60 % 8, i % 60,
                              i + 1, 12345 + i);
        Send(kFeedHeadlines, 0, msg, fdEncodeHeadline(msg, reinterpret_cast<uint8_t*>(text), n));
    }
}

// One more headline of the running news, stamped with the Eastern time now.
void Session::PushRunningHeadline() {
    uint8_t msg[kFeedMaxMessage] = {};
    char text[kNewsMaxLine + 1];
    const int now = NowMinute();
    const int k = headlinesSent_++;
    int n = std::snprintf(text, sizeof text, "%02d:%02d Simulated headline %d  story %06d", now / 60, now % 60,
                          o_.headlines + k + 1, 12345 + o_.headlines + k);
    Send(kFeedHeadlines, 0, msg, fdEncodeHeadline(msg, reinterpret_cast<uint8_t*>(text), n));
}

void Session::AnswerPulse(const FeedRequest& r) {
    uint8_t msg[kFeedMaxMessage] = {};
    if (r.page < 1) {
        Send(kFeedMarketPulse, r.header.requestId, msg, fdEncodeMarketPulse(msg, kServerNoData, nullptr));
        return;
    }
    uint8_t lines[kPulseLines * kPulseLineWidth];
    std::memset(lines, ' ', sizeof lines);
    for (int i = 0; i < kPulseLines; ++i) {
        char buf[96];
        int n;
        if (i == 0) n = std::snprintf(buf, sizeof buf, "MARKET PULSE  PAGE %d", r.page);
        else if (i == 1) n = std::snprintf(buf, sizeof buf, "Simulated market summary");
        else if (i == 2) n = std::snprintf(buf, sizeof buf, "ISSUE          LAST    CHANGE");
        else n = std::snprintf(buf, sizeof buf, "ITEM%02d    %3d", i, 10 + (r.page + i) % 90);
        std::memcpy(lines + i * kPulseLineWidth, buf, size_t(n));
        if (i >= 3) {
            // A fraction token pair (k/16) right after the whole number.
            int k = 1 + (r.page + i) % 15;
            lines[i * kPulseLineWidth + n] = uint8_t(0xE0 + 2 * (k - 1));
            lines[i * kPulseLineWidth + n + 1] = uint8_t(0xE1 + 2 * (k - 1));
        }
    }
    int length = fdEncodeMarketPulse(msg, 0, lines);
    Send(kFeedMarketPulse, r.header.requestId, msg, o_.shortPulse ? 1000 : length);
}

void Session::AnswerBackground(const FeedRequest& r) {
    std::string sym = SymbolText(r.symbol);
    uint32_t h = SimHash(sym);
    BackgroundReply b{};
    std::string name = sym + " Simulated Corp";
    if (name.size() > 31) name.resize(31);
    b.name[0] = uint8_t(name.size());
    std::memcpy(b.name + 1, name.data(), name.size());
    std::memcpy(b.code12,
                "\x0c"
                "SIMEXCHANGE1",
                13);
    std::memcpy(b.code6,
                "\x06"
                "SIM001",
                7);
    b.category = uint8_t(h % 62);
    b.figure68 = int32_t(h % 100000);
    b.figure72 = int32_t(h % 5000);
    b.figure76 = int32_t(h % 10000);
    b.figure80 = int32_t(h % 3000);
    uint8_t msg[kBackgroundLength] = {};
    Send(kFeedBackground, r.header.requestId, msg, fdEncodeBackgroundReply(msg, b));
}

void Session::PushTicks(int n) {
    // The clock is read once a batch: reading the zone for every tick held the server to a
    // fraction of what a client takes.
    const int second = NowSecond();
    const int now = NowMinute();
    const DayNumber today = Today();
    for (int i = 0; i < n && !subs_.empty(); ++i) {
        Subscription& sub = subs_[nextSub_ % subs_.size()];
        nextSub_ = (nextSub_ + 1) % subs_.size();
        sub.ordinal++;
        SimSecurity& s = gMarket.At(SimBaseSymbol(sub.symbol), today, gDate ? NowSecond() : second);
        const int minute = gDate ? int(tickMinute_) : now;
        TickReply t{};
        t.hour = uint8_t(minute / 60);
        t.minute = uint8_t(minute % 60);
        t.priceCode = 2;
        if (o_.tradeShare >= 0) {
            s.sent = s.done;  // the schedule's trades go unsent: the mix is made up
            MixedTick(sub, s, t,
                      gMarket.TradingDay(today) && minute >= gMarket.FirstMinute() && minute < gMarket.EndMinute());
        } else if (!SendDueTrades(s, sub.id)) {
            // The trades of the schedule that fell due since the last tick, else the quote: outside
            // the session there are none, and the ticks are the standing bid and ask alone.
            s.bid = s.last - 1;
            s.ask = s.last + 1;
            SendQuote(sub.id, t, s.last);
        }
        if (++pushed_ % 1000 == 0 && ++tickMinute_ >= kSimSessionClose) tickMinute_ = kSimSessionOpen;
    }
}

void Session::MixedTick(Subscription& sub, const SimSecurity& s, TickReply t, bool open) {
    if (sub.walk == 0) sub.walk = sub.quoted = s.last > 100 ? s.last : 10000;
    const int32_t step = std::max<int32_t>(1, s.prevClose / 4000);
    if (open && InShare(sub.ordinal, o_.tradeShare)) {
        int32_t price = sub.walk + (int32_t(Random() % 7) - 3) * step;
        if (price <= 100) price = sub.walk;
        sub.walk = price;
        t.price = price;
        t.sizeOrAsk = int32_t(1 + Random() % 20) * 100;
    } else {
        if (InShare(++sub.quotes, o_.movingShare)) {
            if (sub.walk == sub.quoted) sub.walk += Random() % 2 ? step : -step;  // a quote that moves
            if (sub.walk <= 100) sub.walk = sub.quoted + step;
            sub.quoted = sub.walk;
        }
        return SendQuote(sub.id, t, sub.quoted);
    }
    SendTick(sub.id, t);
}

void Session::SendQuote(uint32_t id, TickReply t, int32_t middle) {
    t.kind = 1;
    t.price = middle - 1;
    t.sizeOrAsk = middle + 1;
    // Each side's own size in lots, so no two rows nor sides show one figure.
    t.bidSize = int16_t(1 + Random() % 50);
    t.askSize = int16_t(1 + Random() % 50);
    SendTick(id, t);
}

void Session::SendTick(uint32_t id, const TickReply& t) {
    uint8_t msg[kTickReplyLength] = {};
    Send(kFeedTick, id, msg, fdEncodeTickReply(msg, t));
    if (!sendLog_) return;
    // CLOCK_MONOTONIC, as a screen poller's grabs are stamped, the subscription's slot (its place
    // among them, -1 for none) and symbol, then what the tick brings: a trade's price and size or
    // a quote's bid, ask and sizes.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    size_t slot = 0;
    while (slot < subs_.size() && subs_[slot].id != id) ++slot;
    const bool known = slot < subs_.size();
    std::fprintf(sendLog_, "%lld %d %s %s %d %d %d %d\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                 known ? int(slot) : -1, known ? subs_[slot].symbol.c_str() : "-", t.kind == 1 ? "quote" : "trade",
                 int(t.price), int(t.sizeOrAsk), int(t.bidSize), int(t.askSize));
}

bool Session::SendDueTrades(SimSecurity& s, uint32_t id) {
    // Every trade goes, stamped with the minute it fell in, also one whose minute ended before
    // the subscriber's turn came: a minute traded live holds what the same minute is answered
    // with later, whatever the rate of the ticks. A simulated session (--date) stamps its ticks
    // with its own minute, which the ticks sent move on, as it stamps its quotes.
    if (s.sent >= s.done) return false;
    TickReply t{};
    t.priceCode = 2;
    for (; s.sent < s.done; ++s.sent) {
        const SimTrade& trade = s.schedule[s.sent];
        if (trade.price < s.bid || trade.price > s.ask) {
            // The quote moves with the trades first: a client refuses a trade far outside the
            // bid and ask it holds, and the minute it builds would lose the trade's size.
            TickReply q{};
            q.hour = uint8_t(trade.minute / 60);
            q.minute = uint8_t(trade.minute % 60);
            q.priceCode = 2;
            s.bid = trade.price - 1;
            s.ask = trade.price + 1;
            SendQuote(id, q, trade.price);
        }
        const int stamp = gDate ? NowMinute() : trade.minute;
        t.hour = uint8_t(stamp / 60);
        t.minute = uint8_t(stamp % 60);
        t.price = trade.price;
        t.sizeOrAsk = trade.size;
        SendTick(id, t);
    }
    return true;
}

SimSecurity& Session::Security(const std::string& symbol) {
    SimSecurity& s = gMarket.At(symbol, Today(), NowSecond());
    // A subscriber gets the trades a quote counts before the quote; a security no one follows
    // traded them unseen.
    const std::string base = SimBaseSymbol(symbol);
    const Subscription* follower = nullptr;
    for (const Subscription& sub : subs_)
        if (SimBaseSymbol(sub.symbol) == base) follower = &sub;
    if (!follower || !SendDueTrades(s, follower->id)) s.sent = s.done;
    return s;
}

void Session::Handle(const uint8_t* msg, int length) {
    if (o_.silent || gStop) return;
    if (o_.slow) SleepUnlessStopped(o_.delayMs);
    if (gStop) return;
    FeedRequest r;
    uint8_t out[kFeedMaxMessage] = {};
    if (!fdDecodeRequest(msg, length, &r)) {
        Send(kFeedErrorReport, fdGetHeader(msg).requestId, out, fdEncodeErrorReport(out, kServerBadRequest));
        return;
    }
    uint32_t id = r.header.requestId;
    switch (r.header.type) {
        case kFeedLogon: {
            bool good = SymbolText(r.account) == o_.account && SymbolText(r.password) == o_.password;
            std::memset(r.password, 0, sizeof r.password);
            if (!good) {
                Send(kFeedErrorReport, id, out, fdEncodeErrorReport(out, kServerPasswordRefused));
                return;
            }
            Send(kFeedLogon, id, out, kFeedHeaderSize);
            loggedOn_ = true;
            if (o_.garbleAfterLogon) garbleFrom_ = out_.size();  // the logon's answer goes whole
            if (o_.oddTypes) {
                for (uint16_t type : {uint16_t(23), uint16_t(31), uint16_t(99), uint16_t(32), uint16_t(5)})
                    Send(type, 0, out, 12);
            }
            if (o_.headlines > 0) PushHeadlines();
            // The news runs on: a user who opens the headlines window after the start sees it.
            nextHeadline_ = Clock::now() + std::chrono::seconds(o_.headlineEverySecs);
            if (!o_.serverMessage.empty()) {
                std::string m = o_.serverMessage.substr(0, kServerMessageMax);
                Send(kFeedServerMessage, 0, out,
                     fdEncodeServerMessage(out, reinterpret_cast<const uint8_t*>(m.data()), int(m.size())));
            }
            return;
        }
        case kFeedKeepAlive:
            if (!o_.noEcho) Send(kFeedKeepAlive, kKeepAliveId, out, kKeepAliveLength);
            return;
        case kFeedLogoff:
            if (o_.lateLogoff) SleepUnlessStopped(o_.delayMs);
            Send(kFeedLogoff, id, out, kFeedHeaderSize);
            closeAfterFlush_ = true;
            return;
        default: break;
    }
    if (!loggedOn_) {
        Send(kFeedErrorReport, id, out, fdEncodeErrorReport(out, kServerBadAccount));
        return;
    }
    answering_ = true;
    switch (r.header.type) {
        case kFeedQuote: AnswerQuote(r); break;
        case kFeedTick:
            if (r.count == 1) {
                bool known = false, followed = false;
                const std::string base = SimBaseSymbol(SymbolText(r.symbol));
                for (auto& s : subs_) known |= s.id == id, followed |= SimBaseSymbol(s.symbol) == base;
                if (!followed) {
                    // A first subscriber gets the trades since the quote it asked; the trades of
                    // the minutes before this one of a security no one asked for were traded unseen.
                    SimSecurity& s = gMarket.At(base, Today(), NowSecond());
                    while (s.sent < s.done && s.schedule[s.sent].minute < NowMinute()) ++s.sent;
                }
                if (!known) subs_.push_back({id, 0, SymbolText(r.symbol)});
                if (subs_.size() == 1) pushStart_ = Clock::now(), pushed_ = 0;
            } else if (r.count == 2) {
                for (size_t i = 0; i < subs_.size(); ++i)
                    if (subs_[i].id == id) subs_.erase(subs_.begin() + long(i));
            }
            break;
        case kFeedHistory: AnswerHistory(r); break;
        case kFeedOneMinute: AnswerOneMinute(r); break;
        case kFeedBackground: AnswerBackground(r); break;
        case kFeedMarketPulse: AnswerPulse(r); break;
        case kFeedHeadlines:
        case kFeedStory:
        case kFeedNewsHistory: AnswerNews(r); break;
        default: Send(kFeedErrorReport, id, out, fdEncodeErrorReport(out, kServerBadRequest)); break;
    }
    answering_ = false;
}

// One chunk in five of what is queued after the logon gets 200 random bytes at a random place.
void Session::Garble() {
    const size_t from = std::max(garbleFrom_, outSent_);
    if (from >= out_.size()) return;
    garbleFrom_ = out_.size();
    if (Random() % 5 != 0) return;
    std::vector<uint8_t> noise(200);
    for (uint8_t& b : noise) b = uint8_t(Random());
    out_.insert(out_.begin() + long(from + Random() % (out_.size() - from + 1)), noise.begin(), noise.end());
    garbleFrom_ = out_.size();
}

bool Session::Flush() {
    if (garbleFrom_ != SIZE_MAX) Garble();
    while (outSent_ < out_.size()) {
        ssize_t r = send(fd_, out_.data() + outSent_, out_.size() - outSent_, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (r > 0) {
            outSent_ += size_t(r);
            continue;
        }
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        return false;
    }
    if (outSent_ == out_.size()) {
        if (garbleFrom_ != SIZE_MAX) garbleFrom_ = 0;
        out_.clear();
        outSent_ = 0;
    } else if (outSent_ > (1u << 20)) {
        if (garbleFrom_ != SIZE_MAX) garbleFrom_ -= std::min(garbleFrom_, outSent_);
        out_.erase(out_.begin(), out_.begin() + long(outSent_));
        outSent_ = 0;
    }
    return true;
}

void Session::Run() {
    uint8_t buf[8192];
    while (!gStop) {
        size_t queued = out_.size() - outSent_;
        bool pushing = !subs_.empty() && !closeAfterFlush_;
        pollfd p{fd_, short(POLLIN | (queued ? POLLOUT : 0)), 0};
        int timeout = pushing ? (o_.tickRate == 0 ? (queued ? 50 : 0) : 5) : 100;
        if (poll(&p, 1, timeout) < 0 && errno != EINTR) break;
        if (p.revents & (POLLERR | POLLNVAL)) break;
        if (p.revents & (POLLIN | POLLHUP)) {
            ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0) break;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
            const uint8_t* data = buf;
            int size = n > 0 ? int(n) : 0;
            for (;;) {
                FeedFrameStatus st = fdFrameNext(&framer_, &data, &size);
                if (st == kFrameNeedMore) break;
                if (st == kFrameBadLength) return;  // a client that cannot frame: hang up
                Handle(framer_.current, framer_.length);
            }
        }
        // Ticks are made only while the client keeps up, so flow control never drops any.
        if (pushing && out_.size() - outSent_ < 65536) {
            if (o_.tickRate == 0) {
                PushTicks(256);
            } else {
                double secs = std::chrono::duration<double>(Clock::now() - pushStart_).count();
                uint64_t due = uint64_t(secs * o_.tickRate);
                if (due > pushed_) PushTicks(int(due - pushed_ > 256 ? 256 : due - pushed_));
            }
        }
        if (loggedOn_ && o_.headlines > 0 && o_.headlineEverySecs > 0 && !closeAfterFlush_ &&
            Clock::now() >= nextHeadline_) {
            PushRunningHeadline();
            nextHeadline_ += std::chrono::seconds(o_.headlineEverySecs);
        }
        if (!Flush()) break;
        if (record_ && out_.empty()) std::fflush(record_);
        if (sendLog_ && out_.empty()) std::fflush(sendLog_);
        if (closeAfterFlush_ && out_.empty()) break;
    }
    if (record_) std::fflush(record_);
    if (sendLog_) std::fflush(sendLog_);
}
}  // namespace

int RunFeedSimulator(const SimOptions& o) {
    gDate = o.date;
    if (!o.dataFolder.empty()) gMarket.SetDataFolder(o.dataFolder);
    gMarket.SetAnyHours(o.anyHours);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    int ls = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ls < 0) return 1;
    int one = 1;
    setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(o.port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, whatever the port
    if (bind(ls, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(ls, 4) != 0) {
        std::fprintf(stderr, "orravel-feedsim: cannot listen on 127.0.0.1:%u\n", unsigned(o.port));
        close(ls);
        return 1;
    }
    socklen_t len = sizeof sa;
    getsockname(ls, reinterpret_cast<sockaddr*>(&sa), &len);
    std::printf("orravel-feedsim listening on 127.0.0.1:%u\n", unsigned(ntohs(sa.sin_port)));
    std::fflush(stdout);
    FILE* record = o.recordFile.empty() ? nullptr : std::fopen(o.recordFile.c_str(), "w");
    FILE* sendLog = o.sendLogFile.empty() ? nullptr : std::fopen(o.sendLogFile.c_str(), "w");
    while (!gStop) {
        pollfd p{ls, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        int fd = accept4(ls, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int nd = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nd, sizeof nd);
        Session(fd, o, record, sendLog).Run();
        close(fd);
        if (o.once) break;
    }
    if (record) std::fclose(record);
    if (sendLog) std::fclose(sendLog);
    close(ls);
    return 0;
}
