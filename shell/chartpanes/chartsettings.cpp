// The chart-settings dialog (which studies one chart shows, with which parameters) and the
// default-study templates of new charts, one per periodicity, with their re-application.
#include "shell/chartpanes/chartsettings.h"

#include <cstdint>

#include "charts/chartdefs.h"
#include "charts/opener.h"
#include "charts/settings.h"
#include "charts/studytables.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "shell/settings/prefs.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kChartSettingsDialog = 139, kTemplateDialog = 140;
constexpr int kTemplateBytes = 100;

// Dialog 139: the parameter fields and the studyParams index each shows.
struct ItemIndex {
    int16_t item, index;
};
constexpr ItemIndex kFieldIndexes[] = {
    {38, 1},  {39, 50}, {40, 51}, {41, 2},  {42, 52}, {43, 3},  {44, 53}, {45, 4},  {46, 5},  {47, 54}, {48, 6},
    {49, 55}, {50, 56}, {51, 7},  {52, 57}, {53, 10}, {54, 16}, {55, 62}, {56, 12}, {57, 13}, {58, 64}, {59, 15},
    {60, 73}, {61, 74}, {62, 75}, {63, 11}, {64, 27}, {65, 28}, {66, 70}, {67, 71}, {68, 72}, {85, 78}, {86, 36},
};
// Averaging types of the three moving-average lines, and their price field.
constexpr ItemIndex kPopUpIndexes[] = {{72, 69}, {90, 66}, {91, 67}, {80, 68}};
constexpr int16_t kSpacingItem = 70, kMarginItem = 71;
bool Hundredths(int16_t item) { return item >= 63 && item <= 65; }

// Pane kinds of the check boxes beyond items 5-21 (kind = item - 4).
constexpr ItemIndex kPaneItems[] = {{81, underKRAY}, {83, underATR}};
constexpr int16_t kBullBearItem = 82;
// Overlay kinds: items 22-32 are kinds 0-10; then the channels.
constexpr ItemIndex kOverItems[] = {{37, overKeltner}, {84, overDonchian}};
// Fibonacci: fans, time zones, arcs, retracements (lineOn 1-3, drawn); Gann: lineOn 1 and 2.
constexpr int16_t kFibItems[4] = {25, 33, 34, 35};
constexpr int16_t kGannItems[2] = {26, 36};

// What a field shows: the stored number's size (-32768 has none in 16 bits: 32767).
int16_t Shown(int16_t v) { return v == INT16_MIN ? int16_t(INT16_MAX) : int16_t(v < 0 ? -v : v); }

void ShowField(DialogRef d, int16_t item, int16_t stored) {
    if (!Hundredths(item)) return KWShowNumber(d, item, Shown(stored));
    Str255 text;
    FloatToString(float(Shown(stored)) / 100.0f, 2, text);
    SetEditString(d, item, text);
}
Boolean ReadField(DialogRef d, int16_t item, int16_t* v) {
    return Hundredths(item) ? KWReadHundredths(d, item, v) : KWReadNumber(d, item, v);
}

void SetBox(DialogRef d, int16_t item, bool on) { SetItemState(d, item, on ? 1 : 0, nullptr); }
bool Box(DialogRef d, int16_t item) { return GetItemState(d, item) != 0; }

void FillChartSettings(DialogRef d, KWWindowRec* c) {
    for (int16_t k = 1; k <= 17; ++k) SetBox(d, int16_t(k + 4), c->underStudies[k] != nullptr);
    for (const ItemIndex& p : kPaneItems) SetBox(d, p.item, c->underStudies[p.index] != nullptr);
    SetBox(d, kBullBearItem, c->underStudies[underBull] != nullptr);
    for (int16_t k = 0; k <= 10; ++k) SetBox(d, int16_t(22 + k), c->overStudies[k] != nullptr);
    for (const ItemIndex& o : kOverItems) SetBox(d, o.item, c->overStudies[o.index] != nullptr);
    if (const StudyRec* f = c->overStudies[overFibonacci]) {
        const uint8_t bytes[4] = {f->lineOn[1], f->lineOn[2], f->lineOn[3], f->drawn};
        for (int i = 0; i < 4; ++i) SetBox(d, kFibItems[i], bytes[i] != 0);
    }
    if (const StudyRec* s = c->overStudies[overGann]) {
        SetBox(d, kGannItems[0], s->lineOn[1] != 0);
        SetBox(d, kGannItems[1], s->lineOn[2] != 0);
    }
    for (const ItemIndex& f : kFieldIndexes) ShowField(d, f.item, c->studyParams[f.index]);
    KWShowNumber(d, kSpacingItem, c->barSpacing);
    KWShowNumber(d, kMarginItem, g.generalPrefs.rightMarginBars);
    Boolean outOfRange = false;
    for (const ItemIndex& p : kPopUpIndexes) SetItemState(d, p.item, c->studyParams[p.index], &outOfRange);
    g.dialogChanged = outOfRange ? 1 : 0;
}

