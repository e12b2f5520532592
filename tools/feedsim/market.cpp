// The simulated market's state: securities open at their last stored close, the session's
// minutes before the first question are traded by a seeded walk, and every trade after that
// moves the day's range and volume, so a quote always adds up the trades that came before it.
#include "tools/feedsim/market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "database/datafile.h"
#include "database/notation.h"
#include "foundation/dates.h"
#include "platform/appledouble.h"
#include "platform/resources.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kSymbolStringID = 103;  // 'STR ' 103 of a data file: its symbol
constexpr int16_t kMonthStringID = 104;   // and 104: a future's contract month, "mm/yy"

float BigEndianFloat(const uint8_t* p) {
    uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    float x;
    std::memcpy(&x, &v, 4);
    return x;
}

std::vector<SimBar> ReadDataFile(const std::string& path) {
    std::vector<SimBar> bars;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bars;
    uint8_t rec[26];
    bool header = true, future = false;
    while (std::fread(rec, 1, 26, f) == 26) {
        if (header) {
            header = false;
            future = int16_t((rec[kDHKind] << 8) | rec[kDHKind + 1]) == kKindFuture;
            continue;
        }
        SimBar b;
        b.high = BigEndianFloat(rec);
        b.low = BigEndianFloat(rec + 4);
        b.close = BigEndianFloat(rec + 8);
        b.volume = BigEndianFloat(rec + 12);
        b.date = DayNumber((rec[16] << 8) | rec[17]);
        b.open = BigEndianFloat(rec + 18);
        b.openInterest =
            int32_t((uint32_t(rec[22]) << 24) | (uint32_t(rec[23]) << 16) | (uint32_t(rec[24]) << 8) | rec[25]);
        if (future && b.volume >= 0) {  // a holiday's copy keeps its mark in the volume
            const double interest = b.volume;
            b.volume = double(b.openInterest);
            b.openInterest = int32_t(interest);
        }
        bars.push_back(b);
    }
    std::fclose(f);
    return bars;
}

// 'STR ' id of a data file's resources, from its sidecar; empty when it has none.
void StoredString(const KWResFork& fork, int16_t id, Str255 out) {
    out[0] = 0;
    for (const KWResItem& item : fork.items)
        if (item.type == kSTRType && item.id == id && !item.data.empty() && size_t(item.data[0]) < item.data.size())
            std::memcpy(out, item.data.data(), size_t(item.data[0]) + 1);
}

// The symbol a client asks for a data file by: its stored symbol in the feed's notation, as
// the program converts it when it opens the file; empty when the file names no symbol. The
// file's security kind goes to *kindOut.
std::string FeedSymbolOf(const std::string& path, int16_t* kindOut) {
    *kindOut = 0;
    AppleDouble ad;
    if (ADReadSidecar(path, &ad) != noErr) return {};
    const ADEntry* fork = ADFind(ad, 2);
    KWResFork parsed;
    if (!fork || KWParseResFork(fork->bytes.data(), fork->bytes.size(), &parsed) != noErr) return {};
    Str255 symbol, month;
    StoredString(parsed, kSymbolStringID, symbol);
    StoredString(parsed, kMonthStringID, month);
    if (symbol[0] == 0) return {};
    uint8_t header[kDHKind + 2] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    const int16_t kind = read ? int16_t((header[kDHKind] << 8) | header[kDHKind + 1]) : 0;
    *kindOut = kind;
    if (kind == kKindOption) ConvertVQOptionToAmbrel(symbol);
    else if (kind == kKindFuture) ConvertVQFToAmbrel(symbol, month);
    else if (symbol[1] == '*') ConvertVQToAmbrel(symbol);
    else if (symbol[1] == '$') ConvertSignalToAmbrel(symbol);
    return std::string(reinterpret_cast<const char*>(symbol + 1), symbol[0]);
}

// An option's field holds its root, blanks, then its month and strike letters at fixed places:
// symbols are compared with each run of blanks as one and none at the ends.
std::string Key(const std::string& symbol) {
    std::string k;
    for (char c : symbol) {
        if (c == ' ' && (k.empty() || k.back() == ' ')) continue;
        k += c;
    }
    while (!k.empty() && k.back() == ' ') k.pop_back();
    return k;
}

