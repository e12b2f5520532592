// The recent lists (20) and layouts (15): alias slots in the global record, the item texts
// of the two submenus, and the 'alis' resources of the preferences file behind them.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/types.h"
#include "records/resourceids.h"

struct MenuRecord;
using MenuRef = MenuRecord*;

constexpr int16_t kRecentListMax = 20, kRecentLayoutMax = 15;

void LoadRecentMenus();
// Consumes alias (stored in the preferences, or disposed). Returns the status of the store.
[[nodiscard]] OSErr UpdateRecentMenu(Handle alias, FSSpec file, Handle slots[], MenuRef menu, int16_t maxItems);
void ClearRecentMenu(MenuRef menu, OSType fileType);
// Item texts (1-based) of the submenu whose slots start at slots; the menus show these.
int16_t CountRecentItems(Handle slots[]);
void GetRecentItemText(Handle slots[], int16_t item, Str255 out);
int16_t GetRecentItemAliasID(Handle slots[], int16_t item);
void ForgetRecentItems();  // empties both tables and disposes their slots (tests, quitting)
// Before another alias is stored at id: a recent item's alias found there moves to a free id,
// and the item follows it. 0, or the status of the move (the alias then stays where it was).
[[nodiscard]] OSErr MoveRecentAliasFrom(int16_t id);
