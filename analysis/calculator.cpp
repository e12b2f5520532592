// Stand-in until the analysis tools land: there is no calculator to open.
#include "analysis/calculator.h"

void Calculator() {}
