// Drawing rules checked pixel by pixel: each case draws into a fresh off-screen world and is
// compared with an image built from the rules themselves (pen below-right, both ends drawn,
// pixel centres inside curves), never with an earlier output of the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/macroman.h"
#include "platform/qdport.h"
#include "platform/quickdraw.h"
#include "tests/support/qt_app.h"

namespace {
constexpr int kSide = 40;
using Oracle = std::function<bool(int x, int y)>;  // true where the pixel must be black

struct Canvas {
    GWorldPtr world = nullptr;
    Canvas() {
        KWTestApp();
        Rect r{0, 0, kSide, kSide};
        EXPECT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
        SetGWorld(world, nullptr);
    }
    ~Canvas() { DisposeGWorld(world); }
    bool Black(int x, int y) const {
        RGBColor c;
        KWGetPixel(world, int16_t(x), int16_t(y), &c);
        return c.red == 0 && c.green == 0 && c.blue == 0;
    }
    bool White(int x, int y) const {
        RGBColor c;
        KWGetPixel(world, int16_t(x), int16_t(y), &c);
        return c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF;
    }
    // Every pixel black or white as the oracle says; the first few differences are reported.
    ::testing::AssertionResult Matches(const Oracle& want) const {
        int bad = 0;
        std::string where;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                bool ok = want(x, y) ? Black(x, y) : White(x, y);
                if (!ok && bad++ < 8) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        if (bad == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << bad << " pixels differ, e.g." << where;
    }
};

bool InsideEllipse(int x, int y, double l, double t, double r, double b) {
    double cx = (l + r) / 2, cy = (t + b) / 2, a = (r - l) / 2, bb = (b - t) / 2;
    double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / bb;
    return dx * dx + dy * dy <= 1;
}
bool InRect(int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; }

// A pen of w x h put down at every point of a 45-degree or straight line, ends included.
Oracle SweptPen(int x0, int y0, int x1, int y1, int w, int h) {
    return [=](int x, int y) {
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) {
            int px = x0 + (n ? (x1 - x0) * i / n : 0), py = y0 + (n ? (y1 - y0) * i / n : 0);
            if (InRect(x, y, px, py, px + w, py + h)) return true;
        }
        return false;
    };
}

struct Case {
    const char* name;
    std::function<void()> draw;
    Oracle want;
};

const Case kCases[] = {
    {"frame 1x1 touches 10..19",
     [] {
         Rect r{10, 10, 20, 20};
         FrameRect(&r);
     },
     [](int x, int y) { return InRect(x, y, 10, 10, 20, 20) && (x == 10 || x == 19 || y == 10 || y == 19); }},
    {"frame with a 2x3 pen",
     [] {
         PenSize(2, 3);
         Rect r{5, 5, 25, 30};
         FrameRect(&r);
     },
     [](int x, int y) { return InRect(x, y, 5, 5, 30, 25) && !InRect(x, y, 7, 8, 28, 22); }},
    {"paint excludes bottom and right",
     [] {
         Rect r{3, 4, 9, 17};
         PaintRect(&r);
     },
     [](int x, int y) { return InRect(x, y, 4, 3, 17, 9); }},
    {"horizontal line, both ends",
     [] {
         MoveTo(5, 7);
         LineTo(30, 7);
     },
     SweptPen(5, 7, 30, 7, 1, 1)},
    {"vertical line drawn upwards",
     [] {
         MoveTo(12, 30);
         LineTo(12, 2);
     },
     SweptPen(12, 2, 12, 30, 1, 1)},
    {"diagonal line 1x1",
     [] {
         MoveTo(2, 3);
         LineTo(22, 23);
     },
     SweptPen(2, 3, 22, 23, 1, 1)},
    {"anti-diagonal line 1x1",
     [] {
         MoveTo(30, 4);
         Line(-20, 20);
     },
     SweptPen(30, 4, 10, 24, 1, 1)},
    {"horizontal line, pen 3x3",
     [] {
         PenSize(3, 3);
         MoveTo(5, 5);
         LineTo(15, 5);
     },
     SweptPen(5, 5, 15, 5, 3, 3)},
    {"diagonal line, pen 3x3",
     [] {
         PenSize(3, 3);
         MoveTo(4, 4);
         LineTo(20, 20);
     },
     SweptPen(4, 4, 20, 20, 3, 3)},
    {"diagonal line, pen 4x9 taller than its steps",
     [] {
         PenSize(4, 9);
         MoveTo(30, 2);
         LineTo(10, 22);
     },
     SweptPen(30, 2, 10, 22, 4, 9)},
    {"diagonal line, pen 7x30 starting above the port and ending past it",
     [] {
         PenSize(7, 30);
         MoveTo(-20, -25);
         LineTo(45, 40);
     },
     SweptPen(-20, -25, 45, 40, 7, 30)},
    {"single point, pen 3x3",
     [] {
         PenSize(3, 3);
         MoveTo(9, 9);
         LineTo(9, 9);
     },
     SweptPen(9, 9, 9, 9, 3, 3)},
    {"paint oval: centres inside the ellipse",
     [] {
         Rect r{4, 3, 31, 37};
         PaintOval(&r);
     },
     [](int x, int y) { return InsideEllipse(x, y, 3, 4, 37, 31); }},
    {"paint small circle",
     [] {
         Rect r{10, 10, 17, 17};
         PaintOval(&r);
     },
     [](int x, int y) { return InsideEllipse(x, y, 10, 10, 17, 17); }},
    {"frame oval 1x1",
     [] {
         Rect r{2, 2, 38, 30};
         FrameOval(&r);
     },
     [](int x, int y) { return InsideEllipse(x, y, 2, 2, 30, 38) && !InsideEllipse(x, y, 3, 3, 29, 37); }},
    {"paint round rect: corners are quarter ovals",
     [] {
         Rect r{5, 5, 35, 35};
         PaintRoundRect(&r, 12, 8);
     },
     [](int x, int y) {
         if (!InRect(x, y, 5, 5, 35, 35)) return false;
         int cl = x < 11 ? 5 : x >= 29 ? 23 : -1, ct = y < 9 ? 5 : y >= 31 ? 27 : -1;
         if (cl < 0 || ct < 0) return true;  // not in a corner box
         return InsideEllipse(x, y, cl, ct, cl + 12, ct + 8);
     }},
    {"xor twice restores",
     [] {
         Rect a{5, 5, 30, 30}, b{10, 0, 20, 40};
         PaintOval(&a);
         PenMode(patXor);
         PaintRect(&b);
         PaintRect(&b);
     },
     [](int x, int y) { return InsideEllipse(x, y, 5, 5, 30, 30); }},
    {"invert rect inverts",
     [] {
         Rect a{0, 0, 10, 40}, b{5, 5, 15, 15};
         PaintRect(&a);
         InvertRect(&b);
     },
     [](int x, int y) { return InRect(x, y, 0, 0, 40, 10) != InRect(x, y, 5, 5, 15, 15); }},
    {"clip keeps the intersection",
     [] {
         Rect c{10, 12, 20, 30}, r{0, 0, 40, 40};
         ClipRect(&c);
         PaintRect(&r);
     },
     [](int x, int y) { return InRect(x, y, 12, 10, 30, 20); }},
    {"clip region of two rectangles",
     [] {
         RgnHandle a = NewRgn(), b = NewRgn();
         SetRectRgn(a, 0, 0, 10, 10);
         SetRectRgn(b, 20, 20, 30, 30);
         UnionRgn(a, b, a);
         SetClip(a);
         Rect r{5, 5, 25, 25};
         PaintOval(&r);
         DisposeRgn(a);
         DisposeRgn(b);
     },
     [](int x, int y) {
         return InsideEllipse(x, y, 5, 5, 25, 25) && (InRect(x, y, 0, 0, 10, 10) || InRect(x, y, 20, 20, 30, 30));
     }},
    {"pattern aligned to the port",
     [] {
         Pattern p{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
         Rect r{3, 3, 20, 21};
         FillRect(&r, &p);
     },
     [](int x, int y) { return InRect(x, y, 3, 3, 21, 20) && ((x + y) % 2 == 0); }},
    {"pen pattern in or mode leaves zero bits alone",
     [] {
         Rect base{0, 0, 4, 40};
         PaintRect(&base);
         Pattern p{{0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}};
         PenPat(&p);
         PenMode(patOr);
         Rect r{2, 0, 12, 16};
         PaintRect(&r);
     },
     [](int x, int y) {
         if (y < 4) return true;
         if (!InRect(x, y, 0, 2, 16, 12)) return false;
         bool leftHalf = (x % 8) < 4;
         return (y % 8) < 4 ? leftHalf : !leftHalf;
     }},
    {"bic mode clears with the back colour",
     [] {
         Rect a{0, 0, 40, 40}, b{10, 10, 20, 20};
         PaintRect(&a);
         PenMode(patBic);
         PaintRect(&b);
     },
     [](int x, int y) { return !InRect(x, y, 10, 10, 20, 20); }},
    {"paint arc: the upper-right quarter",
     [] {
         Rect r{0, 0, 40, 40};
         PaintArc(&r, 0, 90);
     },
     [](int x, int y) { return InsideEllipse(x, y, 0, 0, 40, 40) && x >= 20 && y < 20; }},
    {"paint polygon triangle",
     [] {
         PolyHandle p = OpenPoly();
         MoveTo(0, 0);
         LineTo(20, 0);
         LineTo(0, 20);
         LineTo(0, 0);
         ClosePoly();
         PaintPoly(p);
         KillPoly(p);
     },
     [](int x, int y) { return x + 0.5 + y + 0.5 < 20; }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class QDRules : public ::testing::TestWithParam<Case> {};

TEST_P(QDRules, MatchesTheRule) {
    Canvas c;
    PenNormal();
    GetParam().draw();
    EXPECT_TRUE(c.Matches(GetParam().want)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, QDRules, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// A pen as large as a stored picture can ask for costs what the port shows of it, not its
// height times the line's rows.
TEST(QDLines, AHugePenCostsOnlyWhatThePortShows) {
    Canvas c;
    PenNormal();
    PenSize(32767, 32767);
    const auto start = std::chrono::steady_clock::now();
    MoveTo(-32000, -32000);
    LineTo(32000, 32000);
    MoveTo(32000, -32000);
    LineTo(-32000, 32000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(c.Matches([](int, int) { return true; }));
    EXPECT_LT(seconds, 2.0);
}

// A line as a port drew each one on its own, from the span rules: one rectangle for a straight
// line, else the pen swept row by row, each filled in the port's pen at once.
void LineAlone(int16_t h, int16_t v) {
    GrafPtr port = KWCurrentPort();
    const Point from = port->pen.pnLoc, to{v, h};
    port->pen.pnLoc = to;
    const int pw = port->pen.pnSize.h, ph = port->pen.pnSize.v;
    if (pw <= 0 || ph <= 0) return;
    QVector<QRect> rects;
    if (from.h == to.h || from.v == to.v)
        rects.push_back(QRect(std::min(from.h, to.h), std::min(from.v, to.v), std::abs(to.h - from.h) + pw,
                              std::abs(to.v - from.v) + ph));
    else KWLineSpans(from, to, pw, ph, port->clipIsRect ? port->clipRect : port->effectiveClip.boundingRect(), rects);
    KWFillRects(port, rects, port->pen.pnPat, port->pen.pnMode);
}

struct LinePen {
    const char* name;
    int16_t width, height, mode;
    const Pattern* (*pattern)();
};

// A zig-zag series with steep, flat, backward and repeated points, a break, a change of colour,
// of clip and of pen size, and a fill between its lines; drawn (and recorded) by draw(h, v).
QImage DrawZigZag(const LinePen& pen, void (*line)(int16_t, int16_t), PicHandle* picture) {
    GWorldPtr world = nullptr;
    const Rect all{0, 0, 80, 120};
    EXPECT_EQ(NewGWorld(&world, 32, &all, nullptr, nullptr, 0), noErr);
    SetGWorld(world, nullptr);
    *picture = OpenPicture(&all);
    const Rect under{20, 10, 60, 110};
    FillRect(&under, KWGrayPattern());  // or, bic and xor show against it
    PenNormal();
    PenSize(pen.width, pen.height);
    PenMode(pen.mode);
    PenPat(pen.pattern());
    const int16_t ys[] = {40, 10, 70, 35, 36, 36, 79, 2, 50, 48, 60, 20};
    MoveTo(-3, 30);
    int16_t x = -3;
    for (int i = 0; i < 40; ++i) {
        x = int16_t(x + (i % 7 == 5 ? -2 : i % 5 == 0 ? 0 : 1 + i % 3));
        line(x, ys[i % 12]);
        if (i == 12) MoveTo(int16_t(x + 4), 12);
        if (i == 18) {
            RGBColor red{0xFFFF, 0, 0};
            RGBForeColor(&red);
        }
        if (i == 24) {
            Rect box{30, 40, 50, 70};
            RGBColor blue{0, 0, 0xFFFF};
            RGBForeColor(&blue);
            PaintRect(&box);
        }
        if (i == 30) {
            Rect c{5, 5, 75, 100};
            ClipRect(&c);
        }
        if (i == 34) PenSize(int16_t(pen.width + 1), pen.height);
    }
    line(int16_t(x + 30), 76);  // a long line past the clip's right edge
    line(int16_t(x + 30), 76);  // a point
    line(int16_t(x + 60), 40);  // slanting lines out past the right edge, back past the left
    line(-25, 70);
    line(40, 300);  // and down past the bottom
    MoveTo(60, 10);
    line(200, 60);  // down and out past the right edge
    ClosePicture();
    KWPortFlush(world);
    QImage image = world->image.copy();
    DisposeGWorld(world);
    return image;
}

QImage Replay(PicHandle picture, int16_t height, int16_t width) {
    GWorldPtr world = nullptr;
    const Rect dst{0, 0, height, width};
    EXPECT_EQ(NewGWorld(&world, 32, &dst, nullptr, nullptr, 0), noErr);
    SetGWorld(world, nullptr);
    DrawPicture(picture, &dst);
    KWPortFlush(world);
    QImage image = world->image.copy();
    DisposeGWorld(world);
    return image;
}

const Pattern* Black() {
    static const Pattern black{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    return &black;
}
const Pattern* Gray() { return KWGrayPattern(); }
const Pattern* LightGray() { return KWLtGrayPattern(); }

// Consecutive lines of one pen are gathered and traced as one: the port, and the picture it
// recorded replayed at its size and larger, are what each line drawn on its own gives.
TEST(QDLines, GatheredLinesPaintWhatEachLineAloneDoes) {
    KWTestApp();
    const LinePen pens[] = {
        {"1x1 copy", 1, 1, patCopy, Black},   {"2x1 copy", 2, 1, patCopy, Black},
        {"1x3 copy", 1, 3, patCopy, Black},   {"3x3 or gray", 3, 3, patOr, Gray},
        {"4x2 bic", 4, 2, patBic, Black},     {"2x2 not copy light gray", 2, 2, notPatCopy, LightGray},
        {"1x1 not or", 1, 1, notPatOr, Gray}, {"6x5 copy, past the gathered sizes", 6, 5, patCopy, Black},
        {"1x1 xor", 1, 1, patXor, Black},     {"2x3 xor", 2, 3, patXor, Black},
    };
    for (const LinePen& pen : pens) {
        PicHandle gathered = nullptr, alone = nullptr;
        const QImage a = DrawZigZag(pen, LineTo, &gathered), b = DrawZigZag(pen, LineAlone, &alone);
        EXPECT_TRUE(a == b) << pen.name;
        EXPECT_TRUE(Replay(gathered, 80, 120) == Replay(alone, 80, 120)) << pen.name;
        EXPECT_TRUE(Replay(gathered, 120, 180) == Replay(alone, 120, 180)) << pen.name << ", replayed larger";
        EXPECT_TRUE(Replay(gathered, 200, 170) == Replay(alone, 200, 170)) << pen.name << ", replayed stretched";
        KillPicture(gathered);
        KillPicture(alone);
    }
}

TEST(QDScroll, ScrollRectMovesPixelsAndReturnsTheVacatedStrip) {
    Canvas c;
    Rect bar{0, 4, 40, 6};  // a two-pixel column at x 4..5
    PaintRect(&bar);
    Rect area{0, 0, 20, 30};
    RgnHandle upd = NewRgn();
    ScrollRect(&area, 3, 0, upd);
    EXPECT_TRUE(c.Matches([](int x, int y) {
        if (y < 20 && x < 30) return x == 7 || x == 8;  // moved within the area
        return x == 4 || x == 5;                        // untouched outside it
    }));
    RgnHandle want = NewRgn();
    SetRectRgn(want, 0, 0, 3, 20);
    EXPECT_TRUE(EqualRgn(upd, want));
    DisposeRgn(upd);
    DisposeRgn(want);
}

// Every pixel of the world as a distinct colour, so that a pixel moved from the wrong place shows.
void FillWithNoise(GWorldPtr world) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) world->image.setPixel(x, y, qRgb(x * 6, y * 6, (x * 7 + y * 13) & 0xFF));
}

// Scrolls leave each pixel as a copy of the area drawn moved would: in any direction, under a
// clip of one rectangle or of two, and further than the area reaches. The oracle: inside the
// clip and the area, the pixel it came from, or the background where none came; elsewhere as
// it was. The update region is the vacated part within the clip.
TEST(QDScroll, ScrollRectMovesEveryPixelAsACopyWould) {
    struct Case {
        const char* name;
        Rect area;
        int16_t dh, dv;
        Rect clip, clip2;  // clip2 empty: a clip of one rectangle
    };
    const Rect whole{0, 0, kSide, kSide}, none{0, 0, 0, 0};
    const Case cases[] = {
        {"left, as the ticker steps", {5, 2, 17, 38}, -7, 0, whole, none},
        {"right", {5, 2, 17, 38}, 9, 0, whole, none},
        {"up", {3, 4, 36, 30}, 0, -5, whole, none},
        {"down", {3, 4, 36, 30}, 0, 6, whole, none},
        {"down and left", {3, 4, 36, 30}, -4, 3, whole, none},
        {"up and right", {3, 4, 36, 30}, 2, -7, whole, none},
        {"under a smaller clip", {3, 4, 36, 30}, -6, 2, {8, 10, 30, 26}, none},
        {"under a clip of two rectangles", {3, 4, 36, 30}, -6, 2, {0, 0, 20, 40}, {25, 0, 40, 15}},
        {"further than the area", {5, 2, 17, 38}, -50, 0, whole, none},
    };
    for (const Case& t : cases) {
        Canvas c;
        FillWithNoise(c.world);
        RgnHandle clip = NewRgn();
        RectRgn(clip, &t.clip);
        if (!EmptyRect(&t.clip2)) {
            RgnHandle more = NewRgn();
            RectRgn(more, &t.clip2);
            UnionRgn(clip, more, clip);
            DisposeRgn(more);
        }
        SetClip(clip);
        const QImage before = c.world->image.copy();
        RgnHandle upd = NewRgn();
        ScrollRect(&t.area, t.dh, t.dv, upd);
        KWPortFlush(c.world);
        const QRect area = KWQRect(t.area);
        int bad = 0;
        std::string where;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool inside = area.contains(x, y) && PtInRgn(Point{int16_t(y), int16_t(x)}, clip);
                const QPoint from(x - t.dh, y - t.dv);
                QRgb want = before.pixel(x, y);
                if (inside) want = area.contains(from) ? before.pixel(from) : qRgb(255, 255, 255);
                if (c.world->image.pixel(x, y) != want && bad++ < 6)
                    where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                const bool vacated = inside && !area.contains(from);
                EXPECT_EQ(bool(PtInRgn(Point{int16_t(y), int16_t(x)}, upd)), vacated)
                    << t.name << ": update region at " << x << "," << y;
            }
        EXPECT_EQ(bad, 0) << t.name << ": pixels differ, e.g." << where;
        DisposeRgn(upd);
        DisposeRgn(clip);
    }
}

// An icon plots its set bits in the fore colour and leaves the pixels under its clear bits;
// plotted again after its colour or its bits changed, it shows the new ones.
TEST(QDIcons, PlotIconDrawsItsBitsInTheForeColour) {
    Canvas c;
    FillWithNoise(c.world);
    Handle icon = NewHandleClear(128);
    auto setBits = [&](int seed) {
        for (int i = 0; i < 128; ++i) icon->data[size_t(i)] = uint8_t((i * 37 + seed) * 11);
    };
    auto bit = [&](int x, int y) { return (icon->data[size_t(y * 4 + x / 8)] & (0x80 >> (x % 8))) != 0; };
    const Rect at{4, 3, 36, 35};
    struct Step {
        const char* name;
        RGBColor fore;
        int seed;
    };
    const Step steps[] = {
        {"black", {0, 0, 0}, 1},
        {"red", {0xFFFF, 0, 0}, 1},
        {"red, other bits", {0xFFFF, 0, 0}, 5},
        {"green, first bits again", {0, 0x8000, 0}, 1},
    };
    for (const Step& s : steps) {
        FillWithNoise(c.world);
        const QImage before = c.world->image.copy();
        setBits(s.seed);
        RGBForeColor(&s.fore);
        PlotIcon(&at, icon);
        KWPortFlush(c.world);
        const QRgb ink = qRgb(s.fore.red >> 8, s.fore.green >> 8, s.fore.blue >> 8);
        int bad = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool in = x >= 3 && x < 35 && y >= 4 && y < 36;
                const QRgb want = in && bit(x - 3, y - 4) ? ink : before.pixel(x, y);
                if (c.world->image.pixel(x, y) != want) ++bad;
            }
        EXPECT_EQ(bad, 0) << s.name;
    }
    DisposeHandle(icon);
}

// An icon plotted into a rect of another size is the 32 x 32 icon as Qt's scaling (no
// smoothing) draws it over the port: the list's 12 x 12 marker and 6 x 11 arrows among them,
// at odd places, partly outside the port and under a smaller clip.
TEST(QDIcons, PlotIconAtAnotherSizeIsWhatScalingTheIconDraws) {
    Handle icon = NewHandleClear(128);
    for (int i = 0; i < 128; ++i) icon->data[size_t(i)] = uint8_t((i * 53 + 7) * 13);
    QImage bits(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bits.setPixel(x, y, icon->data[size_t(y * 4 + x / 8)] & (0x80 >> (x % 8)) ? qRgb(0, 0x80, 0xFF) : 0u);
    struct Case {
        Rect at, clip;
    };
    const Rect whole{0, 0, kSide, kSide};
    const Case cases[] = {
        {{5, 1, 17, 13}, whole},          {{9, 20, 20, 26}, whole},
        {{3, 3, 19, 19}, whole},          {{0, 0, 40, 40}, whole},
        {{7, 11, 27, 18}, whole},         {{-5, -3, 7, 9}, whole},
        {{30, 33, 45, 47}, whole},        {{2, 4, 37, 29}, whole},
        {{5, 1, 17, 13}, {8, 4, 30, 30}}, {{1, 2, 39, 38}, {10, 10, 20, 25}},
    };
    const RGBColor fore{0, 0x8080, 0xFFFF};
    for (const Case& t : cases) {
        Canvas c;
        FillWithNoise(c.world);
        QImage want = c.world->image.copy();
        {
            QPainter p(&want);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.setClipRect(KWQRect(t.clip));
            p.drawImage(KWQRect(t.at), bits);
        }
        ClipRect(&t.clip);
        RGBForeColor(&fore);
        PlotIcon(&t.at, icon);
        KWPortFlush(c.world);
        int bad = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) bad += c.world->image.pixel(x, y) != want.pixel(x, y);
        EXPECT_EQ(bad, 0) << "at " << t.at.left << "," << t.at.top << " " << t.at.right - t.at.left << " x "
                          << t.at.bottom - t.at.top;
    }
    DisposeHandle(icon);
}

TEST(QDRegions, SetOperations) {
    RgnHandle a = NewRgn(), b = NewRgn(), d = NewRgn();
    SetRectRgn(a, 0, 0, 10, 10);
    SetRectRgn(b, 5, 5, 15, 15);
    SectRgn(a, b, d);
    Rect bounds;
    GetRegionBounds(d, &bounds);
    EXPECT_EQ(bounds.left, 5);
    EXPECT_EQ(bounds.top, 5);
    EXPECT_EQ(bounds.right, 10);
    EXPECT_EQ(bounds.bottom, 10);
    DiffRgn(a, b, d);
    EXPECT_TRUE(PtInRgn(Point{0, 0}, d));
    EXPECT_FALSE(PtInRgn(Point{6, 6}, d));
    XorRgn(a, b, d);
    EXPECT_FALSE(PtInRgn(Point{7, 7}, d));
    EXPECT_TRUE(PtInRgn(Point{12, 12}, d));
    UnionRgn(a, b, d);
    GetRegionBounds(d, &bounds);
    EXPECT_EQ(bounds.right, 15);
    OffsetRgn(d, 100, 0);
    EXPECT_TRUE(PtInRgn(Point{0, 100}, d));
    SetEmptyRgn(d);
    EXPECT_TRUE(EmptyRgn(d));
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(d);
}

TEST(QDColours, ForeColourReachesPixelsAndCopyBitsCopies) {
    Canvas c;
    RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    Rect r{2, 2, 6, 6};
    PaintRect(&r);
    GWorldPtr other = nullptr;
    Rect ob{0, 0, 10, 10};
    ASSERT_EQ(NewGWorld(&other, 32, &ob, nullptr, nullptr, 0), noErr);
    Rect dst{0, 0, 4, 4};
    CopyBits(GetPortBitMapForCopyBits(c.world), GetPortBitMapForCopyBits(other), &r, &dst, srcCopy, nullptr);
    RGBColor got;
    KWGetPixel(other, 3, 3, &got);
    EXPECT_EQ(got.red, 0xFFFF);
    EXPECT_EQ(got.green, 0);
    KWGetPixel(other, 4, 4, &got);
    EXPECT_EQ(got.green, 0xFFFF);  // outside the copied block: still white
    DisposeGWorld(other);
}

TEST(QDText, WidthsAndFontInfoFollowSizeAndFace) {
    Canvas c;
    TextFont(kFontIDMonaco);
    TextSize(12);
    const uint8_t s[] =
        "\x05"
        "Hello";
    int16_t w12 = StringWidth(s);
    EXPECT_EQ(w12, 5 * CharWidth('H'));  // monospaced
    TextSize(24);
    EXPECT_GT(StringWidth(s), w12);
    FontInfo fi;
    GetFontInfo(&fi);
    EXPECT_GT(fi.ascent, 10);
    TextSize(12);
    TextFace(condense);
    EXPECT_EQ(StringWidth(s), w12 - 5);  // one pixel less per character
    int16_t num = 0;
    const uint8_t monaco[] =
        "\x06"
        "Monaco";
    GetFNum(monaco, &num);
    EXPECT_EQ(num, kFontIDMonaco);
    MoveTo(2, 20);
    TextFace(normal);
    DrawString(s);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 2 + w12);
    bool any = false;
    for (int y = 8; y < 22; ++y)
        for (int x = 2; x < 2 + w12; ++x) any = any || c.Black(x, y);
    EXPECT_TRUE(any);
}

TEST(QDText, TextBoxJustifiesAndWraps) {
    Canvas c;
    TextFont(kFontIDMonaco);
    TextSize(9);
    const char* text = "ab cd";
    Rect box{0, 0, 40, 40};
    // Right-justified: the last column of ink lies near the right edge.
    TETextBox(text, 5, &box, teFlushRight);
    int rightmost = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < kSide; ++x)
            if (c.Black(x, y)) rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, 34);
    // A box narrower than the text wraps it onto a second line.
    Rect narrow{0, 0, 40, 18};
    TETextBox(text, 5, &narrow, teFlushLeft);
    FontInfo fi;
    GetFontInfo(&fi);
    int lineH = fi.ascent + fi.descent + fi.leading;
    bool secondLine = false;
    for (int y = lineH; y < 2 * lineH && y < kSide; ++y)
        for (int x = 0; x < 18; ++x) secondLine = secondLine || c.Black(x, y);
    EXPECT_TRUE(secondLine);
}

// A text box draws inside itself and the clip, whether the clip is one rect or more, and gives
// the clip back: its pixels are those of the box drawn unclipped, within both.
TEST(QDText, TextBoxesDrawWithinTheClipAndGiveItBack) {
    Canvas c;
    TextFont(kFontIDMonaco);
    TextSize(9);
    const char* text = "ab cd ef";
    const Rect box{4, 2, 30, 26};
    Rect all{0, 0, kSide, kSide};
    auto drawn = [&](RgnHandle clip) {
        ClipRect(&all);
        EraseRect(&all);
        if (clip) SetClip(clip);
        TETextBox(text, 8, &box, teFlushLeft);
        if (clip) {  // given back
            RgnHandle now = NewRgn();
            GetClip(now);
            EXPECT_TRUE(EqualRgn(now, clip));
            DisposeRgn(now);
        }
        ClipRect(&all);
        std::vector<bool> black;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) black.push_back(c.Black(x, y));
        return black;
    };
    const std::vector<bool> whole = drawn(nullptr);
    RgnHandle rect = NewRgn(), two = NewRgn(), more = NewRgn();
    SetRectRgn(rect, 0, 8, kSide, 20);
    SetRectRgn(more, 14, 0, 18, kSide);
    UnionRgn(rect, more, two);
    for (RgnHandle clip : {rect, two}) {
        const std::vector<bool> got = drawn(clip);
        int bad = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool inside = PtInRgn(Point{int16_t(y), int16_t(x)}, clip);
                bad += got[size_t(y * kSide + x)] != (inside && whole[size_t(y * kSide + x)]);
            }
        EXPECT_EQ(bad, 0) << (clip == rect ? "one rect" : "two rects");
    }
    EXPECT_TRUE(std::count(whole.begin(), whole.end(), true) > 20);  // the box drew
    DisposeRgn(rect);
    DisposeRgn(two);
    DisposeRgn(more);
}