// Reads every field; false (the refused field selected) while one does not fit its word.
Boolean ReadChartSettings(DialogRef d, int16_t values[], int16_t* spacing, int16_t* margin) {
    for (size_t i = 0; i < std::size(kFieldIndexes); ++i)
        if (!ReadField(d, kFieldIndexes[i].item, &values[i])) return false;
    return KWReadNumber(d, kSpacingItem, spacing) && KWReadNumber(d, kMarginItem, margin);
}

bool StoreIfChanged(int16_t* stored, int16_t value) {
    if (*stored == value) return false;
    *stored = value;
    return true;
}

// An overlay switch: off frees it, on makes it or marks it for recomputation.
[[nodiscard]] OSErr ApplyOverlay(KWWindowRec* c, int16_t kind, bool on) {
    if (!on) {
        FreeOverStudy(c, kind);
        return noErr;
    }
    if (c->overStudies[kind]) {
        KWMarkStudyStale(c->overStudies[kind]);
        return noErr;
    }
    return MakeOverStudy(c, kind);
}

// Applies the dialog's switches to the chart; the status of the last overlay that failed.
[[nodiscard]] OSErr ApplyChartSwitches(DialogRef d, KWWindowRec* c) {
    c->paneCount = 0;
    for (int16_t k = 1; k <= 17; ++k) AdjustForResestButton(c, GetItemState(d, int16_t(k + 4)), k);
    AdjustForResestButton(c, GetItemState(d, 81), underKRAY);
    AdjustForResestButton(c, GetItemState(d, 83), underATR);
    const int16_t bullBear = GetItemState(d, kBullBearItem);
    AdjustForResestButton(c, bullBear, underBull);
    AdjustForResestButton(c, bullBear, underBear);
    OSErr status = noErr;
    auto note = [&](OSErr err) {
        if (err) status = err;
    };
    for (int16_t k = 0; k <= 10; ++k)
        if (k != overFibonacci && k != overGann) note(ApplyOverlay(c, k, Box(d, int16_t(22 + k))));
    for (const ItemIndex& o : kOverItems) note(ApplyOverlay(c, o.index, Box(d, o.item)));
    bool fib[4], gann[2];
    for (int i = 0; i < 4; ++i) fib[i] = Box(d, kFibItems[i]);
    for (int i = 0; i < 2; ++i) gann[i] = Box(d, kGannItems[i]);
    note(ApplyOverlay(c, overFibonacci, fib[0] || fib[1] || fib[2] || fib[3]));
    if (StudyRec* f = c->overStudies[overFibonacci]) {
        f->lineOn[1] = fib[0], f->lineOn[2] = fib[1], f->lineOn[3] = fib[2], f->drawn = fib[3];
    }
    note(ApplyOverlay(c, overGann, gann[0] || gann[1]));
    if (StudyRec* s = c->overStudies[overGann]) s->lineOn[1] = gann[0], s->lineOn[2] = gann[1];
    return status;
}

int16_t TemplateWord(const uint8_t raw[kTemplateBytes], int w) { return GetI16BE(raw + 2 * w); }
void SetTemplateWord(uint8_t raw[kTemplateBytes], int w, int v) { PutU16BE(raw + 2 * w, uint16_t(int16_t(v))); }
int16_t TemplateID(int16_t periodicity) { return int16_t(kChartTemplateBase + periodicity); }

// The template of the chart's periodicity, from its switches; the words the dialog has no
// control for (Cycles, 35-42, candle patterns) keep what the stored template holds.
[[nodiscard]] OSErr StoreChartTemplate(const KWWindowRec* c) {
    uint8_t raw[kTemplateBytes] = {};
    const int16_t id = TemplateID(c->periodicity);
    (void)LoadArray(g.prefsResFile, kGNRLType, kTemplateBytes, id, raw);  // a missing template starts from zeros
    PackChartSwitches(c, raw);
    return SaveArray(g.prefsResFile, kGNRLType, id, raw, kTemplateBytes);
}

