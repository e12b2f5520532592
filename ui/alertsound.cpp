// Alert sounds by number. The sound plays on its own while the event loop goes on: an alert
// never holds up the quotes that raised it.
#include "ui/alertsound.h"

#include "platform/sound.h"

namespace {
constexpr int16_t kLastTone = 18, kBeep = 19, kFirstToneID = 128;
}  // namespace

void AlertSoundProc(int16_t sound) {
    if (sound >= 1 && sound <= kLastTone) (void)KWPlaySoundID(int16_t(kFirstToneID + sound - 1));
    else if (sound == kBeep) SysBeep(30);
}