// Strings in a row share the painter's font, pen and clip: each must still get its own clip,
// and the fills after them none of it.
TEST(QDText, EachStringAndFillGetsTheClipOfItsOwnTime) {
    Canvas c;
    TextFont(kFontIDMonaco);
    TextSize(12);
    const uint8_t s[] =
        "\x04"
        "WWWW";
    auto inkRight = [&c](int top, int bottom) {
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kSide; ++x)
                if (c.Black(x, y)) right = std::max(right, x);
        return right;
    };
    Rect left{0, 0, kSide, 10};
    ClipRect(&left);
    MoveTo(2, 14);
    DrawString(s);
    EXPECT_EQ(inkRight(0, 18), 9);  // cut at the clip's right edge
    Rect all{0, 0, kSide, kSide};
    ClipRect(&all);
    Rect box{34, 30, 38, 38};
    PaintRect(&box);
    EXPECT_TRUE(c.Black(37, 37));
    MoveTo(2, 32);
    DrawString(s);
    EXPECT_GT(inkRight(20, 33), 20);  // the whole width again
    Rect right{0, 20, kSide, kSide};
    ClipRect(&right);
    MoveTo(2, 14);
    RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    DrawString(s);
    RGBColor got;
    bool redLeft = false, redRight = false;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < kSide; ++x) {
            KWGetPixel(c.world, int16_t(x), int16_t(y), &got);
            if (got.red == 0xFFFF && got.green == 0) (x < 20 ? redLeft : redRight) = true;
        }
    EXPECT_FALSE(redLeft);
    EXPECT_TRUE(redRight);
}

