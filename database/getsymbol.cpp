// Filling a list entry from its security data file: texts and settings from the resource
// part, then the newest and previous bars, change, pivots and volume change from the data.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/datafile.h"
#include "database/listblock.h"
#include "database/notation.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"

namespace {
constexpr int kYearTextIds[2] = {100, 101};

// A stored block of big-endian f32s, when the resource is there.
bool LoadFloats(int16_t ref, ResType type, int16_t id, float* out, int n) {
    uint8_t raw[200];
    if (LoadArray(ref, type, 4 * n, id, raw) != noErr) return false;
    for (int i = 0; i < n; ++i) out[i] = GetF32BE(raw + 4 * i);
    return true;
}

bool ShortFutureSymbol(const SecurityRec* rec) {
    uint8_t n = rec->symbol[0];
    return rec->kind == kKindFuture && (n == 3 || (n == 4 && !(rec->symbol[4] >= '0' && rec->symbol[4] <= '9')));
}

int16_t PriorTradingDay(int16_t today) {
    switch (WeekdayIndex(today)) {
        case 0: return int16_t(today - 3);
        case 5: return int16_t(today - 2);
        case 6: return int16_t(today - 3);
        default: return int16_t(today - 1);
    }
}

// The newest bar and the one before it, which the entry nearly always wants, in one read;
// any other record is read on its own.
struct NewestRecords {
    int16_t ref;
    int32_t from = 0, count = 0;
    uint8_t bytes[2 * kDataRecordSize];
    NewestRecords(int16_t refNum, int32_t newest) : ref(refNum) {
        if (newest <= 2) return;
        int32_t n = sizeof bytes;
        if (KWReadAt(ref, int64_t(newest - 1) * kDataRecordSize, &n, bytes) == noErr) {
            from = newest - 1;
            count = 2;
        }
    }
    [[nodiscard]] OSErr Read(int32_t index, uint8_t out[kDataRecordSize]) const {
        if (index < from || index >= from + count) return ReadDataRecord(ref, index, out);
        std::memcpy(out, bytes + size_t(index - from) * kDataRecordSize, kDataRecordSize);
        return noErr;
    }
};

// A file that stores its 52-week figures as 0 (as the breadth files do, whose figures the
// feed never sets) shows the range of its newest year of bars, as a chart or an export of it finds
// it: the records read back from the newest, a block at a time, to a year before it.
void YearRangeFromBars(int16_t ref, int32_t n, SecurityRec* rec) {
    constexpr int32_t kBlock = 128;
    uint8_t bytes[kBlock * kDataRecordSize];
    int32_t cutoff = 0;
    bool dated = false, high = false, low = false, done = false;
    float top = 0, bottom = 0;
    for (int32_t last = n; last >= 1 && !done;) {
        const int32_t first = std::max<int32_t>(1, last - kBlock + 1);
        const int32_t want = (last - first + 1) * kDataRecordSize;
        int32_t size = want;
        if (KWReadAt(ref, int64_t(first) * kDataRecordSize, &size, bytes) != noErr || size != want) return;
        for (int32_t i = last; i >= first && !done; --i) {
            BarRecord bar;
            UnpackBar(bytes + size_t(i - first) * kDataRecordSize, &bar);
            if (!dated) {
                cutoff = int32_t(bar.date) - 366;
                dated = true;
            }
            if (bar.date <= cutoff) {
                done = true;
                break;
            }
            if (!std::isnan(bar.high) && (!high || bar.high > top)) {
                top = bar.high;
                high = true;
            }
            if (!std::isnan(bar.low) && (!low || bar.low < bottom)) {
                bottom = bar.low;
                low = true;
            }
        }
        last = first - 1;
    }
    if (high) rec->yearHigh = top;
    if (low) rec->yearLow = bottom;
}

void ClearQuote(SecurityRec* rec) {
    rec->open = rec->high = rec->low = rec->last = 0;
    rec->volume = rec->openInterest = 0;
    rec->lastDate = 0;
    rec->netChange = rec->volumeChange = rec->yearHigh = rec->yearLow = 0;
    std::memset(rec->stockAlerts, 0, sizeof rec->stockAlerts);
    std::memset(rec->alertExtras, 0, sizeof rec->alertExtras);
}
}  // namespace

void SetPivotAlerts(float levels[5], float high, float low, float close) {
    float p = (high + low + close) / 3.0f;
    float r1 = 2.0f * p - low, s1 = 2.0f * p - high;
    float r2 = p + (r1 - s1), s2 = p - (r1 - s1);
    float sign = g.generalPrefs.pivotAlertsOn ? 1.0f : -1.0f;
    levels[0] = p;
    levels[1] = sign * r1;
    levels[2] = sign * s1;
    levels[3] = sign * r2;
    levels[4] = sign * s2;
}

