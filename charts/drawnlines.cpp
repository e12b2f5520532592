// Drawn lines and drop lines: stored big-endian in the node bytes and in 'utl?'/'udl?'
// resources of the data file; placed by bar date (and minute) and price on every rendering.
#include "charts/drawnlines.h"

#include <cstring>
#include <vector>

#include "charts/geometry.h"
#include "records/barblock.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/resfile.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "records/windowrec.h"
#include "records/periodicity.h"

namespace {
// Encodes a chart's marks into node bytes, finds their pixels again on each drawing, and writes
// them out as resources. Drawing decodes each node and looks up the mark's bar by date or minute;
// a mark whose bar is not found is skipped. DrawManualLines also rebuilds the projection record
// and reads lastBarX, so the bars have to be drawn before it. Storing copies the node bytes
// unchanged, under a type made from the periodicity.
constexpr int kLineStored = 22, kDropStored = 12;
constexpr int16_t kFirstMarkID = 128;

// Periodicities 4, 8 and 9 share the letter '4', so their marks share one resource type. From 10
// up there is no letter, and the 0 makes WithLetter give no type.
char PeriodLetter(int16_t p) {
    switch (p) {
        case 1: return 'd';
        case 2: return 'w';
        case 3: return 'm';
        case 5: return '1';
        case 6: return '2';
        case 7: return '3';
        default: return p <= 9 ? '4' : 0;
    }
}
ResType WithLetter(const char* stem, char letter) {
    return letter ? ResType(uint8_t(stem[0])) << 24 | ResType(uint8_t(stem[1])) << 16 | ResType(uint8_t(stem[2])) << 8 |
                        uint8_t(letter)
                  : 0;
}

// Writes the list as ids 128.. and only then removes what is left of the old set.
template <typename Node, int kStored>
void StoreNodes(int16_t ref, ResType type, Node* head) {
    // After the loop id is one past the last mark: three nodes take 128 to 130 and leave it at
    // 131, so 131 and 132 of an older set of five are stale. An empty list leaves it at 128, and
    // any old id found is stale.
    int16_t id = kFirstMarkID;
    bool allWritten = true;
    for (Node* n = head; n; n = n->next, ++id) {
        // Zeroed first, so stored bytes past lineData are zeros; lineData must not be larger than
        // kStored.
        uint8_t raw[kStored] = {};
        std::memcpy(raw, n->lineData, sizeof n->lineData);
        if (SaveArray(ref, type, id, raw, kStored)) allWritten = false;
    }
    if (!allWritten) return;  // the old marks stay where the new ones could not be written
    UseResFile(ref);
    // Ids are gathered first and removed afterwards, because removing while counting would shift
    // the indexes of the resources behind.
    std::vector<int16_t> stale;
    for (int16_t i = 1, total = Count1Resources(type); i <= total; ++i) {
        Handle h = Get1IndResource(type, i);
        if (!h) continue;
        int16_t rid;
        ResType t;
        Str255 name;
        GetResInfo(h, &rid, &t, name);
        ReleaseResource(h);
        if (rid < kFirstMarkID || rid >= id) stale.push_back(rid);
    }
    for (int16_t rid : stale) (void)RemoveAResource(ref, type, rid);  // best effort: the new marks are all written
}

// Returns the first matching bar, counted from 1, so 0 can mean none. The minute is the low 16
// bits of openInterest. With bars at minutes 570, 575 and 580, a wanted 572 finds the 575 bar
// under minuteAtLeast and nothing when the match must be exact.
int FindBar(const KWWindowRec* c, int16_t date, bool matchMinute, int32_t minute, bool minuteAtLeast, bool anyDate) {
    const BarBlock* b = c->bars;
    if (!b) return 0;
    for (int i = 1; i <= c->lastBar && i <= kMaxChartBars; ++i) {
        if (!anyDate && b->date[i] != date) continue;
        int32_t m = int16_t(b->openInterest[i] & 0xFFFF);
        if (matchMinute && (minuteAtLeast ? m < minute : m != minute)) continue;
        return i;
    }
    return 0;
}
}  // namespace

ManualLine GetManualLine(const ManualLineNode* n) {
    const uint8_t* p = n->lineData;
    return ManualLine{GetI16BE(p),     GetI16BE(p + 2),  GetF32BE(p + 4),
                      GetF32BE(p + 8), GetI16BE(p + 12), GetI16BE(p + 14)};
}
void SetManualLine(ManualLineNode* n, const ManualLine& l) {
    uint8_t* p = n->lineData;
    std::memset(p, 0, sizeof n->lineData);
    PutU16BE(p, uint16_t(l.startDate));
    PutU16BE(p + 2, uint16_t(l.lengthBars));
    PutF32BE(p + 4, l.startPrice);
    PutF32BE(p + 8, l.endPrice);
    PutU16BE(p + 12, uint16_t(l.startOffset));
    PutU16BE(p + 14, uint16_t(l.startMinute));
}
DropLine GetDropLine(const DropLineNode* n) {
    const uint8_t* p = n->lineData;
    return DropLine{GetI16BE(p), GetF32BE(p + 2), GetI16BE(p + 6)};
}
void SetDropLine(DropLineNode* n, const DropLine& l) {
    uint8_t* p = n->lineData;
    std::memset(p, 0, sizeof n->lineData);
    PutU16BE(p, uint16_t(l.date));
    PutF32BE(p + 2, l.price);
    PutU16BE(p + 6, uint16_t(l.offset));
}
void AppendManualLine(KWWindowRec* c, const ManualLine& l) {
    auto* n = new ManualLineNode{};
    SetManualLine(n, l);
    // List order counts: StoreNodes numbers the marks by it, and DrawManualLines lets a later line
    // replace an earlier one's projection.
    ManualLineNode** link = &c->manualLines;
    while (*link) link = &(*link)->next;
    *link = n;
}
void AppendDropLine(KWWindowRec* c, const DropLine& l) {
    auto* n = new DropLineNode{};
    SetDropLine(n, l);
    DropLineNode** link = &c->dropLines;
    while (*link) link = &(*link)->next;
    *link = n;
}

