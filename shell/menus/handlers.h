// The menu and command handlers of the shell (File, List, Special, Setup, Windows, market,
// text, help, Find); each reports its own status, an item it does not know as 1027.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "platform/memory.h"
#include "platform/types.h"
#include "shell/settings/pickers.h"  // the file pickers

// The keyboard commands of a key press or repeat (shell/menus/keys.cpp).
void HandleKeyPress(EventRecord* event);
void HandleEditMenu(int16_t item);
void HandleSetup(int16_t item);
void HandleWindowsMenu(int16_t item);
void HandleListMgmt(int16_t code);
void HandleSpecialMenu(int16_t item);
void HandleGMMenu(int16_t item);
// A breadth chart of the style (10-13) for the list's current entry; with findMarketEntry the
// list's first general-market entry is taken when the current one is not of that kind.
// 1057 when the entry is no general-market series.
[[nodiscard]] OSErr OpenBreadthChart(int16_t style, Boolean findMarketEntry);
void HandleSizeMenu(int16_t item);
void HandleStyleMenu(int16_t item);
void HandleFontsMenu(int16_t item);
void KWApplyListSizeAndFont(WindowRef main);        // the list's font and size items into its metrics
[[nodiscard]] OSErr LaunchAHelper(OSType creator);  // 0 launched, 1028 the pick cancelled
void Refind();

// The 'alis' resource of that name in the preferences file (a copy), null when there is none.
Handle ReCheckAlias(ConstStr255Param name);
