// The intraday store "Intraday1": 12,000 one-minute records per quote slot, the slots'
// names, record tables and tick rings in its resource part, and the n-minute bars built from it.
//
// Data part: 26-byte records, big-endian, 12,000 a slot (312,000 bytes). Record r (1..12,000)
// of slot s (1..1,000) starts at byte 26 x ((s - 1) x 12,000 + r) (IntradayRecordOffset). A
// store made for n slots holds n x 312,000 bytes: bytes 0-25 belong to no slot, and the last
// slot's record 12,000 lies past the end (records past the end read as empty).
//
//   record (BarRecord, as a data file's bar)
//   +0   f32  high                 +16  i16  date (DayNumber; 0: an empty record)
//   +4   f32  low                  +18  f32  open
//   +8   f32  close                +22  i32  minute of the US Eastern day, 0..1439
//   +12  f32  volume of the minute +26
//
// Resource part:
//   'GNRL' 128   4,000 bytes: i32 for each of slots 0..999, its first record (0: slot unused)
//   'GNRL' 129   4,000 bytes: i32 for each of slots 0..999, the records it holds
//   'STR ' s     the name of slot s's security
//   'tdat' 127 + s   6,002 bytes: slot s's tick ring (TickRing, records/securityrec.h)
//                +0 i16 nextIndex, +2 f32 prices[500], +2002 i32 sizes[500],
//                +4002 i32 minutes[500]
#pragma once

#include "foundation/status.h"
#include <cstdint>
#include <vector>

#include "records/securityrec.h"
#include "platform/types.h"
#include "records/resourceids.h"

struct KWWindowRec;
struct BarBlock;
struct ListBlock;

constexpr int32_t kSlotRecords = 12000;
constexpr int32_t kSlotBytes = kSlotRecords * kBarRecordStoredSize;  // 312,000
constexpr int32_t kNewSlotRecords = 1001;                            // cleared when a slot is given
constexpr int kSlotTableBytes = 4000;                                // 'GNRL' 128 and 129: entries 0..999
constexpr int16_t kSlotFirstTableID = 128;                           // 'GNRL' in the store: slotFirstRecord
constexpr int16_t kSlotCountTableID = 129;                           // 'GNRL' in the store: slotRecordCount
constexpr int kMaxBuiltBars = 1599;

// Byte offset of record r (1..12,000) of slot s.
inline int32_t IntradayRecordOffset(int32_t slot, int32_t record) {
    return ((slot - 1) * kSlotRecords + record) * kBarRecordStoredSize;
}
// The store's temporary name while it is rebuilt (STR# 136 item 17).
void GetIntradayTempName(Str255 out);

[[nodiscard]] OSErr SetUpIntraDayFile(WindowRef progressWindow, Rect* textRect);
// errNoIntradaySlot for a security without a slot, errNoMinutesYet for one whose slot holds no
// minute yet, and while the feed is stopped the store's damage (LoadStoredSlots) where it leaves
// the security nothing to draw.
[[nodiscard]] OSErr Get5MinData(KWWindowRec* chart);
void AdjustOpening(int32_t slot, SecurityRec* entry);
void WriteIDRecord(KWWindowRec* chart, int16_t bar);

// Minutes of a session window (collect or chart times, minutes of the Eastern day). A window
// whose end lies before its start runs across midnight: a whole local day typed on a clock
// ahead of Eastern time becomes such a window, and it holds every minute.
inline int32_t MinutesIntoWindow(int32_t minute, int32_t start, int32_t end) {
    return end < start ? ((minute - start) % 1440 + 1440) % 1440 : minute - start;
}
inline bool InSessionWindow(int32_t minute, int32_t start, int32_t end) {
    const int32_t into = MinutesIntoWindow(minute, start, end);
    return into >= 0 && into <= MinutesIntoWindow(end, start, end);
}
// The minute of a whole session's last one-minute record, by the chart times: a record holds
// the minute in which its trades began (9:30 holds 9:30:00 to 9:30:59), so a session ending at
// the chart end has its last record the minute before. The one place that says which minute
// ends a day in the store.
int32_t SessionLastMinute();
// Whether a day whose newest record holds `minute` holds the session to its end.
bool ReachesSessionEnd(int32_t minute);

