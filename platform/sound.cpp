// 'snd ' decoding and asynchronous playback: the samples go to the player module (Qt
// Multimedia), loaded the first time a sound plays.
#include <QApplication>

#include "platform/sound.h"
#include "platform/bigendian.h"
#include "platform/modules.h"
#include "platform/toolboxres.h"

namespace {
// Turns a 'snd ' resource into 16-bit samples and hands them to a player function that is looked
// up once. KWPlaySoundID fetches the resource and goes through SndPlay, which decodes into a local
// KWSampledSound before playing it, so its errors tell of missing or undecodable data, not of
// playback. Beeps take a separate path: they are counted, then go to the hook or the application.
constexpr uint16_t kSoundCmd = 80, kBufferCmd = 81, kDataOffsetFlag = 0x8000;
constexpr size_t kStdHeader = 22, kExtHeader = 64;

// Reads the header at offset `at` from the start of the resource. The rate is stored before the
// later checks, so out means something only after true.
bool DecodeHeader(const uint8_t* d, size_t size, size_t at, KWSampledSound* out) {
    if (at + kStdHeader > size) return false;
    const uint8_t* h = d + at;
    // The rate is 16.16 fixed point: 0x56EE8BA3 gives 0x56EE, 22254 Hz.
    out->sampleRate = GetU32BE(h + 8) >> 16;
    uint8_t encode = h[20];
    if (encode == 0x00) {
        // Here the field at 4 is the sample count; in an extended header the same field holds the
        // channels.
        uint32_t n = GetU32BE(h + 4);
        if (at + kStdHeader + n > size) return false;
        out->channels = 1;
        out->samples.resize(n);
        // Unsigned bytes centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (uint32_t i = 0; i < n; ++i) out->samples[i] = int16_t((int(h[kStdHeader + i]) - 128) * 256);
        return true;
    }
    if (encode != 0xFF || at + kExtHeader > size) return false;  // compressed sounds are not read
    uint32_t channels = GetU32BE(h + 4), frames = GetU32BE(h + 22);
    uint16_t bits = GetU16BE(h + 48);
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return false;
    // Worked out in 64 bits, as a 32-bit frame count times channels and sample size can pass 32
    // bits; checked against the data before anything is allocated.
    uint64_t count = uint64_t(frames) * channels, bytes = count * (bits / 8);
    if (at + kExtHeader + bytes > size) return false;
    out->channels = uint16_t(channels);
    out->samples.resize(size_t(count));
    const uint8_t* s = h + kExtHeader;
    for (size_t i = 0; i < count; ++i)
        out->samples[i] = bits == 16 ? int16_t(GetU16BE(s + i * 2)) : int16_t((int(s[i]) - 128) * 256);
    return true;
}

using PlayProc = void (*)(const int16_t* samples, size_t count, uint32_t rate, uint16_t channels);

// The player module, beside the program or in the build's program folder (where the tests find
// it); loaded once, on the first sound. Without it sounds are silent, as without a device.
PlayProc Player() {
    // A null result is kept too, so a failed load is not tried again.
    static const PlayProc proc = reinterpret_cast<PlayProc>(KWModuleSymbol(ORRAVEL_SOUND_MODULE, "KWSoundModulePlay"));
    return proc;
}

void Play(const KWSampledSound& snd) {
    if (!QApplication::instance() || snd.samples.empty() || snd.sampleRate == 0) return;
    if (PlayProc play = Player()) play(snd.samples.data(), snd.samples.size(), snd.sampleRate, snd.channels);
}
}  // namespace

bool KWSoundPlayerAvailable() { return Player() != nullptr; }

bool KWDecodeSound(const uint8_t* d, size_t size, KWSampledSound* out) {
    if (!d || !out || size < 6) return false;
    uint16_t format = GetU16BE(d);
    size_t p;
    if (format == 1) {
        // Six-byte entries precede the commands: with one entry the command count is at 4 + 6 =
        // 10.
        size_t n = GetU16BE(d + 2);
        p = 4 + n * 6;
    } else if (format == 2) {
        p = 4;
    } else {
        return false;
    }
    if (p + 2 > size) return false;
    size_t commands = GetU16BE(d + p);
    p += 2;
    for (size_t i = 0; i < commands; ++i, p += 8) {
        if (p + 8 > size) return false;
        uint16_t cmd = GetU16BE(d + p);
        // The first sound or buffer command decides the result; others are stepped over, eight
        // bytes each.
        if ((cmd & ~kDataOffsetFlag) != kBufferCmd && (cmd & ~kDataOffsetFlag) != kSoundCmd) continue;
        if (!(cmd & kDataOffsetFlag)) return false;
        return DecodeHeader(d, size, GetU32BE(d + p + 4), out);
    }
    return false;
}

namespace {
int32_t gBeeps = 0;
void (*gBeepHook)(int16_t) = nullptr;
}  // namespace

void SysBeep(int16_t duration) {
    ++gBeeps;
    if (gBeepHook) gBeepHook(duration);
    // A program without a widget application (the tools, headless tests) only counts the beep.
    else if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}
int32_t KWBeepCount() { return gBeeps; }
void KWSetBeepHook(void (*hook)(int16_t duration)) { gBeepHook = hook; }

OSErr SndPlay(void*, Handle sound, Boolean) {
    if (!sound) return nilHandleErr;
    KWSampledSound s;
    if (!KWDecodeSound(sound->data.data(), sound->data.size(), &s)) return badFormat;
    Play(s);
    return noErr;
}

namespace {
void (*gSoundHook)(int16_t) = nullptr;
}  // namespace

void KWSetSoundHook(void (*hook)(int16_t id)) { gSoundHook = hook; }

OSErr KWPlaySoundID(int16_t id) {
    Handle h = KWToolboxGetResource(FOUR_CC("snd "), id);
    if (!h) return resNotFound;
    OSErr err = SndPlay(nullptr, h, true);
    // The hook hears of a sound that decoded, even when no player was there for it.
    if (!err && gSoundHook) gSoundHook(id);
    return err;
}
