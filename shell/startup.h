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
OSErr InitToolbox();
OSErr CheckSystem();
OSErr LoadCursors();
OSErr GetNumParts();
void InstallStudyProcedures();
// Fills the window services' table of the routines above them (menus, main list, charts...).
void InstallWindowProcs();
// The main list window and its record with a list block (drawing comes with the list window).
void DisposeMainWindow();  // the end of the run: the record, its block and the window
