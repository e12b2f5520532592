// The compare dialog: slots filled from the open charts or the chart's own list, securities
// chosen by file, and the compare chart made or reloaded with the used slots in order.
#include "charts/compare.h"

#include <cstring>
#include <string>

#include "charts/chartdefs.h"
#include "charts/graph.h"
#include "database/dataload.h"
#include "database/listedit.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/windows.h"

namespace {
// Dialog items come in runs of one per slot: choose buttons 5-8, names 9-12, then the period
// pop-up at 13. The runs touch, so another slot would need new item numbers.
constexpr int16_t kOKItem = 1, kCancelItem = 2, kChooseFirst = 5, kNameFirst = 9, kPeriodItem = 13;

// The first byte of a Pascal string is its length, so a slot with an empty name is an empty slot.
bool Used(const FSSpec& s) { return s.name[0] != 0; }

// Adds a security unless one of that name (case ignored) is already in a slot.
void Collect(FSSpec slots[kCompareSlots], int* n, const FSSpec& s) {
    // A full set or an unnamed file is ignored, so the slots stay packed from 0 to n - 1.
    if (*n >= kCompareSlots || !Used(s)) return;
    for (int i = 0; i < *n; ++i)
        if (EqualString(slots[i].name, s.name, false, true)) return;
    slots[(*n)++] = s;
}

// The result stays null if the dialog yields no handle for the item, which is why both callers
// test it before use.
ControlRef PeriodControl(DialogRef d) {
    DialogItemType type;
    void* handle = nullptr;
    Rect box;
    GetDialogItem(d, kPeriodItem, &type, &handle, &box);
    return static_cast<ControlRef>(handle);
}

void ShowSlots(DialogRef d, const FSSpec slots[kCompareSlots]) {
    // Empty slots are written too, which clears the name of a slot that has just been emptied.
    for (int i = 0; i < kCompareSlots; ++i) SetDialogItemText(d, int16_t(kNameFirst + i), slots[i].name);
}
}  // namespace

bool CollectCompareSlots(KWWindowRec* chart, FSSpec slots[kCompareSlots], int16_t* period) {
    for (int i = 0; i < kCompareSlots; ++i) slots[i] = FSSpec{};
    *period = periodDaily;
    if (chart) {
        int n = chart->compareList ? std::min<int>(chart->compareList->count, kCompareMax) : 0;
        for (int i = 0; i < n; ++i) slots[i] = chart->compareList->specs[i];
        *period = chart->periodicity;
        // The pop-up cannot show such a period and DefineCompare clamps it to 1-3, so the dialog
        // must count as changed for OK to apply the clamped value.
        return chart->periodicity < periodDaily || chart->periodicity > periodMonthly;  // out of the pop-up's range
    }
    int n = 0;
    // Windows are taken in list order and the walk stops at the first one without a record. Once
    // four different securities are found, later ones are dropped by Collect.
    for (WindowRef w = g.firstWindow; w && GetKWWindowPtr(w); w = GetKWWindowPtr(w)->nextWindow) {
        KWWindowRec* r = GetKWWindowPtr(w);
        if (r->windowKind == kindChart) {
            Collect(slots, &n, r->fileSpec);
        } else if (r->windowKind == kindMainList && r->listBlock) {
            int16_t row = r->listBlock->currentRow;
            // List rows count from 1, so a current row of 0 adds nothing.
            if (row >= 1 && row <= r->listBlock->entryCount) Collect(slots, &n, r->listBlock->entries[row].dataFile);
        }
    }
    // Any security found makes the dialog start as changed, so OK alone already makes a chart.
    return n > 0;
}

void ChooseCompareSlot(FSSpec slots[kCompareSlots], int slot, const FSSpec* chosen) {
    if (slot < 0 || slot >= kCompareSlots) return;
    // A null choice empties the slot and leaves the main list alone.
    slots[slot] = chosen ? *chosen : FSSpec{};
    KWWindowRec* main = MainListRecord();
    // A result above 0 is a row that already holds the security, so it is not added twice.
    if (!chosen || !main || !main->listBlock || SearchListIn(*chosen, main) > 0) return;
    if (AddToListIn(*chosen, main) && g.mainWindow) KWInvalRect(g.mainWindow);
}

