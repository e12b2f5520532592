// The companions' hot lists in the preferences folder and the "Updating Histories" list of
// the securities still without history beside the current list file.
#pragma once

#include "platform/types.h"

// Deletes "Updating Histories" (a list file of this program) beside the main window's list file.
void DeleteXRHotList(WindowRef mainWindow);
