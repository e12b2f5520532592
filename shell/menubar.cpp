// The menu bar and the dispatch of menu choices: one table from menu id to handler, the
// Charts menu's codes, and the recent lists and layouts submenus.
#include "shell/menubar.h"
#include "shell/livecommands.h"

#include <cstring>

#include "shell/chartsettings.h"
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
#include "shell/handlers.h"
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
#include "shell/drawer.h"
#include "shell/mainlist.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "records/resourceids.h"
#include "studies/studyprocs.h"

namespace {
// Turns menu picks into handler calls and builds the bar they come from. A pick enters through
// HandleMenuChoice, KWMenuChoice splits it into menu and item and dispatches it, and the resulting
// status ends in ErrorHandler. Chart and recent-item picks pass through ChartsChoice and
// RecentChoice, where a cancelled file picker counts as success. SetUpMenuBar has to run first,
// since it caches in g the menu handles that the recent and font code uses. The recent submenus
// are rebuilt from alias slots, and RecentChoice relies on the row order that rebuild produces.
constexpr OSErr kHelpNotFound = -5012;
constexpr int16_t kAboutText = 128, kInfoText = 131, kShortcutsText = 132;

// Submenus attached by start-up, in its order: (menu, parent menu, parent item); 0 = inserted only.
struct Attach { int16_t id, parent, item; };
constexpr Attach kSubmenus[] = {
    {kRecentListsID, kFileMenuID, kFileRecentListsItem}, {kSpareMenuID, 0, 0},
    {kRecentLayoutsID, kWindowsMenuID, kWindowsRecentLayoutsItem}, {kFontMenuID, kWindowsMenuID, kWindowsFontItem},
    {kSizeMenuID, kWindowsMenuID, kWindowsSizeItem}, {kStyleMenuID, kWindowsMenuID, kWindowsStyleItem},
};
// Submenus the bar's items carry besides those (the style, analysis, sort and market menus).
constexpr int16_t kOtherSubmenus[] = {kBarsMenuID, kCandlesMenuID, kCloseLineMenuID, kPointFigureMenuID, kAnalysisSub1ID, kAnalysisSub2ID, kSortFirstID,
                                      kSortSecondID, kRankPopUpID, kFibonacciID, kGannID, kGeneralMarketID,
                                      kMarketPulseMenuID};

// Looks in the current menu list before reading the resource, so a menu that is already installed
// is reused. The result is null when neither has it, and the callers skip such a menu.
MenuRef Load(int16_t id) {
    MenuRef m = GetMenuHandle(id);
    if (!m) m = GetMenu(id);
    return m;
}

// Charts item 5: the advance-decline chart of the list's general-market entry.
constexpr int16_t kBreadthChartCode = 13;
// The menu's Tick Chart and One-Minute Chart items: their codes follow the item numbers, and
// they open the periodicities of the style submenus' Tick and One Minute items.
constexpr int16_t kTickChartCode = 16, kMinuteChartCode = 18;

// Charts menu (131) and its style submenus (105-108).
OSErr ChartsChoice(int16_t id, int16_t item) {
    FSSpec spec{};
    KWNoteHandlerCall("Charts", id, item);
    // The four style submenus have consecutive ids, so the subtraction gives a style from 0 to 3:
    // menu 107 gives 2. The item number itself serves as the periodicity for the picker.
    if (id >= kBarsMenuID && id <= kPointFigureMenuID) {
        if (!FilePicker(&spec, kDataFileType, 1, int16_t(id - kBarsMenuID), item)) return noErr;
        return HandleChartsMenu(spec, id, item, nullptr);
    }
    int16_t code = ChartsMenuCode(item);
    // Code 19 is item 11. Under modifier mode 4 it edits the front chart or, with no chart in
    // front, asks for a data file; the mode is cleared first so that it affects this one pick
    // only.
    if (code == 19 && g.modifierMode == 4) {
        g.modifierMode = 0;
        WindowRef front = FrontWindow();
        if (KWWindowRec* r = GetKWWindowPtr(front); r && r->windowKind == kindChart) {
            HandleListEdit(front);
            return noErr;
        }
        if (!FilePicker(&spec, kDataFileType, 1, 131, 19)) return noErr;
        return HandleChartsMenu(spec, 1, 17, nullptr);
    }
    if (code == 19) return HandleSuite();
    // Both sides are codes, not item numbers, so the constant has to go through the same
    // conversion as the item did.
    if (code == ChartsMenuCode(kChartsQuoteBoxItem)) {
        ToggleQuoteLine(FrontWindow());
        return noErr;
    }
    if (code == kBreadthChartCode) return OpenBreadthChart(styleAdvDecLine, false);
    if (code == 14) {
        DefineCompare(nullptr);
        return noErr;
    }
    if (code == 15) {
        if (!FilePicker(&spec, kDataFileType, 1, 131, 15)) return noErr;
        return HandleChartsMenu(spec, 15, 15, nullptr);
    }
    // Items 8 and 10 arrive as codes 16 and 18 and are swapped for periodicity constants here,
    // before the conversion, so that both the picker and HandleChartsMenu see the replaced value.
    if (code == kTickChartCode) code = periodTick;
    else if (code == kMinuteChartCode) code = periodMinute;
    int16_t style = 0, period = 0;
    ConvertChoicetoChart(code, &style, &period);
    if (!FilePicker(&spec, kDataFileType, 1, style, period)) return noErr;
    OSErr err = HandleChartsMenu(spec, 131, code, nullptr);
    // With the update index still below the slot count, the lack of an intraday slot is reported
    // as an update in progress instead.
    if (err == errNoIntradaySlot && g.updateIndex < g.quoteSlotCount) err = errUpdateRunning;
    return err;
}

// Recent lists (111) and layouts (110).
OSErr RecentChoice(int16_t id, int16_t item) {
    bool lists = id == kRecentListsID;
    MenuRef menu = lists ? g.menuRecentLists : g.menuRecentLayouts;
    // Entry 0 of each alias array is passed over, so menu item 1 belongs to slots[0], which is
    // element 1 of the array.
    Handle* slots = lists ? g.recentListAliases + 1 : g.recentLayoutAliases + 1;
    int16_t max = lists ? 20 : 15;
    KWNoteHandlerCall(lists ? "RecentLists" : "RecentLayouts", item);
    // The last two rows are the separator and the clear item. With three recent lists the menu has
    // five rows and n is 3, so item 5 clears the menu and items 1 to 3 open something.
    int16_t n = int16_t(CountMenuItems(menu) - 2);
    if (item > n) {
        ClearRecentMenu(menu, lists ? kListFileType : kLayoutFileType);
        // The slots are emptied before the sync, because the sync rebuilds the menu from them.
        for (int16_t k = 0; k < max; ++k) slots[k] = nullptr;
        KWSyncRecentMenus();
        return noErr;
    }
    // Opening another list gives up the current one, so its status is checked before anything is
    // resolved. A refusal ends quietly with noErr; layouts need no such check.
    if (lists && !CheckCurrentListStatus()) return noErr;
    Str255 text;
    GetMenuItemText(menu, item, text);
    Handle alias = slots[item - 1] ? slots[item - 1] : ReCheckAlias(text);
    if (!alias) return errAliasNotFound;
    FSSpec target{};
    Boolean changed = false;
    OSErr err = ResolveAlias(nullptr, alias, &target, &changed);
    // Layouts get a second try with the alias stored under the same name in the preferences, in
    // case the one in the slot no longer resolves. Lists fail at once.
    if (err != noErr && !lists) {
        Handle again = ReCheckAlias(text);
        err = again ? ResolveAlias(nullptr, again, &target, &changed) : errAliasNotFound;
        if (again != slots[item - 1]) DisposeHandle(again);
    }
    // An alias from a slot stays with the slot; only a copy made by ReCheckAlias is disposed of
    // here.
    if (alias != slots[item - 1]) DisposeHandle(alias);
    if (err != noErr) return err;
    // Windows are closed only once the target has been resolved, so a failed lookup leaves the
    // user's windows as they were.
    CloseAllWindows(false);
    return lists ? OpenList(target, g.mainWindow) : UseLayout(target);
}
}  // namespace

