// Data part records of the security data file and OpnDF. Readers trust only whole records; a
// file that ends before the bars its header counts is shown as far as it goes and said to be damaged.
#include "database/datafile.h"
#include "platform/kwassert.h"
#include "database/listwindow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "database/notation.h"
#include "foundation/numbers.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"
#include "records/resourceids.h"

namespace {

constexpr int32_t kMaxWindowRecords = 999;

// Copies a string into a smaller field, cutting it to the field's capacity.
void CopyToField(ConstStr255Param src, uint8_t* dst, int capacity) {
    int n = std::min<int>(src[0], capacity);
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, src + 1, size_t(n));
}

// The chart's symbol fields are Str32; the conversions work on Str255 copies of them.
void ConvertSymbolToFeed(KWWindowRec* chart) {
    Str255 symbol, contract;
    CopyPStrings(chart->symbolText, symbol);
    CopyPStrings(chart->securityName, contract);
    int16_t kind = chart->securityKind;
    if (kind == kKindOption) {
        ConvertVQOptionToAmbrel(symbol);
    } else if (kind == kKindFuture) {
        ConvertVQFToAmbrel(symbol, contract);
        chart->securityName[0] = 0;
    } else {
        chart->securityName[0] = 0;
        if (symbol[0] >= 1 && symbol[1] == '*') ConvertVQToAmbrel(symbol);
        else if (symbol[0] >= 1 && symbol[1] == '$') ConvertSignalToAmbrel(symbol);
    }
    CopyToField(symbol, chart->symbolText, 32);
}

void SetFormFlag(KWWindowRec* chart) {
    const uint8_t* s = chart->symbolText;
    if ((s[0] >= 3 && s[3] == '.' && (s[2] == 'N' || s[2] == 'n')) || (s[0] == 6 && s[6] == '.')) chart->formFlag = 1;
}

// Step 1's fallback: the file of the same name in the application's folder. The name is the
// file's own: g.curName may still hold the security a list or report named last.
bool FallbackSpec(const FSSpec& spec, FSSpec* other) {
    Str255 path;
    CopyPStrings(g.appFolderPath, path);
    CatenatePStrings(path, spec.name);
    if (path[0] == 0 || KWFSSpecFromPath(MacRomanToUtf8(path + 1, path[0]), other) != noErr) return false;
    return other->parID != spec.parID || !EqualString(other->name, spec.name, true, true);
}

void CopyHeaderToChart(DataFileHeader h, KWWindowRec* chart) {
    CorrectHeader(&h);
    chart->increment = h.increment;
    chart->commission = h.commission;
    chart->tick = h.tick;
    chart->priceFormat = h.priceFormat;
    chart->pointValue = h.pointValue > 0.0f ? h.pointValue : 100.0f;
    chart->securityKind = h.kind;
}

}  // namespace

bool BarDateOutOfRange(int16_t date) { return date > g.today || date < kEarliestBarDate; }

void CorrectHeader(DataFileHeader* h) {
    if (h->kind < kKindStock || h->kind > kKindSpread) h->kind = kKindStock;
    // No usable tick (NaN included), or a stock stored in eighths: shown in cents.
    if (!(h->tick > 0.0f) || (h->kind == kKindStock && h->tick == 0.125f)) {
        h->tick = 0.01f;
        h->priceFormat = 2;
    }
}

void UnpackHeader(const uint8_t in[kDataRecordSize], DataFileHeader* h) {
    h->barCount = GetI16BE(in + kDHBarCount);
    h->increment = GetF32BE(in + kDHIncrement);
    h->tick = GetF32BE(in + kDHTick);
    h->priceFormat = GetI16BE(in + kDHPriceFormat);
    h->kind = GetI16BE(in + kDHKind);
    h->pointValue = GetF32BE(in + kDHPointValue);
    h->commission = GetF32BE(in + kDHCommission);
}

void PackHeader(const DataFileHeader& h, uint8_t out[kDataRecordSize]) {
    std::memset(out, 0, kDataRecordSize);
    PutU16BE(out + kDHBarCount, uint16_t(h.barCount));
    PutF32BE(out + kDHIncrement, h.increment);
    PutF32BE(out + kDHTick, h.tick);
    PutU16BE(out + kDHPriceFormat, uint16_t(h.priceFormat));
    PutU16BE(out + kDHKind, uint16_t(h.kind));
    PutF32BE(out + kDHPointValue, h.pointValue);
    PutF32BE(out + kDHCommission, h.commission);
}

void PackBar(const BarRecord& b, uint8_t out[kDataRecordSize]) {
    PutF32BE(out + kBRHigh, b.high);
    PutF32BE(out + kBRLow, b.low);
    PutF32BE(out + kBRClose, b.close);
    PutF32BE(out + kBRVolume, b.volume);
    PutU16BE(out + kBRDate, uint16_t(b.date));
    PutF32BE(out + kBROpen, b.open);
    PutU32BE(out + kBROpenInterest, uint32_t(b.openInterest));
}

