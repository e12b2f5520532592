// The menu bar and the dispatch of menu choices: one routing table from menu and item to the
// command, the Charts and Analysis menus' codes, and the recent lists and layouts submenus.
#include "shell/menus/menubar.h"
#include "shell/menus/livecommands.h"

#include <cstring>

#include "shell/chartpanes/chartsettings.h"
#include "charts/compare.h"
#include "charts/geometry.h"
#include "charts/layouts.h"
#include "charts/opener.h"
#include "charts/shifting.h"
#include "database/listfile.h"
#include "database/recent.h"
#include "platform/aliases.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "records/studyrec.h"
#include "shell/menus/handlers.h"
#include "ui/textwindows.h"
#include "ui/windows.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "charts/quoteline.h"
#include "charts/settings.h"
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "records/resourceids.h"
#include "studies/studyprocs.h"

namespace {
// The one LaunchAHelper status that HelpCommand answers with the program's own text. Its other
// statuses pass through unchanged.
constexpr OSErr kHelpNotFound = -5012;
constexpr int16_t kAboutText = 128, kInfoText = 131, kShortcutsText = 132;

// Submenus attached by start-up, in its order: (menu, parent menu, parent item); 0 = inserted only.
struct Attach {
    int16_t id, parent, item;
};
// A parent must already be in the menu bar when its row is handled, because SetUpMenuBar looks it
// up by ID. KWDisposeMenus names these IDs in a list of its own, so a new row needs an entry there
// too.
constexpr Attach kSubmenus[] = {
    {kRecentListsID, kFileMenuID, kFileRecentListsItem},
    {kSpareMenuID, 0, 0},
    {kRecentLayoutsID, kWindowsMenuID, kWindowsRecentLayoutsItem},
    {kFontMenuID, kWindowsMenuID, kWindowsFontItem},
    {kSizeMenuID, kWindowsMenuID, kWindowsSizeItem},
    {kStyleMenuID, kWindowsMenuID, kWindowsStyleItem},
};
// Submenus the bar's items carry besides those (the style, analysis, sort and market menus).
constexpr int16_t kOtherSubmenus[] = {kBarsMenuID,       kCandlesMenuID,  kCloseLineMenuID, kPointFigureMenuID,
                                      kAnalysisSub1ID,   kAnalysisSub2ID, kSortFirstID,     kSortSecondID,
                                      kRankPopUpID,      kFibonacciID,    kGannID,          kGeneralMarketID,
                                      kMarketPulseMenuID};

// Looks in the current menu list first, so a menu already installed is reused and not read from
// its resource again. The result is null when neither source has it, and callers skip such a menu.
MenuRef Load(int16_t id) {
    MenuRef m = GetMenuHandle(id);
    if (!m) m = GetMenu(id);
    return m;
}

// The Charts menu's codes for the chart opener: the style submenus' items keep their numbers,
// the items from Breadth Chart on follow the chart styles (13 the breadth chart, 14 compare,
// 15 regression, 17 the data list's period).
constexpr int16_t kChartsCodeOffset = 8;

// Charts menu (131) and its style submenus (105-108).
[[nodiscard]] OSErr ChartsChoice(int16_t id, int16_t item) {
    FSSpec spec{};
    // The distance from the first submenu is the style given to the picker: menu 107 less 105 is
    // style 2. A cancelled picker ends the command quietly with noErr.
    if (id >= kBarsMenuID && id <= kPointFigureMenuID) {
        // The submenu's item is the periodicity.
        if (!FilePicker(&spec, kDataFileType, 1, int16_t(id - kBarsMenuID), item)) return noErr;
        return HandleChartsMenu(spec, id, item, nullptr);
    }
    switch (item) {
        case kChartsSuiteItem: {
            if (g.modifierMode != modeOption) return HandleSuite();
            // Option: the data list of the front chart, else of a security asked for.
            g.modifierMode = modeNone;
            // The modifier has been cleared by now, so the code called from here on does not find
            // modeOption still set.
            WindowRef front = FrontWindow();
            if (KWWindowRec* r = GetKWWindowPtr(front); r && r->windowKind == kindChart) {
                HandleListEdit(front);
                return noErr;
            }
            if (!FilePicker(&spec, kDataFileType, 1, kChartsMenuID, ChartsMenuCode(kChartsSuiteItem))) return noErr;
            return HandleChartsMenu(spec, 1, periodDataList, nullptr);
        }
        case kChartsQuoteBoxItem: ToggleQuoteLine(FrontWindow()); return noErr;
        case kChartsBreadthItem: return OpenBreadthChart(styleAdvDecLine, false);
        case kChartsCompareItem: DefineCompare(nullptr); return noErr;
        case kChartsRegressionItem:
            if (!FilePicker(&spec, kDataFileType, 1, kChartsMenuID, styleRegression)) return noErr;
            return HandleChartsMenu(spec, styleRegression, styleRegression, nullptr);
        default: break;
    }
    // The rest open the list's security in the default style: Tick Chart and One-Minute Chart
    // at the periodicities of the style submenus' Tick and One Minute items.
    int16_t code = ChartsMenuCode(item);
    if (item == kChartsTickItem) code = periodTick;
    else if (item == kChartsMinuteItem) code = periodMinute;
    int16_t style = 0, period = 0;
    // Style and period are split out of the code for the picker's benefit only. HandleChartsMenu
    // still receives the undivided code.
    ConvertChoicetoChart(code, &style, &period);
    if (!FilePicker(&spec, kDataFileType, 1, style, period)) return noErr;
    OSErr err = HandleChartsMenu(spec, kChartsMenuID, code, nullptr);
    // While updateIndex is short of quoteSlotCount the quote update has not finished, so missing
    // intraday data is reported as an update still running.
    if ((err == errNoIntradaySlot || err == errNoMinutesYet) && g.updateIndex < g.quoteSlotCount)
        err = errUpdateRunning;
    return err;
}

// Recent lists (111) and layouts (110).
[[nodiscard]] OSErr RecentChoice(int16_t id, int16_t item) {
    bool lists = id == kRecentListsID;
    MenuRef menu = lists ? g.menuRecentLists : g.menuRecentLayouts;
    // The global arrays are used from element 1. After this shift menu item 1 matches slots[0],
    // and item n matches slots[n - 1].
    Handle* slots = lists ? g.recentListAliases + 1 : g.recentLayoutAliases + 1;
    int16_t max = lists ? 20 : 15;
    // KWSyncRecentMenus ends each menu with a divider and the clear command, and those two are not
    // names. Three names make 5 items, so n is 3 and item 5 clears; an empty menu has n of 0 and
    // clears with item 2.
    int16_t n = int16_t(CountMenuItems(menu) - 2);
    if (item > n) {
        ClearRecentMenu(menu, lists ? kListFileType : kLayoutFileType);
        // The slots must be emptied before the menus are synchronized, since the menu is rebuilt
        // from them and the old names would come back.
        for (int16_t k = 0; k < max; ++k) slots[k] = nullptr;
        KWSyncRecentMenus();
        return noErr;
    }
    // Only opening another list is subject to this check, and it comes before anything is closed.
    // Layouts go straight on.
    if (lists && !CheckCurrentListStatus()) return noErr;
    Str255 text;
    GetMenuItemText(menu, item, text);
    // An empty slot is made good by looking the item's text up again. The handle then belongs to
    // this function and not to the slot.
    Handle alias = slots[item - 1] ? slots[item - 1] : ReCheckAlias(text);
    if (!alias) return errAliasNotFound;
    FSSpec target{};
    Boolean changed = false;
    OSErr err = ResolveAlias(nullptr, alias, &target, &changed);
    // A layout gets a second try with an alias looked up afresh by name. A list that fails to
    // resolve is reported at once.
    if (err != noErr && !lists) {
        Handle again = ReCheckAlias(text);
        err = again ? ResolveAlias(nullptr, again, &target, &changed) : errAliasNotFound;
        if (again != slots[item - 1]) DisposeHandle(again);
    }
    // Only a handle that did not come from the slot is released. The slot keeps its own for the
    // next choice.
    if (alias != slots[item - 1]) DisposeHandle(alias);
    if (err != noErr) return err;
    // Windows close only after the target is resolved, so a missing file leaves the user's windows
    // as they were.
    CloseAllWindows(false);
    return lists ? OpenList(target, g.mainWindow) : UseLayout(target);
}

// The study code of each Analysis item: a lower-pane kind, or an overlay kind + 25. The two
// submenus' own items are never reported chosen; their numbers pass as they are.
struct StudyItem {
    int16_t item, code;
};
// Moves overlay kinds above the lower-pane codes so that one number can carry either. With a first
// overlay code of 25, kind 3 becomes 28.
constexpr int16_t Overlay(int16_t kind) { return int16_t(kFirstOverlayCode + kind); }
constexpr StudyItem kAnalysisStudies[] = {
    {kAnalysisStochasticsItem, underStochastics},
    {kAnalysisRSIItem, underRSI},
    {kAnalysisKSIItem, underKSI},
    {kAnalysisDMIItem, underDMI},
    {kAnalysisROCItem, underROC},
    {kAnalysisMACDItem, underMACD},
    {kAnalysisCCIItem, underCCI},
    {kAnalysisKMIItem, underKMI},
    {kAnalysisWilliamsADItem, underWilliamsAD},
    {kAnalysisTRIXItem, underTRIX},
    {kAnalysisTrueRangeItem, underTrueRange},
    {kAnalysisKRAYItem, underKRAY},
    {kAnalysisATRItem, underATR},
    {kAnalysisBullBearItem, underBull},
    {kAnalysisVolumeStudiesItem, kAnalysisVolumeStudiesItem},
    {kAnalysisOscillatorsItem, kAnalysisOscillatorsItem},
    {kAnalysisDrawLinesItem, Overlay(overLines)},
    {kAnalysisMovingAveragesItem, Overlay(overMovingAverages)},
    {kAnalysisFindSquaresItem, Overlay(overRegression)},
    {kAnalysisFibonacciItem, Overlay(overFibonacci)},
    {kAnalysisGannItem, Overlay(overGann)},
    {kAnalysisKeysItem, Overlay(overKeys)},
    {kAnalysisVBandsItem, Overlay(overVBands)},
    {kAnalysisPBandsItem, Overlay(overPBands)},
    {kAnalysisParabolicsItem, Overlay(overParabolics)},
    {kAnalysisSpeedLinesItem, Overlay(overSpeedLines)},
    {kAnalysisTridentItem, Overlay(overTrident)},
    {kAnalysisKeltnerItem, Overlay(overKeltner)},
    {kAnalysisDonchianItem, Overlay(overDonchian)},
    {kAnalysisCyclesItem, Overlay(overCycles)},
};

// The routing table: every menu's items by range, the command each reaches, what that command
// is given, and how it runs. The first row that takes a choice routes it; a choice no row
// takes is not available.
struct Items {
    // Both ends are included in the range.
    int16_t first, last;
};
constexpr Items kEvery{INT16_MIN, INT16_MAX};
constexpr Items One(int16_t item) { return {item, item}; }
// UpTo(n) and From(n + 1) divide a menu without gap or overlap, as the two Edit menu rows do after
// Select All.
constexpr Items UpTo(int16_t item) { return {INT16_MIN, item}; }
constexpr Items From(int16_t item) { return {item, INT16_MAX}; }

// What the two numbers mean is agreed between a row's args and run functions, so the two must be
// changed together. They are 32 bits wide because the Help row passes a four-byte creator code,
// which an int16_t would cut off.
struct Args {
    int32_t first, second;
};
Args Item(int16_t, int16_t item) { return {item, 0}; }
Args MenuAndItem(int16_t menu, int16_t item) { return {menu, item}; }
Args None(int16_t, int16_t) { return {0, 0}; }
// The value is a template argument, so each use is a plain function whose address fits in the
// constexpr table. The chosen menu and item are ignored.
template <int32_t kValue>
Args Fixed(int16_t, int16_t) {
    return {kValue, 0};
}
Args StudyCode(int16_t, int16_t item) { return {kAnalysisMenuID, AnalysisStudyCode(item)}; }
// Keeps the distance from the first item: the item two places after kOscWilliamsADItem gets
// underWilliamsAD + 2. The submenu's order must therefore match the order of the study codes.
// VolumeStudyCode relies on the same rule from kVolumeItem.
Args OscillatorCode(int16_t menu, int16_t item) { return {menu, item - kOscWilliamsADItem + underWilliamsAD}; }
Args VolumeStudyCode(int16_t menu, int16_t item) { return {menu, item - kVolumeItem + underVolume}; }
// Sort items share HandleListMgmt with the plain List items, so they are shifted by a base: item 3
// arrives as kSortByCodeBase + 3. ThenByCode does the same with its own base.
Args SortByCode(int16_t, int16_t item) { return {item + kSortByCodeBase, 0}; }
Args ThenByCode(int16_t, int16_t item) { return {item + kThenByCodeBase, 0}; }

// Handlers that report their own status, or return it.
template <void (*kHandler)(int16_t)>
OSErr Reports(Args a) {
    // The handler returns nothing, so noErr here does not mean that the command succeeded.
    kHandler(int16_t(a.first));
    return noErr;
}
template <OSErr (*kHandler)(int16_t)>
OSErr Returns(Args a) {
    return kHandler(int16_t(a.first));
}
template <void (*kHandler)(int16_t, int16_t)>
OSErr ReportsPair(Args a) {
    kHandler(int16_t(a.first), int16_t(a.second));
    return noErr;
}
// A List item whose command the List handler runs under its own name.
template <int16_t kItem>
OSErr ListItem(Args) {
    HandleListMgmt(kItem);
    return noErr;
}
[[nodiscard]] OSErr ChartsCommand(Args a) { return ChartsChoice(int16_t(a.first), int16_t(a.second)); }
[[nodiscard]] OSErr CalculatorCommand(Args) {
    Calculator();
    return noErr;
}
[[nodiscard]] OSErr RecentListsCommand(Args a) { return RecentChoice(kRecentListsID, int16_t(a.first)); }
[[nodiscard]] OSErr RecentLayoutsCommand(Args a) { return RecentChoice(kRecentLayoutsID, int16_t(a.first)); }
[[nodiscard]] OSErr HelpCommand(Args a) {
    OSErr status = LaunchAHelper(OSType(a.first));
    if (status == kHelpNotFound) {  // no help program installed: the program's own texts, and why
        status = HandleOurTextMessage(kInfoText);
        // Even when the text opens, the status becomes errNoHelpProgram so that the user learns
        // why it appeared. If the text fails too, its own error is reported instead.
        if (status == noErr) status = errNoHelpProgram;
    }
    return status;
}

// A choice is carried out by passing the result of args to run. The name takes no part in that; it
// is only what KWMenuRoute reports.
struct Route {
    int16_t menu;
    Items items;
    const char* name;
    Args (*args)(int16_t menu, int16_t item);
    OSErr (*run)(Args args);
};
// Order matters where rows share a menu. A row for one item has to stand before that menu's kEvery
// row, or it is never reached: with the two swapped, Calculator would be sent to
// HandleAnalysisMenu as a study.
constexpr Route kRoutes[] = {
    {kAppleMenuID, kEvery, "HandleOurTextMessage", Fixed<kAboutText>, Returns<HandleOurTextMessage>},
    {kFileMenuID, kEvery, "HandleFileMenu", Item, Reports<HandleFileMenu>},
    {kEditMenuID, UpTo(kEditSelectAllItem), "HandleEditMenu", Item, Reports<HandleEditMenu>},
    {kEditMenuID, From(kEditSelectAllItem + 1), "HandleSetup", Item, Reports<HandleSetup>},
    {kChartsMenuID, kEvery, "Charts", MenuAndItem, ChartsCommand},
    {kBarsMenuID, kEvery, "Charts", MenuAndItem, ChartsCommand},
    {kCandlesMenuID, kEvery, "Charts", MenuAndItem, ChartsCommand},
    {kCloseLineMenuID, kEvery, "Charts", MenuAndItem, ChartsCommand},
    {kPointFigureMenuID, kEvery, "Charts", MenuAndItem, ChartsCommand},
    {kAnalysisMenuID, One(kAnalysisCalculatorItem), "Calculator", None, CalculatorCommand},
    {kAnalysisMenuID, kEvery, "HandleAnalysisMenu", StudyCode, ReportsPair<HandleAnalysisMenu>},
    {kAnalysisSub1ID, kEvery, "HandleAnalysisMenu", OscillatorCode, ReportsPair<HandleAnalysisMenu>},
    {kAnalysisSub2ID, kEvery, "HandleAnalysisMenu", VolumeStudyCode, ReportsPair<HandleAnalysisMenu>},
    {kFibonacciID, kEvery, "HandleFibGann", MenuAndItem, ReportsPair<HandleFibGann>},
    {kGannID, kEvery, "HandleFibGann", MenuAndItem, ReportsPair<HandleFibGann>},
    {kWindowsMenuID, kEvery, "HandleWindowsMenu", Item, Reports<HandleWindowsMenu>},
    {kRecentLayoutsID, kEvery, "RecentLayouts", Item, RecentLayoutsCommand},
    {kFontMenuID, kEvery, "HandleFontsMenu", Item, Reports<HandleFontsMenu>},
    {kSizeMenuID, kEvery, "HandleSizeMenu", Item, Reports<HandleSizeMenu>},
    {kStyleMenuID, kEvery, "HandleStyleMenu", Item, Reports<HandleStyleMenu>},
    {kListMenuID, One(kListScreeningItem), "Screening", None, ListItem<kListScreeningItem>},
    {kListMenuID, One(kListAutoAuditItem), "AutoAuditDialog", None, ListItem<kListAutoAuditItem>},
    {kListMenuID, kEvery, "HandleListMgmt", Item, Reports<HandleListMgmt>},
    {kSortFirstID, kEvery, "SortandRank", SortByCode, Reports<HandleListMgmt>},
    {kSortSecondID, kEvery, "SortandRank", ThenByCode, Reports<HandleListMgmt>},
    {kSpecialMenuID, One(kSpecialOptionChainsItem), "OptionChains", Item, Reports<HandleSpecialMenu>},
    {kSpecialMenuID, kEvery, "HandleSpecialMenu", Item, Reports<HandleSpecialMenu>},
    {kGeneralMarketID, kEvery, "HandleGMMenu", Item, Reports<HandleGMMenu>},
    {kLiveMenuID, kEvery, "HandleLiveMenu", Item, Returns<HandleLiveMenu>},
    {kMarketPulseMenuID, kEvery, "StartMP", Item, Returns<HandleMarketPulseMenu>},
    {kRecentListsID, kEvery, "RecentLists", Item, RecentListsCommand},
    // Getting Started, and the list of the program's keys.
    {kInfoMenuID, One(kInfoShortcutsItem), "HandleOurTextMessage", Fixed<kShortcutsText>,
     Returns<HandleOurTextMessage>},
    {kInfoMenuID, kEvery, "HandleOurTextMessage", Fixed<kInfoText>, Returns<HandleOurTextMessage>},
    {kHelpMenuID, kEvery, "LaunchAHelper", Fixed<int32_t(kHelpCreator)>, HelpCommand},
    {kApplicationMenuID, kEvery, "HandleFileMenu", Fixed<kFileQuitItem>, Reports<HandleFileMenu>},
};

// The pointer leads into the static table, so it stays valid and must not be freed. Null means
// that no row takes the choice.
const Route* RouteOf(int16_t menu, int16_t item) {
    for (const Route& r : kRoutes)
        if (r.menu == menu && item >= r.items.first && item <= r.items.last) return &r;
    return nullptr;
}
}  // namespace

