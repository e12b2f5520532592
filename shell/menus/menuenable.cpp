// Menu enabling by the kind of the front window, the Font and Size marks of the main list and
// the item titles that follow the modifier keys.
#include <algorithm>
#include <cstring>

#include "database/listwindow.h"
#include "records/securityrec.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "foundation/apptexts.h"
#include "records/globals.h"
#include "shell/menus/menubar.h"
#include "records/windowrec.h"
#include "ui/windows.h"
#include "records/menuitems.h"
#include "platform/textedit.h"
#include "ui/textwindows.h"

namespace {

// Brings the menu bar into line with the window in front. The six AdjustMenus functions for a kind
// of window, or for none, switch items and whole menus on or off through the handles kept in g,
// while AdjustMenusModified rewrites item titles from g.modifierMode. Each of those six sets the
// quote box item first and ends by invalidating or drawing the bar. Nothing is reset between
// calls, so an item that a function does not name keeps the state an earlier call gave it.
void Set(MenuRef m, int16_t item, bool on) { on ? EnableMenuItem(m, item) : DisableMenuItem(m, item); }
void Items(MenuRef m, std::initializer_list<int16_t> items, bool on) {
    for (int16_t i : items) Set(m, i, on);
}
// Item 0 stands for a menu as a whole, so this turns the three text menus on or off by their
// titles and leaves the states of their single items alone.
void Titles(bool font, bool style, bool size) {
    Set(g.menuFont, 0, font);
    Set(g.menuStyle, 0, style);
    Set(g.menuSize, 0, size);
}
MenuRef Menu(int16_t id) { return GetMenuHandle(id); }
void Title(MenuRef m, int16_t item, const char* text) {
    Str255 t;
    SetPString(t, text);
    SetMenuItemText(m, item, t);
}
// An empty string from the list leaves the item's present title in place, so a missing entry
// cannot blank a menu line.
void TitleFromList(MenuRef m, int16_t item, int16_t index) {
    Str255 t;
    GetAppIndString(t, kTitleList, index);
    if (t[0]) SetMenuItemText(m, item, t);
}
// Every Size item the rules may have disabled is offered again before they run.
void ReofferSizes() {
    for (int16_t i = 1; i <= CountMenuItems(g.menuSize); ++i) EnableMenuItem(g.menuSize, i);
}
// Charts' quote box item: on with a chart in front, checked while that chart shows it.
void QuoteBoxItem() {
    KWWindowRec* r = GetKWWindowPtr(FrontWindow());
    bool chart = r && r->windowKind == kindChart;
    Set(g.menuCharts, kChartsQuoteBoxItem, chart);
    // With no chart in front the mark is taken off as well as the item disabled. The && also keeps
    // r from being read when it is null.
    CheckMenuItem(g.menuCharts, kChartsQuoteBoxItem, chart && r->quoteLine);
}

// The Font, Size and Style marks of what is continuous over the selection.
void MarkTextStyle(TEHandle te) {
    TextStyle s{};
    // mode goes in as the attribute asked about and comes back as what holds over the whole
    // selection. It has to be set again before each call, and s counts only for the bits that come
    // back.
    int16_t mode = doFont;
    if (TEContinuousStyle(&mode, &s, te) && (mode & doFont)) {
        ClearMenuChecks(g.menuFont);
        CheckMenuItem(g.menuFont, GetFontItemNumber(s.tsFont), true);
        // The last three items keep their style: with 12 items in the menu the loop runs from 9
        // down to 1, and with three or fewer it does nothing.
        const int16_t last = int16_t(CountMenuItems(g.menuSize) - 3);
        for (int16_t i = last; i >= 1; --i) SetItemStyle(g.menuSize, i, outline);  // every size is drawn
    }
    mode = doSize;
    if (TEContinuousStyle(&mode, &s, te) && (mode & doSize)) {
        ClearMenuChecks(g.menuSize);
        // A result of 0 means no item stands for this size, and the menu is then left without a
        // mark.
        if (int16_t item = SizeToMenuItem(s.tsSize)) CheckMenuItem(g.menuSize, item, true);
        if (s.tsSize <= 6) DisableMenuItem(g.menuSize, kSizeSmallerItem);
    }
    ClearMenuChecks(g.menuStyle);
    mode = doFace;
    if (TEContinuousStyle(&mode, &s, te)) {
        if (s.tsFace == 0) CheckMenuItem(g.menuStyle, kStylePlainItem, true);
        // The face bits lie in the order of the menu's items from Bold on, so one bit gives one
        // item. A face of 3, bold and italic, checks kStyleBoldItem and the item after it.
        for (int16_t bit = 0; bit < 7; ++bit)
            if (s.tsFace & (1 << bit)) CheckMenuItem(g.menuStyle, int16_t(kStyleBoldItem + bit), true);
    }
}
}  // namespace