// The n-minute bar a one-minute record joins, by the chart times: a bar is stamped with the
// minute it ends and holds the records stamped from n minutes before it up to the minute
// before it (the 9:35 bar of five minutes holds 9:30 .. 9:34). Bar ends lie n apart from the
// first, chart start + n raised to a multiple of 5 (n a multiple of 5) or of n; a day's last
// bar ends at the chart end. A one-minute bar is its record, stamped with the record's minute.
// The result is the bar's end in minutes into the chart window, -1 for a minute outside it.
int32_t BarEndIntoWindow(int32_t minute, int16_t n);
// Minutes into the chart window back to the minute of the day.
int32_t ChartWindowMinute(int32_t into);
// The minute of the last record a bar stamped barMinute holds.
int32_t BarLastRecordMinute(int32_t barMinute, int16_t n);
// Building n-minute bars from a slot's records (records[0] is record 1). Bars go into
// entries 1..; the result is the number built, never more than the block holds.
int16_t BuildMinuteBars(const std::vector<BarRecord>& records, int32_t count, int16_t minutesPerBar, BarBlock* bars);
// Whether a record holds a minute of a day: a date, a minute of the day 0..1439, and numbers
// in its prices and volume. Zeros (an empty record), a cut store or noise hold none.
bool HoldsMinute(const BarRecord& record);
// The minutes a slot holds by its data part: every record that holds a minute, in time order (by
// date, then minute), each minute once; of a minute held twice the later record stays (the one
// written last). The slot tables in the resource part are saved only now and then while a
// session writes, so a session that did not end (killed, a power cut) leaves them behind its
// records; and a store an older run left out of order or with a damaged record still holds every
// minute around them. Records that hold no minute are dropped.
std::vector<BarRecord> HeldMinutes(std::vector<BarRecord> records);
// Reads records 1..12,000 of a slot (a short read at the end of the file is no error).
[[nodiscard]] OSErr ReadIntradaySlot(int32_t slot, std::vector<BarRecord>* records);
// Reads records first..first+n-1 of a slot; those past the end of the file read as empty.
[[nodiscard]] OSErr ReadIntradayRecords(int32_t slot, int32_t first, int32_t n, std::vector<BarRecord>* records);
// Writes n records of a slot from record `first` on in one write that a kill leaves all old or
// all new (KWWriteWhole: a run inside one page of the store goes straight in, a longer one
// through the write journal). A run reaching past the slot's last record, or starting past the
// end of the file, writes nothing; the caller counts the records only on noErr.
[[nodiscard]] OSErr WriteIntradayRecords(int32_t slot, int32_t first, const BarRecord* bars, int32_t n);
// Clears a newly given slot: its first 1,001 records, and every later one the file holds (a removed
// security's minutes would be taken for the new one's). The store is left as it was on error.
[[nodiscard]] OSErr ClearIntradaySlot(int32_t slot);
// Saves the per-slot tables (first record, record count) into the open store's resource part
// and closes its data part: what stopping the feed leaves behind.
[[nodiscard]] OSErr CloseIntradayStore();
// The store beside a list just read, while the feed is stopped: each entry takes the slot whose
// 'STR ' name is its own (the names a session's set-up gave), with the slot's tables and tick
// ring, so that its minutes charts open from what the last session stored. The set-up of the
// next session numbers the slots by row again, from the same names. noErr, also without a
// store; else what is wrong with the store, for the list's opening to say once:
// errStoreNotAFile, errStoreNamesUnread (its resource part does not read: no slot is taken) or
// errStoreRecordsUnread (records its tables count are not in its data part), or else
// errStoreMinutesDamaged (a slot holds records that are not empty and hold no minute: the next
// start drops them).
[[nodiscard]] OSErr LoadStoredSlots(const FSSpec& list, ListBlock* block);
// Whether there is a store to chart minutes from: its data part open for a session, or the store
// of the list known while the feed is stopped, also a damaged one (its charts say what is wrong).
bool IntradayStoreKnown();
// 'STR ' slot in the store's resource part.
[[nodiscard]] OSErr SetIntradaySlotName(int32_t slot, ConstStr255Param name);
void PackTickRing(const TickRing& ring, uint8_t out[kTickRingStoredSize]);
void UnpackTickRing(const uint8_t in[kTickRingStoredSize], TickRing* ring);
