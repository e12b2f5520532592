// Sounds: the system beep and 'snd ' resources decoded to 16-bit samples and played without
// blocking the event loop. With no audio device playing fails quietly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory.h"
#include "platform/types.h"

struct KWSampledSound {
    uint32_t sampleRate = 0;  // Hz (integer part of the stored fixed-point rate)
    uint16_t channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

// Format 1 or 2 'snd ' with a bufferCmd or soundCmd to a standard (8-bit) or extended
// (8- or 16-bit) sound header; false for anything else or when the data is short.
bool KWDecodeSound(const uint8_t* data, size_t size, KWSampledSound* out);

void SysBeep(int16_t duration);
int32_t KWBeepCount();  // beeps since start, for tests
// Test hook: the beeps go to hook instead (null: the system beep again).
void KWSetBeepHook(void (*hook)(int16_t duration));
// Plays the sound in the handle asynchronously; noErr also when no device could play it.
[[nodiscard]] OSErr SndPlay(void* channel, Handle sound, Boolean async);
[[nodiscard]] OSErr KWPlaySoundID(int16_t id);  // 'snd ' id; resNotFound when missing
bool KWSoundPlayerAvailable();                  // whether the player module is loaded (loads it), for tests
// Test hook: the id of every sound KWPlaySoundID found and started (null: none).
void KWSetSoundHook(void (*hook)(int16_t id));
enum : OSErr { badFormat = -206 };