int16_t AnalysisStudyCode(int16_t item) {
    // The table is asked first. An item without a row that lies before Draw Lines keeps its own
    // number, while one three places past Draw Lines becomes kFirstOverlayCode + 3.
    for (const StudyItem& s : kAnalysisStudies)
        if (s.item == item) return s.code;
    // Past the table the overlays go on: an item's code keeps its distance from Draw Lines.
    return item > kAnalysisDrawLinesItem ? int16_t(item - kAnalysisDrawLinesItem + kFirstOverlayCode) : item;
}

int16_t ChartsMenuCode(int16_t item) {
    // Items up to Point & Figure are their own codes. Later ones move up by 8, so a later item 5
    // becomes 13.
    return item <= kChartsPointFigureItem ? item : int16_t(item + kChartsCodeOffset);
}

OSErr SetUpMenuBar() {
    Handle bar = GetNewMBar(kMenuBarID);
    if (!bar) return resNotFound;
    SetMenuBar(bar);
    // SetMenuBar installs a copy of the menu list, so the handle can go at once. The lookups below
    // search the installed list and have to come after it.
    DisposeMenuBar(bar);
    g.menuFile = GetMenuHandle(kFileMenuID);
    g.menuEdit = GetMenuHandle(kEditMenuID);
    g.menuCharts = GetMenuHandle(kChartsMenuID);
    g.menuAnalysis = GetMenuHandle(kAnalysisMenuID);
    g.menuWindows = GetMenuHandle(kWindowsMenuID);
    g.menuSpecial = GetMenuHandle(kSpecialMenuID);
    g.menuListManagement = GetMenuHandle(kListMenuID);
    g.menuAutoPilot = GetMenuHandle(kLiveMenuID);
    for (const Attach& a : kSubmenus) {
        MenuRef m = Load(a.id);
        if (!m) continue;
        // Inserted this way a menu gets no title in the bar but can be found by its ID, which the
        // parent item needs in order to show it.
        InsertMenu(m, kInsertHierarchicalMenu);
        if (a.parent) (void)SetMenuItemHierarchicalID(GetMenuHandle(a.parent), a.item, a.id);
    }
    for (int16_t id : kOtherSubmenus)
        if (MenuRef m = Load(id)) InsertMenu(m, kInsertHierarchicalMenu);
    // These handles are fetched only now because the loops above have just put the menus into the
    // list.
    g.menuRecentLists = GetMenuHandle(kRecentListsID);
    g.menuRecentLayouts = GetMenuHandle(kRecentLayoutsID);
    g.menuFont = GetMenuHandle(kFontMenuID);
    g.menuSize = GetMenuHandle(kSizeMenuID);
    g.menuStyle = GetMenuHandle(kStyleMenuID);
    g.menuSortSecond = GetMenuHandle(kSortSecondID);
    g.menuRankPopUp = GetMenuHandle(kRankPopUpID);
    // A font the system lacks stays offered only when it is the system font's name.
    for (int16_t i = CountMenuItems(g.menuFont); i >= 1; --i) {
        Str255 name;
        GetMenuItemText(g.menuFont, i, name);
        // Starting at -1 means that a number GetFNum does not set counts as a lacking font.
        int16_t num = -1;
        GetFNum(name, &num);
        // GetFNum gives 0 both for an unknown name and for the system font, so the number alone
        // does not settle it. The first byte is the Pascal length, 6 for Geneva; testing it keeps
        // longer names that begin the same way from matching.
        if (num <= 0 && !(name[0] == 6 && std::memcmp(name + 1, "Geneva", 6) == 0)) DisableMenuItem(g.menuFont, i);
    }
    // Must follow the lookups above, since a recent menu whose global is still null is skipped.
    KWSyncRecentMenus();
    DrawMenuBar();
    return noErr;
}