// A string measured and then drawn is laid out once and kept: the width and the pixels must be
// those of measuring and drawing it afresh, and a string differing only in its text or in its
// font must not be given the kept one.
struct TextCanvas {
    static constexpr int kW = 400, kH = 24;
    GWorldPtr world = nullptr;
    Rect r{0, 0, kH, kW};
    TextCanvas() {
        KWTestApp();
        EXPECT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
        SetGWorld(world, nullptr);
    }
    ~TextCanvas() {
        TextFace(normal);
        DisposeGWorld(world);
    }
    static QString Unicode(const std::string& text) {
        QString u;
        for (unsigned char ch : text) u += QChar(MacRomanToUnicode(ch));
        return u;
    }
    // The string as a painter of its own draws it on white at (3, 17).
    static QImage Fresh(const QFont& font, const QString& u) {
        QImage want(kW, kH, QImage::Format_RGB32);
        want.fill(Qt::white);
        QPainter q(&want);
        q.setFont(font);
        q.setPen(Qt::black);
        q.drawText(QPoint(3, 17), u);
        return want;
    }
    // Pixels of the port that differ from want after drawing the string at (3, 17).
    int DrawnDifferences(const std::string& text, const QImage& want) {
        EraseRect(&r);
        MoveTo(3, 17);
        DrawText(text.data(), 0, int16_t(text.size()));
        int bad = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                RGBColor got;
                KWGetPixel(world, int16_t(x), int16_t(y), &got);
                const QRgb w = want.pixel(x, y);
                if ((got.red >> 8) != qRed(w) || (got.green >> 8) != qGreen(w) || (got.blue >> 8) != qBlue(w)) ++bad;
            }
        return bad;
    }
};

