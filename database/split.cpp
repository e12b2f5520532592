// Splits and rolls: every bar up to the date adjusted in a temporary copy that is exchanged
// with the file, the order and trade records adjusted alike, and the intraday slot in place.
#include "database/split.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "database/rewrite.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/traderec.h"

namespace {
constexpr int16_t kCountLabelItem = 29, kRecordLabelItem = 28, kResourcesItem = 31;
constexpr int32_t kCopyBlock = 2560;
constexpr ResType kTradeTypes[4] = {FOUR_CC("trdp"), FOUR_CC("trds"), FOUR_CC("trdm"), FOUR_CC("trdu")};

// The four stored slices of the order-entry block, each with whether the file holds it.
struct OrderSlices {
    uint8_t words[kOrderSlice1Bytes] = {};    // 'GNRL' 1
    uint8_t levels[kOrderSlice2Bytes] = {};   // 'GNRL' 2
    uint8_t marks[kOrderSlice103Bytes] = {};  // 'GNRL' 103
    uint8_t extra[kOrderSlice104Bytes] = {};  // 'GNRL' 104
    bool have[4] = {};
};
struct SliceRef {
    int16_t id;
    uint8_t* bytes;
    int32_t size;
};

struct Adjust {
    float v;
    int16_t date;
    bool split;
    bool Applies(int16_t day) const { return split ? day < date : day <= date; }
    float Price(float p) const { return split ? p / v : p + v; }
    double Price(double p) const { return split ? p / double(v) : p + double(v); }
};

void AdjustF32(uint8_t* p, const Adjust& a) { PutF32BE(p, a.Price(GetF32BE(p))); }

void AdjustBar(uint8_t* r, const Adjust& a, bool scaleVolume) {
    if (!a.Applies(GetI16BE(r + kBRDate))) return;
    for (int at : {kBRHigh, kBRLow, kBRClose, kBROpen}) AdjustF32(r + at, a);
    if (a.split && scaleVolume) {
        PutF32BE(r + kBRVolume, GetF32BE(r + kBRVolume) * a.v);
        float oi = float(GetI32BE(r + kBROpenInterest)) * a.v;
        PutU32BE(r + kBROpenInterest, uint32_t(int32_t(std::trunc(oi))));
    }
}

// The trade records of the four kinds, walked until the first failure.
[[nodiscard]] OSErr AdjustTrades(int16_t res, const Adjust& a) {
    for (ResType type : kTradeTypes) {
        UseResFile(res);
        int16_t count = Count1Resources(type);
        for (int16_t id = 128; id < 128 + count; ++id) {
            uint8_t t[kTradeRecordSize] = {};
            OSErr err = LoadArray(res, type, kTradeRecordSize, id, t);
            if (err) return err;
            if (!a.Applies(GetI16BE(t + kTDEntryDay))) continue;
            if (a.split) {
                float q = float(GetI32BE(t + kTDQuantity)) * a.v;
                PutU32BE(t + kTDQuantity, uint32_t(int32_t(std::trunc(q))));
            }
            for (int at : {kTDEntryPrice, kTDExitPrice}) {
                uint64_t bits = uint64_t(GetU32BE(t + at)) << 32 | GetU32BE(t + at + 4);
                double price;
                std::memcpy(&price, &bits, 8);
                price = a.Price(price);
                std::memcpy(&bits, &price, 8);
                PutU32BE(t + at, uint32_t(bits >> 32));
                PutU32BE(t + at + 4, uint32_t(bits));
            }
            err = SaveArray(res, type, id, t, kTradeRecordSize);
            if (err) return err;
        }
    }
    return noErr;
}

void AdjustLevels(OrderSlices* o, const Adjust& a) {
    auto level = [&](int i) { AdjustF32(o->levels + 4 * i, a); };
    for (int t = 1; t <= 3; ++t) {
        int16_t d = GetI16BE(o->words + 2 * (8 + t));
        if (a.Applies(d)) {
            level(t - 1);
            level(t + 2);
        }
        level(t + 8);
        level(t + 11);
        level(t + 14);
    }
    int16_t d = GetI16BE(o->marks + 4);
    if (d > 0 && a.Applies(d))
        for (int at : {0, 20, 24}) AdjustF32(o->extra + at, a);
}

[[nodiscard]] OSErr AdjustResources(const FSSpec& copy, const Adjust& a, ConstStr255Param contractMonth) {
    int16_t previous = CurResFile();
    int16_t res = FSpOpenResFile(&copy, fsRdWrPerm);
    if (res == kNoResFile) return ResError() ? ResError() : OSErr(errNoResourceFork);
    OrderSlices o;
    const SliceRef slices[4] = {{kOrderSettingsID, o.words, kOrderSlice1Bytes},
                                {kPriceLevelsID, o.levels, kOrderSlice2Bytes},
                                {kPositionStateID, o.marks, kOrderSlice103Bytes},
                                {kPositionPricesID, o.extra, kOrderSlice104Bytes}};
    for (int i = 0; i < 4; ++i)
        o.have[i] = LoadArray(res, kGNRLType, slices[i].size, slices[i].id, slices[i].bytes) == noErr;
    OSErr err = o.have[3] ? AdjustTrades(res, a) : OSErr(noErr);
    AdjustLevels(&o, a);
    PutU16BE(o.marks + 10, 3);
    if (!err && !a.split) err = SaveAnyString(res, kContractStringID, contractMonth);
    // A block the file lacks stays absent: zeros would read as real levels and dates.
    for (int i = 0; i < 4 && !err; ++i)
        if (o.have[i]) err = SaveArray(res, kGNRLType, slices[i].id, slices[i].bytes, slices[i].size);
    UpdateResFile(res);
    if (!err) err = ResError();
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return err;
}

// The resource part copied in blocks so that a cancel is noticed between them.
[[nodiscard]] OSErr CopyResourcePart(const FSSpec& from, const FSSpec& to) {
    std::vector<uint8_t> part;
    OSErr err = KWReadResourcePart(&from, &part);
    if (err) return err;
    for (size_t at = 0; at == 0 || at < part.size(); at += kCopyBlock)
        if (RewriteCancelled()) return errStopped;
    if (part.empty() && (err = KWSerialiseResFork(KWResFork{}, &part))) return err;
    return KWWriteResourcePart(&to, part);
}

[[nodiscard]] OSErr SplitInto(WindowRef progress, const FSSpec& security, const FSSpec& copy, const Adjust& a,
                              ConstStr255Param contractMonth) {
    std::vector<uint8_t> bytes;
    OSErr err = ReadWholeDataPart(security, &bytes);
    if (err) return err;
    int32_t n = int32_t(bytes.size() / kDataRecordSize);
    if (n < 1) return eofErr;
    DataFileHeader h;
    UnpackHeader(bytes.data(), &h);
    int32_t count = std::min<int32_t>(int32_t(h.barCount) + 1, n);
    bool scaleVolume = g.modifierMode != modeShift && h.kind != kKindFuture;
    RewriteLineNumber(progress, 3, n);
    RewriteLineText(progress, 4, kRecordLabelItem);
    for (int32_t i = 1; i < count; ++i) {
        if (RewriteCancelled()) return errStopped;
        if (i % 10 == 0) RewriteLineNumber(progress, 5, i);
        AdjustBar(bytes.data() + size_t(i) * kDataRecordSize, a, scaleVolume);
    }
    err = WriteScratchDataPart(copy, bytes);
    if (err) return err;
    RewriteLineText(progress, 5, kResourcesItem);
    err = CopyResourcePart(security, copy);
    if (err) return err;
    return AdjustResources(copy, a, contractMonth);
}
}  // namespace

