// Pictures recorded as QPicture: while one is open, every drawing call of the port is also
// written into it; replaying maps the recorded frame onto the destination rectangle.
#include "platform/qdport.h"
#include "platform/toolboxres.h"

PicHandle OpenPicture(const Rect* frame) {
    GrafPtr port = KWCurrentPort();
    if (!port || !frame) return nullptr;
    if (port->recording) ClosePicture();
    auto* pic = new PictureRec;
    pic->frame = *frame;
    port->recording = pic;
    port->pictureOut.reset();
    return pic;
}

void ClosePicture() {
    GrafPtr port = KWCurrentPort();
    if (!port || !port->recording) return;
    if (!port->pictureOut) KWPicturePainter(port);  // an empty picture is still a picture
    port->pictureOut->painter.end();
    port->pictureOut.reset();
    port->recording = nullptr;
}

void DrawPicture(PicHandle pic, const Rect* dst) {
    GrafPtr port = KWCurrentPort();
    if (!port || !pic || !dst || EmptyRect(dst) || port->effectiveClip.isEmpty()) return;
    const Rect& f = pic->frame;
    double sx = f.right > f.left ? double(dst->right - dst->left) / (f.right - f.left) : 1;
    double sy = f.bottom > f.top ? double(dst->bottom - dst->top) / (f.bottom - f.top) : 1;
    KWForEachPainter(port, [&](QDPainter& p) {
        p.painter.save();
        p.painter.setClipRegion(port->effectiveClip, Qt::IntersectClip);
        p.painter.translate(dst->left, dst->top);
        p.painter.scale(sx, sy);
        p.painter.translate(-f.left, -f.top);
        p.painter.drawPicture(0, 0, pic->picture);
        p.painter.restore();
        p.brushKey = ~0ull;
    });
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