struct ShapedCase {
    int16_t font, size, face;
    const char* text;
};
const ShapedCase kShapedCases[] = {
    {kFontIDGeneva, 9, normal, "Price 12.50"},
    {kFontIDGeneva, 9, bold, "Price 12.50"},
    {kFontIDGeneva, 9, normal, "Price 12.5"},
    {kFontIDGeneva, 10, normal, "Price 12.50"},
    {kFontIDMonaco, 9, normal, "Price 12.50"},
    {applFont, 12, underline, "fit office  "},
    {applFont, 12, italic, "  -0.25%"},
    {kFontIDTimes, 14, condense, "Waffle fjord"},
    {kFontIDHelvetica, 12, extend, "Ab\xA5\xD0\xE0\xF0!"},
    {systemFont, 12, bold | underline, "Open"},
};

TEST(QDText, KeptLayoutsMeasureAndDrawAsFreshText) {
    TextCanvas c;
    std::vector<QImage> wanted;
    for (const ShapedCase& k : kShapedCases) {
        const std::string text = k.text;
        const QFont font = KWMakeQFont(k.font, k.size, k.face);
        const QString u = TextCanvas::Unicode(text);
        wanted.push_back(TextCanvas::Fresh(font, u));
        TextFont(k.font);
        TextSize(k.size);
        TextFace(k.face);
        // Measured first, drawn twice (the second time from what was kept), measured again.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(text + " pass " + std::to_string(pass));
            EXPECT_EQ(TextWidth(text.data(), 0, int16_t(text.size())), QFontMetrics(font).horizontalAdvance(u));
            EXPECT_EQ(c.DrawnDifferences(text, wanted.back()), 0);
        }
    }
    // The cases differ from one another, so a string given another's layout would show.
    for (size_t i = 1; i < wanted.size(); ++i) EXPECT_NE(wanted[i], wanted[i - 1]) << i;
}

