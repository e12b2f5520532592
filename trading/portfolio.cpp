// Stand-in for the portfolio manager's opener until the trading modules provide it.
#include "trading/portfolio.h"

void OpenPM() {}
void HandlePManager(int16_t) {}