OSErr SplitFile(FSSpec security, float value, int16_t date, ConstStr255Param contractMonth, uint8_t split) {
    if (split && !(value > 0.0f)) return paramErr;
    WindowRef progress = gRewriteProgress.open();
    RewriteLine(progress, 1, security.name);
    RewriteLineText(progress, 2, kCountLabelItem);
    FSSpec copy{};
    OSErr err = MakeRewriteCopy(security, &copy);
    if (!err) {
        err = SplitInto(progress, security, copy, Adjust{value, date, split != 0}, contractMonth);
        if (err) (void)FSpDelete(&copy);
        else err = PutCopyInPlace(security, copy, security.name);
    }
    if (progress) gRewriteProgress.close(progress);
    return err;
}

namespace {
// While the feed is stopped the store is still charted from what the last session left, so
// it is opened for the adjustment alone, as a session holds it, and closed again after it.
class StoreForWriting {
  public:
    StoreForWriting() : before_(g.intradayFileRef) {
        if (before_ != -1 && before_ != 0) return;  // the session's own
        int16_t ref = -1;
        status_ = g.intradayFileSpec.name[0] == 0 ? OSErr(errNoIntradaySlot)
                                                  : FSpOpenDF(&g.intradayFileSpec, fsRdWrPerm, &ref);
        if (status_ == noErr) g.intradayFileRef = ref, own_ = true;
    }
    ~StoreForWriting() {
        if (!own_) return;
        (void)FSClose(g.intradayFileRef);
        g.intradayFileRef = before_;
    }
    StoreForWriting(const StoreForWriting&) = delete;
    StoreForWriting& operator=(const StoreForWriting&) = delete;
    OSErr status() const { return status_; }