// Works from the main list's record rather than from the front window. Items that act on entries
// follow any, which is false when there is no record, no list block or no entry.
void AdjustMenusMain() {
    QuoteBoxItem();
    KWWindowRec* rec = MainListRecord();
    ListBlock* list = rec ? rec->listBlock : nullptr;
    bool any = list && list->entryCount > 0;
    Set(g.menuFile, kFileCloseItem, true);
    // rec is read here without a test of its own because any can be true only when a record was
    // found.
    Set(g.menuFile, kFileSaveItem, any && rec->modified);
    Set(g.menuFile, kFileSaveAsItem, any);
    Set(g.menuFile, kFileImportItem, true);
    Set(g.menuFile, kFileExportItem, any);
    KWDisableMenu(g.menuAnalysis);
    Items(g.menuWindows, {kWindowsTileItem, kWindowsStackItem, kWindowsSaveLayoutItem}, false);
    Items(g.menuListManagement,
          {kListFindItem, kListRemoveItem, kListEditDataItem, kListDeleteLatestItem, kListDeleteOptionsItem,
           kListNextItem, kListPreviousItem, kListScreeningItem, kListAutoAuditItem, kListAuditItem},
          any);
    Set(g.menuListManagement, kListTimedItem, false);
    for (int16_t id : {kSortSecondID, kRankPopUpID}) any ? KWEnableMenu(Menu(id)) : KWDisableMenu(Menu(id));
    Titles(true, false, true);
    ReofferSizes();
    // AdjustMenusText marks these same two menus for its selection, so old marks are cleared
    // before the list's own font and size are checked.
    ClearMenuChecks(g.menuFont);
    ClearMenuChecks(g.menuSize);
    CheckMenuItem(g.menuFont, g.listFontItem, true);
    CheckMenuItem(g.menuSize, g.listSizeItem, true);
    InvalMenuBar();
}

void AdjustMenusGraph(uint8_t hasVolume, int16_t chartStyle) {
    QuoteBoxItem();
    Items(g.menuFile, {kFileCloseItem, kFileSaveAsItem, kFilePrintItem}, true);
    Set(g.menuFile, kFileSaveItem, false);
    KWEnableMenu(g.menuEdit);
    // Cut and Paste are switched off after the menu is enabled, so enabling the menu cannot bring
    // them back.
    Items(g.menuEdit, {kEditCutItem, kEditPasteItem}, false);
    // These three styles lose the whole Analysis menu. For the others it is enabled first and its
    // volume studies item then follows hasVolume.
    if (chartStyle == 3 || chartStyle == 14 || chartStyle == 15) {
        KWDisableMenu(g.menuAnalysis);
    } else {
        KWEnableMenu(g.menuAnalysis);
        Set(g.menuAnalysis, kAnalysisVolumeStudiesItem, hasVolume != 0);
    }
    KWEnableMenu(g.menuWindows);
    KWEnableMenu(g.menuListManagement);
    Titles(false, false, false);
    InvalMenuBar();
}

void AdjustMenusText() {
    QuoteBoxItem();
    WindowRef front = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(front);
    Items(g.menuFile, {kFileCloseItem, kFilePrintItem}, true);
    Set(g.menuFile, kFileSaveItem, rec && rec->modified);
    // Save As goes off only when a record is found and its periodicity is kJournalPeriodicity; a
    // window without a record still offers it.
    Set(g.menuFile, kFileSaveAsItem, !(rec && rec->periodicity == kJournalPeriodicity));
    KWEnableMenu(g.menuEdit);
    // A caret has selStart equal to selEnd, so Cut, Copy and Clear need at least one selected
    // character. Paste needs none and stays on.
    const bool selection = rec && rec->textEdit && rec->textEdit->selStart < rec->textEdit->selEnd;
    Items(g.menuEdit, {kEditCutItem, kEditCopyItem, kEditClearItem}, selection);
    Set(g.menuEdit, kEditPasteItem, true);
    if (rec && rec->textEdit) MarkTextStyle(rec->textEdit);
    KWDisableMenu(g.menuAnalysis);
    Titles(true, true, true);
    ReofferSizes();
    DrawMenuBar();
}

