// Writes the sample list "A Tour List" and its securities' data files, made from seeded
// random walks, into the given folder, and beside the list (where the program looks for it) an
// intraday store whose first slots hold a week of one-minute records. Runs without a display
// and never shows an alert.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listedit.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "foundation/dates.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "tools/feedsim/market.h"
#include "platform/pstring.h"

namespace {
struct Security {
    const char* name;
    const char* symbol;  // stored notation
    int16_t kind;
    float start;  // first close
    float tick, pointValue;
    double drift, vol;  // yearly
    double baseVolume;
    const char* month;  // futures contract month
    int bars;           // 0: all days
};

const Security kSecurities[] = {
    {"Acme Industries", "ACME", 1, 42.0f, 0.01f, 1, 0.08, 0.28, 2.4e6, "", 0},
    {"Borealis Energy", "BORE", 1, 61.5f, 0.01f, 1, 0.03, 0.35, 3.1e6, "", 0},
    {"Cobalt Systems", "CBLT", 1, 118.0f, 0.01f, 1, 0.18, 0.40, 5.2e6, "", 0},  // splits 2 for 1
    {"Delta Foods", "DLTF", 1, 27.3f, 0.01f, 1, 0.05, 0.18, 0.9e6, "", 0},
    {"Everline Bank", "EVLB", 1, 33.8f, 0.01f, 1, 0.02, 0.30, 4.4e6, "", 0},
    {"Fjord Shipping", "FJRD", 1, 14.2f, 0.01f, 1, -0.04, 0.45, 1.6e6, "", 0},
    {"Granite Homes", "GRNT", 1, 48.9f, 0.01f, 1, 0.10, 0.33, 1.2e6, "", 0},
    {"Dow Industrials", "*DWI X", 4, 31000.0f, 0.01f, 1, 0.07, 0.16, 2.8e8, "", 0},
    {"Nasdaq Composite", "*OTC", 4, 11800.0f, 0.01f, 1, 0.10, 0.22, 4.5e9, "", 0},
    {"Meridian Growth Fund", "MERGX", 5, 24.1f, 0.01f, 1, 0.08, 0.17, 0, "", 0},
    {"Harbor Income Fund", "HRBIX", 5, 10.4f, 0.01f, 1, 0.02, 0.05, 0, "", 0},
    {"E-Mini S&P 500", "ES", 2, 3900.0f, 0.25f, 50, 0.07, 0.18, 1.6e6, "03/27", 0},
    {"Crude Oil", "CL", 2, 72.0f, 0.01f, 1000, 0.00, 0.38, 3.0e5, "02/27", 0},
    {"Gold", "GC", 2, 1800.0f, 0.1f, 100, 0.05, 0.15, 1.8e5, "02/27", 0},
    {"Acme Jan 50 Call", "CACMEAJ27", 6, 3.2f, 0.01f, 100, 0.0, 0.90, 2.0e3, "", 120},
    {"Zephyr Air (watch)", "ZPHR", 8, 0, 0.01f, 1, 0, 0, 0, "", -1},
    // Breadth series are named by their market's letter, first in the symbol: their live
    // figures are asked by it.
    {"NYSE Breadth", "*NADV", 7, 0, 1.0f, 1, 0, 0, 0, "", 0},
    {"Nasdaq Breadth", "*OADV", 7, 0, 1.0f, 1, 0, 0, 0, "", 0},
    {"Helix Pharma", "HLXP", 1, 88.0f, 0.01f, 1, 0.12, 0.50, 2.0e6, "", 0},
    {"Ironwood Utilities", "IRWU", 1, 55.0f, 0.01f, 1, 0.04, 0.14, 0.7e6, "", 0},
};

int16_t DayOf(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    auto days = sys_days{year{y} / month{m} / day{d}} - sys_days{year{1985} / January / 1};
    return int16_t(days.count() + 1);
}

// Market days: weekdays but New Year's Day, Independence Day and Christmas Day.
std::vector<int16_t> MarketDays(int16_t first, int16_t last) {
    std::vector<int16_t> days;
    for (int16_t d = first; d <= last; ++d) {
        if (!IsWeekday(d)) continue;
        using namespace std::chrono;
        year_month_day ymd{sys_days{year{1985} / January / 1} + std::chrono::days{d - 1}};
        unsigned m = unsigned(ymd.month()), dd = unsigned(ymd.day());
        if ((m == 1 && dd == 1) || (m == 7 && dd == 4) || (m == 12 && dd == 25)) continue;
        days.push_back(d);
    }
    return days;
}

float Round(double v, float tick) { return float(std::max(tick, float(std::round(v / tick) * tick))); }

// A random walk with trend regimes, volatility clusters, occasional gaps and a volume that
// follows the size of the day's move.
std::vector<BarRecord> Walk(const Security& s, const std::vector<int16_t>& days, uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> z(0, 1);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<BarRecord> bars;
    double close = s.start, dailyVol = s.vol / std::sqrt(252.0), drift = s.drift / 252;
    double regime = 0, vol = dailyVol;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i % 60 == 0) regime = z(rng) * dailyVol * 0.05;  // a trend for about three months
        vol = std::clamp(0.94 * vol + 0.06 * dailyVol * (0.45 + 0.6 * u(rng)) + 0.012 * std::fabs(z(rng)) * dailyVol,
                         dailyVol * 0.4, dailyVol * 3);
        double gap = u(rng) < 0.02 ? z(rng) * vol * 3 : 0;
        double open = close * std::exp(gap + z(rng) * vol * 0.2);
        double ret = drift + regime + z(rng) * vol;
        double next = close * std::exp(gap + ret);
        double hi = std::max(open, next) * std::exp(std::fabs(z(rng)) * vol * 0.5);
        double lo = std::min(open, next) * std::exp(-std::fabs(z(rng)) * vol * 0.5);
        double size = std::fabs(gap + ret) / std::max(dailyVol, 1e-9);
        double volume = s.baseVolume * (0.6 + 0.5 * size) * std::exp(z(rng) * 0.25);
        BarRecord b{};
        b.date = days[i];
        b.open = Round(open, s.tick);
        b.close = Round(next, s.tick);
        b.high = std::max({Round(hi, s.tick), b.open, b.close});
        b.low = std::min({Round(lo, s.tick), b.open, b.close});
        b.volume = float(std::round(volume / 100) * 100);
        b.openInterest = 0;
        if (s.kind == kKindFuture) {  // stored: open interest in the volume field
            int32_t vol32 = int32_t(b.volume);
            b.volume = float(std::round(s.baseVolume * 1.5 + 0.2 * s.baseVolume * std::sin(double(i) / 40.0)));
            b.openInterest = vol32;
        }
        bars.push_back(b);
        close = next;
    }
    return bars;
}