// A string measures as its characters side by side: the faces these fonts map to have ligatures
// (fi, fl, ffi), which would make a word narrower than its letters and move every position
// measured from the left by summing characters.
TEST(QDText, TextIsAsWideAsItsCharacters) {
    TextCanvas c;
    const std::string words[] = {"Profile fi fl ffi ffl office", "Pacific Financial", "AVAWAY To Te Yo LT"};
    for (int16_t fontNum : {applFont, kFontIDGeneva, kFontIDHelvetica, kFontIDTimes})
        for (int16_t face : {normal, bold, italic, condense})
            for (int16_t size : {9, 12, 18}) {
                TextFont(fontNum);
                TextSize(size);
                TextFace(face);
                for (const std::string& w : words) {
                    int sum = 0;
                    for (char ch : w) sum += CharWidth(uint8_t(ch));
                    EXPECT_EQ(TextWidth(w.data(), 0, int16_t(w.size())), sum)
                        << w << " font " << fontNum << " face " << face << " size " << size;
                }
            }
}

// Every character in every font and face: measured alone, in pairs and in runs, and drawn in runs.
TEST(QDText, KeptLayoutsMatchFreshTextForEveryCharacter) {
    TextCanvas c;
    const int16_t fonts[] = {systemFont,    applFont,     kFontIDNewYork,   kFontIDGeneva,
                             kFontIDMonaco, kFontIDTimes, kFontIDHelvetica, kFontIDCourier};
    const int16_t faces[] = {normal, bold, italic, underline, condense, extend, bold | italic};
    for (int16_t fontNum : fonts)
        for (int16_t face : faces)
            for (int16_t size : {9, 12}) {
                const QFont font = KWMakeQFont(fontNum, size, face);
                const QFontMetrics metrics(font);
                TextFont(fontNum);
                TextSize(size);
                TextFace(face);
                std::string all;
                for (int ch = 0x20; ch <= 0xFF; ++ch)
                    if (ch != 0x7F) all += char(ch);
                int wrong = 0;
                for (size_t i = 0; i < all.size(); ++i) {
                    const std::string one = all.substr(i, 1), two = all.substr(i, 2);
                    if (TextWidth(one.data(), 0, 1) != metrics.horizontalAdvance(TextCanvas::Unicode(one))) ++wrong;
                    if (TextWidth(two.data(), 0, int16_t(two.size())) !=
                        metrics.horizontalAdvance(TextCanvas::Unicode(two)))
                        ++wrong;
                }
                EXPECT_EQ(wrong, 0) << "font " << fontNum << " face " << face << " size " << size;
                if (size != 12) continue;
                for (size_t i = 0; i < all.size(); i += 24) {
                    const std::string run = all.substr(i, 24);
                    EXPECT_EQ(TextWidth(run.data(), 0, int16_t(run.size())),
                              metrics.horizontalAdvance(TextCanvas::Unicode(run)));
                    EXPECT_EQ(c.DrawnDifferences(run, TextCanvas::Fresh(font, TextCanvas::Unicode(run))), 0)
                        << "font " << fontNum << " face " << face << " from " << i;
                }
            }
}
}  // namespace

