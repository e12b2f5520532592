// The graphic pop-up menus of the settings dialogs: palette colours, fill patterns and pen
// sizes, each a menu definition procedure that lays out, draws and tracks a grid of swatches.
#pragma once

#include <cstdint>

#include "platform/menus.h"
#include "platform/types.h"
#include "records/resourceids.h"  // the menus' ids; menu 151 shows PAT# 151, standing for PAT# 128

// Colour menu: item = palette entry + 1.
void PopupMain(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item);
Boolean GetMenuInfo(MenuRef menu, Point pt, int16_t* count, int16_t* rows, int16_t* cols, int16_t* titleWidth,
                    Rect* titleRect, Boolean* colorDevice, int16_t* depth, Rect* deviceRect);
void CalculateSize(MenuRef menu);
void DoPopUpMenu(MenuRef menu, Rect* menuRect, Point hit);
void DrawTheMenu(MenuRef menu, const Rect* menuRect);
void ChooseMenu(MenuRef menu, const Rect* menuRect, Point hit, int16_t* selected);

// Pattern menu: item = pattern index in the PAT# of the menu's id.
void PopupMainPat(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item);
Boolean GetMenuInfoPat(MenuRef menu, Point pt, int16_t* count, int16_t* rows, int16_t* cols, int16_t* titleWidth,
                       Rect* titleRect, Boolean* colorDevice, int16_t* depth, Rect* deviceRect);
void CalculateSizePat(MenuRef menu);
void DoPopUpMenuPat(MenuRef menu, Rect* menuRect, Point hit);
void DrawTheMenuPat(MenuRef menu, const Rect* menuRect);
void ChooseMenuPat(MenuRef menu, const Rect* menuRect, Point hit, int16_t* selected);

// Pen menu: item = row + 100 x column (pen height, pen width), both 1..10, from PICT 128.
void PopupMainPen(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item);
Boolean GetMenuInfoPen(MenuRef menu, Point pt, int16_t* titleWidth, Rect* pictureFrame, Rect* deviceRect);
void CalculateSizePen(MenuRef menu);
void DoPopUpMenuPen(MenuRef menu, Rect* menuRect, Point hit);
void DrawTheMenuPen(MenuRef menu, const Rect* menuRect);
void ChooseMenuPen(MenuRef menu, const Rect* menuRect, Point hit, int16_t* selected);

// Pops up menu 151, 152 or 153 with its top-left at (top, left), global; the chosen item, 0 for none.
int16_t KWGraphicPopUp(int16_t menuID, int16_t top, int16_t left);