// Breadth series: open = advances, high = declines, close = up volume, volume = down volume.
std::vector<BarRecord> Breadth(const std::vector<int16_t>& days, uint32_t seed, double issues, double volume) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> z(0, 1);
    std::vector<BarRecord> bars;
    double mood = 0;
    for (int16_t d : days) {
        mood = 0.7 * mood + 0.3 * z(rng);
        double share = std::clamp(0.5 + 0.18 * mood, 0.08, 0.92);
        double active = issues * (0.92 + 0.03 * z(rng));
        BarRecord b{};
        b.date = d;
        b.open = float(std::round(active * share));
        b.high = float(std::round(active * (1 - share)));
        double total = volume * std::exp(0.2 * z(rng));
        double upShare = std::clamp(share + 0.05 * z(rng), 0.03, 0.97);
        b.close = float(std::round(total * upShare / 1000));
        b.low = std::min(b.open, b.high);
        b.volume = float(std::round(total * (1 - upShare) / 1000));
        bars.push_back(b);
    }
    return bars;
}

void Cobalt2For1(std::vector<BarRecord>& bars, size_t at) {
    for (size_t i = 0; i < at && i < bars.size(); ++i) {  // history before the split as traded
        bars[i].high *= 2;
        bars[i].low *= 2;
        bars[i].close *= 2;
        bars[i].open *= 2;
        bars[i].volume = std::round(bars[i].volume / 2);
    }
}


bool Fail(const char* what, OSErr err) {
    std::fprintf(stderr, "orravel-demodata: %s (error %d)\n", what, err);
    return false;
}

// The 52-week figures and their dates as the program stores them: a daily load of the newest
// bars, which applies its one rule (the days after the last bar's date - 366) and writes the
// texts and the list entry when they differ from what the entry holds.
void StoreYearFigures(const FSSpec& file) {
    auto chart = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    chart->bars = bars.get();
    chart->periodicity = 1;
    chart->fileType = kDataFileType;
    chart->fileSpec = file;
    if (OpnDF(file, chart.get()) == noErr)
        (void)GetDailyData(chart.get());  // the load stores the figures; a file it cannot load keeps its own
    DisposeDrawnLines(chart.get());
    chart->bars = nullptr;
}