namespace {
// What a string leaves in the text canvas drawn at (3, 17) under a clip, with its width and ink.
struct DrawnString {
    int16_t width = 0;
    bool inkKnown = false;
    Rect ink{0, 0, 0, 0};
    QImage pixels;
};

// A strip that makes a clip two rectangles, which the painter draws text in.
const Rect kOtherStrip{0, 60, TextCanvas::kH, 70};

DrawnString DrawOne(TextCanvas& c, const std::string& text, const Rect& clip, bool twoRects) {
    DrawnString d;
    const int16_t n = int16_t(text.size());
    d.width = TextWidth(text.data(), 0, n);
    d.inkKnown = KWTextInk(text.data(), 0, n, &d.ink);
    ClipRect(&c.r);
    EraseRect(&c.r);
    ClipRect(&clip);
    if (twoRects) {
        RgnHandle both = NewRgn(), strip = NewRgn();
        RectRgn(both, &clip);
        RectRgn(strip, &kOtherStrip);
        UnionRgn(both, strip, both);
        SetClip(both);
        DisposeRgn(strip);
        DisposeRgn(both);
    }
    MoveTo(3, 17);
    DrawText(text.data(), 0, n);
    ClipRect(&c.r);
    KWPortFlush(c.world);
    d.pixels = c.world->image.copy();
    return d;
}

// Runs `check` in each of the fonts, faces and sizes the drawing tests cover, with the port's
// text set to it.
template <typename Check>
void EachListFont(Check check) {
    const int16_t fonts[] = {systemFont,    applFont,     kFontIDNewYork,   kFontIDGeneva,
                             kFontIDMonaco, kFontIDTimes, kFontIDHelvetica, kFontIDCourier};
    const int16_t faces[] = {normal, bold, italic, condense, extend, bold | italic, bold | condense};
    for (int16_t fontNum : fonts)
        for (int16_t face : faces)
            for (int16_t size : {9, 10, 12, 14}) {
                TextFont(fontNum);
                TextSize(size);
                TextFace(face);
                check(fontNum, face, size);
            }
}

// Cells as a list shows them, and every printable character next to others.
std::vector<std::string> CellStrings() {
    std::vector<std::string> out = {"0",
                                    "7",
                                    "192200",
                                    "1,234,567",
                                    "-0.25",
                                    "+12.50",
                                    "49.97",
                                    ".51",
                                    "1.03",
                                    "-1,000.5%",
                                    "+0.125",
                                    "10:30",
                                    "09:31a",
                                    "SYM3",
                                    "AVERYLONGSYMBOLNAME",
                                    "High alert",
                                    "Price 12.50",
                                    "  -0.25%",
                                    "fi ffl office AVAWAY To Te Yo",
                                    "(1/2) [x] {y} <z> #$&*@^_`|~\\'\"",
                                    "W",
                                    " ",
                                    "iiii",
                                    "jjj,;:!?"};
    for (long v = 1; v < 4000000000L; v = v * 7 + 3) {
        out.push_back(std::to_string(v));
        out.push_back((v % 2 ? "-" : "+") + std::to_string(v / 100) + "." + std::to_string(v % 100));
    }
    std::string all;
    for (int ch = 0x20; ch < 0x7F; ++ch) all += char(ch);
    for (size_t i = 0; i < all.size(); i += 13) out.push_back(all.substr(i, 19));
    uint32_t seed = 12345;
    for (int k = 0; k < 24; ++k) {
        std::string s;
        for (int i = 0; i < 3 + k % 11; ++i) {
            seed = seed * 1103515245u + 12345u;
            s += all[(seed >> 16) % all.size()];
        }
        out.push_back(s);
    }
    return out;
}

// A string put together from its glyphs' pixels is the string laid out and drawn whole: the
// same width, ink and pixels, whole, cut by a clip through its middle and under a clip of two
// rectangles (drawn by the painter), in every font and face, at the sizes a list uses.
TEST(QDText, StringsFromGlyphsAreTheStringsDrawnWhole) {
    TextCanvas c;
    const std::vector<std::string> strings = CellStrings();
    int fromGlyphs = 0, tried = 0;
    EachListFont([&](int16_t fontNum, int16_t face, int16_t size) {
        ++tried;
        std::vector<DrawnString> ways[2];
        std::vector<Rect> clips;
        for (size_t i = 0; i < strings.size(); ++i) {
            Rect clip = c.r;
            if (i % 3 == 1) clip.left = int16_t(3 + i % 17);
            if (i % 3 == 2) clip.right = int16_t(3 + i % 23), clip.top = int16_t(10 + i % 5);
            clips.push_back(clip);
        }
        for (int way = 0; way < 2; ++way) {
            KWTextFromGlyphs(way == 0);
            if (way == 0 && KWTextPlacesGlyphs()) ++fromGlyphs;
            for (size_t i = 0; i < strings.size(); ++i)
                ways[way].push_back(DrawOne(c, strings[i], clips[i], i % 4 == 3));
        }
        const QFont font = KWMakeQFont(fontNum, size, face);
        for (size_t i = 0; i < strings.size(); ++i) {
            const DrawnString &a = ways[0][i], &b = ways[1][i];
            SCOPED_TRACE("\"" + strings[i] + "\" font " + std::to_string(fontNum) + " face " + std::to_string(face) +
                         " size " + std::to_string(size));
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.inkKnown, b.inkKnown);
            EXPECT_TRUE(a.ink.top == b.ink.top && a.ink.left == b.ink.left && a.ink.bottom == b.ink.bottom &&
                        a.ink.right == b.ink.right);
            EXPECT_TRUE(a.pixels == b.pixels);
            // And what a painter of its own draws under the clip.
            QImage want(TextCanvas::kW, TextCanvas::kH, QImage::Format_RGB32);
            want.fill(Qt::white);
            QPainter q(&want);
            QRegion clip(clips[i].left, clips[i].top, clips[i].right - clips[i].left, clips[i].bottom - clips[i].top);
            if (i % 4 == 3)
                clip |= QRegion(kOtherStrip.left, kOtherStrip.top, kOtherStrip.right - kOtherStrip.left,
                                kOtherStrip.bottom - kOtherStrip.top);
            q.setClipRegion(clip);
            q.setFont(font);
            q.setPen(Qt::black);
            q.drawText(QPoint(3, 17), TextCanvas::Unicode(strings[i]));
            q.end();
            EXPECT_TRUE(a.pixels == want);
        }
    });
    KWTextFromGlyphs(true);
    // The faces the list draws in all go by glyphs, or the test compares one way with itself.
    for (int16_t fontNum : {applFont, kFontIDGeneva, kFontIDMonaco})
        for (int16_t face : {normal, bold})
            for (int16_t size : {9, 10, 12}) {
                TextFont(fontNum);
                TextSize(size);
                TextFace(face);
                EXPECT_TRUE(KWTextPlacesGlyphs()) << "font " << fontNum << " face " << face << " size " << size;
            }
    RecordProperty("fonts_from_glyphs", std::to_string(fromGlyphs) + " of " + std::to_string(tried));
}