// Maps an Analysis menu row to the study code its handler expects. Items 10 to 14 are out of
// sequence and listed singly; other items up to 16 keep their number, and later ones move up by 8,
// so 3 stays 3, 13 becomes 21 and 17 becomes 25.
int16_t AnalysisStudyCode(int16_t item) {
    switch (item) {
        case 10: return 16;
        case 11: return 17;
        case 12: return 18;
        case 13: return 21;
        case 14: return 19;
        default: break;
    }
    return item > 16 ? int16_t(item + 8) : item;
}

// Codes 5 to 12 are never produced: item 4 gives 4, item 5 gives 13 and item 11 gives 19. The
// literal codes in ChartsChoice depend on this shift.
int16_t ChartsMenuCode(int16_t item) { return item <= 4 ? item : int16_t(item + 8); }

OSErr SetUpMenuBar() {
    Handle bar = GetNewMBar(kMenuBarID);
    // Only a missing bar resource stops the set-up; a submenu that cannot be loaded is left out.
    if (!bar) return resNotFound;
    SetMenuBar(bar);
    // SetMenuBar copies the menu list, so this handle can go while the menus stay installed. The
    // lookups below search the current list and therefore have to come after it.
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
        InsertMenu(m, kInsertHierarchicalMenu);
        if (a.parent) SetMenuItemHierarchicalID(GetMenuHandle(a.parent), a.item, a.id);
    }
    // These are inserted without a parent link, because the bar's items already carry their ids.
    for (int16_t id : kOtherSubmenus)
        if (MenuRef m = Load(id)) InsertMenu(m, kInsertHierarchicalMenu);
    // Looked up after the insertions above; before them these submenus would not be found in the
    // menu list.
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
        int16_t num = -1;
        GetFNum(name, &num);
        // GetFNum gives 0 for a name it does not know, and -1 remains if it sets nothing. The
        // length byte is compared too, so a longer name that merely begins the same way does not
        // match.
        if (num <= 0 && !(name[0] == 6 && std::memcmp(name + 1, "Geneva", 6) == 0)) DisableMenuItem(g.menuFont, i);
    }
    KWSyncRecentMenus();
    DrawMenuBar();
    return noErr;
}

