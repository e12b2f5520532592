// The security data file: the 26-byte header and bar records of its data part, record
// transfers by index, and OpnDF, which opens a file for a chart and picks the bars to load.
//
// Data part: 26-byte records, big-endian, nothing between them. Record i starts at byte
// 26 x i; record 0 is the header, records 1..barCount the bars, oldest first.
//
//   record 0, the header (DataFileHeader)     record i >= 1, a bar (BarRecord)
//   +0   i16  barCount                        +0   f32  high
//   +2   2 bytes reserved, 0                  +4   f32  low
//   +4   f32  increment (never below tick)    +8   f32  close
//   +8   f32  tick                            +12  f32  volume (future: open interest,
//   +12  i16  priceFormat (PriceFormat)                 -1 holiday; 643530 no figures)
//   +14  2 bytes reserved, 0                  +16  i16  date (DayNumber)
//   +16  i16  kind (kKindStock..kKindSpread)  +18  f32  open
//   +18  f32  pointValue                      +22  i32  open interest (future: volume,
//   +22  f32  commission                                -1 holiday; 128150 no figures)
//   +26                                       +26
//
// Resource part (the sidecar's resource fork), the blocks the program keeps there:
//   'GNRL' 1      200 bytes, the first slice of the order-entry block (records/traderec.h);
//                 bytes 152-153 (kPeriodicityOffset) the stored-data periodicity, i16, 0 daily
//   'GNRL' 2, 103, 104  the other order-entry slices; 1995 the pending order, 1996 the two
//                 alert sounds, 1997 the alert levels and position (seven f32 each, 1996 i16s)
//   'aprf' 128, 129     50 f32 analysis values, 50 i16 analysis scores
//   'STR ' 103 symbol, 104 contract month (futures), 106 volume choice, 999 sector,
//          100 and 101 the 52-week high and low texts, 98 and 99 their dates
//   'GNRL' 2999 + 100 x style + periodicity (3000..3202): 100 i16 study parameters of that
//                 chart kind; 50 above each, 24 bytes: its six f32 display values
#pragma once

#include "foundation/status.h"
#include <cstdint>
#include <cstring>

#include "records/securityrec.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/types.h"
#include "records/resourceids.h"

struct KWWindowRec;

constexpr int kDataRecordSize = 26;
static_assert(kDataRecordSize == kBarRecordStoredSize);


// Stored values with a meaning of their own.
constexpr float kHolidayVolume = -1.0f;
constexpr int32_t kHolidayOpenInterest = -1;
constexpr float kNoFiguresVolume = 643530.0f;  // together with the next: no volume, no OI
constexpr int32_t kNoFiguresOpenInterest = 128150;
constexpr int16_t kEarliestBarDate = -5400;  // 20 March 1970
// A bar dated after today or before kEarliestBarDate: the opener passes over such leading
// records (and says so), so no writer of bars from outside stores one.
bool BarDateOutOfRange(int16_t date);

// Record 0 of the data part.
struct DataFileHeader {
    int16_t barCount;  // bar records that follow
    float increment;   // never below tick when written
    float tick;
    int16_t priceFormat;  // PriceFormat
    int16_t kind;
    float pointValue;
    float commission;
};
enum : int {
    kDHBarCount = 0,
    kDHIncrement = 4,
    kDHTick = 8,
    kDHPriceFormat = 12,
    kDHKind = 16,
    kDHPointValue = 18,
    kDHCommission = 22
};
// Bytes 152-153 of the resource part's 'GNRL' 1: the stored-data periodicity, read and written
// through LoadAByte and SaveAByte (nothing happens on a block of 152 bytes or fewer).
constexpr int32_t kPeriodicityOffset = 152;
enum : int { kBRHigh = 0, kBRLow = 4, kBRClose = 8, kBRVolume = 12, kBRDate = 16, kBROpen = 18, kBROpenInterest = 22 };


void UnpackHeader(const uint8_t in[kDataRecordSize], DataFileHeader* h);
// The kind and tick as every reader of a header takes them: a kind outside 1..9 is a stock; a
// tick that is not positive (NaN included), or a stock's eighths, becomes 0.01 in format 2.
void CorrectHeader(DataFileHeader* h);
void PackHeader(const DataFileHeader& h, uint8_t out[kDataRecordSize]);  // reserved fields 0
// The fields as stored: for futures volume holds open interest and openInterest the volume.
// Inline: the loaders take every record through it.
inline void UnpackBar(const uint8_t in[kDataRecordSize], BarRecord* b) {
    b->high = GetF32BE(in + kBRHigh);
    b->low = GetF32BE(in + kBRLow);
    b->close = GetF32BE(in + kBRClose);
    b->volume = GetF32BE(in + kBRVolume);
    b->date = GetI16BE(in + kBRDate);
    b->open = GetF32BE(in + kBROpen);
    b->openInterest = GetI32BE(in + kBROpenInterest);
}
void PackBar(const BarRecord& b, uint8_t out[kDataRecordSize]);
// The list entry takes a bar written as its file's newest: last date, prices, volume and open
// interest, and the 52-week range widened to hold it.
void TakeNewestBar(SecurityRec* entry, int16_t date, const BarRecord& bar);

// Record `index` (0 = header) of an open data part; eofErr when it is not there whole.
[[nodiscard]] OSErr ReadDataRecord(int16_t refNum, int32_t index, uint8_t out[kDataRecordSize]);
[[nodiscard]] OSErr WriteDataRecord(int16_t refNum, int32_t index, const uint8_t in[kDataRecordSize]);
// Records in the data part, header included (file length / 26), or a status.
[[nodiscard]] OSErr CountDataRecords(int16_t refNum, int32_t* records);

// Whether a file of this Finder type is taken for a security's data file: the data file type,
// or none (a file that came without its sidecar). A list, the intraday store, a layout or any
// other typed file is not one, whatever its name.
bool IsDataFileKind(OSType fileType);
// Before a security's data file is written: errNotADataFile when its Finder info names another
// kind of file; noErr otherwise (a file not there, or whose sidecar cannot be read, is left to
// the write's own open, so that a damaged file can still be recovered).
[[nodiscard]] OSErr CheckDataFileKind(const FSSpec& spec);
// The data part of a security's data file opened read-write, once CheckDataFileKind lets it be.
[[nodiscard]] OSErr OpenDataFileToWrite(const FSSpec& spec, int16_t* refNum);

// The resource part of the file whose data part dataRefNum names (KWOpenResFile's answers);
// fsRdPerm for a reader that changes nothing, which then opens the sidecar read-only.
int16_t OpenResourcesBeside(int16_t dataRefNum, int8_t permission = fsCurPerm);

// Opens `spec` for the chart: header values, record window, first and last dates and the
// symbol texts in feed notation; on 0 the data part stays open in chart->dataRefNum for the
// loader that follows. Every other result leaves no file open.
[[nodiscard]] OSErr OpnDF(FSSpec spec, KWWindowRec* chart);

// Where a status that is shown rather than returned goes: gListServices.dataFileAlert.
void ShowDataFileAlert(OSErr status);