bool SafeName(const std::string& s) {
    return !s.empty() && s.find('/') == std::string::npos && s != "." && s != ".." && s.rfind("._", 0) != 0;
}
}  // namespace

int32_t SimCents(float price) { return int32_t(double(price) * 100.0 + (price < 0 ? -0.5 : 0.5)); }

int64_t SimVolume(double stored) { return stored > 0 ? int64_t(std::llround(stored)) : 0; }

uint32_t SimHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

namespace {
// A seeded xorshift: a day's minutes come from seeds of what they belong to, so that the same
// day is made the same way by every run.
struct SeededRandom {
    uint32_t state;
    explicit SeededRandom(uint32_t seed) : state(seed | 1) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double Normal() {  // about N(0, 1): four uniforms added up
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += double(Next() % 100000) / 100000.0;
        return (sum - 2.0) * 1.7320508;
    }
};

std::string DayKey(const std::string& symbol, DayNumber day, int minute) {
    return symbol + ":" + std::to_string(day) + ":" + std::to_string(minute);
}

}  // namespace

std::vector<SimMinute> SimStoredDayMinutes(DayNumber day, int32_t open, int32_t high, int32_t low, int32_t close,
                                           int64_t volume) {
    const int n = kSimSessionClose - kSimSessionOpen;
    SeededRandom rng(SimHash(std::to_string(day) + ":" + std::to_string(open) + ":" + std::to_string(close)));
    high = std::max({high, open, close});
    low = std::min({low, open, close});
    const double range = std::max(double(high - low), 1.0);
    std::vector<SimMinute> out(static_cast<size_t>(n));
    std::vector<double> weight(static_cast<size_t>(n));
    double wander = 0, total = 0;
    int32_t previous = open;
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n;
        wander = 0.97 * wander + 0.08 * range * rng.Normal();
        const double price = open + double(close - open) * t + wander * std::sin(3.14159265 * t);
        const int32_t c = k == n ? close : std::clamp(int32_t(std::lround(price)), low, high);
        SimMinute& m = out[size_t(k - 1)];
        m.minute = kSimSessionOpen + k - 1;
        m.open = previous;
        m.close = c;
        m.high = std::min(high, std::max(m.open, m.close) + int32_t(rng.Next() % 3));
        m.low = std::max(low, std::min(m.open, m.close) - int32_t(rng.Next() % 3));
        weight[size_t(k - 1)] = 0.5 + std::fabs(rng.Normal());
        total += weight[size_t(k - 1)];
        previous = c;
    }
    // The day's high and low are traded in the minutes that came nearest to them.
    auto top = std::max_element(out.begin(), out.end(), [](auto& a, auto& b) { return a.high < b.high; });
    top->high = high;
    auto bottom = std::min_element(out.begin(), out.end(), [](auto& a, auto& b) { return a.low < b.low; });
    bottom->low = low;
    // Shares of the day's volume by the minutes' weights; the last minute takes what is left.
    const int64_t all = std::max<int64_t>(volume, 0);
    int64_t given = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const int64_t v = std::min<int64_t>(all - given, int64_t(double(all) * weight[size_t(k)] / total));
        out[size_t(k)].volume = int32_t(v);
        given += v;
    }
    out.back().volume = int32_t(all - given);
    return out;
}

void SimMarket::SetDataFolder(const std::string& folder) {
    folder_ = folder;
    files_.clear();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (!SafeName(name) || !entry.is_regular_file(ec)) continue;
        int16_t kind = 0;
        std::string symbol = FeedSymbolOf(entry.path().string(), &kind);
        if (!symbol.empty()) files_.emplace(Key(symbol), entry.path().string()), kinds_.emplace(Key(symbol), kind);
        if (!symbol.empty() && kind == kKindGeneralMarket) breadthFiles_.emplace(symbol[0], entry.path().string());
    }
}

bool SimMarket::Breadth(const std::string& symbol, SimBreadthField* out) {
    static const char* const kFields[4] = {"ADV.", "DEC.", "UVOL.", "DVOL."};
    for (int f = 0; f < 4; ++f) {
        const size_t n = std::strlen(kFields[f]);
        if (symbol.size() != n + 1 || symbol.compare(0, n, kFields[f]) != 0) continue;
        const char market = symbol[n];
        auto file = breadthFiles_.find(market);
        if (file == breadthFiles_.end()) return false;
        auto bars = breadth_.find(market);
        if (bars == breadth_.end()) bars = breadth_.emplace(market, ReadDataFile(file->second)).first;
        if (bars->second.empty()) return false;
        out->daily = &bars->second;
        out->field = f;
        return true;
    }
    return false;
}