ResType ManualLineType(int16_t p) { return WithLetter("utl", PeriodLetter(p)); }
ResType DropLineType(int16_t p) { return WithLetter("udl", PeriodLetter(p)); }

bool PlaceManualLine(const KWWindowRec* c, const ManualLine& l, int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2) {
    int i = FindBar(c, l.startDate, c->periodicity > periodSplit, l.startMinute, false, false);
    if (!i) return false;
    // startOffset is in hundredths of a bar's spacing to the left: 50 at spacing 6 moves the start
    // 3 pixels. The end is counted in bars from that start, not looked up by date, so it needs no
    // loaded bar.
    int x = ChartBarX(c, int16_t(i)) - l.startOffset * c->barSpacing / 100;
    *x1 = ClampToI16(x);
    *x2 = ClampToI16(x + l.lengthBars * c->barSpacing);
    *y1 = ChartPriceY(c, l.startPrice);
    *y2 = ChartPriceY(c, l.endPrice);
    return true;
}

bool PlaceDropLine(const KWWindowRec* c, const DropLine& l, int16_t* x, int16_t* y) {
    int i;
    // On tick and intraday charts offset is a minute, and the first bar at or past it is taken;
    // tick charts ignore the date. On the others it is hundredths of a bar's spacing, applied
    // below.
    if (c->periodicity == periodTick) i = FindBar(c, 0, true, l.offset, true, true);
    else if (c->periodicity > periodSplit) i = FindBar(c, l.date, true, l.offset, true, false);
    else i = FindBar(c, l.date, false, 0, false, false);
    if (!i) return false;
    int px = ChartBarX(c, int16_t(i));
    if (c->periodicity <= periodSplit) px -= l.offset * c->barSpacing / 100;
    *x = ClampToI16(px);
    *y = ChartPriceY(c, l.price);
    return true;
}

float LineSlope(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return x2 == x1 ? 0.0f : float(y2 - y1) / float(x2 - x1);
}

ProjectionRec* ProjectionOf(const KWWindowRec* c) { return reinterpret_cast<ProjectionRec*>(c->projection); }

void DrawManualLines(KWWindowRec* c) {
    delete[] c->projection;
    c->projection = nullptr;
    if (!c->manualLines) return;
    c->projection = new uint8_t[sizeof(ProjectionRec)]();
    ProjectionRec* pr = ProjectionOf(c);
    ElementFore(1);
    for (ManualLineNode* n = c->manualLines; n; n = n->next) {
        int16_t x1, y1, x2, y2;
        if (!PlaceManualLine(c, GetManualLine(n), &x1, &y1, &x2, &y2)) continue;
        MoveTo(x1, y1);
        LineTo(x2, y2);
        float slope = LineSlope(x1, y1, x2, y2);
        // Extends the line to the newest bar: from 100,200 to 160,170 the slope is -0.5, so with
        // lastBarX at 200 the row is 150. Its price against the last close then picks the upper or
        // the lower slot.
        int16_t py = x2 == c->lastBarX ? y2 : ClampToI16(double(slope) * (c->lastBarX - x1) + y1);
        float price = ChartYPrice(c, py);
        bool upper = c->bars && c->lastBar >= 1 && price > c->bars->close[c->lastBar];
        if (upper) pr->upperX = x2, pr->upperY = y2, pr->upperSlope = slope, pr->upperSet = 1;
        else pr->lowerX = x2, pr->lowerY = y2, pr->lowerSlope = slope, pr->lowerSet = 1;
    }
}

void DrawDropLines(KWWindowRec* c) {
    for (DropLineNode* n = c->dropLines; n; n = n->next) {
        int16_t x, y;
        if (!PlaceDropLine(c, GetDropLine(n), &x, &y)) continue;
        MoveTo(c->plotLeft, y);
        LineTo(c->plotRight, y);
        MoveTo(x, c->plotTop);
        LineTo(x, c->contentHeight);
    }
}

void StoreManualLines(KWWindowRec* c, int16_t ref) {
    if (!c || ref == -1 || c->periodicity >= periodTick || c->windowKind != 1) return;
    ResType lines = ManualLineType(c->periodicity), drops = DropLineType(c->periodicity);
    if (!lines) return;
    // StoreNodes can make ref the current resource file, so the caller's is kept here and put back
    // at the end.
    int16_t previous = CurResFile();
    StoreNodes<ManualLineNode, kLineStored>(ref, lines, c->manualLines);
    StoreNodes<DropLineNode, kDropStored>(ref, drops, c->dropLines);
    UpdateResFile(ref);
    if (previous != -1) UseResFile(previous);
}
