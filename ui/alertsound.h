// The player of the alert sounds: 'snd ' 127 + n for sounds 1 to 18, the beep for 19.
#pragma once

#include <cstdint>

void AlertSoundProc(int16_t sound);
