// Menus: records built from 'MENU' and 'MBAR' resources or by the program, shown in every
// window's own menu bar; a chosen item comes back as a mouse-down in the menu bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/toolboxrefs.h"
#include "platform/memory.h"
#include "platform/quickdraw.h"
#include "platform/types.h"

using MenuID = int16_t;
using MenuItemIndex = uint16_t;

enum : int16_t { hierMenu = -1, kInsertHierarchicalMenu = -1 };
enum : uint8_t { noMark = 0, checkMark = 0x12, diamondMark = 0x13, kMenuHierarchicalCmd = 0x1B };

// The program draws the items of such a menu itself: into the current port, the item's
// rectangle at (0, 0, itemWidth, itemHeight), highlighted or not.
using KWMenuDrawProc = void (*)(MenuRef menu, int16_t item, const Rect* itemRect, Boolean hilited);

MenuRef NewMenu(MenuID id, ConstStr255Param title);
MenuRef GetMenu(int16_t resID);  // from 'MENU'; nullptr when missing or damaged
void DisposeMenu(MenuRef menu);
// 'MENU': i16 id, i16 width, i16 height, i16 procID, i16 0, u32 enable bits (bit 0 the menu,
// bit i item i), title; items of text, icon, key, mark, style bytes; a zero byte ends them.
MenuRef KWDecodeMenu(const uint8_t* data, size_t size);
// 'MBAR': u16 count, then the menu ids.
bool KWDecodeMenuBar(const uint8_t* data, size_t size, std::vector<int16_t>* ids);
Handle GetNewMBar(int16_t id);     // loads the menus it lists; the handle lists their ids
void SetMenuBar(Handle menuList);  // the listed menus become the bar, in order
void DisposeMenuBar(Handle menuList);

void InsertMenu(MenuRef menu, MenuID beforeID);  // 0 appends, -1 adds a hierarchical menu
void DeleteMenu(MenuID id);
MenuRef GetMenuHandle(MenuID id);
MenuID GetMenuID(MenuRef menu);
void DrawMenuBar();
void InvalMenuBar();
void HiliteMenu(MenuID id);

void AppendMenu(MenuRef menu, ConstStr255Param items);  // ';' separates; '(' '/' '!' '<' as classic
void InsertMenuItem(MenuRef menu, ConstStr255Param itemString, int16_t afterItem);
// Appends one item whose text is taken as it stands: no character in it is a mark.
void KWAppendMenuItemText(MenuRef menu, ConstStr255Param text);
void DeleteMenuItem(MenuRef menu, int16_t item);
int16_t CountMenuItems(MenuRef menu);
void SetMenuItemText(MenuRef menu, int16_t item, ConstStr255Param text);
void GetMenuItemText(MenuRef menu, int16_t item, Str255 text);
void EnableMenuItem(MenuRef menu, int16_t item);  // item 0: the whole menu
void DisableMenuItem(MenuRef menu, int16_t item);
Boolean IsMenuItemEnabled(MenuRef menu, int16_t item);
void CheckMenuItem(MenuRef menu, int16_t item, Boolean checked);
void SetItemMark(MenuRef menu, int16_t item, int16_t mark);
void GetItemMark(MenuRef menu, int16_t item, int16_t* mark);
void SetItemCmd(MenuRef menu, int16_t item, int16_t cmd);
void GetItemCmd(MenuRef menu, int16_t item, int16_t* cmd);
void SetItemStyle(MenuRef menu, int16_t item, int16_t style);
[[nodiscard]] OSErr SetMenuItemHierarchicalID(MenuRef menu, int16_t item, MenuID hierID);
[[nodiscard]] OSErr GetMenuItemHierarchicalID(MenuRef menu, int16_t item, MenuID* hierID);
void KWSetMenuDrawProc(MenuRef menu, KWMenuDrawProc proc, int16_t itemWidth, int16_t itemHeight);

// Menu id << 16 | item of an enabled item with that Command key, 0 when none.
int32_t MenuKey(int16_t ch);
// The choice the mouse-down at pt stands for (id << 16 | item), 0 when none.
int32_t MenuSelect(Point pt);
// A menu item has been chosen and its menu-bar click waits to be taken by MenuSelect.
Boolean KWMenuChoicePending();
// Shows the menu with its top-left at (left, top) (global) and waits for the choice. A menu
// with a definition procedure is sized, placed and drawn by it into a borderless pop-up and
// asks it for the item under the mouse on each move; the release answers id << 16 | item.
int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem);

// A menu the program lays out, draws and tracks itself. Messages: draw into the current port
// (whose coordinates are global), size (SetMenuWidth / SetMenuHeight), pop-up placement (hit
// carries the top in h and the left in v; item points to the pop-up item; the procedure sets
// *menuRect), find-item (hit is the mouse, global; item points to the tracking record's
// selected item, which the procedure reads and writes).
enum : int16_t { kMenuDrawMsg = 0, kMenuSizeMsg = 2, kMenuPopUpMsg = 3, kMenuFindItemMsg = 10 };
using KWMenuDefProc = void (*)(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item);
struct MenuTrackingData {
    MenuRef menu;
    int16_t itemSelected;  // 0 = none
};
void KWSetMenuDefProc(MenuRef menu, KWMenuDefProc proc);
KWMenuDefProc KWGetMenuDefProc(MenuRef menu);
int16_t GetMenuWidth(MenuRef menu);
int16_t GetMenuHeight(MenuRef menu);
void SetMenuWidth(MenuRef menu, int16_t width);
void SetMenuHeight(MenuRef menu, int16_t height);
// Test hook: the next pop-ups of defined menus follow these global mouse points instead of
// the window system's mouse, the button let go at the last; the pop-up's image as it stands
// then is saved to grabPath when one is given. count 0 restores the real mouse.
void KWSetPopUpMousePath(const Point* path, int count, const char* grabPath = nullptr);