void AppendTrailingMenus() {
    // InsertMenu with 0 adds at the right end of the bar, so the order of this list is the order
    // on screen. A menu inserted the same way later would stand to the right of Help.
    for (int16_t id : {kInfoMenuID, kHelpMenuID})
        if (MenuRef m = Load(id)) InsertMenu(m, 0);
    DrawMenuBar();
}

// Rebuilds both menus completely from the alias slots, so it must run after the slots change. The
// layout it produces, names first and then two closing items, is what RecentChoice counts on.
void KWSyncRecentMenus() {
    struct {
        MenuRef menu;
        Handle* slots;
        // A Pascal string whose first byte is its length: 0x12 is 18 for "Clear Recent Lists". The
        // literals below are split after that byte because the C of Clear is a hex digit and would
        // be read as part of the escape.
        const char* clear;
    } both[] = {
        {g.menuRecentLists, g.recentListAliases + 1,
         "\x12"
         "Clear Recent Lists"},
        {g.menuRecentLayouts, g.recentLayoutAliases + 1,
         "\x14"
         "Clear Recent Layouts"},
    };
    for (auto& b : both) {
        if (!b.menu) continue;
        while (CountMenuItems(b.menu) > 0) DeleteMenuItem(b.menu, 1);
        int16_t n = CountRecentItems(b.slots);
        for (int16_t i = 1; i <= n; ++i) {
            Str255 text;
            GetRecentItemText(b.slots, i, text);
            KWAppendMenuItemText(b.menu, text);
        }
        // AppendMenu interprets special characters: "(" disables the item and "-" draws a dividing
        // line. The leading 2 is the string's length.
        AppendMenu(b.menu, reinterpret_cast<const uint8_t*>("\x02(-"));
        KWAppendMenuItemText(b.menu, reinterpret_cast<const uint8_t*>(b.clear));
    }
}

