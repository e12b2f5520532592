// The pixel rules: which pixels a line, oval, round rectangle, arc or polygon covers, as rows
// of pixel spans merged into bands. A pixel belongs to a curved shape when its centre does.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qdport.h"

namespace {
struct Span {
    int lo, hi;
};  // inclusive; lo > hi means an empty row

// Rows [top, top + rows.size()) as rectangles, identical neighbouring rows merged.
void EmitRows(int top, const std::vector<Span>& rows, QVector<QRect>& out) {
    size_t i = 0;
    while (i < rows.size()) {
        if (rows[i].lo > rows[i].hi) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < rows.size() && rows[j].lo == rows[i].lo && rows[j].hi == rows[i].hi) ++j;
        out.push_back(QRect(rows[i].lo, top + int(i), rows[i].hi - rows[i].lo + 1, int(j - i)));
        i = j;
    }
}

// Per row of r, the pixels whose centres lie inside the round rectangle (corner ovals ow x oh).
void RoundRows(const Rect& r, double ow, double oh, std::vector<Span>& rows) {
    int h = r.bottom - r.top;
    rows.assign(size_t(std::max(h, 0)), Span{1, 0});
    double rx = std::min(ow, double(r.right - r.left)) / 2, ry = std::min(oh, double(h)) / 2;
    for (int y = 0; y < h; ++y) {
        double py = r.top + y + 0.5;
        double ey = std::clamp(py, r.top + ry, r.bottom - ry);
        double half = 0;
        if (ry > 0 && rx > 0) {
            double t = (py - ey) / ry;
            if (t * t > 1) continue;
            half = rx * std::sqrt(1 - t * t);
        }
        double left = r.left + rx - half, right = r.right - rx + half;
        int lo = int(std::ceil(left - 0.5)), hi = int(std::floor(right - 0.5));
        lo = std::max<int>(lo, r.left);
        hi = std::min<int>(hi, r.right - 1);
        rows[size_t(y)] = Span{lo, hi};
    }
}
}  // namespace

void KWOvalSpans(const Rect& r, int ow, int oh, QVector<QRect>& out) {
    std::vector<Span> rows;
    RoundRows(r, ow, oh, rows);
    EmitRows(r.top, rows, out);
}

void KWFrameSpans(const Rect& r, int ow, int oh, int pw, int ph, QVector<QRect>& out) {
    std::vector<Span> outer, inner;
    RoundRows(r, ow, oh, outer);
    Rect in{int16_t(r.top + ph), int16_t(r.left + pw), int16_t(r.bottom - ph), int16_t(r.right - pw)};
    if (EmptyRect(&in)) {
        EmitRows(r.top, outer, out);
        return;
    }
    RoundRows(in, ow - 2 * pw, oh - 2 * ph, inner);
    std::vector<Span> leftPart(outer.size()), rightPart(outer.size(), Span{1, 0});
    for (size_t y = 0; y < outer.size(); ++y) {
        leftPart[y] = outer[y];
        long iy = long(y) - ph;
        if (iy < 0 || iy >= long(inner.size()) || inner[size_t(iy)].lo > inner[size_t(iy)].hi) continue;
        Span s = inner[size_t(iy)];
        leftPart[y] = Span{outer[y].lo, s.lo - 1};
        rightPart[y] = Span{s.hi + 1, outer[y].hi};
    }
    EmitRows(r.top, leftPart, out);
    EmitRows(r.top, rightPart, out);
}

void KWLineSpans(Point a, Point b, int pw, int ph, const QRect& clip, QVector<QRect>& out) {
    if (a.v == b.v || a.h == b.h) {  // the common case: one rectangle
        int l = std::min(a.h, b.h), t = std::min(a.v, b.v);
        out.push_back(QRect(l, t, std::abs(b.h - a.h) + pw, std::abs(b.v - a.v) + ph));
        return;
    }
    if (a.v > b.v) std::swap(a, b);  // walk downwards so each row's points are contiguous
    int dx = std::abs(b.h - a.h), dy = b.v - a.v, sx = b.h > a.h ? 1 : -1;
    int rowsN = dy + 1;
    std::vector<Span> pts(size_t(rowsN), Span{1 << 30, -(1 << 30)});
    int x = a.h, y = a.v, err = dx - dy;
    for (;;) {
        Span& s = pts[size_t(y - a.v)];
        s.lo = std::min(s.lo, x);
        s.hi = std::max(s.hi, x);
        if (x == b.h && y == b.v) break;
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += 1;
        }
    }
    // Row r of the sweep holds the pen put down at points rows r-ph+1..r. The points move one
    // way only, so the outermost of them are at the two ends of that window: each row costs
    // the same whatever the pen's height, and only the rows inside the clip are built.
    const int first = std::max(0, clip.top() - a.v), last = std::min(rowsN + ph - 2, clip.bottom() - a.v);
    if (first > last) return;
    std::vector<Span> rows(size_t(last - first + 1));
    for (int r = first; r <= last; ++r) {
        const Span& top = pts[size_t(std::max(0, r - ph + 1))];
        const Span& bottom = pts[size_t(std::min(r, rowsN - 1))];
        const int lo = std::max(std::min(top.lo, bottom.lo), clip.left());
        const int hi = std::min(std::max(top.hi, bottom.hi) + pw - 1, clip.right());
        rows[size_t(r - first)] = lo <= hi ? Span{lo, hi} : Span{1, 0};
    }
    EmitRows(a.v + first, rows, out);
}

void KWArcSpans(const Rect& r, int startAngle, int arcAngle, int pw, int ph, bool frame, QVector<QRect>& out) {
    if (arcAngle == 0) return;
    if (arcAngle < 0) {
        startAngle += arcAngle;
        arcAngle = -arcAngle;
    }
    if (arcAngle >= 360) {
        if (frame) KWFrameSpans(r, r.right - r.left, r.bottom - r.top, pw, ph, out);
        else KWOvalSpans(r, r.right - r.left, r.bottom - r.top, out);
        return;
    }
    startAngle = ((startAngle % 360) + 360) % 360;
    QVector<QRect> shape;
    if (frame) KWFrameSpans(r, r.right - r.left, r.bottom - r.top, pw, ph, shape);
    else KWOvalSpans(r, r.right - r.left, r.bottom - r.top, shape);
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double hw = (r.right - r.left) / 2.0, hh = (r.bottom - r.top) / 2.0;
    // Angles are measured on the rectangle: 45 degrees passes through its corner.
    for (const QRect& q : shape)
        for (int y = q.top(); y <= q.bottom(); ++y) {
            int runStart = 0;
            bool in = false;
            for (int x = q.left(); x <= q.right() + 1; ++x) {
                bool inside = false;
                if (x <= q.right()) {
                    double ang = std::atan2((x + 0.5 - cx) / hw, -(y + 0.5 - cy) / hh) * 180.0 / M_PI;
                    if (ang < 0) ang += 360;
                    double rel = ang - startAngle;
                    if (rel < 0) rel += 360;
                    inside = rel <= arcAngle;
                }
                if (inside && !in) {
                    runStart = x;
                    in = true;
                }
                if (!inside && in) {
                    out.push_back(QRect(runStart, y, x - runStart, 1));
                    in = false;
                }
            }
        }
}