double SimBreadthValue(const SimBar& b, int field) {
    switch (field) {
        case 0: return b.open;
        case 1: return b.high;
        case 2: return double(b.close) / 100.0;
        default: return double(b.volume) / 100.0;
    }
}

double SimMarket::BreadthNow(const SimBreadthField& f, DayNumber day, int minute) {
    const SimBar* last = nullptr;
    for (const SimBar& b : *f.daily)
        if (b.date < day && b.volume >= 0) last = &b;
    if (!last) return 0;
    // Counts hold all day; volumes grow with the session's minutes (a closed day has them all).
    double share = 1.0;
    if (IsWeekday(day))
        share = std::clamp(double(minute - kSimSessionOpen + 1) / double(kSimSessionClose - kSimSessionOpen), 0.0, 1.0);
    const double base = SimBreadthValue(*last, f.field) * (f.field >= 2 ? share : 1.0);
    const uint32_t h = SimHash(std::to_string(day) + ":" + std::to_string(minute) + ":" + std::to_string(f.field));
    const double v = base * (1.0 + (double(h % 201) - 100.0) / 10000.0);  // within 1% of it
    return f.field < 2 ? std::round(v) : v;                               // issues are counted whole
}

std::string SimBaseSymbol(const std::string& symbol) {
    const size_t n = symbol.size();
    if (n > 2 && symbol[n - 2] == '-' && (symbol[n - 1] == 'P' || symbol[n - 1] == 'S')) return symbol.substr(0, n - 2);
    return symbol;
}

std::vector<SimBar> SimMarket::StoredBars(const std::string& symbol) const {
    auto found = files_.find(Key(symbol));
    if (found != files_.end()) return ReadDataFile(found->second);
    if (!folder_.empty() && SafeName(symbol)) return ReadDataFile(folder_ + "/" + symbol);
    return {};
}

int16_t SimMarket::Kind(const std::string& symbol) const {
    auto found = kinds_.find(Key(symbol));
    return found != kinds_.end() ? found->second : 0;
}

void SimMarket::Trade(SimSecurity& s, int minute, int32_t price, int32_t size) {
    if (s.open == 0) s.open = s.high = s.low = price;
    s.high = std::max(s.high, price);
    s.low = std::min(s.low, price);
    s.last = price;
    s.volume += size;
    if (s.minutes.empty() || s.minutes.back().minute != minute) {
        s.minutes.push_back({minute, price, price, price, price, size});
        return;
    }
    SimMinute& m = s.minutes.back();
    m.high = std::max(m.high, price);
    m.low = std::min(m.low, price);
    m.close = price;
    m.volume = int32_t(std::min<int64_t>(int64_t(m.volume) + size, 2147483647));
}

const SimBar* SimMarket::StoredDay(const std::vector<SimBar>& daily, DayNumber day) const {
    for (auto it = daily.rbegin(); it != daily.rend() && it->date >= day; ++it)
        if (it->date == day && it->volume >= 0) return &*it;  // a filled holiday's copy is no trading day
    return nullptr;
}

void SimMarket::SessionDay(DayNumber today, int second, DayNumber* day, bool* closed) const {
    DayNumber d = today;
    while (d > 1 && !TradingDay(d)) --d;
    *day = d;
    *closed = d != today || second >= EndMinute() * 60;
}

int32_t SimMarket::DayClose(const std::string& symbol, const std::vector<SimBar>& daily, DayNumber day) {
    if (const SimBar* b = StoredDay(daily, day)) return SimCents(b->close);
    const SimBar* anchor = nullptr;  // the last stored session before the day
    for (auto it = daily.rbegin(); it != daily.rend() && !anchor; ++it)
        if (it->date < day && it->volume >= 0) anchor = &*it;
    if (!anchor) return 0;
    // The sessions after the stored ones close by a seeded walk of a day a step, so that any day
    // is reached without trading the ones before it.
    std::map<DayNumber, int32_t>& closes = closes_[symbol];
    auto found = closes.find(day);
    if (found != closes.end()) return found->second;
    DayNumber from = anchor->date;
    int32_t close = SimCents(anchor->close);
    if (!closes.empty() && closes.begin()->first > from) {
        auto before = closes.lower_bound(day);
        if (before != closes.begin()) {
            --before;
            from = before->first;
            close = before->second;
        }
    }
    for (DayNumber d = DayNumber(from + 1); d <= day; ++d) {
        if (!TradingDay(d)) continue;
        SeededRandom rng(SimHash(DayKey(symbol, d, -1)));
        close = std::max<int32_t>(101, int32_t(std::lround(close * std::exp(0.015 * rng.Normal()))));
        closes[d] = close;
    }
    return close;
}

