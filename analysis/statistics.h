// The statistics window of a security.
#pragma once

#include "platform/types.h"

// Opens the statistics of the file; 1027 until the reports land.
OSErr DisplayStats(FSSpec file, WindowRef window);
