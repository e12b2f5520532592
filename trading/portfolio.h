// Trading services that the keyboard and menus call. Until the portfolio manager lands,
// opening it does nothing.
#pragma once

#include <cstdint>

void OpenPM();
void HandlePManager(int16_t item);  // an item of the portfolio manager; nothing yet
