// Pictures: what a picture records must replay into a new port as exactly the pixels the
// drawing gave the port beneath it while it was recorded.
#include <gtest/gtest.h>

#include "platform/qdport.h"
#include "platform/quickdraw.h"
#include "tests/support/qt_app.h"

namespace {
GWorldPtr NewWorld(int w, int h) {
    GWorldPtr world = nullptr;
    Rect r{0, 0, int16_t(h), int16_t(w)};
    EXPECT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
    return world;
}

// A bit of everything a chart draws: coloured thick lines, clipped shapes, patterns, xor, text.
void DrawScene() {
    Rect all{0, 0, 120, 160};
    RGBColor bg{0xEEEE, 0xEEEE, 0xDDDD}, blue{0, 0, 0xFFFF}, red{0xFFFF, 0, 0};
    RGBBackColor(&bg);
    EraseRect(&all);
    RGBForeColor(&blue);
    PenSize(3, 2);
    MoveTo(5, 5);
    LineTo(150, 100);
    PenNormal();
    Rect clip{10, 10, 90, 120};
    ClipRect(&clip);
    RGBForeColor(&red);
    Rect oval{0, 0, 60, 80};
    PaintOval(&oval);
    Pattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    Rect pr{40, 40, 110, 150};
    FillRect(&pr, &gray);
    ClipRect(&all);
    PenMode(patXor);
    Rect xr{20, 30, 70, 100};
    PaintRect(&xr);
    PenNormal();
    ForeColor(blackColor);
    TextFont(kFontIDGeneva);
    TextSize(12);
    TextFace(bold);
    MoveTo(8, 110);
    const uint8_t s[] = "\x07" "Orravel";
    DrawString(s);
    Rect rr{70, 100, 115, 155};
    FrameRoundRect(&rr, 10, 10);
}

int DifferentPixels(GWorldPtr a, GWorldPtr b) {
    int diff = 0;
    for (int y = 0; y < a->image.height(); ++y)
        for (int x = 0; x < a->image.width(); ++x)
            if (a->image.pixel(x, y) != b->image.pixel(x, y)) ++diff;
    return diff;
}

TEST(QDPictures, ReplayEqualsTheDrawingThatReachedThePort) {
    KWTestApp();
    GWorldPtr live = NewWorld(160, 120), replay = NewWorld(160, 120);
    SetGWorld(live, nullptr);
    Rect frame{0, 0, 120, 160};
    PicHandle pic = OpenPicture(&frame);
    ASSERT_NE(pic, nullptr);
    DrawScene();
    ClosePicture();
    SetGWorld(replay, nullptr);
    DrawPicture(pic, &frame);
    EXPECT_EQ(DifferentPixels(live, replay), 0);
    // The port really was drawn on, not just the picture.
    RGBColor c;
    KWGetPixel(live, 1, 1, &c);
    EXPECT_EQ(c.blue, 0xDDDD);
    KillPicture(pic);
    DisposeGWorld(live);
    DisposeGWorld(replay);
}

TEST(QDPictures, ReplayHonoursTheDestinationClipAndOffset) {
    KWTestApp();
    GWorldPtr src = NewWorld(20, 20), dst = NewWorld(40, 40);
    SetGWorld(src, nullptr);
    Rect frame{0, 0, 20, 20};
    PicHandle pic = OpenPicture(&frame);
    PaintRect(&frame);
    ClosePicture();
    SetGWorld(dst, nullptr);
    Rect clip{0, 0, 40, 25};
    ClipRect(&clip);
    Rect at{10, 10, 30, 30};
    DrawPicture(pic, &at);
    RGBColor c;
    KWGetPixel(dst, 10, 10, &c);
    EXPECT_EQ(c.red, 0);
    KWGetPixel(dst, 24, 20, &c);
    EXPECT_EQ(c.red, 0);
    KWGetPixel(dst, 26, 20, &c);  // clipped away
    EXPECT_EQ(c.red, 0xFFFF);
    KWGetPixel(dst, 9, 9, &c);
    EXPECT_EQ(c.red, 0xFFFF);
    KillPicture(pic);
    DisposeGWorld(src);
    DisposeGWorld(dst);
}
}  // namespace
