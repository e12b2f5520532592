// The Live menu: starting and stopping the live quote session, rebuilding the selected
// security's intraday data, and the session's end when the program quits.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int16_t kLiveMenuID = 137;
enum : int16_t {
    kLiveStartItem = 1, kLiveStopItem = 2, kLiveRebuildItem = 3,
    kLiveHeadlinesItem = 5, kLiveSecurityNewsItem = 6, kLivePulseItem = 7, kLivePulsePagesItem = 8,
    kLiveServerItem = 10, kLiveAutoPilotItem = 11, kLiveServerNameItem = 12, kLiveTickerItem = 13,
    kLiveAlertSoundsItem = 14, kLiveQuickQuoteItem = 16, kLivePortfolioItem = 17, kLiveTradeItem = 18,
    kLiveIntradayDaysItem = 20, kLiveAlertSystemItem = 21, kLiveTestSystemsItem = 22,
};
constexpr int16_t kPasswordDialogID = 231;
constexpr int16_t kIntradayQuestionAlert = 301;

// The command's status (0, a start's failure, or 1027 for items that are not here yet).
OSErr HandleLiveMenu(int16_t item);
// The Market Pulse submenu: item n fetches page group n.
OSErr HandleMarketPulseMenu(int16_t item);
OSErr StartLiveQuotes();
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