OSErr MakeCompareChart(KWWindowRec* chart, WindowRef chartWindow, const FSSpec slots[kCompareSlots], int16_t period,
                       WindowRef* window) {
    *window = nullptr;
    FSSpec used[kCompareSlots]{};
    int n = 0;
    // Closes the gaps while keeping the order: slots A, empty, B become A, B with n = 2.
    for (int i = 0; i < kCompareSlots; ++i)
        if (Used(slots[i])) used[n++] = slots[i];
    // With nothing chosen, an existing chart is left untouched. The status is still noErr, so the
    // caller has to look at the window to see that nothing was made.
    if (n == 0) return noErr;
    KWWindowRec* c = chart;
    if (!c) {
        c = new (std::nothrow) KWWindowRec{};
        if (!c) return memFullErr;
        c->windowKind = kindChart;
        c->chartStyle = styleCompare;
        c->fileType = kDataFileType;
        c->signature = kProgramSignature;
        c->dataRefNum = -1;  // no data part is open
        c->compareList = new (std::nothrow) CompareList{};
        c->bars = new (std::nothrow) BarBlock{};
        // Either allocation may have failed; deleting a null pointer does nothing, so one path
        // cleans up both cases.
        if (!c->compareList || !c->bars) {
            delete c->compareList;
            delete c->bars;
            delete c;
            return memFullErr;
        }
        GetIndString(c->title, kStyleNamesList, 15);
        c->periodicity = period;
        chartWindow = CreateWindow(c);
        // Without a window nothing else holds the record, so it and its two parts are freed here.
        if (!chartWindow) {
            delete c->compareList;
            delete c->bars;
            delete c;
            return memFullErr;
        }
    } else {
        if (!c->compareList) c->compareList = new (std::nothrow) CompareList{};
        if (!c->compareList) return memFullErr;
        GetIndString(c->title, kStyleNamesList, 15);
        // The old bar range is emptied before the new series are loaded, so it no longer describes
        // the previous securities.
        c->firstBar = c->lastBar = 0;
        c->periodicity = period;
        if (chartWindow) KWInvalRect(chartWindow);
    }
    c->noSavePrompt = 1;
    c->hasFile = 0;  // closing it asks nothing and writes into no security's file
    CompareList* list = c->compareList;
    list->count = int16_t(n);
    // Entries past n are cleared as well, so a reload from four securities to two leaves no old
    // names behind.
    for (int i = 0; i < kCompareMax; ++i) list->specs[i] = i < n ? used[i] : FSSpec{};
    // The first used security also stands as the chart's own file.
    c->fileSpec = used[0];
    CopyPStrings(used[0].name, c->fileName);
    // A load error is returned together with the window, not instead of it, so the caller can
    // still show the series that did load.
    OSErr err = LoadMVData(c);
    *window = chartWindow;
    return err;
}

void DefineCompare(KWWindowRec* chart) {
    int16_t savedBrings = g.generalPrefs.alertBringsChart;
    // The preference is switched off while the dialog runs and put back on both ways out. Any new
    // early return must restore it too.
    g.generalPrefs.alertBringsChart = 0;
    // Has to be read before the dialog opens, since the dialog then becomes the front window. On a
    // reload this window is taken as the chart's, so the chart passed in must be in front at the
    // call.
    WindowRef front = FrontWindow();
    FSSpec slots[kCompareSlots];
    int16_t period = periodDaily;
    bool changed = CollectCompareSlots(chart, slots, &period);
    DialogRef d = GetNewDialog(kCompareDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        g.generalPrefs.alertBringsChart = savedBrings;
        return;
    }
    (void)SetDialogDefaultItem(d, kOKItem);
    ShowSlots(d, slots);
    if (ControlRef popup = PeriodControl(d)) SetControlValue(popup, std::clamp<int16_t>(period, 1, 3));
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(kCancelItem, [&](DialogItemIndex item) {
        if (item >= kChooseFirst && item < kChooseFirst + kCompareSlots) {
            KWNavRequest ask;
            ask.types = {kDataFileType};
            std::string path;
            FSSpec chosen{};
            bool picked = KWNavChooseFile(ask, &path) && KWFSSpecFromPath(path, &chosen) == noErr;
            // Cancelling the file chooser, or a path that gives no file spec, passes null and so
            // empties the slot.
            ChooseCompareSlot(slots, item - kChooseFirst, picked ? &chosen : nullptr);
            ShowSlots(d, slots);
            changed = true;
        } else if (item == kPeriodItem) {
            changed = true;
        }
    }));
    // The control goes away with the dialog, so its value is read before DisposeDialog. Without a
    // control, the collected period stands.
    if (ControlRef popup = PeriodControl(d)) period = GetControlValue(popup);
    DisposeDialog(d);
    WindowRef made = nullptr;
    // A series that will not load is left out; the chart shows the others.
    if (hit == kOKItem && changed) (void)MakeCompareChart(chart, chart ? front : nullptr, slots, period, &made);
    // Null when the dialog was cancelled, nothing changed, no slot was used or memory ran out;
    // then there is no window to draw.
    if (made) {
        KWWindowRec* c = GetKWWindowPtr(made);
        // Drawn before it is shown, so that a new window does not appear empty.
        Graph(made);
        ShowWindow(made);
        SetWTitle(made, c->title);
        KWRenameWindowItem(made);
        c->noSavePrompt = 1;
        c->hasFile = 0;
    }
    g.generalPrefs.alertBringsChart = savedBrings;
}
