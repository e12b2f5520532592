// The line-style boxes the chart settings pages share, and their writes of the element tables
// to the preferences and of a chart's blocks to its security's file.
#include "shell/chartpanes/linestyles.h"

#include "charts/settings.h"
#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "shell/settings/prefs.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"

// Moves the line styles of chart elements between the program-wide tables and a settings dialog's
// record, and writes those tables and a chart's blocks to resource files. Each line takes three
// item slots from 9 on: pattern, pen, colour, so the second line has items 12, 13 and 14. A page
// fills the record, turns the items into drawn boxes, and on acceptance takes the slots back
// before saving. The pen slot holds two numbers, height in first and width in value.
void KWFillLineStyles(void* record, const int16_t* elements, int count) {
    for (int j = 0; j < count; ++j) {
        const int16_t e = elements[j], item = int16_t(kFirstStyleItem + 3 * j);
        KWElementSlotOf(record, item)->value = g.elemPattern[e];
        KWElementSlot* pen = KWElementSlotOf(record, int16_t(item + 1));
        pen->first = g.elemPenHeight[e];
        pen->value = g.elemPenWidth[e];
        KWElementSlotOf(record, int16_t(item + 2))->value = g.elemColor[e];
    }
}

// Needs the same elements in the same order as the fill, since a slot is tied to its element only
// by position. The cast serves the slot lookup; the record is only read.
void KWTakeLineStyles(const void* record, const int16_t* elements, int count) {
    void* r = const_cast<void*>(record);
    for (int j = 0; j < count; ++j) {
        const int16_t e = elements[j], item = int16_t(kFirstStyleItem + 3 * j);
        g.elemPattern[e] = KWElementSlotOf(r, item)->value;
        const KWElementSlot* pen = KWElementSlotOf(r, int16_t(item + 1));
        g.elemPenHeight[e] = pen->first;
        g.elemPenWidth[e] = pen->value;
        g.elemColor[e] = KWElementSlotOf(r, int16_t(item + 2))->value;
    }
}

// The rectangle is read first because SetDialogItem replaces type, handle and rectangle together.
void KWInstallStyleBoxes(DialogRef d, int count) {
    for (int j = 0; j < 3 * count; ++j) {
        const int16_t item = int16_t(kFirstStyleItem + j);
        Rect box;
        GetDialogItem(d, item, nullptr, nullptr, &box);
        SetDialogItem(d, item, kUserDialogItem, reinterpret_cast<void*>(&DrawPatternBox), &box);
    }
}

OSErr KWSaveElementTables() {
    OSErr err = SaveTable(g.prefsResFile, 2021, g.elemColor, kStoredColorEntries);
    if (!err) err = SaveTable(g.prefsResFile, 2018, g.elemPenWidth, kStoredPenEntries);
    if (!err) err = SaveTable(g.prefsResFile, 2019, g.elemPenHeight, kStoredPenEntries);
    if (!err) err = SaveTable(g.prefsResFile, 2020, g.elemPattern, kStoredPenEntries);
    return err;
}

namespace {
// Runs write on the chart's security file, then restores the current resource file. A failed write
// is reported, but the file is still closed.
template <typename Write>
void WriteToSecurityFile(const KWWindowRec* c, Write write) {
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(c->fileSpec);
    if (ref == kNoResFile) {
        ErrorHandler(errResFileNotOpen);
        return;
    }
    if (OSErr err = write(ref)) ErrorHandler(err);
    CloseResFile(ref);
    if (previous != kNoResFile && previous != ref) UseResFile(previous);
}
}  // namespace

void KWSaveChartStudyBlock(const KWWindowRec* c) {
    WriteToSecurityFile(c, [&](int16_t ref) {
        return SaveStudyParams(ref, StudyParamID(c->chartStyle, c->periodicity), c->studyParams);
    });
}

void KWSaveChartDisplayBlock(const KWWindowRec* c, const float values[6]) {
    WriteToSecurityFile(
        c, [&](int16_t ref) { return SaveDisplayBlock(ref, DisplayBlockID(c->chartStyle, c->periodicity), values); });
}