int32_t SimMarket::PrevClose(const std::string& symbol, const std::vector<SimBar>& daily, DayNumber day) {
    DayNumber d = DayNumber(day - 1);
    while (d > 1 && !TradingDay(d)) --d;
    const int32_t close = DayClose(symbol, daily, d);
    return close > 0 ? close : int32_t(1000 + SimHash(symbol) % 20000);
}

std::vector<SimTrade> SimMarket::Schedule(const std::string& symbol, const std::vector<SimBar>& daily, DayNumber day) {
    const int32_t open = PrevClose(symbol, daily, day), target = DayClose(symbol, daily, day);
    const int32_t step = std::max<int32_t>(1, open / 20000);
    const size_t n = size_t(EndMinute() - FirstMinute()) * kSimTradesPerMinute;
    // The day trades about what the security's last stored days traded (a fund that trades
    // none, none); a symbol without stored days trades round lots.
    double stored = 0;
    int counted = 0;
    for (auto it = daily.rbegin(); it != daily.rend() && counted < 20; ++it)
        if (it->volume >= 0) stored += double(SimVolume(it->volume)), ++counted;
    std::vector<SimTrade> trades(n);
    std::vector<int64_t> weights(n);
    SeededRandom rng(SimHash(DayKey(symbol, day, 0)));
    int64_t walk = 0, weight = 0;
    for (size_t j = 0; j < n; ++j) {
        walk += (int32_t(rng.Next() % 3) - 1) * step;
        weights[j] = int64_t(1 + rng.Next() % 20);
        weight += weights[j];
        trades[j] = {FirstMinute() + int(j / kSimTradesPerMinute), int32_t(walk), int32_t(weights[j] * 100)};
    }
    if (counted) {
        // The day's volume shared out by the trades' weights, so that their sizes add up to it:
        // a security whose days trade little trades odd lots, one whose days trade none none.
        const int64_t volume =
            int64_t(std::llround(stored / counted * (0.8 + 0.4 * double(rng.Next() % 1001) / 1000.0)));
        int64_t before = 0, upTo = 0;
        for (size_t j = 0; j < n; ++j) {
            upTo += weights[j];
            const int64_t cumulative = volume * upTo / weight;
            trades[j].size = int32_t(cumulative - before);
            before = cumulative;
        }
    }
    // A day with a close to reach gets there by its last trade; one without walks freely.
    const double pull = target > 0 ? double(target - open - walk) : 0.0;
    for (size_t j = 0; j < n; ++j)
        trades[j].price =
            std::max<int32_t>(101, open + trades[j].price + int32_t(std::lround(pull * double(j + 1) / double(n))));
    return trades;
}

std::vector<SimMinute> SimMarket::DayMinutes(const std::string& asked, DayNumber day) {
    if (!TradingDay(day)) return {};
    const std::string symbol = Key(asked);
    auto found = securities_.find(symbol);
    std::vector<SimBar> daily = found != securities_.end() ? found->second.daily : StoredBars(symbol);
    if (const SimBar* b = StoredDay(daily, day))
        return SimStoredDayMinutes(day, SimCents(b->open), SimCents(b->high), SimCents(b->low), SimCents(b->close),
                                   SimVolume(b->volume));
    SimSecurity t;
    for (const SimTrade& trade : Schedule(symbol, daily, day)) Trade(t, trade.minute, trade.price, trade.size);
    return std::move(t.minutes);
}

