// Chart layouts and suites: sets of chart windows saved to a file and opened again.
#pragma once

#include "platform/types.h"

OSErr HandleSuite();           // 1027 until layouts land
OSErr UseLayout(FSSpec file);  // 1027
OSErr SaveLayout();            // 1027
