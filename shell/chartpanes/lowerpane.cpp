// The lower-pane settings dialog of a double click below the price plot: the pane study's
// line styles (program-wide elements) and parameters (the chart's study block) on one page.
#include "shell/chartpanes/chartsettings.h"

#include <cstdint>
#include <memory>

#include "charts/settings.h"
#include "charts/studytables.h"
#include "foundation/resfile.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "shell/chartpanes/linestyles.h"
#include "shell/settings/prefs.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"

namespace {
constexpr int16_t kLowerPaneDialog = 600;
constexpr int16_t kFirstField = 6, kFirstOptionItem = 18;
constexpr int16_t kNoOption = -1;

// One page: the pane kind, its item list, the elements of its lines, the studyParams
// indexes of fields 6-8 and the studyOptions entries of controls 18 and 19.
struct PanePage {
    int16_t kind, ditl;
    int16_t elements[4];
    int16_t params[3];
    int16_t options[2];
};
constexpr int16_t kNone = -1;
constexpr PanePage kPages[] = {
    {1, 2001, {14, 15, 16, kNone}, {1, 50, 51}, {2, kNoOption}},
    {2, 2002, {17, 18, kNone, kNone}, {2, 52, kNone}, {kNoOption, kNoOption}},
    {3, 2003, {37, 38, kNone, kNone}, {3, 53, kNone}, {kNoOption, kNoOption}},
    {4, 2004, {26, 24, 25, 27}, {4, kNone, kNone}, {kNoOption, kNoOption}},
    {5, 2005, {22, 23, kNone, kNone}, {5, 54, kNone}, {1, kNoOption}},
    {6, 2006, {19, 20, 21, kNone}, {6, 55, 56}, {3, 0}},
    {7, 2007, {39, 40, kNone, kNone}, {7, 57, kNone}, {kNoOption, kNoOption}},
    {8, 2008, {41, kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNoOption, kNoOption}},
    {9, 2009, {54, kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNoOption, kNoOption}},
    {10, 2010, {57, kNone, kNone, kNone}, {10, kNone, kNone}, {kNoOption, kNoOption}},
    {11, 2011, {59, kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNoOption, kNoOption}},
    {12, 2012, {7, 58, 8, 9}, {12, kNone, kNone}, {kNoOption, kNoOption}},
    {13, 2013, {43, kNone, kNone, kNone}, {13, kNone, kNone}, {kNoOption, kNoOption}},
    {14, 2014, {35, 36, kNone, kNone}, {64, kNone, kNone}, {kNoOption, kNoOption}},
    {15, 2015, {56, kNone, kNone, kNone}, {15, kNone, kNone}, {kNoOption, kNoOption}},
    {16, 2016, {60, 63, kNone, kNone}, {16, 62, kNone}, {kNoOption, kNoOption}},
    {17, 2018, {62, kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNoOption, kNoOption}},
    {21, 2020, {68, kNone, kNone, kNone}, {36, kNone, kNone}, {kNoOption, kNoOption}},
};
// Each option control's menu (its resources) names the values in their order: the
// stochastics' two kinds of %D, and the histogram (1) or lines (2) of the ROC and the MACD.

int Lines(const PanePage& p) {
    int n = 0;
    while (n < 4 && p.elements[n] != kNone) ++n;
    return n;
}
bool HasOptions(const PanePage& p) { return p.options[0] != kNoOption; }

const PanePage* PageAt(const KWWindowRec* c, int16_t v) {
    for (const PanePage& p : kPages)
        if (c->paneTop[p.kind] < v && v < c->paneBottom[p.kind]) return &p;
    return nullptr;
}

// Appends the page and sets its boxes, fields and options; true when a shown option was out
// of its control's range (a change).
bool SetUpPage(DialogRef d, const PanePage& p, const KWWindowRec* c, bool pageShown) {
    for (int i = 0; i < 3; ++i) {
        const int16_t item = int16_t(kFirstField + i);
        if (p.params[i] == kNone) HideDialogItem(d, item);
        else KWShowNumber(d, item, c->studyParams[p.params[i]]);
    }
    if (!pageShown) return false;
    KWInstallStyleBoxes(d, Lines(p));
    Boolean outOfRange = false;
    for (int i = 0; i < 2; ++i) {
        if (p.options[i] == kNoOption) continue;
        const int16_t item = int16_t(kFirstOptionItem + i);
        ControlRef ctl = nullptr;
        if (GetDialogItemAsControl(d, item, &ctl) != noErr || !ctl) continue;
        SetItemState(d, item, g.generalPrefs.studyOptions[p.options[i]], &outOfRange);
    }
    return outOfRange;
}

// Reads fields 6-8; false (the field selected) while one does not fit its word. A field
// whose number differs from the stored one counts as a change even without a keystroke hit.
Boolean ReadPageFields(DialogRef d, const PanePage& p, const KWWindowRec* c, int16_t out[3], bool* changed) {
    for (int i = 0; i < 3; ++i) {
        if (p.params[i] == kNone) continue;
        if (!KWReadNumber(d, int16_t(kFirstField + i), &out[i])) return false;
        if (out[i] != c->studyParams[p.params[i]]) *changed = true;
    }
    return true;
}

// The general preferences and element tables to the preferences file, the study block to the
// security's file.
void SavePaneSettings(const KWWindowRec* c) {
    OSErr err = SaveGeneralPrefs();
    if (!err) err = KWSaveElementTables();
    if (err) ErrorHandler(err);
    KWSaveChartStudyBlock(c);
    if (g.prefsResFile != kNoResFile) UpdateResFile(g.prefsResFile);
}
}  // namespace