void AllowNegative(SecurityRec* rec) {
    const uint8_t* s = rec->symbol;
    if (s[0] >= 2 && s[2] == '.' && (s[1] == 'N' || s[1] == 'n')) rec->allowNegative = 1;
    else if (s[0] == 6 && s[5] == '.') rec->allowNegative = 1;
}

void EmptyTickRing(SecurityRec* rec) {
    rec->tickRing.nextIndex = 0;
    rec->tickRing.prices[kTickRingLength - 1] = 0;
}

namespace {
// A file whose resource part will not open: its name stands in for the symbol.
void TakeNameAsSymbol(const FSSpec& spec, SecurityRec* rec) {
    rec->dataPeriodicity = 0;
    uint8_t n = std::min<uint8_t>(spec.name[0], 15);
    rec->symbol[0] = n;
    std::memcpy(rec->symbol + 1, spec.name + 1, n);
    rec->contractMonth[0] = 0;
    rec->volumeChoice = 0;
}

// The open resource part's settings: periodicity, analysis blocks, symbol texts, sector, the
// 52-week texts, alert levels, position, pending order and alert sounds. The answer is the
// point value the header's stands back on: 'GNRL' 1997's when it holds one, else 1.
float ReadEntrySettings(int16_t res, SecurityRec* rec, Str255 yearText[2]) {
    float buffer[7] = {0};
    bool blockRead = false;
    uint8_t period[2] = {0, 0};
    UseResFile(res);
    LoadAByte(period, kPeriodicityOffset, 2);
    rec->dataPeriodicity = GetI16BE(period);
    LoadFloats(res, kAprfType, 128, rec->stockAlerts, 50);
    uint8_t extras[100];
    if (LoadArray(res, kAprfType, 100, 129, extras) == noErr)
        for (int i = 0; i < 50; ++i) rec->alertExtras[i] = GetI16BE(extras + 2 * i);
    if (!g.generalPrefs.variantMode || rec->volatility == 0) rec->volatility = TruncToLong(rec->stockAlerts[12]);
    Str255 text;
    LoadAnyString(res, 103, text);
    text[0] = std::min<uint8_t>(text[0], 15);
    if (text[0] > 0 && text[1] == '*') ConvertVQToAmbrel(text);
    else if (text[0] > 0 && text[1] == '$') ConvertSignalToAmbrel(text);
    text[0] = std::min<uint8_t>(text[0], 15);
    CopyPStrings(text, rec->symbol);
    AllowNegative(rec);
    LoadAnyString(res, 104, text);
    text[0] = std::min<uint8_t>(text[0], 15);
    CopyPStrings(text, rec->contractMonth);
    LoadAnyString(res, 106, text);
    rec->volumeChoice = (text[0] > 0 && text[1] == 'T') ? 'T' : 'Y';
    LoadAnyString(res, 999, text);
    rec->sector = text[0] ? int16_t(StringToLong(text)) : 0;
    for (int k = 0; k < 2; ++k) LoadAnyString(res, int16_t(kYearTextIds[k]), yearText[k]);
    // 1997 holds the alert levels and the position (as the live alert store writes it),
    // 1995 the pending order, taken when it has a quantity and is not dated after today.
    if (LoadFloats(res, kGNRLType, 1997, buffer, 7)) {
        blockRead = true;
        rec->lowerAlert = buffer[0];
        rec->upperAlert = buffer[1];
        rec->positionPrice = buffer[2];
        rec->positionQty = TruncToLong(buffer[3]);
        rec->positionSide = int16_t(TruncToLong(buffer[4]));
        rec->positionDate = int16_t(TruncToLong(buffer[5]));
    }
    float order[7] = {0};
    if (LoadFloats(res, kGNRLType, 1995, order, 7) && order[1] > 0 && order[3] <= float(g.tradingDay)) {
        rec->orderPrice = order[0];
        rec->orderQty = TruncToLong(order[1]);
        rec->orderType = int16_t(TruncToLong(order[2]));
        rec->orderDate = int16_t(TruncToLong(order[3]));
    }
    uint8_t sounds[8];
    if (LoadArray(res, kGNRLType, 8, 1996, sounds) == noErr) {
        rec->alertSound1 = GetI16BE(sounds);
        rec->alertSound2 = GetI16BE(sounds + 2);
    } else {
        rec->alertSound1 = g.alertSounds[1];
        rec->alertSound2 = g.alertSounds[2];
    }
    return (blockRead && buffer[6] != 0) ? buffer[6] : 1.0f;
}

// The data part's header: tick, increment, kind and format, and in *n the newest bar the file
// holds; *cut when the file ends before the bars its header counts. A read that fails closes
// the data part.
[[nodiscard]] OSErr ReadEntryHeader(int16_t ref, SecurityRec* rec, DataFileHeader* h, int32_t* n, bool* cut) {
    uint8_t raw[kDataRecordSize];
    int32_t records = 0;
    OSErr err = KWOpenedLength(ref, &records);
    records /= kDataRecordSize;
    if (!err) err = ReadDataRecord(ref, 0, raw);
    if (err) {
        (void)FSClose(ref);
        return err;
    }
    UnpackHeader(raw, h);
    CorrectHeader(h);
    *n = std::min<int32_t>(h->barCount, records - 1);
    *cut = int32_t(h->barCount) > records - 1;
    rec->increment = h->increment;
    rec->tick = h->tick;
    rec->kind = h->kind;
    rec->priceFormat = h->priceFormat;
    return noErr;
}

// A future's or an option's stored symbol in the program's notation; a short future symbol
// loses its last character while connected.
void SymbolToProgramNotation(SecurityRec* rec, bool shortFuture) {
    if (rec->kind == kKindFuture) {
        Str255 sym, month;
        CopyPStrings(rec->symbol, sym);
        CopyPStrings(rec->contractMonth, month);
        ConvertVQFToAmbrel(sym, month);
        if (shortFuture && g.feedConnected && sym[0] > 0) sym[0] -= 1;
        sym[0] = std::min<uint8_t>(sym[0], 15);
        CopyPStrings(sym, rec->symbol);
    } else if (rec->kind == kKindOption) {
        Str255 sym;
        CopyPStrings(rec->symbol, sym);
        ConvertVQOptionToAmbrel(sym);
        sym[0] = std::min<uint8_t>(sym[0], 15);
        CopyPStrings(sym, rec->symbol);
    }
}

// The quote of bar n, stepped back past bars dated after today, against the newest bar before
// it that has a volume: change, pivots, volume change.
[[nodiscard]] OSErr TakeNewestBars(int16_t ref, int32_t n, SecurityRec* rec) {
    uint8_t raw[kDataRecordSize];
    BarRecord bar;
    NewestRecords newest(ref, n);
    OSErr err = newest.Read(n, raw);
    if (!err) UnpackBar(raw, &bar);
    while (!err && bar.date > g.today && n > 2) {
        --n;
        err = newest.Read(n, raw);
        if (!err) UnpackBar(raw, &bar);
    }
    if (err) return err;
    bool future = rec->kind == kKindFuture;
    rec->barCount = n;
    rec->lastDate = bar.date;
    rec->open = bar.open;
    rec->high = bar.high;
    rec->low = bar.low;
    rec->last = bar.close;
    bool noFigures = bar.volume == kNoFiguresVolume && bar.openInterest == kNoFiguresOpenInterest;
    if (bar.volume < 0) {
        rec->volume = rec->openInterest = -1;
    } else if (future) {
        rec->openInterest = noFigures ? 0 : TruncToLong(bar.volume);
        rec->volume = noFigures ? 0 : bar.openInterest;
    } else {
        rec->volume = TruncToLong(bar.volume);
        rec->openInterest = bar.openInterest;
    }
    BarRecord prev = bar;
    bool stepped = false, found = false;
    int32_t p = n;
    while (p > 2) {
        --p;
        stepped = true;
        if (newest.Read(p, raw) != noErr) break;
        UnpackBar(raw, &prev);
        if (prev.volume >= 0) {
            found = true;
            break;
        }
    }
    if (!stepped) found = prev.volume >= 0;
    const BarRecord& src = rec->lastDate == PriorTradingDay(g.today) ? bar : prev;
    if (!rec->allowNegative) SetPivotAlerts(rec->pivots, src.high, src.low, src.close);
    else rec->pivots[1] = rec->pivots[2] = rec->pivots[3] = rec->pivots[4] = 0;
    rec->netChange = rec->last - prev.close;
    rec->prevClose = prev.close;
    SetPercentChange(rec);
    int32_t prevVolume;
    if (future) {
        bool prevNoFigures = prev.volume == kNoFiguresVolume && prev.openInterest == kNoFiguresOpenInterest;
        prevVolume = prevNoFigures ? 0 : prev.openInterest;
    } else {
        prevVolume = found ? TruncToLong(prev.volume) : -1;
        if (rec->open == 0) rec->open = rec->last;
        rec->open = std::clamp(rec->open, std::min(rec->low, rec->high), std::max(rec->low, rec->high));
    }
    rec->volumeChange =
        (rec->volume >= 1 && prevVolume >= 1) ? float(rec->volume - prevVolume) / float(rec->volume) * 100.0f : 0.0f;
    return noErr;
}

// GetSymbol once the data part's open has been tried: dataErr its status, ref the open part.
[[nodiscard]] OSErr FillEntry(const FSSpec& spec, OSErr dataErr, int16_t ref, SecurityRec* rec, bool* barsMissing) {
    int16_t previousRes = CurResFile();
    rec->dataFile = spec;
    Str255 yearText[2] = {{0}, {0}};
    bool shortFuture = false;
    float defaultPointValue = 1.0f;

    // The data part first: the resource part then opens beside it without asking the system
    // about the file again, read-only: an entry's settings are only read (a list's read opens
    // 1,500 sidecars, and an open for writing costs the system more). One that will not open
    // still leaves the texts to be read.
    int16_t res = dataErr ? KWOpenResFile(spec) : OpenResourcesBeside(ref, fsRdPerm);
    // A list, the intraday store or a layout of the entry's name is no security: its bytes
    // read as bars would show figures nobody stored, and a writer would take it for one.
    KWCatInfo info;
    const OSType type = res != kNoResFile                      ? KWResFileFinderType(res)
                        : FSpGetCatInfo(&spec, &info) == noErr ? info.finderInfo.fdType
                                                               : 0;
    if (!IsDataFileKind(type)) {
        if (res != kNoResFile) CloseResFile(res);
        if (previousRes != kNoResFile && previousRes != res) UseResFile(previousRes);
        if (!dataErr) (void)FSClose(ref);  // read only
        return errNotADataFile;
    }
    if (res == kNoResFile) {
        TakeNameAsSymbol(spec, rec);
    } else {
        shortFuture = ShortFutureSymbol(rec);
        defaultPointValue = ReadEntrySettings(res, rec, yearText);
        CloseResFile(res);
    }
    if (previousRes != kNoResFile && previousRes != res) UseResFile(previousRes);

    if (dataErr) return dataErr;
    DataFileHeader h;
    int32_t n = 0;
    bool cut = false;
    if (OSErr err = ReadEntryHeader(ref, rec, &h, &n, &cut)) return err;
    if (barsMissing) *barsMissing = cut && rec->kind != kKindNoBars;
    SymbolToProgramNotation(rec, shortFuture);
    rec->pointValue = h.pointValue != 0 ? h.pointValue : defaultPointValue;
    rec->commission = h.commission;
    rec->percentChange = 0;
    rec->eps = rec->kind == kKindStock ? rec->stockAlerts[40] : 0;
    rec->dividend = rec->kind == kKindStock ? rec->stockAlerts[41] : 0;

    OSErr err = noErr;
    if (rec->kind == kKindNoBars || n < 1) ClearQuote(rec);
    else err = TakeNewestBars(ref, n, rec);
    rec->historyDate = rec->lastDate;
    if (rec->kind != kKindFuture) rec->contractMonth[0] = 0;
    StringToFloat(yearText[0], &rec->yearHigh);
    StringToFloat(yearText[1], &rec->yearLow);
    if (yearText[0][0] == 0) rec->yearHigh = 0;
    if (yearText[1][0] == 0) rec->yearLow = 0;
    // A breadth file, whose loads never store its figures, shows its bars' year; and only its
    // stored zeros ask for them, so a file without the texts costs a list read nothing more.
    // Other kinds store their figures at their first load, which compares them with the row's.
    if (!err && rec->kind == kKindGeneralMarket && n >= 1 && yearText[0][0] != 0 && yearText[1][0] != 0 &&
        rec->yearHigh == 0 && rec->yearLow == 0)
        YearRangeFromBars(ref, n, rec);
    if (!err)
        std::memcpy(rec->name, spec.name, size_t(std::min<uint8_t>(spec.name[0], 32)) + 1),
            rec->name[0] = std::min<uint8_t>(spec.name[0], 32);
    OSErr closed = FSClose(ref);
    return err ? err : closed;
}
}  // namespace

void SetPercentChange(SecurityRec* rec) {
    rec->percentChange = rec->prevClose != 0 && !rec->allowNegative ? rec->netChange / rec->prevClose * 100.0f : 0.0f;
}

OSErr GetSymbol(FSSpec spec, SecurityRec* rec) {
    int16_t ref;
    OSErr dataErr = FSpOpenDF(&spec, fsRdPerm, &ref);
    return FillEntry(spec, dataErr, ref, rec, nullptr);
}

OSErr GetSymbolOfOpenEntry(FSSpec spec, int16_t ref, SecurityRec* rec, bool* barsMissing) {
    return FillEntry(spec, noErr, ref, rec, barsMissing);
}
