// 'snd ' decoding and asynchronous playback through Qt Multimedia: each sound plays from its
// own buffer on its own sink, which is released when it has played out.
#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <list>
#include <memory>

#include "platform/sound.h"
#include "platform/bigendian.h"
#include "platform/toolboxres.h"

namespace {
constexpr uint16_t kSoundCmd = 80, kBufferCmd = 81, kDataOffsetFlag = 0x8000;
constexpr size_t kStdHeader = 22, kExtHeader = 64;

bool DecodeHeader(const uint8_t* d, size_t size, size_t at, KWSampledSound* out) {
    if (at + kStdHeader > size) return false;
    const uint8_t* h = d + at;
    out->sampleRate = GetU32BE(h + 8) >> 16;
    uint8_t encode = h[20];
    if (encode == 0x00) {
        uint32_t n = GetU32BE(h + 4);
        if (at + kStdHeader + n > size) return false;
        out->channels = 1;
        out->samples.resize(n);
        for (uint32_t i = 0; i < n; ++i) out->samples[i] = int16_t((int(h[kStdHeader + i]) - 128) * 256);
        return true;
    }
    if (encode != 0xFF || at + kExtHeader > size) return false;  // compressed sounds are not read
    uint32_t channels = GetU32BE(h + 4), frames = GetU32BE(h + 22);
    uint16_t bits = GetU16BE(h + 48);
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return false;
    uint64_t count = uint64_t(frames) * channels, bytes = count * (bits / 8);
    if (at + kExtHeader + bytes > size) return false;
    out->channels = uint16_t(channels);
    out->samples.resize(size_t(count));
    const uint8_t* s = h + kExtHeader;
    for (size_t i = 0; i < count; ++i)
        out->samples[i] = bits == 16 ? int16_t(GetU16BE(s + i * 2)) : int16_t((int(s[i]) - 128) * 256);
    return true;
}

struct Playing {
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QAudioSink> sink;
    QByteArray pcm;
};
std::list<std::unique_ptr<Playing>>& Active() { static std::list<std::unique_ptr<Playing>> a; return a; }

void Play(const KWSampledSound& snd) {
    if (!QApplication::instance() || snd.samples.empty() || snd.sampleRate == 0) return;
    QAudioDevice dev = QMediaDevices::defaultAudioOutput();
    if (dev.isNull()) return;
    QAudioFormat fmt;
    fmt.setSampleRate(int(snd.sampleRate));
    fmt.setChannelCount(snd.channels);
    fmt.setSampleFormat(QAudioFormat::Int16);
    if (!dev.isFormatSupported(fmt)) return;
    auto p = std::make_unique<Playing>();
    p->pcm = QByteArray(reinterpret_cast<const char*>(snd.samples.data()), qsizetype(snd.samples.size() * 2));
    p->buffer = std::make_unique<QBuffer>(&p->pcm);
    p->buffer->open(QIODevice::ReadOnly);
    p->sink = std::make_unique<QAudioSink>(dev, fmt);
    Playing* raw = p.get();
    QObject::connect(p->sink.get(), &QAudioSink::stateChanged, p->sink.get(), [raw](QAudio::State st) {
        if (st != QAudio::IdleState && st != QAudio::StoppedState) return;
        // Released on the next turn of the loop, not inside the sink's own signal.
        QMetaObject::invokeMethod(QApplication::instance(), [raw] {
            Active().remove_if([raw](const std::unique_ptr<Playing>& x) { return x.get() == raw; });
        }, Qt::QueuedConnection);
    });
    p->sink->start(p->buffer.get());
    if (p->sink->error() != QAudio::NoError) return;
    Active().push_back(std::move(p));
}
}  // namespace

bool KWDecodeSound(const uint8_t* d, size_t size, KWSampledSound* out) {
    if (!d || !out || size < 6) return false;
    uint16_t format = GetU16BE(d);
    size_t p;
    if (format == 1) {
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
    if (!err && gSoundHook) gSoundHook(id);
    return err;
}
