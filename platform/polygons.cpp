// Polygons: recorded from the lines drawn between OpenPoly and ClosePoly, framed with the pen
// and filled by the pixel-centre rule (even-odd), like every other shape.
#include <algorithm>
#include <cmath>

#include "platform/qdport.h"

// The first line adds both its ends, later ones only their far end, so three joined lines give
// four points. The port must have an open polygon.
void KWPolygonAddLine(GrafPort* port, Point from, Point to) {
    Polygon* poly = port->polygon;
    if (poly->points.isEmpty()) poly->points.push_back(QPoint(from.h, from.v));
    poly->points.push_back(QPoint(to.h, to.v));
}

PolyHandle OpenPoly() {
    GrafPtr port = KWCurrentPort();
    if (!port) return nullptr;
    port->polygon = new Polygon;
    return port->polygon;
}

// Ends the recording only; the polygon stays with the caller until KillPoly.
void ClosePoly() {
    GrafPtr port = KWCurrentPort();
    if (!port || !port->polygon) return;
    Polygon* poly = port->polygon;
    if (!poly->points.isEmpty()) {
        QRect b = QPolygon(poly->points).boundingRect();
        poly->bounds = KWRectFromQ(b);
    }
    port->polygon = nullptr;
}

void KillPoly(PolyHandle poly) {
    GrafPtr port = KWCurrentPort();
    // A polygon still being recorded is detached first, or the port would go on adding lines to
    // freed memory.
    if (port && port->polygon == poly) port->polygon = nullptr;
    delete poly;
}

// Turns the polygon into one-pixel-high runs, row by row, joining the last point back to the
// first.
static void PolyRects(PolyHandle poly, QVector<QRect>& out) {
    const QVector<QPoint>& pts = poly->points;
    int n = int(pts.size());
    if (n < 3) return;
    QRect b = QPolygon(pts).boundingRect();
    std::vector<double> xs;
    for (int y = b.top(); y <= b.bottom(); ++y) {
        // Points have whole coordinates, so a row sampled at y + 0.5 cannot hit a corner, and
        // level edges are skipped before the division by their height.
        double py = y + 0.5;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            QPoint p = pts[i], q = pts[(i + 1) % n];
            if ((p.y() <= py) == (q.y() <= py)) continue;
            xs.push_back(p.x() + (py - p.y()) * (q.x() - p.x()) / double(q.y() - p.y()));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // A pixel belongs to the run if its centre does: crossings at 2.5 and 5.2 give pixels
            // 2 to 4, and a neighbour starting at 5.2 begins at 5, without gap or overlap.
            int lo = int(std::ceil(xs[k] - 0.5)), hi = int(std::ceil(xs[k + 1] - 0.5)) - 1;
            if (hi >= lo) out.push_back(QRect(lo, y, hi - lo + 1, 1));
        }
    }
}

static void PolyFill(PolyHandle poly, int verb) {
    GrafPtr port = KWCurrentPort();
    if (!port || !poly) return;
    QVector<QRect> rects;
    PolyRects(poly, rects);
    RgnHandle rgn = NewRgn();
    // The runs arrive from top to bottom and left to right, the order setRects relies on.
    rgn->rgn.setRects(rects.constData(), int(rects.size()));
    if (verb == 0) PaintRgn(rgn);
    else if (verb == 1) EraseRgn(rgn);
    else InvertRgn(rgn);
    DisposeRgn(rgn);
}

void PaintPoly(PolyHandle poly) { PolyFill(poly, 0); }
