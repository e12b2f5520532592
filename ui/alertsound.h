// The alert sounds of price and news alerts: eighteen tones of the application's own and the
// system beep.
#pragma once

#include <cstdint>

// 1 to 18 plays 'snd ' 127 + sound without waiting for it to end; 19 beeps; any other
// number does nothing. A missing sound plays nothing.
void AlertSoundProc(int16_t sound);
