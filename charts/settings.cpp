// Chart settings blocks: GetPref loads a chart's study parameters (data file, preferences,
// then the application's daily-bar block) and applies its display values (data file, then
// the application) to the chart record.
#include "charts/settings.h"

#include "database/datafile.h"
#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "records/resourceids.h"

namespace {
}

OSErr LoadStudyParams(int16_t refNum, int16_t id, int16_t out[100]) {
    uint8_t raw[200];
    OSErr err = LoadArray(refNum, kGNRLType, 200, id, raw);
    if (err) return err;
    for (int i = 0; i < 100; ++i) out[i] = GetI16BE(raw + 2 * i);
    return noErr;
}
OSErr SaveStudyParams(int16_t refNum, int16_t id, const int16_t in[100]) {
    uint8_t raw[200];
    for (int i = 0; i < 100; ++i) PutU16BE(raw + 2 * i, uint16_t(in[i]));
    return SaveArray(refNum, kGNRLType, id, raw, 200);
}

OSErr GetDisplayCharacteristics(int16_t refNum, int16_t id, float out[6]) {
    uint8_t raw[24] = {};
    OSErr err = LoadArray(refNum, kGNRLType, 24, id, raw);
    if (err == resNotFound) err = LoadArray(g.appResFile, kGNRLType, 24, id, raw);
    if (err) return err;
    for (int i = 0; i < 6; ++i) out[i] = GetF32BE(raw + 4 * i);
    return noErr;
}

OSErr GetPref(KWWindowRec* c) {
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(c->fileSpec);
    if (ref == -1) return errResFileNotOpen;
    int16_t id = StudyParamID(c->chartStyle, c->periodicity);
    OSErr status = LoadStudyParams(ref, id, c->studyParams);
    if (status) status = LoadStudyParams(g.prefsResFile, id, c->studyParams);
    if (status) status = LoadStudyParams(g.appResFile, kDefaultStudyParams, c->studyParams);
    c->userTop = c->userBottom = c->scaleStep = 0;
    float d[6] = {};
    if (GetDisplayCharacteristics(ref, int16_t(id + kDisplayOffset), d)) for (float& v : d) v = 0;
    if (c->chartStyle == 3) {
        if (d[kDefaultZoom] < 1.0f) d[kDefaultZoom] = 3.0f;
        if (d[kGridSpacing] < c->tick) d[kGridSpacing] = 0;
        c->pfBoxSize = d[kGridSpacing];
        c->pfReversal = int16_t(d[kDefaultZoom]);
    }
    if (d[kDefaultZoom] > 0 && g.modifierMode != 1) c->barSpacing = int16_t(d[kDefaultZoom] > 50 ? 50 : d[kDefaultZoom]);
    if (d[kFixedTop] < 1.0f) c->userTop = c->userBottom = 0;
    else c->userTop = d[kFixedTop], c->userBottom = d[kFixedBottom];
    c->scaleStep = d[kGridSpacing];
    CloseResFile(ref);
    if (previous != -1 && previous != ref) UseResFile(previous);
    return status;
}
