// Cursors as QCursor: the classic data and mask bits become a bitmap pair set on every
// window; the arrow is the window system's own.
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QWidget>

#include "platform/cursors.h"
#include "platform/toolboxres.h"

namespace {
// SetCursor knows the arrow by this object's address, so passing it picks the window system's
// arrow and these bits are not turned into a bitmap.
const Cursor kArrow = {{0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                        0x0600, 0x0300, 0x0300, 0x0000},
                       {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00,
                        0xCF00, 0x0780, 0x0780, 0x0380},
                       {1, 1}};

// Colour index 1 is black, which QBitmap takes as a set bit. The shift reads a row from its high
// bit, so 0x4000 sets the pixel at x = 1.
QBitmap Bits(const uint16_t rows[16]) {
    QImage img(16, 16, QImage::Format_MonoLSB);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (rows[y] & (0x8000 >> x)) img.setPixel(x, y, 1);
    return QBitmap::fromImage(img);
}

void Apply(const QCursor& c) {
    if (!QApplication::instance()) return;
    // Reaches only the top-level widgets that exist now; one created later is not changed until
    // the next call.
    for (QWidget* w : QApplication::topLevelWidgets()) w->setCursor(c);
}
}  // namespace

bool KWDecodeCursor(const uint8_t* d, size_t size, Cursor* out) {
    // 32 bytes of data, 32 of mask and 4 of hot spot; extra bytes are ignored, and on false *out
    // is untouched.
    if (!d || !out || size < 68) return false;
    for (int i = 0; i < 16; ++i) {
        out->data[i] = uint16_t((d[i * 2] << 8) | d[i * 2 + 1]);
        out->mask[i] = uint16_t((d[32 + i * 2] << 8) | d[33 + i * 2]);
    }
    out->hotSpot.v = int16_t((d[64] << 8) | d[65]);
    out->hotSpot.h = int16_t((d[66] << 8) | d[67]);
    return true;
}

OSErr KWGetCursor(int16_t id, Cursor* out) {
    Handle h = KWToolboxGetResource(FOUR_CC("CURS"), id);
    if (!h || !KWDecodeCursor(h->data.data(), h->data.size(), out)) return resNotFound;
    return noErr;
}

void SetCursor(const Cursor* c) {
    // Without a GUI application (tools, headless tests) there is no cursor to set.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (!c || c == &kArrow) {
        Apply(QCursor(Qt::ArrowCursor));
        return;
    }
    // Keeps the hot spot inside the image, since Qt takes a negative one as the centre: h = 20, v
    // = -3 becomes 15, 0.
    int hx = std::clamp<int>(c->hotSpot.h, 0, 15), hy = std::clamp<int>(c->hotSpot.v, 0, 15);
    Apply(QCursor(Bits(c->data), Bits(c->mask), hx, hy));
}

void InitCursor() { SetCursor(&kArrow); }
void KWSetThemeWatch() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    Apply(QCursor(Qt::WaitCursor));
}
