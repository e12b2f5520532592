// The analysis services other subsystems call that need no report or dialog: the sort code
// of a column of the main list.
#include "analysis/services.h"

int16_t AdjustControlPart4App(int16_t code) {
    if (code == 1) return 101;
    if (code >= 2 && code <= 7) return int16_t(code + 90);
    switch (code) {
        case 8: return 207;
        case 9: return 208;
        case 10: return 203;
        case 11: return 204;
        case 12: return 102;
        case 106: return 202;
        case 107: return 209;
        case 998: return 107;
        case 999: return 999;
        default: break;
    }
    if (code >= 103 && code <= 105) return code;
    if (code >= 108 && code <= 110) return int16_t(code + 95);
    return 0;
}
