// The menu bar: building it from "MenuBar" with its submenus, the dispatch of every menu
// choice to its handler, the recent submenus, and the enabling, marks and titles.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/menuitems.h"

struct MenuRecord;
using MenuRef = MenuRecord*;
struct KWWindowRec;

// Main's menu steps: the bar, the submenus attached to their items, the Font menu's items
// checked against the fonts the system has. 0 or the failing status.
[[nodiscard]] OSErr SetUpMenuBar();
// Appends the information and Help menus last (start-up's final step before the loop).
void AppendTrailingMenus();
// The end of the run: every menu record goes.
void KWDisposeMenus();
// The recent-lists and recent-layouts submenus rebuilt from the recent tables: their items,
// then a separator and the clearing item.
void KWSyncRecentMenus();

// What a menu choice reaches through the routing table: the command's name and the two
// arguments it is given. The name is "" where the bar routes nothing: the choice is 1027.
struct KWMenuCommand {
    const char* name;
    int32_t first, second;
};
// The table's answer for a choice of (menu, item); nothing runs.
KWMenuCommand KWMenuRoute(int16_t menu, int16_t item);

// Dispatches a choice (menu id << 16 | item) through the routing table and returns the status
// it ends with; HandleMenuChoice reports it through ErrorHandler.
[[nodiscard]] OSErr KWMenuChoice(int32_t menuChoice);
void HandleMenuChoice(int32_t menuChoice);
int16_t AnalysisStudyCode(int16_t item);  // Analysis item to study code
int16_t ChartsMenuCode(int16_t item);     // Charts item to chart code

void KWEnableMenu(MenuRef menu);
void KWDisableMenu(MenuRef menu);
void ClearMenuChecks(MenuRef menu);

// The File menu (shell/menus/filecommands.cpp).
void HandleFileMenu(int16_t item);

// Enabling by front window and modifier mode.
void AdjustMenusMain();
void AdjustMenusGraph(uint8_t hasVolume, int16_t chartStyle);
void AdjustMenusText();
void AdjustMenusList();
void AdjustMenusModeless();
void AdjustMenusNoWindow();
void AdjustMenusModified();
void AdjustMenusMonitor();