void AdjustMenusList() {
    QuoteBoxItem();
    Items(g.menuFile, {kFileCloseItem, kFileSaveAsItem}, true);
    // A trade list offers its edits for saving; a data list's cell edits enable the item.
    KWWindowRec* rec = GetKWWindowPtr(FrontWindow());
    if (rec && rec->windowKind == kindListView) Set(g.menuFile, kFileSaveItem, rec->modified != 0);
    KWEnableMenu(g.menuEdit);
    Titles(false, false, false);
    DrawMenuBar();
}

// The Analysis menu is not touched here, so it keeps the state set for the window that was in
// front before the dialog.
void AdjustMenusModeless() {
    QuoteBoxItem();
    Set(g.menuFile, kFileCloseItem, true);
    Items(g.menuFile, {kFileSaveItem, kFileSaveAsItem, kFilePrintItem}, false);
    KWEnableMenu(g.menuEdit);
    KWEnableMenu(g.menuWindows);
    KWEnableMenu(g.menuListManagement);
    Titles(false, false, false);
    InvalMenuBar();
}

void AdjustMenusNoWindow() {
    QuoteBoxItem();
    Items(g.menuFile, {kFileCloseItem, kFileSaveItem, kFileSaveAsItem, kFileExportItem}, false);
    Items(g.menuEdit, {kEditCutItem, kEditPasteItem, kEditClearItem, kEditSelectAllItem}, false);
    KWDisableMenu(g.menuAnalysis);
    Set(g.menuWindows, kWindowsSaveLayoutItem, false);
    // This is not the same set as in AdjustMenusMain: the screening item and the two audit items
    // are left as they were.
    Items(g.menuListManagement,
          {kListFindItem, kListRemoveItem, kListEditDataItem, kListDeleteLatestItem, kListDeleteOptionsItem,
           kListNextItem, kListPreviousItem, kListTimedItem},
          false);
    KWDisableMenu(Menu(kSortSecondID));
    KWDisableMenu(Menu(kRankPopUpID));
    Titles(false, false, false);
    InvalMenuBar();
}

// modeNone names each item that the other modes retitle, so going back to it restores them all.
// The other modes set only some titles, and the rest keep what the mode before gave them. A new
// title in any mode therefore needs its counterpart under modeNone.
void AdjustMenusModified() {
    MenuRef charts = g.menuCharts, list = g.menuListManagement, special = g.menuSpecial, file = g.menuFile;
    const int16_t last = kChartsSuiteItem;  // the quote box follows it
    // A connected feed gives the recover item entries 16, 17 and 18 of the title list in place of
    // 4, 5 and 6.
    bool live = g.feedConnected;
    switch (g.modifierMode) {
        case modeNone:
            Title(charts, last, "Suite");
            TitleFromList(list, kListAddItem, 19);
            Title(list, kListRemoveItem, "Remove Security");
            TitleFromList(list, kListEditDataItem, 15);
            Title(special, kSpecialMasterItem, "Master Analysis");
            TitleFromList(file, kFileCloseItem, 1);
            TitleFromList(file, kFileRecoverItem, live ? 16 : 4);
            TitleFromList(file, kFileImportItem, 24);
            break;
        case modeOption:
            Title(charts, last, "Suite");
            TitleFromList(list, kListAddItem, 21);
            Title(special, kSpecialMasterItem, "ETM Report");
            TitleFromList(file, kFileCloseItem, 2);
            TitleFromList(file, kFileRecoverItem, live ? 17 : 5);
            TitleFromList(file, kFileImportItem, 25);
            break;
        case modeOptionShift:
            TitleFromList(list, kListAddItem, 20);
            TitleFromList(list, kListEditDataItem, 14);
            TitleFromList(special, kSpecialMasterItem, 26);
            TitleFromList(file, kFileCloseItem, 3);
            TitleFromList(file, kFileRecoverItem, live ? 18 : 6);
            break;
        case modeControl: {
            // The data-list title is the application's 'STR ' 1001.
            Handle h = GetResource(kSTRType, kTitleList);
            // The data is a Pascal string whose first byte is its length, so the length must be
            // below the data's size for the text to be whole. A length of 5 needs 6 bytes; with
            // only 5 the test fails and the old title stays.
            if (h && !h->data.empty() && h->data[0] < h->data.size()) {
                Str255 t;
                std::memcpy(t, h->data.data(), size_t(h->data[0]) + 1);
                SetMenuItemText(charts, last, t);
            }
            Title(list, kListRemoveItem, "Remove Multiple\xC9");  // Mac Roman ellipsis
            return;                                               // the bar is not redrawn for Control
        }
        default: return;
    }
    DrawMenuBar();
}

// No caller yet: kept for the callers the program's design gives it.
void AdjustMenusMonitor() {}