// Inserting before menu 0 means at the end of the bar, so the info menu comes first and help
// stands last. Call it after any menus that should stay to the left of these.
void AppendTrailingMenus() {
    for (int16_t id : {kInfoMenuID, kHelpMenuID})
        if (MenuRef m = Load(id)) InsertMenu(m, 0);
    DrawMenuBar();
}

void KWSyncRecentMenus() {
    // The first byte is the Pascal length, 18 and 20. The literals are split because the C of
    // "Clear" is a hex digit and would otherwise be read as part of the escape.
    struct { MenuRef menu; Handle* slots; const char* clear; } both[] = {
        {g.menuRecentLists, g.recentListAliases + 1, "\x12" "Clear Recent Lists"},
        {g.menuRecentLayouts, g.recentLayoutAliases + 1, "\x14" "Clear Recent Layouts"},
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
        // AppendMenu interprets its text: the parenthesis disables the row and the hyphen makes it
        // a dividing line.
        AppendMenu(b.menu, reinterpret_cast<const uint8_t*>("\x02(-"));
        KWAppendMenuItemText(b.menu, reinterpret_cast<const uint8_t*>(b.clear));
    }
}

OSErr KWMenuChoice(int32_t choice) {
    HiliteMenu(0);
    if (choice == 0) return noErr;
    g.selectedOverlay = 0;
    // The high half is the menu id and the low half the item: 0x00830005 is item 5 of menu 131.
    int16_t id = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    OSErr status = noErr;
    switch (id) {
        case kAppleMenuID:
            KWNoteHandlerCall("HandleOurTextMessage", kAboutText);
            status = HandleOurTextMessage(kAboutText);
            break;
        case kFileMenuID:
            KWNoteHandlerCall("HandleFileMenu", item);
            HandleFileMenu(item);
            break;
        case kEditMenuID:
            if (item <= 5) {
                KWNoteHandlerCall("HandleEditMenu", item);
                HandleEditMenu(item);
            } else {
                HandleSetup(item);
            }
            break;
        case kChartsMenuID: status = ChartsChoice(id, item); break;
        case kAnalysisMenuID:
            // Tested before the study mapping, which would otherwise turn item 32 into code 40.
            if (item == 32) {
                KWNoteHandlerCall("Calculator", 0);
                Calculator();
            } else {
                KWNoteHandlerCall("HandleAnalysisMenu", kAnalysisMenuID, AnalysisStudyCode(item));
                HandleAnalysisMenu(kAnalysisMenuID, AnalysisStudyCode(item));
            }
            break;
        case kWindowsMenuID: HandleWindowsMenu(item); break;
        case kListMenuID: HandleListMgmt(item); break;
        case kSpecialMenuID: HandleSpecialMenu(item); break;
        case kLiveMenuID:
            KWNoteHandlerCall("HandleLiveMenu", item);
            status = HandleLiveMenu(item);
            break;
        case kMarketPulseMenuID:
            KWNoteHandlerCall("StartMP", item);
            status = HandleMarketPulseMenu(item);
            break;
        case kInfoMenuID: {
            // Getting Started, and the list of the program's keys as its second item.
            const int16_t text = item == kInfoShortcutsItem ? kShortcutsText : kInfoText;
            KWNoteHandlerCall("HandleOurTextMessage", text);
            status = HandleOurTextMessage(text);
            break;
        }
        case kAnalysisSub1ID:
            // The submenus continue a numbering: item 1 here is sent as 9, and item 1 of the
            // second submenu as 12.
            KWNoteHandlerCall("HandleAnalysisMenu", kAnalysisSub1ID, item + 8);
            HandleAnalysisMenu(kAnalysisSub1ID, int16_t(item + 8));
            break;
        case kAnalysisSub2ID:
            KWNoteHandlerCall("HandleAnalysisMenu", kAnalysisSub2ID, item + 11);
            HandleAnalysisMenu(kAnalysisSub2ID, int16_t(item + 11));
            break;
        case kBarsMenuID: case kCandlesMenuID: case kCloseLineMenuID: case kPointFigureMenuID:
            status = ChartsChoice(id, item);
            break;
        case kRecentLayoutsID: case kRecentListsID: status = RecentChoice(id, item); break;
        // The offsets let HandleListMgmt tell the two sort submenus from the List menu's own
        // items: item 3 arrives as 103 or 203.
        case kSortFirstID: HandleListMgmt(int16_t(item + 100)); break;
        case kSortSecondID: HandleListMgmt(int16_t(item + 200)); break;
        case kFibonacciID: case kGannID:
            KWNoteHandlerCall("HandleFibGann", id, item);
            HandleFibGann(id, item);
            break;
        case kSizeMenuID: KWNoteHandlerCall("HandleSizeMenu", item); HandleSizeMenu(item); break;
        case kStyleMenuID: KWNoteHandlerCall("HandleStyleMenu", item); HandleStyleMenu(item); break;
        case kFontMenuID: KWNoteHandlerCall("HandleFontsMenu", item); HandleFontsMenu(item); break;
        case kGeneralMarketID: HandleGMMenu(item); break;
        case kHelpMenuID:
            status = LaunchAHelper(kHelpCreator);
            if (status == kHelpNotFound) {  // no help program installed: the program's own texts, and why
                status = HandleOurTextMessage(kInfoText);
                // Replaced only when the text did open, so a failure to show it is reported as
                // itself.
                if (status == noErr) status = errNoHelpProgram;
            }
            break;
        case kApplicationMenuID:
            KWNoteHandlerCall("HandleFileMenu", kFileQuitItem);
            HandleFileMenu(kFileQuitItem);
            break;
        default: KWNoteHandlerCall("none", id, item); status = errNotAvailable; break;
    }
    return status;
}

