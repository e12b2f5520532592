// Rectangle and point arithmetic of the toolbox, on plain Rect and Point records.
// A rectangle holds the pixels h in [left, right) and v in [top, bottom).
#pragma once

#include "platform/types.h"

inline void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}
inline bool EqualPt(Point a, Point b) { return a.h == b.h && a.v == b.v; }
inline bool EmptyRect(const Rect* r) { return r->bottom <= r->top || r->right <= r->left; }
inline bool EqualRect(const Rect* a, const Rect* b) {
    return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
inline bool PtInRect(Point p, const Rect* r) {
    return p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom;
}
inline void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
    r->left += dh;
    r->right += dh;
    r->top += dv;
    r->bottom += dv;
}
inline void InsetRect(Rect* r, int16_t dh, int16_t dv) {
    r->left += dh;
    r->right -= dh;
    r->top += dv;
    r->bottom -= dv;
    if (EmptyRect(r)) *r = Rect{0, 0, 0, 0};
}
// Intersection into *dst; false (and an empty *dst) when the two do not overlap.
inline bool SectRect(const Rect* a, const Rect* b, Rect* dst) {
    Rect r{a->top > b->top ? a->top : b->top, a->left > b->left ? a->left : b->left,
           a->bottom < b->bottom ? a->bottom : b->bottom, a->right < b->right ? a->right : b->right};
    if (EmptyRect(&r)) {
        *dst = Rect{0, 0, 0, 0};
        return false;
    }
    *dst = r;
    return true;
}
