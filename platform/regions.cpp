// Regions over QRegion: set operations, tests and bounds on plain handles. A region is a set
// of whole pixels, so its operations are exact.
#include "platform/qdport.h"

// Each region is a heap record that NewRgn makes and DisposeRgn deletes; the operations write into
// a record the caller already has, and a null argument leaves it unchanged.
RgnHandle NewRgn() { return new RegionRec; }
void DisposeRgn(RgnHandle rgn) { delete rgn; }
void SetEmptyRgn(RgnHandle rgn) {
    if (rgn) rgn->rgn = QRegion();
}
void RectRgn(RgnHandle rgn, const Rect* r) {
    if (rgn && r) rgn->rgn = EmptyRect(r) ? QRegion() : QRegion(KWQRect(*r));
}
// Rect lists top before left, so left 10, top 20, right 30, bottom 40 becomes {20, 10, 40, 30}.
void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Rect r{top, left, bottom, right};
    RectRgn(rgn, &r);
}
void CopyRgn(RgnHandle src, RgnHandle dst) {
    if (src && dst) dst->rgn = src->rgn;
}
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (a && b && dst) dst->rgn = a->rgn | b->rgn;
}
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (a && b && dst) dst->rgn = a->rgn & b->rgn;
}
// Order matters: what remains is a without b. The result is complete before it is assigned, so dst
// may be a or b.
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (a && b && dst) dst->rgn = a->rgn - b->rgn;
}
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (a && b && dst) dst->rgn = a->rgn ^ b->rgn;
}
void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
    if (rgn) rgn->rgn.translate(dh, dv);
}
Boolean EmptyRgn(RgnHandle rgn) { return !rgn || rgn->rgn.isEmpty(); }
// A null handle equals nothing, not even another null, although EmptyRgn counts it as empty.
Boolean EqualRgn(RgnHandle a, RgnHandle b) { return a && b && a->rgn == b->rgn; }
Boolean PtInRgn(Point p, RgnHandle rgn) { return rgn && rgn->rgn.contains(QPoint(p.h, p.v)); }
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds) {
    if (!bounds) return bounds;
    *bounds = (rgn && !rgn->rgn.isEmpty()) ? KWRectFromQ(rgn->rgn.boundingRect()) : Rect{0, 0, 0, 0};
    return bounds;
}
