// The statistics window of a security: its quote, 52-week range and the values the last
// Master Analysis stored for it, laid out by the application's template 'TEXT' 1000.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/types.h"
#include "records/windowrec.h"

constexpr int16_t kStatTemplateID = 1000;  // 'TEXT' of the application
constexpr int16_t kStatPeriodicity = 1024;
constexpr int16_t kMarkerDateItem = 15, kMarkerNumberItem = 16;  // STR# 136

// A new statistics window for the file, or (modifierMode 1) the given or front statistics
// window refilled for it. Failures are reported through ErrorHandler; the result is always 0.
[[nodiscard]] OSErr DisplayStats(FSSpec file, WindowRef window);
void GetStatTemplate(KWWindowRec* record);
// Pads value to the marker's length (justify 1 on the right, -1 on the left, 0 not at all) and
// puts it in place of the first marker at or after offset: the offset past it, or negative.
int32_t InsertText(ConstStr255Param value, int32_t offset, ConstStr255Param marker, Handle text, int16_t justify);
