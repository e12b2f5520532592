// The Windows menu (tiling, layouts, bar spacing, the window items) and the general-market
// menu, which charts a breadth style of the list's general-market security.
#include <cstring>

#include "charts/layouts.h"
#include "charts/opener.h"
#include "database/datafile.h"
#include "database/recent.h"
#include "platform/aliases.h"
#include "platform/events.h"
#include "platform/menus.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"
#include "shell/menus/menubar.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kFirstBreadthStyle = int16_t(styleAdvDecLine) - int16_t(kGMAdvanceDeclineItem);  // item + 9

// The layout goes to the top of Recent Layouts, whether it was opened or saved: the status of
// making its alias; the menu's own store is best-effort, the layout used whatever it says.
[[nodiscard]] OSErr RememberLayout(const FSSpec& spec) {
    Handle alias = nullptr;
    if (OSErr err = NewAlias(nullptr, &spec, &alias)) return err;
    (void)UpdateRecentMenu(alias, spec, g.recentLayoutAliases + 1, g.menuRecentLayouts, kRecentLayoutMax);
    KWSyncRecentMenus();
    return noErr;
}

[[nodiscard]] OSErr OpenLayoutCommand() {
    g.navTypeList.types[0] = kLayoutFileType;
    g.curName[0] = 0;
    FSSpec spec{};
    if (!FilePicker2(&spec, g.curName, 1)) return noErr;
    if (OSErr err = RememberLayout(spec)) return err;
    CloseAllWindows(false);
    return UseLayout(spec);
}

[[nodiscard]] OSErr SaveLayoutCommand() {
    FSSpec spec{};
    OSErr err = SaveLayout(&spec);
    // best-effort: the layout is saved whether or not the menu takes it
    if (!err && spec.name[0] != 0) (void)RememberLayout(spec);
    return err;
}

void ShowMainList() {
    if (g.mainWindow) {
        SelectWindow(g.mainWindow);
        ShowWindow(g.mainWindow);
    }
    AdjustMenusList();
}

void ChangeBarSpacing(int16_t item) {
    WindowRef front = FrontWindow();
    KWWindowRec* c = GetKWWindowPtr(front);
    if (!c || c->windowKind != kindChart) return;
    if (item == kWindowsWiderCode) c->barSpacing = int16_t(c->barSpacing + 1);
    else if (c->barSpacing > 1) c->barSpacing = int16_t(c->barSpacing - 1);
    c->contentHeight = 0;
    ForceRedraw(front);
}
}  // namespace

void HandleWindowsMenu(int16_t item) {
    OSErr status = noErr;
    switch (item) {
        case kWindowsTileItem: DoTileWindows(); break;
        case kWindowsStackItem: DoStackWindows(); break;
        case kWindowsSaveLayoutItem: status = SaveLayoutCommand(); break;
        case kWindowsOpenLayoutItem: status = OpenLayoutCommand(); break;
        case kWindowsWiderCode:
        case kWindowsNarrowerCode: ChangeBarSpacing(item); break;
        case kWindowsMainListItem: ShowMainList(); break;
        default:
            // The window items go in before the menu's own last item, "Main List", which
            // therefore moves down by one for every window listed.
            if (g.menuWindows && item == CountMenuItems(g.menuWindows)) {
                ShowMainList();
                break;
            }
            DoSelectFromWindowsMenu(item);
            FlushEvents(osMask, 0);
            break;
    }
    ErrorHandler(status);
}

OSErr OpenBreadthChart(int16_t style, Boolean findMarketEntry) {
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    ListBlock* b = main ? main->listBlock : nullptr;
    if (!b) return noErr;
    auto isMarket = [b](int16_t row) {
        return row >= 1 && row <= b->entryCount && b->entries[row].kind == kKindGeneralMarket;
    };
    if (findMarketEntry && !isMarket(b->currentRow)) {
        b->currentRow = 0;
        for (int16_t r = 1; r <= b->entryCount && r <= kListMaxSecurities; ++r)
            if (isMarket(r)) {
                b->currentRow = r;
                break;
            }
    }
    FSSpec spec{};
    if (!FilePicker(&spec, kDataFileType, 1, style, 0)) return noErr;
    return isMarket(b->currentRow) ? HandleChartsMenu(spec, style, 1, nullptr) : OSErr(errNeedsGeneralMarket);
}

void HandleGMMenu(int16_t item) { ErrorHandler(OpenBreadthChart(int16_t(item + kFirstBreadthStyle), true)); }