// OK and store: the template, the study block in the security's file and the preferences,
// and the general preferences. The status of the general preferences' write is returned.
[[nodiscard]] OSErr StoreChartSettings(const KWWindowRec* c) {
    if (OSErr err = StoreChartTemplate(c)) ErrorHandler(err);
    const int16_t id = StudyParamID(c->chartStyle, c->periodicity);
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(c->fileSpec);
    if (ref == kNoResFile) {
        ErrorHandler(errResFileNotOpen);
    } else {
        OSErr err = SaveStudyParams(ref, id, c->studyParams);
        CloseResFile(ref);
        if (!err) err = SaveStudyParams(g.prefsResFile, id, c->studyParams);
        if (err) ErrorHandler(err);
    }
    if (previous != kNoResFile && previous != ref) UseResFile(previous);
    OSErr status = SaveGeneralPrefs();
    if (g.prefsResFile != kNoResFile) UpdateResFile(g.prefsResFile);
    return status;
}

// Reads the fields back into the chart; true when any stored value changed.
bool TakeChartSettings(KWWindowRec* c, const int16_t values[], int16_t spacing, int16_t margin, DialogRef d) {
    bool changed = false;
    for (const ItemIndex& p : kPopUpIndexes)
        changed |= StoreIfChanged(&c->studyParams[p.index], GetItemState(d, p.item));
    for (size_t i = 0; i < std::size(kFieldIndexes); ++i)
        changed |= StoreIfChanged(&c->studyParams[kFieldIndexes[i].index], values[i]);
    changed |= StoreIfChanged(&c->barSpacing, spacing);
    changed |= StoreIfChanged(&g.generalPrefs.rightMarginBars, margin);
    return changed;
}

bool IsSwitchItem(int16_t item) { return (item >= 5 && item <= 37) || (item >= 81 && item <= 84); }
bool IsValueItem(int16_t item) { return (item >= 38 && item <= 72) || item == 80 || (item >= 85 && item <= 91); }
}  // namespace

void AdjustForResestButton(KWWindowRec* c, int16_t on, int16_t kind) {
    StudyRec* s = c->underStudies[kind];
    if (on && !s) {
        // Bear power comes with bull power; on its own it is made only when bull power is off.
        // a study that cannot be made is not drawn
        if (kind != underBear || !c->underStudies[underBull]) (void)MakeUnderStudy(c, kind);
    } else if (on) {
        // Bear power is counted with bull power, as when both are made together: the geometry
        // gives every pane laid out its share.
        if (kind != underBear)
            c->paneCount = int16_t(c->paneCount + (kind == underBull && c->underStudies[underBear] ? 2 : 1));
        KWMarkStudyStale(s);
    } else if (s) {
        ClearAPointers(s);
        c->underStudies[kind] = nullptr;
    }
}

uint8_t ResetCharts(WindowRef window, KWWindowRec* c) {
    if (!c) return 0;
    KWPortKeeper port;
    DialogRef d = GetNewDialog(kChartSettingsDialog, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        ErrorHandler(errNotAvailable);
        return 0;
    }
    if (window) {
        Str255 title;
        GetWTitle(window, title);
        SetWTitle(d, title);
    }
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, 1);
    FillChartSettings(d, c);
    ShowWindow(d);
    int16_t values[std::size(kFieldIndexes)] = {};
    int16_t spacing = 0, margin = 0;
    const DialogItemIndex hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == 3) return item;
        if (item == 1 || item == 2) return ReadChartSettings(d, values, &spacing, &margin) ? item : kModalGoOn;
        if (IsSwitchItem(item)) TestAndSetButton(d, item), g.dialogChanged = 1;
        else if (IsValueItem(item)) g.dialogChanged = 1;
        return kModalGoOn;
    });
    uint8_t changed = g.dialogChanged ? 1 : 0;
    OSErr status = noErr;
    if (hit == 1 || hit == 2) {
        if (hit == 2) changed = 1;
        if (TakeChartSettings(c, values, spacing, margin, d)) changed = 1;
        if (changed) status = ApplyChartSwitches(d, c);
        if (hit == 2) {
            OSErr saved = StoreChartSettings(c);
            if (saved) status = saved;
        }
    }  // cancel applies nothing; its answer still says whether anything was touched
    DisposeDialog(d);
    ErrorHandler(status);
    return changed;
}

