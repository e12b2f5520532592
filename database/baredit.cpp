// Writing a hand-typed bar into a security data file, over the newest record or after it,
// carrying its values into the list entry.
#include "database/baredit.h"

#include <cstring>

#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "records/periodicity.h"

int16_t NextEditDate(int16_t day, int16_t dataPeriodicity) {
    if (dataPeriodicity != storedDaily) return int16_t(day + 7);
    int16_t next = int16_t(day + 1);
    return WeekdayIndex(next) == 5 ? int16_t(day + 3) : next;
}

OSErr RecordEditedBar(SecurityRec* entry, const BarRecord& typed, bool add) {
    if (typed.high < typed.low) return paramErr;
    if (entry->barCount <= 0) add = true;
    if (add && typed.date == kUnreadableDate) return paramErr;
    if (add && entry->barCount > 0 && typed.date <= entry->lastDate) return paramErr;
    int16_t ref = 0;
    OSErr err = OpenDataFileToWrite(entry->dataFile, &ref);
    if (err) return err;
    int32_t count = entry->barCount > 0 ? entry->barCount : 0;
    BarRecord stored = typed;
    if (!add) stored.date = entry->lastDate;
    if (entry->kind == kKindFuture) {
        stored.volume = float(typed.openInterest);
        stored.openInterest = int32_t(typed.volume);
    }
    uint8_t bytes[kDataRecordSize];
    PackBar(stored, bytes);
    err = WriteDataRecord(ref, add ? count + 1 : count, bytes);
    if (err) {
        (void)FSClose(ref);
        return err;
    }
    float previous = entry->last;
    if (add) {
        entry->barCount = count + 1;
        entry->netChange = stored.close - previous;
        err = UpdateHeader(entry, ref);  // closes the file
    } else {
        entry->netChange += stored.close - previous;
        err = FSClose(ref);
    }
    TakeNewestBar(entry, stored.date, typed);
    // The change still counts from the previous day's close, and its percentage with it.
    entry->prevClose = entry->last - entry->netChange;
    SetPercentChange(entry);
    return err;
}
