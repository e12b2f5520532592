// The analysis services other subsystems call that need no report or dialog: the sort code
// of a column of the main list.
#include "analysis/services.h"

#include "records/rankcodes.h"

int16_t AdjustControlPart4App(int16_t code) {
    if (code == 1) return rankSymbol;
    if (code >= 2 && code <= 7) return int16_t(rankLast + (code - 2));
    switch (code) {
        case 8: return rankVolume;
        case 9: return rankOpenInterest;
        case 10: return rankOfYearHigh;
        case 11: return rankOfYearLow;
        case 12: return rankName;
        case 106: return rankPercentChange;
        case 107: return rankVolumeChange;
        case 998: return rankGap;
        case 999: return rankClear;
        default: break;
    }
    if (code >= rankKind && code <= rankDate) return code;
    // 110 runs on past the year's low to 205, a code the ranking leaves alone.
    if (code >= 108 && code <= 110) return int16_t(rankOfYearHigh + (code - 108));
    return rankNone;
}