namespace {
// Dialog 140: check boxes 5-38 show template words 1-34 (stored 2 = on, any other value off);
// 28, 45-47 are the Fibonacci settings (words 43-46), 29 and 48 Gann's (47, 48), 49 candles.
constexpr int16_t kPeriodItem = 4;
struct ItemWord {
    int16_t item, word;
};
constexpr ItemWord kSettingItems[] = {{28, 43}, {45, 44}, {46, 45}, {47, 46}, {29, 47}, {48, 48}, {49, 49}};

void ShowTemplate(DialogRef d, const uint8_t raw[kTemplateBytes]) {
    for (int16_t item = 5; item <= 38; ++item) SetBox(d, item, TemplateWord(raw, item - 4) == 2);
    for (const ItemWord& s : kSettingItems) SetBox(d, s.item, TemplateWord(raw, s.word) > 0);
}

void BuildTemplate(DialogRef d, uint8_t raw[kTemplateBytes]) {
    SetTemplateWord(raw, 0, 0);
    for (int16_t item = 5; item <= 38; ++item) SetTemplateWord(raw, item - 4, GetItemState(d, item) + 1);
    for (const ItemWord& s : kSettingItems) SetTemplateWord(raw, s.word, GetItemState(d, s.item));
    const bool fib = Box(d, 28) || Box(d, 45) || Box(d, 46) || Box(d, 47);
    const bool gann = Box(d, 29) || Box(d, 48);
    SetTemplateWord(raw, 24, fib ? 2 : 0);
    SetTemplateWord(raw, 25, gann ? 2 : 0);
}

bool IsTemplateBox(int16_t item) { return (item >= 5 && item <= 38) || (item >= 45 && item <= 49); }
// The codes that open a chart of their own (the data list's opening code is none).
bool IsPeriodicity(int16_t v) {
    switch (v) {
        case periodDaily:
        case periodWeekly:
        case periodMonthly:
        case period5Min:
        case period15Min:
        case period30Min:
        case period60Min:
        case periodTick:
        case periodMinute: return true;
        default: return false;
    }
}

// Loads a template into raw; a missing one leaves raw (and so the boxes) as they were.
bool LoadTemplate(int16_t id, uint8_t raw[kTemplateBytes]) {
    uint8_t loaded[kTemplateBytes] = {};
    if (LoadArray(g.prefsResFile, kGNRLType, kTemplateBytes, id, loaded) != noErr) return false;
    std::copy(loaded, loaded + kTemplateBytes, raw);
    return true;
}
}  // namespace

Boolean PreSetCharts() {
    KWPortKeeper port;
    DialogRef d = GetNewDialog(kTemplateDialog, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        ErrorHandler(errNotAvailable);
        return false;
    }
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, 1);
    int16_t shown = periodDaily;
    SetItemState(d, kPeriodItem, shown, nullptr);
    uint8_t raw[kTemplateBytes] = {};
    if (LoadTemplate(TemplateID(shown), raw)) ShowTemplate(d, raw);
    g.dialogChanged = 0;
    ShowWindow(d);
    OSErr status = noErr;
    auto save = [&] {
        if (!g.dialogChanged) return;
        BuildTemplate(d, raw);
        const int16_t id = TemplateID(shown);
        status = SaveArray(g.prefsResFile, kGNRLType, id, raw, kTemplateBytes);
        if (g.prefsResFile != kNoResFile) UpdateResFile(g.prefsResFile);
        if (!status) ResetChartDefaults(id);
    };
    (void)KWModalUntil(-1, [&](DialogItemIndex hit) -> int16_t {
        if (IsTemplateBox(hit)) {
            TestAndSetButton(d, hit);
            g.dialogChanged = 1;
        } else if (hit == kPeriodItem) {
            const int16_t chosen = GetItemState(d, kPeriodItem);
            if (!IsPeriodicity(chosen) || chosen == shown) {
                SetItemState(d, kPeriodItem, shown, nullptr);
                return kModalGoOn;
            }
            save();
            shown = chosen;
            if (LoadTemplate(TemplateID(shown), raw)) ShowTemplate(d, raw);
        } else if (hit == 1) {
            save();
        }
        return hit == 1 || hit == 2 ? hit : kModalGoOn;
    });
    const Boolean changed = g.dialogChanged != 0;
    DisposeDialog(d);
    ErrorHandler(status);
    return changed;
}

void ResetChartDefaults(int16_t templateId) {
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* c = GetKWWindowPtr(w);
        if (!c || c->signature != kProgramSignature) break;
        WindowRef next = c->nextWindow;
        if (c->windowKind == kindChart && TemplateID(c->periodicity) == templateId) {
            CheckDefaultChart(c);
            KillPicture(c->picture);
            c->picture = nullptr;
        }
        w = next;
    }
}
