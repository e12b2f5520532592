// Playback of decoded samples through Qt Multimedia, built as a module of its own that the
// sound code loads the first time a sound plays, so start-up never maps the audio libraries.
#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace {
// Each sound plays from its own buffer on its own sink, released when it has played out.
struct Playing {
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QAudioSink> sink;
    QByteArray pcm;
};
std::list<std::unique_ptr<Playing>>& Active() {
    static std::list<std::unique_ptr<Playing>> a;
    return a;
}
}  // namespace

// The module's one entry, found by name: interleaved 16-bit samples at a rate, 1 or 2 channels.
extern "C" __attribute__((visibility("default"))) void KWSoundModulePlay(const int16_t* samples, size_t count,
                                                                         uint32_t rate, uint16_t channels) {
    if (!QApplication::instance() || !samples || count == 0 || rate == 0) return;
    QAudioDevice dev = QMediaDevices::defaultAudioOutput();
    if (dev.isNull()) return;
    QAudioFormat fmt;
    fmt.setSampleRate(int(rate));
    fmt.setChannelCount(channels);
    fmt.setSampleFormat(QAudioFormat::Int16);
    if (!dev.isFormatSupported(fmt)) return;
    auto p = std::make_unique<Playing>();
    p->pcm = QByteArray(reinterpret_cast<const char*>(samples), qsizetype(count * 2));
    p->buffer = std::make_unique<QBuffer>(&p->pcm);
    p->buffer->open(QIODevice::ReadOnly);
    p->sink = std::make_unique<QAudioSink>(dev, fmt);
    Playing* raw = p.get();
    QObject::connect(p->sink.get(), &QAudioSink::stateChanged, p->sink.get(), [raw](QAudio::State st) {
        if (st != QAudio::IdleState && st != QAudio::StoppedState) return;
        // Released on the next turn of the loop, not inside the sink's own signal.
        QMetaObject::invokeMethod(
            QApplication::instance(),
            [raw] { Active().remove_if([raw](const std::unique_ptr<Playing>& x) { return x.get() == raw; }); },
            Qt::QueuedConnection);
    });
    p->sink->start(p->buffer.get());
    if (p->sink->error() != QAudio::NoError) return;
    Active().push_back(std::move(p));
}
