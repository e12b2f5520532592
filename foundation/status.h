// The program's own status codes (250 and 1000 up); platform codes are negative (types.h).
// One list for every layer, so that a code means one thing wherever it is returned.
#pragma once

#include "platform/types.h"

constexpr OSErr errNoBars = 250;
constexpr OSErr errOpenApplication = 1000;
constexpr OSErr errNoMemory = 1002;
constexpr OSErr errSystemUnsupported = 1004;
constexpr OSErr errReservedListName = 1006;
constexpr OSErr errNothingToDo = 1007;
constexpr OSErr errNoResourceFork = 1008;
constexpr OSErr errNoText = 1009;
constexpr OSErr errDefaultsNotCopied = 1010;
constexpr OSErr errDiskFull = 1012;
constexpr OSErr errDiskLocked = 1013;
constexpr OSErr errFileLocked = 1014;
constexpr OSErr errFileNotFound = 1015;
constexpr OSErr errIO = 1016;
constexpr OSErr errNotAFile = 1017;  // a folder, pipe or device where a file was named
constexpr OSErr errDamagedFile = 1018;
constexpr OSErr errNotAListFile = 1019;
constexpr OSErr errSomeDocumentsFailed = 1020;
constexpr OSErr errStopped = 1024;
constexpr OSErr errOther = 1026;
constexpr OSErr errNotAvailable = 1027;
constexpr OSErr errCancelled = 1028;
constexpr OSErr errHostNotFound = 1029;
constexpr OSErr errNoAccount = 1030;
constexpr OSErr errNoConnection = 1031;
constexpr OSErr errNoIntradaySlot = 1032;
constexpr OSErr errLogonNotSent = 1033;
constexpr OSErr errBadLayoutFile = 1034;
constexpr OSErr errFilesMissing = 1035;
constexpr OSErr errNoChartsOpened = 1036;
constexpr OSErr errNoPrefsFolder = 1038;
constexpr OSErr errNoTextWindow = 1039;
constexpr OSErr errNoMainWindow = 1040;
constexpr OSErr errListFull = 1041;
constexpr OSErr errResFileNotOpen = 1044;
constexpr OSErr errStocksOnly = 1045;
constexpr OSErr errNoReply = 1047;
constexpr OSErr errUpdateRunning = 1048;
constexpr OSErr errAlertTestFailed = 1050;
constexpr OSErr errAutoListUnavailable = 1051;
constexpr OSErr errDuplicateFileName = 1052;
constexpr OSErr errNotForBreadth = 1053;
constexpr OSErr errNeedsGeneralMarket = 1057;
constexpr OSErr errAliasNotFound = 1058;
constexpr OSErr errListResForkNotOpen = 1059;
constexpr OSErr errBadBarDates = 1060;
constexpr OSErr errFullUpdateDue = 1062;        // also a session start's "the server refused the logon"
constexpr OSErr errLinkLoop = linkLoopErr;      // 1063: a path through a loop of symbolic links
constexpr OSErr errNoPermission = 1064;         // no permission to read or change a file or folder
constexpr OSErr errBadFileName = 1065;          // a name the file system will not take
constexpr OSErr errTooManyFiles = 1066;         // the limit of open files is reached
constexpr OSErr errFileBusy = 1067;             // the file (or folder) is in use
constexpr OSErr errResourcesNotWritten = 1068;  // a file's resource part could not be changed
constexpr OSErr errNoHelpProgram = 1069;        // Help: no help program is installed
constexpr OSErr errBarsMissing = 1070;          // a data file ends before the bars its header counts
constexpr OSErr errNewsSlotTooHigh = 1071;      // news asked for a security whose slot is above 500
constexpr OSErr errAccountTooLong = 1072;       // the logon cannot carry an account name over 16 characters
constexpr OSErr errPasswordTooLong = 1073;      // the logon cannot carry a password over 16 characters
constexpr OSErr errNotADataFile = 1074;         // a list, the store or another kind of file where a data file was named
constexpr OSErr errLastProgramCode = 1074;      // the last code with a text of its own in STR# 1000
