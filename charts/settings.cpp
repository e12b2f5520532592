// Chart settings blocks: GetPref loads a chart's study parameters (data file, preferences,
// then the application's daily-bar block) and applies its display values (data file, then
// the application) to the chart record; the settings dialogs' blocks reach open charts.
#include "charts/settings.h"

#include <cstdint>

#include "charts/studytables.h"
#include "database/datafile.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "ui/windows.h"

// Moves two kinds of settings block between resource files and chart records: 100 study words and
// six display floats, stored big-endian whatever the machine. The Load and Save pairs handle the
// stored form, so the rest works on plain arrays. GetPref needs the chart's file, style and
// periodicity set, since they select the file and block ids; it pulls both blocks into the record.
// ResetSmoothings and ResetChartDisplays push edited blocks into charts already open and drop
// their pictures. A load that fails leaves the caller's array untouched.
OSErr LoadStudyParams(int16_t refNum, int16_t id, int16_t out[100]) {
    uint8_t raw[200] = {};  // a shorter stored block reads its missing words as 0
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

OSErr SaveDisplayBlock(int16_t refNum, int16_t id, const float in[6]) {
    uint8_t raw[24];
    for (int i = 0; i < 6; ++i) PutF32BE(raw + 4 * i, in[i]);
    return SaveArray(refNum, kGNRLType, id, raw, 24);
}

OSErr LoadDisplayBlock(int16_t refNum, int16_t id, float out[6]) {
    uint8_t raw[24] = {};
    OSErr err = LoadArray(refNum, kGNRLType, 24, id, raw);
    if (err) return err;
    for (int i = 0; i < 6; ++i) out[i] = GetF32BE(raw + 4 * i);
    return noErr;
}

// Falls back to the application's block just when the file has none; another error goes straight
// to the caller, with out unchanged.
OSErr GetDisplayCharacteristics(int16_t refNum, int16_t id, float out[6]) {
    OSErr err = LoadDisplayBlock(refNum, id, out);
    if (err == resNotFound) err = LoadDisplayBlock(g.appResFile, id, out);
    return err;
}

// On errResFileNotOpen the chart is unchanged. Past that point the display values are applied
// whatever the returned status, which speaks for the study parameters alone.
OSErr GetPref(KWWindowRec* c) {
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(c->fileSpec);
    if (ref == -1) return errResFileNotOpen;
    int16_t id = StudyParamID(c->chartStyle, c->periodicity);
    OSErr status = LoadStudyParams(ref, id, c->studyParams);
    if (status) status = LoadStudyParams(g.prefsResFile, id, c->studyParams);
    // The last resort has one fixed id for all chart kinds, not the id worked out from style and
    // periodicity.
    if (status) status = LoadStudyParams(g.appResFile, kDefaultStudyParams, c->studyParams);
    c->userTop = c->userBottom = c->scaleStep = 0;
    float d[6] = {};
    if (GetDisplayCharacteristics(ref, int16_t(id + kDisplayOffset), d))
        for (float& v : d) v = 0;
    if (c->chartStyle == 3) {
        // For this style the zoom word holds the reversal and the grid word the box size. A
        // reversal below 1 becomes 3; with a tick of 0.25, a stored box of 0.1 becomes 0.
        if (d[kDefaultZoom] < 1.0f) d[kDefaultZoom] = 3.0f;
        if (d[kGridSpacing] < c->tick) d[kGridSpacing] = 0;
        c->pfBoxSize = d[kGridSpacing];
        c->pfReversal = int16_t(d[kDefaultZoom]);
    }
    // A zoom of 0 leaves the spacing as it was, and so does modeReplace; a stored 72 is cut to 50.
    if (d[kDefaultZoom] > 0 && g.modifierMode != modeReplace)
        c->barSpacing = int16_t(d[kDefaultZoom] > 50 ? 50 : d[kDefaultZoom]);
    // A top below 1 means no fixed range, so a stored bottom is then ignored.
    if (d[kFixedTop] < 1.0f) c->userTop = c->userBottom = 0;
    else c->userTop = d[kFixedTop], c->userBottom = d[kFixedBottom];
    c->scaleStep = d[kGridSpacing];
    CloseResFile(ref);
    // If ref was current on entry it must not be selected again, as it has just been closed.
    if (previous != -1 && previous != ref) UseResFile(previous);
    return status;
}

namespace {
// Each open chart of that file (case and accents ignored; empty: any) and block id, walking the
// window chain up to the first window that is not the program's.
template <typename Apply>
void ForEachChartOf(ConstStr255Param fileName, int16_t id, int16_t (*idOf)(int16_t, int16_t), Apply apply) {
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* c = GetKWWindowPtr(w);
        if (!c || c->signature != kProgramSignature) break;
        // Read before apply runs, so the walk does not depend on what apply does to the record.
        WindowRef next = c->nextWindow;
        bool nameMatches = !fileName || fileName[0] == 0 || EqualString(c->fileName, fileName, false, false);
        if (c->windowKind == kindChart && idOf(c->chartStyle, c->periodicity) == id && nameMatches) {
            apply(c);
            // The picture shows the old settings; without it, the invalidated window has to be
            // rendered anew.
            KillPicture(c->picture);
            c->picture = nullptr;
            KWInvalRect(w);
        }
        w = next;
    }
}
}  // namespace

void ResetSmoothings(ConstStr255Param fileName, int16_t id, const int16_t values[100]) {
    ForEachChartOf(fileName, id, StudyParamID, [&](KWWindowRec* c) {
        // The absolute value of -32768 does not fit: it is taken as 32767.
        for (int i = 0; i < kStudyParamCount; ++i)
            c->studyParams[i] =
                values[i] == INT16_MIN ? int16_t(INT16_MAX) : int16_t(values[i] < 0 ? -values[i] : values[i]);
        // The studies hold results worked out from the old parameters, so both sets must
        // recompute.
        for (int k = 0; k < kPaneSlots; ++k) {
            KWMarkStudyStale(c->underStudies[k]);
            KWMarkStudyStale(c->overStudies[k]);
        }
    });
}

void ResetChartDisplays(ConstStr255Param fileName, int16_t id, const float values[6]) {
    ForEachChartOf(fileName, id, DisplayBlockID, [&](KWWindowRec* c) {
        if (c->chartStyle == stylePointFigure) {
            // Cleared after the delete so that nothing later reads or frees the old table.
            delete[] c->scaleTable;
            c->scaleTable = nullptr;
            c->pfBoxSize = values[kGridSpacing];
            c->pfReversal = ClampToI16(values[kDefaultZoom]);
            // Leaves just this lambda: spacing and fixed range stay as they are, and
            // ForEachChartOf still drops the picture.
            return;
        }
        int16_t zoom = ClampToI16(values[kDefaultZoom]);
        if (zoom > 0) c->barSpacing = zoom;
        bool fixed = values[kFixedTop] >= 1.0f;
        c->userTop = fixed ? values[kFixedTop] : 0;
        c->userBottom = fixed ? values[kFixedBottom] : 0;
        c->scaleStep = values[kGridSpacing];
    });
}
