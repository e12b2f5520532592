// orravel-minimal-window: the least a Qt Widgets program does to show one window of a given
// size and paint it; prints "painted" at its first paint. The yardstick of the start-up benchmark.
// Usage: orravel-minimal-window [WIDTH HEIGHT]
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {
class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), Qt::white);
        p.drawText(10, 20, QStringLiteral("Symbol   Last   Change"));
        if (!painted_) {
            painted_ = true;
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
        }
    }

  private:
    bool painted_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = argc >= 3 ? std::atoi(argv[1]) : 752, height = argc >= 3 ? std::atoi(argv[2]) : 476;
    Window w;
    w.resize(width > 0 ? width : 752, height > 0 ? height : 476);
    w.show();
    return app.exec();
}
