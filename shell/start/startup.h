// Start-up: from the entry point to the main loop. The toolbox set-up fills `g` in a fixed
// order; the menu bar and the main list window follow; the loop runs until quit.
#pragma once

#include <string>

#include "platform/appevents.h"
#include "platform/types.h"

// The whole run: returns the program's exit status (0 after a normal quit).
int KWRunProgram(int argc, char** argv);
// The run inside an existing application object: the application's resource file at appFile,
// the set-up, the launch's events and the main loop, then every file and record it made goes.
int KWRunSession(const std::string& appFile, const KWLaunchOptions& options);
[[nodiscard]] OSErr InitToolbox();
[[nodiscard]] OSErr CheckSystem();
[[nodiscard]] OSErr LoadCursors();
[[nodiscard]] OSErr GetNumParts();
void InstallStudyProcedures();
// The tables of routines that the lower layers call upward, filled here and nowhere else:
// start-up calls InstallHookTables once, which fills every one of them whole; a test fills
// the tables it needs. A table not filled keeps its stand-ins (records/hook.h).
void InstallHookTables();
void InstallWindowProcs();          // the window services' (menus, main list, charts...)
void InstallListServices();         // the list and data-file code's (windows, alerts, feed)
void InstallRewriteProgress();      // a rewrite's progress window and fresh quote
void InstallSecurityDialogProcs();  // the security dialog's spread definition
void InstallFeedLiveProcs();        // the sequencer's live trading (alerts, charts, portfolio)
// The main list window and its record with a list block (drawing comes with the list window).
void DisposeMainWindow();  // the end of the run: the record, its block and the window
