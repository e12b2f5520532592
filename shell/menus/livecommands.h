// The Live menu: starting and stopping the live quote session, rebuilding the selected
// security's intraday data, and the session's end when the program quits.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/menuitems.h"

constexpr int16_t kPasswordDialogID = 231;
constexpr int16_t kIntradayQuestionAlert = 301;

// The command's status (0, a start's failure, or 1027 for items that are not here yet).
[[nodiscard]] OSErr HandleLiveMenu(int16_t item);
// The Market Pulse submenu: item n fetches page group n.
[[nodiscard]] OSErr HandleMarketPulseMenu(int16_t item);
[[nodiscard]] OSErr StartLiveQuotes();
void StopLiveQuotes();
// At quit: the session ends as a stop does, waiting briefly for the server's echo.
void EndLiveSessionForQuit();
// The quote monitor's icons from the application's resources (start-up).
void LoadLiveIcons();
// Alert 301 before a security's intraday data is replaced: the item hit (1 replaces).
int16_t AskReplaceIntraday(ConstStr255Param text1, ConstStr255Param text2);
// Test seam: answers the password question in place of the dialog (false: cancelled).
using KWPasswordAsker = bool (*)(ConstStr255Param account, Str255 password);
void KWSetPasswordAsker(KWPasswordAsker asker);
