// Live updates of the open charts of a security. Not here yet: the call is recorded.
#pragma once

#include <cstdint>

struct SecurityRec;

// Updates every open chart of the entry; a chart redrawn whole sets *passCount to 1,000.
void UpdateTheCharts(SecurityRec* entry, int16_t* passCount);