// A zero choice means nothing was picked; it only removes the title highlight and never reaches
// the dispatcher. Otherwise the cursors are adjusted before any error is reported.
void HandleMenuChoice(int32_t choice) {
    if (choice == 0) {
        HiliteMenu(0);
        ErrorHandler(noErr);
        return;
    }
    OSErr status = KWMenuChoice(choice);
    AdjustCursors();
    ErrorHandler(status);
}

void KWEnableMenu(MenuRef menu) {
    if (!menu) return;
    // Item 0 stands for the menu as a whole, which has to be enabled as well as its rows.
    EnableMenuItem(menu, 0);
    for (int16_t i = CountMenuItems(menu); i >= 1; --i) EnableMenuItem(menu, i);
}
// Works on the rows alone and leaves item 0, the menu as a whole, in its present state.
void KWDisableMenu(MenuRef menu) {
    for (int16_t i = CountMenuItems(menu); i >= 1; --i) DisableMenuItem(menu, i);
}
void ClearMenuChecks(MenuRef menu) {
    for (int16_t i = CountMenuItems(menu); i >= 1; --i) SetItemMark(menu, i, noMark);
}

void KWDisposeMenus() {
    const int16_t ids[] = {kAppleMenuID, kFileMenuID, kEditMenuID, kChartsMenuID, kAnalysisMenuID, kWindowsMenuID,
                           kListMenuID, kSpecialMenuID, kInfoMenuID, kHelpMenuID, kRecentListsID, kSpareMenuID,
                           kRecentLayoutsID, kFontMenuID, kSizeMenuID, kStyleMenuID};
    for (int16_t id : ids) DisposeMenu(GetMenuHandle(id));
    for (int16_t id : kOtherSubmenus) DisposeMenu(GetMenuHandle(id));
    // The cached handles would dangle after the disposal. Once the recent menus' handles are null,
    // KWSyncRecentMenus passes over them.
    g.menuFile = g.menuEdit = g.menuCharts = g.menuAnalysis = g.menuWindows = g.menuSpecial = nullptr;
    g.menuListManagement = g.menuRecentLists = g.menuRecentLayouts = g.menuFont = g.menuSize = g.menuStyle = nullptr;
    g.menuSortSecond = g.menuRankPopUp = nullptr;
}