void TakeNewestBar(SecurityRec* entry, int16_t date, const BarRecord& bar) {
    entry->lastDate = date;
    entry->last = bar.close;
    entry->high = bar.high;
    entry->low = bar.low;
    entry->open = bar.open;
    entry->volume = TruncToLong(bar.volume);  // a stored volume past the field's range counts as none
    entry->openInterest = bar.openInterest;
    if (bar.high > entry->yearHigh) entry->yearHigh = bar.high;
    if (bar.low < entry->yearLow || entry->yearLow == 0.0f) entry->yearLow = bar.low;
}

OSErr ReadDataRecord(int16_t refNum, int32_t index, uint8_t out[kDataRecordSize]) {
    if (index < 0 || index > INT32_MAX / kDataRecordSize) return posErr;
    int32_t count = kDataRecordSize;
    return KWReadAt(refNum, int64_t(index) * kDataRecordSize, &count, out);
}

OSErr WriteDataRecord(int16_t refNum, int32_t index, const uint8_t in[kDataRecordSize]) {
    if (index < 0 || index > INT32_MAX / kDataRecordSize) return posErr;
    OSErr err = SetFPos(refNum, fsFromStart, index * kDataRecordSize);  // eofErr past the end
    if (err) return err;
    return KWWriteWhole(refNum, index * kDataRecordSize, kDataRecordSize, in, false);
}

OSErr CountDataRecords(int16_t refNum, int32_t* records) {
    int32_t length = 0;
    OSErr err = GetEOF(refNum, &length);
    *records = err ? 0 : length / kDataRecordSize;
    return err;
}

void ShowDataFileAlert(OSErr status) { gListServices.dataFileAlert(status); }

bool IsDataFileKind(OSType fileType) { return fileType == kDataFileType || fileType == 0; }

OSErr CheckDataFileKind(const FSSpec& spec) {
    KWCatInfo info;
    if (FSpGetCatInfo(&spec, &info) != noErr || info.isFolder) return noErr;
    return IsDataFileKind(info.finderInfo.fdType) ? OSErr(noErr) : OSErr(errNotADataFile);
}

OSErr OpenDataFileToWrite(const FSSpec& spec, int16_t* refNum) {
    *refNum = 0;
    if (OSErr err = CheckDataFileKind(spec)) return err;
    return FSpOpenDF(&spec, fsRdWrPerm, refNum);
}

int16_t OpenResourcesBeside(int16_t dataRefNum, int8_t permission) {
    int16_t ref = KWOpenResFileBeside(dataRefNum, permission);
    return ref == -1 || ResError() != noErr ? kNoResFile : ref;
}

