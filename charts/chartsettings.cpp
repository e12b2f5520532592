// Stand-in until chart settings land: nothing is changed.
#include "charts/chartsettings.h"

Boolean PreSetCharts() { return false; }
