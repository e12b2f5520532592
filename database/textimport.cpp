// The text import's reading side: the price-text check over a file's first 500 bytes, the
// line reader, the splitting of a line into sample fields, and the stored column map.
#include "database/textimport.h"

#include <algorithm>
#include <cstring>

#include "foundation/resfile.h"
#include "foundation/status.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "records/resourceids.h"

namespace {
bool IsPriceText(uint8_t c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ',' || c == '.';
}

// Field `index` (0-based) of the line is s[from, to); fields past the twelfth are dropped and
// a longer field keeps its first 32 characters.
void TakeField(ImportRec* rec, int index, const uint8_t* s, int from, int to) {
    if (index >= kImportColumns) return;
    uint8_t* sample = rec->importSamples[index + 1];
    int n = std::min(std::max(to - from, 0), int(sizeof(Str32)) - 1);
    std::memcpy(sample + 1, s + from, size_t(n));
    sample[0] = uint8_t(n);
}

int16_t Counted(int fields) { return int16_t(std::min(fields, int(kImportColumns))); }

void PackMap(const int16_t map[kImportMapWords], uint8_t bytes[kImportMapBytes]) {
    for (int i = 0; i < kImportMapWords; ++i) PutU16BE(bytes + 2 * i, uint16_t(map[i]));
}
}  // namespace

void KWDefaultImportMap(int16_t map[kImportMapWords]) {
    std::fill(map, map + kImportMapWords, int16_t(0));
    for (int16_t k = 1; k <= kImportColumns; ++k) map[k] = k;
    map[kImportCheck13Word] = 1;
}

OSErr KWLoadImportMap(int16_t resFile, int16_t map[kImportMapWords]) {
    // A short block keeps the defaults past its end.
    KWDefaultImportMap(map);
    uint8_t bytes[kImportMapBytes];
    PackMap(map, bytes);
    OSErr err = LoadArray(resFile, kGNRLType, kImportMapBytes, kImportMapID, bytes);
    if (err != noErr) return err;
    for (int i = 0; i < kImportMapWords; ++i) map[i] = GetI16BE(bytes + 2 * i);
    return noErr;
}

OSErr KWSaveImportMap(int16_t resFile, const int16_t map[kImportMapWords]) {
    uint8_t bytes[kImportMapBytes];
    PackMap(map, bytes);
    return SaveArray(resFile, kGNRLType, kImportMapID, bytes, kImportMapBytes);
}

OSErr PreFlightText(int16_t refNum, char*) {
    uint8_t bytes[kPreFlightBytes];
    int32_t count = kPreFlightBytes;
    OSErr readErr = KWReadAt(refNum, 0, &count, bytes);
    OSErr err = SetFPos(refNum, fsFromStart, 0);
    if (readErr != noErr && readErr != eofErr) return readErr;
    if (err != noErr) return err;
    // An empty file holds no price either, though it passes the proportion.
    if (count <= 0) return errNothingToDo;
    int32_t counted = int32_t(std::count_if(bytes, bytes + count, IsPriceText));
    return counted < count / 3 * 2 ? errNothingToDo : noErr;
}

OSErr LineInput(int16_t refNum, char*, Str255 line) {
    line[0] = 0;
    // Lines come from a window of the file read ahead once (64 KB), not from a read and a
    // reposition of their own; only a line running past the window reads the file again.
    constexpr int32_t kLineWindow = 64 * 1024;
    int32_t mark = 0;
    if (OSErr err = GetFPos(refNum, &mark)) return err;
    int64_t pos = mark;
    for (;;) {
        int32_t count = kImportScratchBytes;
        OSErr err = noErr;
        const uint8_t* bytes = KWAheadBytes(refNum, pos, count);
        if (!bytes) {
            bytes = KWReadAhead(refNum, pos, kLineWindow, &count, &err);
            if (!bytes || (err != noErr && err != eofErr)) return bytes ? err : rfNumErr;
        }
        for (int32_t i = 0; i < count;) {
            // The line's end found a stretch at a time (two memchr calls, not a test a byte);
            // what fits in the line is kept, the rest of a longer line passed over.
            const int32_t span = std::min<int32_t>(count - i, 256);
            const auto* cr = static_cast<const uint8_t*>(std::memchr(bytes + i, '\r', size_t(span)));
            const auto* lf =
                static_cast<const uint8_t*>(std::memchr(bytes + i, '\n', size_t(cr ? cr - bytes - i : span)));
            const uint8_t* stop = lf ? lf : cr;
            const int32_t upto = stop ? int32_t(stop - bytes) : i + span;
            const int32_t take = std::min<int32_t>(upto - i, 255 - line[0]);
            std::memcpy(line + 1 + line[0], bytes + i, size_t(take));
            line[0] = uint8_t(line[0] + take);
            if (!stop) {
                i = upto;
                continue;
            }
            i = upto;
            const uint8_t c = *stop;
            if (line[0] < 255) line[++line[0]] = '\r';
            int64_t next = pos + i + 1;
            if (c == '\r') {
                // CR LF is one line end; the LF may lie past what this window holds.
                const uint8_t* after = i + 1 < count ? bytes + i + 1 : nullptr;
                if (!after && err == noErr) {
                    int32_t one = 0;
                    OSErr peek = noErr;
                    after = KWReadAhead(refNum, next, kLineWindow, &one, &peek);
                    if (one < 1) after = nullptr;
                }
                if (after && *after == '\n') ++next;
            }
            // The mark goes past the line end: a window holding that place sets it, as a read
            // up to there would have left it, without asking the file for its length.
            if (KWAheadBytes(refNum, next, 0)) return noErr;
            return SetFPos(refNum, fsFromStart, int32_t(next));
        }
        if (err == eofErr || count == 0) return eofErr;
        pos += count;
    }
}

int16_t KWSplitImportLine(ImportRec* rec, ConstStr255Param line) {
    for (Str32& sample : rec->importSamples) sample[0] = 0;
    rec->importDelimiter = 0;
    // The line's own CR is no part of a field; a last line without one keeps all it holds.
    int n = line[0];
    if (n > 0 && line[n] == '\r') --n;
    n = std::min(n, 254);
    const uint8_t* s = line + 1;
    for (int16_t pass : {kImportByCommas, kImportByTabs}) {
        const uint8_t delimiter = pass == kImportByCommas ? ',' : '\t';
        int fields = 0, from = 0;
        while (const void* at = std::memchr(s + from, delimiter, size_t(n - from))) {
            const int i = int(static_cast<const uint8_t*>(at) - s);
            TakeField(rec, fields++, s, from, i);
            from = i + 1;
        }
        if (fields == 0) continue;
        TakeField(rec, fields++, s, from, n);
        rec->importDelimiter = pass;
        return Counted(fields);
    }
    int fields = 0, from = 0;
    for (int i = 0; i < n;) {
        if (s[i] != ' ' || i + 1 >= n || s[i + 1] != ' ') {
            ++i;
            continue;
        }
        int end = i;
        while (i < n && s[i] == ' ') ++i;
        TakeField(rec, fields++, s, from, end);
        from = i;
    }
    if (fields == 0) return 0;
    TakeField(rec, fields++, s, from, n);
    rec->importDelimiter = kImportByBlanks;
    return Counted(fields);
}

int16_t PreScanALine(DialogRef d, ConstStr255Param line) {
    ImportRec* rec = d ? static_cast<ImportRec*>(GetWRefCon(d)) : nullptr;
    return rec ? KWSplitImportLine(rec, line) : int16_t(0);
}