std::vector<SimBar> SimMarket::DailyBars(const std::string& asked, DayNumber last, int count) {
    const std::string symbol = Key(asked);
    std::vector<SimBar> bars = StoredBars(symbol);
    if (bars.empty() || last <= bars.back().date) return bars;
    // The sessions since the stored ones, newest first as far as a request reaches back.
    std::vector<SimBar> made;
    for (DayNumber d = last; d > bars.back().date && int(made.size()) < count; --d) {
        if (!TradingDay(d)) continue;
        std::map<DayNumber, SimBar>& cache = madeDays_[symbol];
        auto found = cache.find(d);
        if (found == cache.end()) {
            const std::vector<SimMinute> minutes = DayMinutes(symbol, d);
            if (minutes.empty()) continue;
            int32_t high = minutes.front().high, low = minutes.front().low;
            int64_t volume = 0;
            for (const SimMinute& m : minutes) {
                high = std::max(high, m.high);
                low = std::min(low, m.low);
                volume += m.volume;
            }
            // A future's open interest stands where its last stored day left it.
            const SimBar b{d,
                           float(minutes.front().open / 100.0),
                           float(high / 100.0),
                           float(low / 100.0),
                           float(minutes.back().close / 100.0),
                           double(volume),
                           bars.back().openInterest};
            found = cache.emplace(d, b).first;
        }
        made.push_back(found->second);
    }
    bars.insert(bars.end(), made.rbegin(), made.rend());
    return bars;
}

void SimMarket::OpenDay(SimSecurity& s, DayNumber day, bool closed, int second) {
    s.day = day;
    s.second = 0;
    s.schedule.clear();
    s.done = s.sent = 0;
    s.prevClose = PrevClose(s.symbol, s.daily, day);
    s.yearHigh = s.yearLow = 0;
    for (const SimBar& b : s.daily)
        if (b.date < day && b.date > day - 366 && b.volume >= 0) {
            s.yearHigh = std::max(s.yearHigh, SimCents(b.high));
            s.yearLow = s.yearLow ? std::min(s.yearLow, SimCents(b.low)) : SimCents(b.low);
        }
    if (s.yearHigh <= 0) s.yearHigh = s.yearLow = s.prevClose;
    s.last = s.prevClose;
    s.open = s.high = s.low = 0;
    s.volume = 0;
    s.minutes.clear();
    // A stored day that is over is served as its stored bar; the session under way trades.
    const SimBar* stored = closed || second < FirstMinute() * 60 ? StoredDay(s.daily, day) : nullptr;
    s.storedDay = stored && closed;
    if (s.storedDay) {
        s.minutes = SimStoredDayMinutes(day, SimCents(stored->open), SimCents(stored->high), SimCents(stored->low),
                                        SimCents(stored->close), SimVolume(stored->volume));
        s.open = SimCents(stored->open);
        s.high = SimCents(stored->high);
        s.low = SimCents(stored->low);
        s.last = SimCents(stored->close);
        s.volume = SimVolume(stored->volume);
        return;
    }
    if (TradingDay(day)) s.schedule = Schedule(s.symbol, s.daily, day);
}

SimSecurity& SimMarket::At(const std::string& asked, DayNumber today, int second) {
    // An option asked by its field (blanks up to its month and strike letters) and by its
    // symbol is one security.
    const std::string symbol = Key(asked);
    auto found = securities_.find(symbol);
    if (found == securities_.end()) {
        SimSecurity s;
        s.symbol = symbol;
        s.daily = StoredBars(symbol);
        found = securities_.emplace(symbol, std::move(s)).first;
    }
    SimSecurity& s = found->second;
    DayNumber day;
    bool closed;
    SessionDay(today, second, &day, &closed);
    if (day != today) second = 24 * 60 * 60;
    // A new day, or a clock that went back (a simulated session begun again), opens the day anew.
    if (s.day != day || second < s.second) OpenDay(s, day, closed, second);
    s.second = second;
    // Trade k of a minute falls at its k-th share of the minute.
    const int minute = second / 60;
    size_t due = 0;
    if (minute >= EndMinute()) due = s.schedule.size();
    else if (minute >= FirstMinute())
        due = size_t(minute - FirstMinute()) * kSimTradesPerMinute + size_t(second % 60) * kSimTradesPerMinute / 60 + 1;
    due = std::min(due, s.schedule.size());
    for (; s.done < due; ++s.done)
        Trade(s, s.schedule[s.done].minute, s.schedule[s.done].price, s.schedule[s.done].size);
    return s;
}
