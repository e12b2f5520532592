// The reference chart: a white fill, then every line with a cosmetic one-pixel pen, drawn on
// an RGB32 image and into a QPicture without antialiasing.
#include "tools/qpainter-reference/reference.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

// Draws one set of lines through the same routine twice, onto an image and into a recorded
// picture, and can then replay that picture onto the image. The lines, image and picture live
// together in the chart, so a replay shows what the last recording left there. The caller owns the
// chart from its creation until it disposes of it.
struct KWReferenceChart {
    QImage image;
    QPicture picture;
    std::vector<KWRefLine> lines;
};

namespace {
void Draw(QPainter& p, const KWReferenceChart& c) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, c.image.width(), c.image.height()), Qt::white);
    bool accent = false;
    p.setPen(QPen(Qt::black, 0));
    for (const KWRefLine& l : c.lines) {
        if (l.accent != accent) {
            accent = l.accent;
            p.setPen(QPen(accent ? Qt::blue : Qt::black, 0));
        }
        p.drawLine(l.x0, l.y0, l.x1, l.y1);
    }
}
}  // namespace

KWReferenceChart* KWNewReferenceChart(int width, int height, std::vector<KWRefLine> lines) {
    auto* c = new KWReferenceChart{QImage(width, height, QImage::Format_RGB32), QPicture(), std::move(lines)};
    return c;
}

void KWDisposeReferenceChart(KWReferenceChart* chart) { delete chart; }

int KWReferenceDrawAndRecord(KWReferenceChart* c) {
    c->picture = QPicture();
    QPainter onImage(&c->image), onPicture(&c->picture);
    Draw(onImage, *c);
    Draw(onPicture, *c);
    // Finishes the recording so that the size read below covers the whole picture.
    onPicture.end();
    return int(c->picture.size());
}

void KWReferenceReplay(KWReferenceChart* c) {
    QPainter p(&c->image);
    p.drawPicture(0, 0, c->picture);
}