// A drawing held in a port goes to its pixels before a string drawn there: the strings it draws
// itself, more than are kept measured, must not take the place of the one being drawn.
void DrawTwelveStrings(GrafPtr) {
    PenState pen;  // given back, as a holder does
    GetPenState(&pen);
    for (int i = 0; i < 12; ++i) {
        const std::string s = "x" + std::to_string(i * 7);
        MoveTo(int16_t(3 + 30 * i), 10);
        DrawText(s.data(), 0, int16_t(s.size()));
    }
    SetPenState(&pen);
}
TEST(QDText, AStringDrawnAfterAHeldDrawingIsItself) {
    TextCanvas c;
    TextFont(kFontIDGeneva);
    TextSize(9);
    ASSERT_TRUE(KWTextPlacesGlyphs());  // strings go by their glyphs' runs
    auto drawn = [&](bool held) {
        EraseRect(&c.r);
        if (held) KWHoldDrawing(c.world, DrawTwelveStrings);
        else DrawTwelveStrings(c.world);
        MoveTo(200, 21);
        DrawText("49.97", 0, 5);
        std::vector<uint32_t> px;
        for (int16_t y = 0; y < TextCanvas::kH; ++y)
            for (int16_t x = 0; x < TextCanvas::kW; ++x) {
                RGBColor got;
                KWGetPixel(c.world, x, y, &got);
                px.push_back(uint32_t(got.red >> 8) << 16 | uint32_t(got.green >> 8) << 8 | uint32_t(got.blue >> 8));
            }
        return px;
    };
    const std::vector<uint32_t> atOnce = drawn(false);
    EXPECT_TRUE(drawn(true) == atOnce);
    EXPECT_TRUE(std::count(atOnce.begin(), atOnce.end(), 0u) > 40);  // the strings drew
}