// Looks a choice up exactly as KWMenuChoice does but runs nothing. An unrouted choice gives an
// empty name and zeros.
KWMenuCommand KWMenuRoute(int16_t menu, int16_t item) {
    const Route* r = RouteOf(menu, item);
    if (!r) return {"", 0, 0};
    const Args a = r->args(menu, item);
    return {r->name, a.first, a.second};
}

OSErr KWMenuChoice(int32_t choice) {
    // The menu title stays highlighted after a selection until it is switched off here, which has
    // to happen for an empty choice as well.
    HiliteMenu(0);
    if (choice == 0) return noErr;
    g.selectedOverlay = 0;
    // The high word is the menu and the low word the item: 0x00830005 is item 5 of menu 131.
    const int16_t id = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    const Route* r = RouteOf(id, item);
    return r ? r->run(r->args(id, item)) : OSErr(errNotAvailable);
}

void HandleMenuChoice(int32_t choice) {
    // An empty choice still passes noErr to ErrorHandler but leaves the cursors unadjusted.
    if (choice == 0) {
        HiliteMenu(0);
        ErrorHandler(noErr);
        return;
    }
    OSErr status = KWMenuChoice(choice);
    // The command may have changed the windows, so the cursors are brought up to date before a
    // status is shown.
    AdjustCursors();
    ErrorHandler(status);
}

