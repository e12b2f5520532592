// The companions' hot lists in the preferences folder and the "Updating Histories" list of
// the securities still without history beside the current list file.
#pragma once

#include "platform/types.h"

// Makes sure "Linkvane Hot List" exists and names a list (an existing one is left alone).
void CreateHotList();
// restore 0: a hot list of the current list in place, the old one kept as the copy; else the
// copy goes back. The file-system result.
[[nodiscard]] OSErr CreateTempHotList(int16_t restore);
// Writes "Updating Histories" (entries with at most one bar) and the XR hot list naming it;
// 1 when the XR hot list was written. With deleteOnly only the old list goes.
int16_t CreateXRHotList(int16_t deleteOnly);
// Deletes "Updating Histories" (a list file of this program) beside the main window's list file.
void DeleteXRHotList(WindowRef mainWindow);
