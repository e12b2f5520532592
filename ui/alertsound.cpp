// The player of the alert sounds. The companion-programs module brings the player; until it
// lands an alert plays no sound.
#include "ui/alertsound.h"

void AlertSoundProc(int16_t) {}
