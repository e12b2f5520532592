#include "tools/chart-open-peer/peer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr int kRecord = 26;

float F32(const uint8_t* p) {
    const uint32_t u = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

struct Bar {
    float open, high, low, close;
};

class BarsWidget : public QWidget {
  public:
    BarsWidget() { setAttribute(Qt::WA_OpaquePaintEvent); }
    void SetBars(std::vector<Bar> bars) { bars_ = std::move(bars); }
    bool painted = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        float top = -1e30f, bottom = 1e30f;
        for (const Bar& b : bars_) top = std::max(top, b.high), bottom = std::min(bottom, b.low);
        const float span = top > bottom ? top - bottom : 1.0f;
        const int h = height() - 20, w = width() - 60;
        const double step = bars_.empty() ? 1.0 : double(w) / double(bars_.size());
        auto y = [&](float v) { return 10 + int(float(h) * (top - v) / span); };
        p.setPen(QPen(Qt::black, 0));
        for (size_t i = 0; i < bars_.size(); ++i) {
            const Bar& b = bars_[i];
            const int x = int(double(i) * step) + 1;
            p.drawLine(x, y(b.high), x, y(b.low));
            p.drawLine(x - 1, y(b.open), x, y(b.open));
            p.drawLine(x, y(b.close), x + 1, y(b.close));
        }
        painted = true;
    }

  private:
    std::vector<Bar> bars_;
};
}  // namespace

bool KWPeerOpenAndPaintChart(const char* path, int width, int height, int bars) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t header[kRecord];
    if (::pread(fd, header, kRecord, 0) != kRecord) return ::close(fd), false;
    const int count = int(uint16_t(header[0] << 8 | header[1]));
    const int first = std::max(1, count - bars + 1), n = count - first + 1;
    std::vector<uint8_t> bytes(size_t(std::max(n, 0)) * kRecord);
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), off_t(first) * kRecord);
    ::close(fd);
    if (got != ssize_t(bytes.size())) return false;
    std::vector<Bar> shown(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {  // high, low, close, volume, date, open, open interest
        const uint8_t* r = bytes.data() + size_t(i) * kRecord;
        shown[size_t(i)] = Bar{F32(r + 18), F32(r), F32(r + 4), F32(r + 8)};
    }
    // One window for every opening, hidden between them, as a program keeps a closed window
    // for the next; it stays to the process's end.
    // Placed clear of the pointer, as the program places its charts: a window under it would
    // bring an enter event and the pointing device Qt then makes.
    static BarsWidget* window = [] {
        auto* w = new BarsWidget;
        w->move(100, 100);
        return w;
    }();
    window->SetBars(std::move(shown));
    window->painted = false;
    window->resize(width, height);
    window->show();
    QElapsedTimer timer;
    timer.start();
    while (!window->painted && timer.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    window->hide();
    return window->painted;
}
