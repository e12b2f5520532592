// Status codes of the program and the error alert that shows them; also the program's end
// on a fatal start-up failure, which tests replace with a hook.
#pragma once

#include <functional>

#include "platform/types.h"

enum : OSErr {
    errNoBars = 250,
    errOpenApplication = 1000,
    errNoMemory = 1002,
    errSystemUnsupported = 1004,
    errReservedListName = 1006,
    errNothingToDo = 1007,
    errNoResourceFork = 1008,
    errNoText = 1009,
    errDefaultsNotCopied = 1010,
    errDiskFull = 1012,
    errDiskLocked = 1013,
    errFileLocked = 1014,
    errFileNotFound = 1015,
    errIO = 1016,
    errSomeDocumentsFailed = 1020,
    errStopped = 1024,
    errOther = 1026,
    errNotAvailable = 1027,
    errCancelled = 1028,
    errHostNotFound = 1029,
    errNoAccount = 1030,
    errNoConnection = 1031,
    errNoIntradaySlot = 1032,
    errLogonNotSent = 1033,
    errBadLayoutFile = 1034,
    errFilesMissing = 1035,
    errNoChartsOpened = 1036,
    errNoPrefsFolder = 1038,
    errNoTextWindow = 1039,
    errNoMainWindow = 1040,
    errListFull = 1041,
    // 1044 errResFileNotOpen is foundation/resfile.h's
    errStocksOnly = 1045,
    errNoReply = 1047,
    errUpdateRunning = 1048,
    errAlertTestFailed = 1050,
    errAutoListUnavailable = 1051,
    errDuplicateFileName = 1052,
    errNotForBreadth = 1053,
    errNeedsGeneralMarket = 1057,
    errAliasNotFound = 1058,
    errListResForkNotOpen = 1059,
    errBadBarDates = 1060,
    errFullUpdateDue = 1062,
};

constexpr int16_t kErrorAlertID = 300;  // stop alert with four parameters, used while live

// The alert text for a status; false for the statuses that show nothing.
Boolean ErrorAlertText(OSErr status, Str255 text);
// Shows the alert for the status, or nothing (0, the silent codes, or in the background).
void ErrorHandler(OSErr status);
// Stop alert 300 shows a status while a live session runs.
constexpr int16_t kStatusAlertID = 300;
// Installs the modal filter and the data-file alert and replace hooks (start-up calls it).
void InstallAlertHooks();

// Window activation by window kind (shell/redraw.cpp); nothing for a window without a record.
void DoActivate(WindowRef window, Boolean becomingActive);

// Ends the program after a fatal start-up alert. A hook (tests) runs instead of ending,
// and the caller then returns its failing status.
void ExitToShell();
void SetExitToShellHook(std::function<void()> hook);
