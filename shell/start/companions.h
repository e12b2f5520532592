// Companion programs and the help program, found by creator code, and the help file.
#pragma once

#include "platform/types.h"

// The "Companions" file of the program's preferences folder is the desktop database: per
// line a creator, a tab and the program's absolute path.
constexpr const char kCompanionsFileName[] = "Companions";

// Launches the application of creator (LaunchAHelper itself is declared with the handlers).
[[nodiscard]] OSErr DoLaunchHelp(const FSSpec* application, int32_t* process);
// The "not found" alert, then the open-file dialog for programs; true with the pick.
Boolean HelpPicker(FSSpec* application, int16_t typeCount, OSType creator);
// Launches the help file of the preferences folder, else of the current folder.
void HandleHelp();
// Start-up: the running quotes companion, remembered with its alias; none empties the name.
void APBAddress();
// Forgets the programs launched this run (tests).
void KWForgetCompanions();
