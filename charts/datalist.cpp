// Stand-in until the data-list view lands: a chart shows no data list.
#include "charts/datalist.h"

void HandleListEdit(WindowRef) {}