  private:
    int16_t before_;
    OSErr status_ = noErr;
    bool own_ = false;
};
}  // namespace

OSErr Split5Min(FSSpec security, float value, int16_t date, uint8_t split) {
    ListBlock* list = MainListBlock();
    int16_t row = list ? SearchList(security, g.mainWindow) : 0;
    if (row < 1 || row > list->entryCount) return errNoIntradaySlot;
    const SecurityRec& e = list->entries[row];
    int32_t slot = e.slot;
    if (slot < 1 || slot >= kQuoteSlotCount || !IntradayStoreKnown()) return errNoIntradaySlot;
    OSErr err = noErr;
    {
        StoreForWriting store;
        err = store.status();
        // Every record of the slot that holds a minute, as a start keeps them: the tables are
        // saved only now and then while a session writes, and a killed one leaves them behind its
        // records (or calling the slot unused). Records past the slot's last minute are read by
        // nobody, and the last slot's would lengthen the store: the write ends at that minute.
        std::vector<BarRecord> records;
        if (!err) err = ReadIntradaySlot(slot, &records);
        int32_t count = 0;
        if (!err) {
            const Adjust a{value, date, split != 0};
            for (int32_t r = 0; r < int32_t(records.size()); ++r) {
                BarRecord& x = records[size_t(r)];
                if (!HoldsMinute(x)) continue;
                count = r + 1;
                if (!a.Applies(x.date)) continue;
                for (float* p : {&x.high, &x.low, &x.close, &x.open}) *p = a.Price(*p);
                if (a.split) x.volume *= value;
            }
        }
        if (!err && count > 0) {
            // The prices change and the minutes stay, so the records keep their order; the
            // write is whole or not at all, and on the disk before the command ends.
            err = WriteIntradayRecords(slot, 1, records.data(), count);
            if (!err) err = FSFlushFile(g.intradayFileRef);
        }
        if (!err && count == 0 && g.slotFirstRecord[slot] <= 0) err = errNoIntradaySlot;  // the slot holds nothing
    }
    if (g.feedConnected) g.feedResult = gRewriteProgress.askQuote(uint32_t(kSplitQuoteRequestBase + slot), &e);
    return err;
}

OSErr StoreContractMonth(FSSpec security, ConstStr255Param contractMonth) {
    if (OSErr err = CheckDataFileKind(security)) return err;
    int16_t previous = CurResFile();
    int16_t res = FSpOpenResFile(&security, fsRdWrPerm);
    if (res == kNoResFile) return ResError() ? ResError() : OSErr(errNoResourceFork);
    OSErr err = SaveAnyString(res, kContractStringID, contractMonth);
    UpdateResFile(res);
    if (!err) err = ResError();
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return err;
}
