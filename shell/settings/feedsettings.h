// The feed's settings dialogs: server and account with the session times, holidays and the
// AutoPilot list, the server's host name, days of intraday data, the ticker, and AutoPilot's questions.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int16_t kServerDialogID = 366, kHostDialogID = 367, kIntradayDaysDialogID = 145;
constexpr int16_t kTickerDialogID = 141, kUpdateQuestionDialogID = 144;
constexpr int16_t kShutdownDialogID = 129, kQuitDialogID = 130;
constexpr int16_t kTimesAlertID = 307;        // the stop alert that shows ^0
constexpr int16_t kExemptAccountID = 1009;    // 'STR ' of the application: skips the account rule
constexpr int16_t kIntradayBarLimit = 12000;  // five-minute bars the intraday store keeps per security

// Dialog 366. True after OK with changes saved.
Boolean SetServer();
// Dialog 367: 'STR ' 128 of the server file and serverHostName.
Boolean ChangeDNS();
// Dialog 145: intradayDays, lowered to the store's capacity, then kept within 1..20.
[[nodiscard]] OSErr ChangeID12();
// Days of intraday data for the session window, as the dialog stores them.
int16_t KWFitIntradayDays(int32_t days, const int16_t sessionTimes[4]);
// Dialog 141: the ticker's filters, sizes and placement.
Boolean SetTicker();
// Dialog 129 (kind nonzero) or 130; OK by itself after a minute. True to go on shutting down.
Boolean TimeToShutdown(int16_t kind);
// Dialog 144: resumeRebuild 1 for item 1, else 0; false when item 3 cancels.
Boolean AskUserB4Update();