uint8_t DoubleClickDialog(KWWindowRec* c, Point point) {
    if (!c) return 0;
    const PanePage* page = PageAt(c, point.v);
    if (!page) return 0;
    const PanePage& p = *page;
    const int16_t savedBrings = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    KWPortKeeper port;
    auto record = std::make_unique<uint8_t[]>(kStyleRecordBytes);
    std::fill(record.get(), record.get() + kStyleRecordBytes, uint8_t(0));
    KWFillLineStyles(record.get(), p.elements, Lines(p));
    DialogRef d = GetNewDialog(kLowerPaneDialog, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        g.generalPrefs.alertBringsChart = savedBrings;
        ErrorHandler(errNotAvailable);
        return 0;
    }
    SetWRefCon(d, record.get());
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, 1);
    Handle items = GetResource(FOUR_CC("DITL"), p.ditl);
    if (items) AppendDITL(d, items, overlayDITL);
    const int16_t styleItems = items ? int16_t(3 * Lines(p)) : 0;
    bool changed = SetUpPage(d, p, c, items != nullptr);
    ShowWindow(d);
    int16_t fields[3] = {};
    const DialogItemIndex hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == 2 || item == 3) return item;
        if (item == 1) return ReadPageFields(d, p, c, fields, &changed) ? item : kModalGoOn;
        if (item > 3) changed = true;
        if (item >= kFirstStyleItem && item < kFirstStyleItem + styleItems &&
            !(HasOptions(p) && item >= kFirstOptionItem))
            DialogPopUp(d, item);
        return kModalGoOn;
    });
    if (hit == 1 && changed) {
        KWTakeLineStyles(record.get(), p.elements, Lines(p));
        for (int i = 0; i < 3; ++i)
            if (p.params[i] != kNone) c->studyParams[p.params[i]] = fields[i];
        if (items)
            for (int i = 0; i < 2; ++i)
                if (p.options[i] != kNoOption)
                    g.generalPrefs.studyOptions[p.options[i]] = GetItemState(d, int16_t(kFirstOptionItem + i));
        KWMarkStudyStale(c->underStudies[p.kind]);
        SavePaneSettings(c);
    }
    DisposeDialog(d);
    g.generalPrefs.alertBringsChart = savedBrings;
    return changed ? 1 : 0;
}