namespace {
// The data part first, then the resource part beside it: the second open asks the system only
// about the sidecar. A data part that will not open leaves the resource part to its own open,
// as a chart still takes the texts of a file whose data it cannot read.
[[nodiscard]] OSErr OpenParts(const FSSpec& spec, int16_t* data, int16_t* res) {
    OSErr err = FSpOpenDF(&spec, fsCurPerm, data);
    if (err) {
        *res = KWOpenResFile(spec);
        return err;
    }
    *res = OpenResourcesBeside(*data);
    return noErr;
}

// The bytes of records first..end-1 kept with the open data part for the loader that follows:
// one read gives the window and its last date. False when it did not come whole.
bool ReadWindowAhead(int16_t ref, int32_t first, int32_t end, int16_t* lastDate) {
    if (end <= first) return false;
    int32_t got = 0;
    OSErr err;
    const int32_t bytes = (end - first) * kDataRecordSize;
    const uint8_t* window = KWReadAhead(ref, int64_t(first) * kDataRecordSize, bytes, &got, &err);
    if (err || got != bytes || !window) return false;
    *lastDate = GetI16BE(window + bytes - kDataRecordSize + kBRDate);
    return true;
}

bool LoadsOwnWindow(const KWWindowRec* chart) {
    return chart->periodicity == periodWeekly || chart->periodicity == periodMonthly;
}

[[nodiscard]] OSErr OpenDataFile(FSSpec spec, KWWindowRec* chart) {
    int16_t previous = CurResFile();
    int16_t ref = 0, res = kNoResFile;
    chart->dataRefNum = -1;  // -1 whenever the data part is not open
    OSErr err = OpenParts(spec, &ref, &res);
    // A folder or another item that is no file stands where the file should be: said as it is,
    // and never passed over for a file elsewhere. A fallback that opens nothing leaves the
    // first open's answer.
    FSSpec other;
    if (res == kNoResFile && err != notAFileErr && FallbackSpec(spec, &other)) {
        int16_t otherRef = 0, otherRes = kNoResFile;
        OSErr otherErr = OpenParts(other, &otherRef, &otherRes);
        if (otherErr == noErr || otherRes != kNoResFile) {
            if (!err) (void)FSClose(ref);
            spec = other, ref = otherRef, res = otherRes, err = otherErr;
        }
    }
    bool noResourcePart = res == kNoResFile;
    if (!noResourcePart) {
        if (!KWResFileWritable(res)) chart->hasFile = 0;
        Str255 text;
        LoadAnyString(res, kSymbolStringID, text);
        CopyToField(text, chart->symbolText, 32);
        LoadAnyString(res, kContractStringID, text);
        CopyToField(text, chart->securityName, 32);
        CloseResFile(res);
        SetFormFlag(chart);
    }
    if (previous != kNoResFile) UseResFile(previous);
    if (err) return err;
    chart->dataRefNum = ref;

    // The header and the first bar in one read.
    uint8_t head[2 * kDataRecordSize], rec[kDataRecordSize];
    DataFileHeader header{};
    int32_t length = 0;
    (void)KWOpenedLength(ref, &length);  // a length that cannot be had reads as an empty file: no bars
    int32_t fileRecords = length / kDataRecordSize;
    int32_t headBytes = std::min<int32_t>(fileRecords, 2) * kDataRecordSize;
    if (headBytes > 0) {
        OSErr headErr = KWReadAt(ref, 0, &headBytes, head);
        if (headErr && headErr != eofErr) headBytes = 0;
    }
    if (headBytes >= kDataRecordSize) UnpackHeader(head, &header);
    // Cut short inside the counted bars, at a record's end or in its middle: the writers put a
    // bar down before the header that counts it, so no finished write leaves a file like this.
    const bool barsMissing = headBytes >= kDataRecordSize && int32_t(header.barCount) + 1 > fileRecords;
    chart->barsMissing = barsMissing ? 1 : 0;
    chart->recordCount = std::min<int32_t>(int32_t(header.barCount) + 1, fileRecords);
    int32_t first = chart->recordCount - g.barsToLoad;
    chart->firstRecord = first <= 0 ? 1 : first;
    chart->endRecord = std::min<int32_t>(chart->recordCount, chart->firstRecord + kMaxWindowRecords);
    CopyHeaderToChart(header, chart);

    OSErr result = noErr;
    bool badDates = false;
    if (chart->securityKind == kKindNoBars || chart->recordCount <= 1) {
        (void)FSClose(ref);
        result = errNoBars;
    } else {
        // Each bad leading record of the file moves the start of the window on by one.
        int32_t index = 1;
        const uint8_t* second = head + kDataRecordSize;
        OSErr readErr = noErr;
        if (headBytes < 2 * kDataRecordSize) {
            readErr = ReadDataRecord(ref, index, rec);
            second = rec;
        }
        chart->firstFileDate = readErr ? 0 : GetI16BE(second + kBRDate);
        while (!readErr && BarDateOutOfRange(chart->firstFileDate) && chart->firstRecord < chart->endRecord) {
            chart->firstRecord += 1;
            readErr = ReadDataRecord(ref, ++index, rec);
            if (!readErr) chart->firstFileDate = GetI16BE(rec + kBRDate);
            badDates = true;
        }
        int16_t lastDate = 0;
        if (!LoadsOwnWindow(chart) && ReadWindowAhead(ref, chart->firstRecord, chart->endRecord, &lastDate)) {
            chart->lastFileDate = lastDate;
        } else {
            result = ReadDataRecord(ref, chart->endRecord - 1, rec);
            if (result == noErr) chart->lastFileDate = GetI16BE(rec + kBRDate);
        }
        if (result != noErr) (void)FSClose(ref);  // every result but 0 leaves no file open
    }

    ConvertSymbolToFeed(chart);
    if (result == noErr && noResourcePart) {
        (void)FSClose(ref);
        chart->dataRefNum = -1;
        return errNoResourceFork;
    }
    if (result != noErr) chart->dataRefNum = -1;
    // Told whether or not a bar is left to show; nothing is written to the file for it, so a
    // backup or the recovery still finds what it holds.
    if ((result == noErr || result == errNoBars) && barsMissing && chart->securityKind != kKindNoBars &&
        chart->noSavePrompt != 1)
        ShowDataFileAlert(errBarsMissing);
    if (result == noErr && badDates && chart->noSavePrompt != 1) ShowDataFileAlert(errBadBarDates);
    return result;
}
}  // namespace

OSErr OpnDF(FSSpec spec, KWWindowRec* chart) {
    OSErr err = OpenDataFile(spec, chart);
    KW_ASSERT(err == noErr || chart->dataRefNum == -1);  // a failed open leaves no file open
    return err;
}
