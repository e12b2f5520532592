// Pictures recorded as QPicture: while one is open, every drawing call of the port is also
// written into it; replaying maps the recorded frame onto the destination rectangle.
#include "platform/qdport.h"
#include "platform/memory.h"
#include "platform/toolboxres.h"

void KWReplayPictureParts(QDPainter& p, const PictureRec& pic, GrafPort* direct, QPoint offset) {
    for (const PicturePart& part : pic.parts) {
        if (part.picture) {
            // A part starts from a fresh painter's state: only changes from it were recorded.
            p.painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.painter.setPen(Qt::NoPen);
            p.painter.setBrush(Qt::NoBrush);
            // Qt plays a picture at its physical size: on a device of another resolution (the
            // 72-dot printer) the recorded pixels would shrink. They are pixels here.
            const QPaintDevice* device = p.painter.device();
            const double k = device ? double(part.picture->logicalDpiX()) / device->logicalDpiX() : 1.0;
            if (k != 1.0) {
                p.painter.save();
                p.painter.scale(k, k);
            }
            p.painter.drawPicture(0, 0, *part.picture);
            if (k != 1.0) p.painter.restore();
            p.brushKey = ~0ull;
        } else if (!part.lines.isEmpty()) {
            if (!KWApplyBrush(p, part.pat, part.mode, part.fore, part.back)) continue;
            p.painter.save();
            p.painter.setClipRect(part.lineClip, Qt::IntersectClip);
            p.painter.setPen(QPen(p.painter.brush(), part.lineWidth, Qt::SolidLine, Qt::SquareCap));
            p.painter.setBrush(Qt::NoBrush);
            p.painter.drawLines(part.lines.constData(), int(part.lines.size()));
            p.painter.restore();
            p.brushKey = ~0ull;
        } else if (part.text) {
            KWDrawPictureText(p.painter, *part.text);
            p.brushKey = ~0ull;
        } else if (direct && KWFillSolid(direct, part.rects, part.pat, part.mode, part.fore, part.back, offset,
                                         direct->clipRect)) {
            continue;
        } else if (KWApplyBrush(p, part.pat, part.mode, part.fore, part.back)) {
            p.painter.drawRects(part.rects.constData(), int(part.rects.size()));
        }
    }
}

PicHandle OpenPicture(const Rect* frame) {
    GrafPtr port = KWCurrentPort();
    if (!port || !frame) return nullptr;
    if (port->recording) ClosePicture();
    KWPortFlush(port);  // what was drawn before belongs to the port only
    auto* pic = new PictureRec;
    pic->frame = *frame;
    pic->extent = KWQRect(port->portRect);
    port->recording = pic;
    port->pictureOut.reset();
    return pic;
}

void ClosePicture() {
    GrafPtr port = KWCurrentPort();
    if (!port || !port->recording) return;
    KWPortFlush(port);
    KWEndPicturePart(port);
    port->recording = nullptr;
}

void DrawPicture(PicHandle pic, const Rect* dst) {
    GrafPtr port = KWCurrentPort();
    if (!port || !pic || !dst || EmptyRect(dst) || port->effectiveClip.isEmpty()) return;
    const Rect& f = pic->frame;
    double sx = f.right > f.left ? double(dst->right - dst->left) / (f.right - f.left) : 1;
    double sy = f.bottom > f.top ? double(dst->bottom - dst->top) / (f.bottom - f.top) : 1;
    const QPoint offset(dst->left - f.left, dst->top - f.top);
    KWForEachPainter(port, [&](QDPainter& p) {
        const bool hadPen = p.hasPen;  // the fills below drop the pen that restore() brings back
        p.painter.save();
        // Clip only where the port's clip cuts into the destination: an unclipped fill is faster.
        QRect reach = pic->extent.translated(offset);
        if (sx != 1 || sy != 1 || !(port->clipIsRect && port->clipRect.contains(reach)))
            p.painter.setClipRegion(port->effectiveClip, Qt::IntersectClip);
        // Unscaled solid fills into the port's own pixels under a rectangular clip skip the painter.
        const bool direct = &p == port->out.get() && sx == 1 && sy == 1 && port->clipIsRect;
        if (sx != 1 || sy != 1) {
            p.painter.translate(dst->left, dst->top);
            p.painter.scale(sx, sy);
            p.painter.translate(-f.left, -f.top);
        } else if (dst->left != f.left || dst->top != f.top) {
            p.painter.translate(dst->left - f.left, dst->top - f.top);
        }
        KWReplayPictureParts(p, *pic, direct ? port : nullptr, offset);
        p.painter.restore();
        p.hasPen = hadPen;
        p.brushKey = ~0ull;
    });
}

void PicComment(int16_t kind, int16_t dataSize, Handle data) {
    GrafPtr port = KWCurrentPort();
    if (!port || !port->recording || kind != kPicCommentLineWidth) return;
    if (dataSize < 4 || !data || GetHandleSize(data) < 4) return;
    const uint8_t* d = HandleBytes(data);
    const int16_t v = int16_t(d[0] << 8 | d[1]), h = int16_t(d[2] << 8 | d[3]);
    KWPortFlush(port);  // the lines drawn before it keep their width
    port->recording->hairline = v > 0 && h > 0 ? double(v) / h : 0;
}

void KillPicture(PicHandle pic) {
    GrafPtr port = KWCurrentPort();
    if (port && port->recording == pic) ClosePicture();
    delete pic;
}

Rect* QDGetPictureBounds(PicHandle pic, Rect* frame) {
    if (frame) *frame = pic ? pic->frame : Rect{0, 0, 0, 0};
    return frame;
}