bool WriteSecurity(const Security& s, KWWindowRec* main, const std::vector<int16_t>& days, uint32_t seed,
                   std::vector<BarRecord>* written) {
    SecurityRec rec{};
    SetPString(rec.name, s.name);
    SetPString(rec.symbol, s.symbol);
    SetPString(rec.contractMonth, s.month);
    rec.volumeChoice = 'Y';
    rec.kind = s.kind;
    rec.tick = rec.increment = s.tick;
    rec.priceFormat = 2;
    rec.pointValue = s.pointValue;
    rec.sector = 0;
    OSErr made = CreateOrModifyDataFile(main, &rec, true);
    if (made) return Fail(s.name, made);
    std::vector<BarRecord> bars;
    if (s.kind == kKindGeneralMarket) {
        bool nyse = std::strcmp(s.symbol, "*NADV") == 0;
        bars = Breadth(days, seed, nyse ? 3100 : 3600, nyse ? 1.1e9 : 2.2e9);
    } else if (s.bars >= 0) {
        std::vector<int16_t> window = days;
        if (s.bars > 0) window.assign(days.end() - s.bars, days.end());
        bars = Walk(s, window, seed);
        if (std::strcmp(s.symbol, "CBLT") == 0) Cobalt2For1(bars, bars.size() * 2 / 3);
        if (!bars.empty() && s.kind <= kKindOption && bars.size() > 30) {
            // One filled holiday: a copy of the day before that keeps the date of the day it fills.
            BarRecord& h = bars[bars.size() - 25];
            const int16_t filled = h.date;
            h = bars[bars.size() - 26];
            h.date = filled;
            h.volume = kHolidayVolume;
            h.openInterest = kHolidayOpenInterest;
        }
    }
    int16_t ref;
    if (OSErr err = FSpOpenDF(&rec.dataFile, fsRdWrPerm, &ref)) return Fail(s.name, err);
    uint8_t raw[kDataRecordSize];
    for (size_t i = 0; i < bars.size(); ++i) {
        PackBar(bars[i], raw);
        if (OSErr err = WriteDataRecord(ref, int32_t(i + 1), raw)) return (void)FSClose(ref), Fail(s.name, err);
    }
    DataFileHeader h{int16_t(bars.size()), rec.increment, rec.tick, rec.priceFormat, rec.kind, rec.pointValue, 0};
    PackHeader(h, raw);
    OSErr err = WriteDataRecord(ref, 0, raw);
    OSErr closed = FSClose(ref);
    if (err || closed) return Fail(s.name, err ? err : closed);
    rec.barCount = int32_t(bars.size());
    if (!AddToListIn(rec.dataFile, main)) return Fail(s.name, ioErr);
    // Breadth series hold counts, not prices: they keep no 52-week figures.
    if (s.kind != kKindGeneralMarket && !bars.empty()) StoreYearFigures(rec.dataFile);
    *written = std::move(bars);
    return true;
}

// The securities whose slots get one-minute records, and how many of their last days.
const char* const kIntradayNames[] = {"Acme Industries", "Borealis Energy", "Cobalt Systems", "Dow Industrials"};
constexpr int kIntradayDays = 5;
constexpr int16_t kSessionOpen = 570, kSessionClose = 960;  // 9:30 and 16:00 Eastern

// One session of one-minute records, as the simulated server answers for the day: each
// stamped with the minute its trades fall in (9:30 .. 15:59), prices as the feed's cents read.
void SessionMinutes(const BarRecord& day, std::vector<BarRecord>* out) {
    auto cents = [](float price) { return fdEncodePrice(double(price), 2); };
    auto price = [](int32_t c) {
        double p = 0;
        (void)fdDecodePrice(c, 2, &p);
        return float(p);
    };
    for (const SimMinute& m : SimStoredDayMinutes(day.date, cents(day.open), cents(day.high), cents(day.low),
                                                  cents(day.close), SimVolume(day.volume))) {
        BarRecord r{};
        r.open = price(m.open);
        r.high = price(m.high);
        r.low = price(m.low);
        r.close = price(m.close);
        r.volume = float(m.volume);
        r.date = day.date;
        r.openInterest = m.minute;
        out->push_back(r);
    }
}