// A text box breaks its lines where the font's metrics say a word no longer fits: the widths of
// strings put together from glyphs must be those, or the lines would break elsewhere.
TEST(QDText, TextBoxesBreakWhereTheFontsMetricsSay) {
    TextCanvas c;
    std::vector<std::string> strings = CellStrings();
    strings.push_back("12.50 13.75 -0.25 1,234,567 10:30 AVAWAY fi ffl 49.97 +0.125");
    EachListFont([&](int16_t fontNum, int16_t face, int16_t size) {
        if (!KWTextPlacesGlyphs()) return;
        const QFontMetrics metrics(KWMakeQFont(fontNum, size, face));
        const std::string& longest = strings.back();
        for (const std::string& s : strings) {
            SCOPED_TRACE("\"" + s + "\" font " + std::to_string(fontNum) + " face " + std::to_string(face) + " size " +
                         std::to_string(size));
            EXPECT_EQ(TextWidth(s.data(), 0, int16_t(s.size())), metrics.horizontalAdvance(TextCanvas::Unicode(s)));
        }
        // Boxes narrower than the longest line, each as tall as the metrics' lines make it.
        for (int width : {40, 73, 120, 200}) {
            int lines = 0;
            for (size_t i = 0; i < longest.size(); ++lines) {
                size_t end = i, lastBreak = std::string::npos;
                while (end < longest.size() &&
                       metrics.horizontalAdvance(TextCanvas::Unicode(longest.substr(i, end + 1 - i))) <= width) {
                    if (longest[end] == ' ') lastBreak = end;
                    ++end;
                }
                size_t lineEnd = end;
                if (end < longest.size() && lastBreak != std::string::npos && lastBreak >= i) lineEnd = lastBreak + 1;
                if (lineEnd == i) lineEnd = i + 1;
                i = lineEnd;
            }
            EXPECT_EQ(KWTextBoxHeight(longest.data(), int32_t(longest.size()), int16_t(width)),
                      lines * (metrics.ascent() + metrics.descent() + metrics.leading()))
                << "box " << width;
        }
    });
}
}  // namespace
