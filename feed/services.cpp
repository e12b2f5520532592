// The feed's services to the shell: the trade time is whole; the sequencer and the hot-list
// removal stand in until the feed client's modules replace them.
#include "feed/services.h"

#include "records/globals.h"

void ProcessAmbrel() {}

void ConvertTradeTime(int16_t minuteOfDay, Str255 out) {
    if (!out) return;
    int hour = minuteOfDay / 60 + g.hoursFromEastern;
    while (hour < 0) hour += 24;
    while (hour > 24) hour -= 24;
    int minute = minuteOfDay % 60;
    if (minute < 0) minute = -minute;
    out[1] = uint8_t('0' + hour / 10);
    out[2] = uint8_t('0' + hour % 10);
    out[4] = uint8_t('0' + minute / 10);
    out[5] = uint8_t('0' + minute % 10);
}

void DeleteXRHotList(WindowRef) {}
