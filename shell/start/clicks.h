// Clicks in the content of program windows: the double-click test, then by window kind the
// main list's header and rows, the data-list views and the text windows.
#pragma once

#include <functional>

#include "platform/events.h"
#include "platform/types.h"

struct KWWindowRec;

Boolean KWIsDoubleClick(uint32_t when, Point global);
[[nodiscard]] OSErr ContentClick(WindowRef window, const EventRecord* event);
// Stores the column layout as 'wind' 2023 (2024 live) in the list file and the preferences.
[[nodiscard]] OSErr KWSaveColumnLayout(KWWindowRec* main);

// The chart opener a double click calls (HandleChartsMenu until the charts land); tests
// replace it to see the row's file.
using KWChartOpener = std::function<OSErr(FSSpec file, int16_t menu, int16_t item, WindowRef window)>;
void KWSetChartOpener(KWChartOpener opener);
