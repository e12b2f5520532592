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
    bool header = true;
    while (std::fread(rec, 1, 26, f) == 26) {
        if (header) {
            header = false;
            continue;
        }
        SimBar b;
        b.high = BigEndianFloat(rec);
        b.low = BigEndianFloat(rec + 4);
        b.close = BigEndianFloat(rec + 8);
        b.volume = BigEndianFloat(rec + 12);
        b.date = DayNumber((rec[16] << 8) | rec[17]);
        b.open = BigEndianFloat(rec + 18);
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

int32_t SimShares(float hundreds) {
    double v = double(hundreds) * 100.0;
    if (!(v > 0)) return 0;
    return v >= 2147483647.0 ? 2147483647 : int32_t(v + 0.5);
}

uint32_t SimHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

uint32_t SimMarket::Random() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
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
        if (!symbol.empty()) files_.emplace(Key(symbol), entry.path().string());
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

void SimMarket::Trade(SimSecurity& s, int minute, int32_t price, int32_t size) {
    if (s.open == 0) s.open = s.high = s.low = price;
    s.high = std::max(s.high, price);
    s.low = std::min(s.low, price);
    s.last = price;
    s.volume = int32_t(std::min<int64_t>(int64_t(s.volume) + size, 2147483647));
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

void SimMarket::OpenDay(SimSecurity& s, DayNumber day, int minute) {
    s.day = day;
    s.prevClose = 0;
    for (auto it = s.daily.rbegin(); it != s.daily.rend(); ++it)
        if (it->date < day && it->volume >= 0) {  // a filled holiday's copy is no trading day
            s.prevClose = SimCents(it->close);
            break;
        }
    if (s.prevClose <= 0) s.prevClose = int32_t(1000 + SimHash(s.symbol) % 20000);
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
    if (!IsWeekday(day)) return;
    // The session so far, a few trades a minute.
    const int32_t step = std::max<int32_t>(1, s.prevClose / 4000);
    int32_t price = s.prevClose;
    for (int m = kSimSessionOpen; m < std::min(minute, kSimSessionClose); ++m)
        for (int k = 0; k < 3; ++k) {
            int32_t next = price + (int32_t(Random() % 7) - 3) * step;
            if (next > 100) price = next;
            Trade(s, m, price, int32_t(1 + Random() % 20) * 100);
        }
}

SimSecurity& SimMarket::At(const std::string& symbol, DayNumber day, int minute) {
    auto found = securities_.find(symbol);
    if (found == securities_.end()) {
        SimSecurity s;
        s.symbol = symbol;
        s.daily = StoredBars(symbol);
        found = securities_.emplace(symbol, std::move(s)).first;
    }
    if (found->second.day != day) OpenDay(found->second, day, minute);
    return found->second;
}
