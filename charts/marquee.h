// The marching-ants frame of a chart's marquee selection.
#pragma once

#include "platform/types.h"

void KWAnts(WindowRef chart);
