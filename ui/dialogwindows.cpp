// Modeless dialogs and progress windows carry a zeroed window record of their kind; the
// preferences pane switches its tab panes by control id.
#include "ui/dialogwindows.h"

#include "platform/geometry.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kFirstPaneID = 129, kPaneCount = 8;
}  // namespace

DialogRef CreateMovableDialog(int16_t id) {
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindModeless;
    rec->periodicity = id;
    rec->signature = kProgramSignature;
    DialogRef d = GetNewDialog(id, nullptr, WindowRef(-1));
    if (!d) {
        delete rec;
        return nullptr;
    }
    SetWRefCon(d, rec);
    SetWindowKind(d, kindModeless);
    // contentHeight and contentWidth (port size - 20) arrive with the complete record.
    if (id == kPortfolioDialogID) {
        KWPortKeeper keep(d);
        TextFont(g.monacoFont);
        TextSize(9);
    }
    SelectWindow(d);
    return d;
}

WindowRef CreateProgressWindow(int16_t size) {
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindProgress;
    rec->signature = kProgramSignature;
    Rect r;
    if (size == 1002) SetRect(&r, 20, 75, 490, 275);
    else SetRect(&r, 20, 50, 381, 229);
    WindowRef w = nullptr;
    if (CreateNewWindow(kDocumentWindowClass, kWindowCollapseBoxAttribute | kWindowInWindowMenuAttribute, &r, &w) !=
        noErr) {
        delete rec;
        return nullptr;
    }
    KWDropMenuBar(w);
    SetWRefCon(w, rec);
    SetWindowKind(w, kindProgress);
    SetPortWindowPort(w);
    TextFont(systemFont);
    g.progressWindowOpen = 1;
    return w;
}

void CloseProgressWindow(WindowRef w) {
    if (!w) return;
    delete static_cast<KWWindowRec*>(GetWRefCon(w));
    SetWRefCon(w, nullptr);
    DisposeWindow(w);
    g.progressWindowOpen = 0;
}

// Called only by the tabbed preferences pane's handler below, which nothing installs yet.
void KWSwtichTabControls(int16_t tab, ControlRef tabControl) {
    g.prefsTab = tab;
    ControlRef shown = nullptr;
    for (int16_t pane = 1; pane <= kPaneCount; ++pane) {
        ControlID id{kProgramSignature, kFirstPaneID + pane - 1};
        ControlRef c = nullptr;
        (void)GetControlByID(g.prefsWindow, &id, &c);
        if (pane == tab) shown = c;
        else HideControl(c);
    }
    ShowControl(shown);
    Draw1Control(tabControl);
}

// No caller yet: nothing installs this handler or opens the tabbed preferences pane.
OSStatus PrefsTabEventHandler(EventHandlerCallRef, EventRef, void*) {
    ControlID id{kProgramSignature, g.prefsTab};
    ControlRef tab = nullptr;
    (void)GetControlByID(g.prefsWindow, &id, &tab);
    if (!tab || GetControlValue(tab) == g.prefsTab) return eventNotHandledErr;
    KWSwtichTabControls(GetControlValue(tab), tab);
    return noErr;
}
