// Compare views: a chart drawn against the securities of a compare list.
#pragma once

#include "platform/types.h"

struct KWWindowRec;

// Asks for the compare list of the chart; 1027 until compare views land.
OSErr DefineCompare(KWWindowRec* chart);
