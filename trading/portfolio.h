// Trading services that the keyboard and menus call. Until the portfolio manager lands,
// opening it does nothing.
#pragma once

void OpenPM();