void KWEnableMenu(MenuRef menu) {
    if (!menu) return;
    // Item 0 stands for the menu as a whole, and the loop then enables the single items.
    // KWDisableMenu touches only the items and leaves the menu's own state as it was.
    EnableMenuItem(menu, 0);
    for (int16_t i = CountMenuItems(menu); i >= 1; --i) EnableMenuItem(menu, i);
}
void KWDisableMenu(MenuRef menu) {
    for (int16_t i = CountMenuItems(menu); i >= 1; --i) DisableMenuItem(menu, i);
}
void ClearMenuChecks(MenuRef menu) {
    // noMark takes away whatever mark character an item has, not only a check mark.
    for (int16_t i = CountMenuItems(menu); i >= 1; --i) SetItemMark(menu, i, noMark);
}

void KWDisposeMenus() {
    const int16_t ids[] = {kAppleMenuID,     kFileMenuID,    kEditMenuID,    kChartsMenuID,
                           kAnalysisMenuID,  kWindowsMenuID, kListMenuID,    kSpecialMenuID,
                           kInfoMenuID,      kHelpMenuID,    kRecentListsID, kSpareMenuID,
                           kRecentLayoutsID, kFontMenuID,    kSizeMenuID,    kStyleMenuID};
    for (int16_t id : ids) DisposeMenu(GetMenuHandle(id));
    // Uses the same table as SetUpMenuBar, so a submenu added there is disposed of without a
    // change here.
    for (int16_t id : kOtherSubmenus) DisposeMenu(GetMenuHandle(id));
    // The handles are dead after DisposeMenu. Clearing them lets the null tests in
    // KWSyncRecentMenus and KWEnableMenu skip these menus.
    g.menuFile = g.menuEdit = g.menuCharts = g.menuAnalysis = g.menuWindows = g.menuSpecial = nullptr;
    g.menuListManagement = g.menuRecentLists = g.menuRecentLayouts = g.menuFont = g.menuSize = g.menuStyle = nullptr;
    g.menuSortSecond = g.menuRankPopUp = nullptr;
}