// The store "Intraday1" in the list's folder, made by the program's own set-up as the feed's
// start makes it, then a week of minutes written into the slots of a few securities.
bool WriteIntradayStore(const std::filesystem::path& listFolder, KWWindowRec* main,
                        const std::vector<std::vector<BarRecord>>& daily) {
    const std::string path = listFolder.string() + "/", roman = Utf8ToMacRoman(path);
    g.appFolderPath[0] = uint8_t(std::min<size_t>(roman.size(), 255));
    std::memcpy(g.appFolderPath + 1, roman.data(), g.appFolderPath[0]);
    FSSpec old;
    if (KWFSSpecFromPath(path + "Intraday1", &old) == noErr) (void)FSpDelete(&old);
    g.sessionTimes[0] = g.sessionTimes[2] = kSessionOpen;
    g.sessionTimes[1] = g.sessionTimes[3] = kSessionClose;
    g.nowMinute = kSessionOpen + 30;  // during the session: no end-of-day question
    OSErr err = SetUpIntraDayFile(nullptr, nullptr);
    if (err != noErr && err != errFullUpdateDue && err != errNotAvailable) return Fail("intraday store", err);
    ListBlock* block = main->listBlock;
    for (const char* name : kIntradayNames) {
        int row = 0;
        for (int i = 1; i <= block->entryCount && !row; ++i)
            if (block->entries[i].name[0] == std::strlen(name) &&
                std::memcmp(block->entries[i].name + 1, name, std::strlen(name)) == 0)
                row = i;
        const std::vector<BarRecord>& bars = daily[size_t(row > 0 ? row - 1 : 0)];
        const int32_t slot = row ? block->entries[row].slot : 0;
        if (!row || slot < 1 || bars.size() < kIntradayDays) continue;
        std::vector<BarRecord> minutes;
        for (size_t d = bars.size() - kIntradayDays; d < bars.size(); ++d) SessionMinutes(bars[d], &minutes);
        std::vector<uint8_t> raw(minutes.size() * kBarRecordStoredSize);
        for (size_t i = 0; i < minutes.size(); ++i) PackBar(minutes[i], raw.data() + i * kBarRecordStoredSize);
        int32_t n = int32_t(raw.size());
        err = SetFPos(g.intradayFileRef, fsFromStart, IntradayRecordOffset(slot, 1));
        if (!err) err = FSWrite(g.intradayFileRef, &n, raw.data());
        if (err) return (void)CloseIntradayStore(), Fail(name, err);
        g.slotFirstRecord[slot] = 1;
        g.slotRecordCount[slot] = int32_t(minutes.size());
    }
    if ((err = CloseIntradayStore())) return Fail("intraday store", err);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orravel-demodata FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail("cannot make the folder", ioErr) ? 0 : 1;
    // The application's resources beside this tool give new data files their starting blocks.
    std::filesystem::path rsrc = std::filesystem::path(argv[0]).parent_path() / "Orravel.rsrc";
    g.appResFile = std::filesystem::exists(rsrc) ? KWOpenResForkFile(rsrc.string(), fsRdPerm) : kNoResFile;
    g.prefsResFile = kNoResFile;
    g.intradayFileRef = -1;
    g.barsToLoad = 999;  // a chart's newest bars, as the program starts with
    g.today = g.tradingDay = DayOf(2026, 12, 18);
    std::vector<int16_t> days = MarketDays(DayOf(2022, 6, 1), g.today);

    auto block = std::make_unique<ListBlock>();
    auto main = std::make_unique<KWWindowRec>();
    main->listBlock = block.get();
    main->windowKind = kindMainList;
    RegisterMainListRecord(main.get());
    FSSpec list;
    OSErr err = KWFSSpecFromPath((folder / "A Tour List").string(), &list);
    if (err != fnfErr && err != noErr) return Fail("list file name", err) ? 0 : 1;
    if ((err = FSpCreate(&list, kProgramSignature, kListFileType, 0))) return Fail("list file", err) ? 0 : 1;
    FSpCreateResFile(&list, kProgramSignature, kListFileType, 0);
    main->fileSpec = list;
    main->hasFile = 1;
    g.listColumnCount = 13;
    for (int i = 0; i < 13; ++i) block->columnWidths[i] = 10;
    uint32_t seed = 20260601;
    std::vector<std::vector<BarRecord>> daily;  // by list row - 1
    for (const Security& s : kSecurities) {
        daily.emplace_back();
        if (!WriteSecurity(s, main.get(), days, seed++, &daily.back())) return 1;
    }
    if ((err = SaveListFrom(main.get()))) return Fail("saving the list", err) ? 0 : 1;
    if (!WriteIntradayStore(std::filesystem::absolute(folder), main.get(), daily)) return 1;
    RegisterMainListRecord(nullptr);
    if (g.appResFile != kNoResFile) CloseResFile(g.appResFile);  // frees the resources it loaded
    std::printf("orravel-demodata: %d securities in %s\n", block->entryCount, (folder / "A Tour List").c_str());
    return 0;
}
