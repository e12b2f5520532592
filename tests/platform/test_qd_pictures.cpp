// Pictures: what a picture records must replay into a new port as exactly the pixels the
// drawing gave the port beneath it while it was recorded.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qdport.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "tests/support/forkbytes.h"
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
    const uint8_t s[] =
        "\x07"
        "Orravel";
    DrawString(s);
    Rect rr{70, 100, 115, 155};
    FrameRoundRect(&rr, 10, 10);
}

int DifferentPixels(GWorldPtr a, GWorldPtr b) {
    KWPortFlush(a);
    KWPortFlush(b);
    int diff = 0;
    for (int y = 0; y < a->image.height(); ++y)
        for (int x = 0; x < a->image.width(); ++x)
            if (a->image.pixel(x, y) != b->image.pixel(x, y) && ++diff < 4)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << " " << a->image.pixel(x, y) << " vs "
                              << b->image.pixel(x, y);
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
// Text and fills replayed at an offset under a clip: inside the clip the pixels of an
// unclipped replay, outside it the port untouched.
TEST(QDPictures, ReplayedTextAndFillsKeepToTheClipAtAnOffset) {
    KWTestApp();
    GWorldPtr src = NewWorld(160, 120), clipped = NewWorld(200, 160), open = NewWorld(200, 160);
    SetGWorld(src, nullptr);
    Rect frame{0, 0, 120, 160};
    PicHandle pic = OpenPicture(&frame);
    DrawScene();
    ClosePicture();
    Rect at{25, 30, 145, 190};
    SetGWorld(open, nullptr);
    DrawPicture(pic, &at);
    SetGWorld(clipped, nullptr);
    Rect clip{40, 20, 138, 70};  // cuts through the text and the fills
    ClipRect(&clip);
    DrawPicture(pic, &at);
    KWPortFlush(clipped);
    KWPortFlush(open);
    int wrong = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 20 && x < 70 && y >= 40 && y < 138;
            const QRgb want = inside ? open->image.pixel(x, y) : qRgb(255, 255, 255);
            if ((clipped->image.pixel(x, y) | 0xFF000000u) != (want | 0xFF000000u) && ++wrong < 4)
                ADD_FAILURE() << "at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    KillPicture(pic);
    DisposeGWorld(src);
    DisposeGWorld(clipped);
    DisposeGWorld(open);
}
// A picture replayed between a string and a patterned fill: the fill still has no outline.
TEST(QDPictures, FillsAfterTextAndAReplayDrawNoOutline) {
    KWTestApp();
    GWorldPtr src = NewWorld(20, 20), dst = NewWorld(40, 40);
    SetGWorld(src, nullptr);
    Rect frame{0, 0, 20, 20};
    PicHandle pic = OpenPicture(&frame);
    Pattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    FillRect(&frame, &gray);
    ClosePicture();
    SetGWorld(dst, nullptr);
    RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    TextFont(kFontIDGeneva);
    TextSize(12);
    MoveTo(2, 36);
    const uint8_t s[] =
        "\x02"
        "ab";
    DrawString(s);
    DrawPicture(pic, &frame);
    Rect box{22, 22, 30, 30};
    FillRect(&box, &gray);
    RGBColor c;
    KWGetPixel(dst, 30, 25, &c);  // just right of the box
    EXPECT_EQ(c.green, 0xFFFF);
    KWGetPixel(dst, 25, 30, &c);  // just below it
    EXPECT_EQ(c.green, 0xFFFF);
    KillPicture(pic);
    DisposeGWorld(src);
    DisposeGWorld(dst);
}
void Put16(std::vector<uint8_t>& d, int v) {
    d.push_back(uint8_t(uint16_t(v) >> 8));
    d.push_back(uint8_t(v));
}
void PutRect(std::vector<uint8_t>& d, int t, int l, int b, int r) {
    Put16(d, t);
    Put16(d, l);
    Put16(d, b);
    Put16(d, r);
}

// Version 2: header, clip, a painted rectangle and a line; every opcode a word.
std::vector<uint8_t> PictV2() {
    std::vector<uint8_t> d;
    Put16(d, 0);
    PutRect(d, 0, 0, 20, 20);
    Put16(d, 0x0011);
    Put16(d, 0x02FF);
    Put16(d, 0x0C00);
    d.resize(d.size() + 24, 0);
    Put16(d, 0x001E);
    Put16(d, 0x0001);
    Put16(d, 10);
    PutRect(d, 0, 0, 20, 20);
    Put16(d, 0x0031);
    PutRect(d, 2, 2, 8, 8);  // paint rect top 2 left 2 bottom 8 right 8
    Put16(d, 0x0020);
    Put16(d, 0);
    Put16(d, 12);
    Put16(d, 19);
    Put16(d, 12);  // line (12,0) to (12,19)
    Put16(d, 0x00FF);
    return d;
}

TEST(QDPictures, PictResourcesReplayTheirOpcodes) {
    KWTestApp();
    std::vector<uint8_t> v2 = PictV2();
    PicHandle pic = KWDecodePicture(v2.data(), v2.size());
    ASSERT_NE(pic, nullptr);
    GWorldPtr dst = NewWorld(20, 20);
    SetGWorld(dst, nullptr);
    Rect frame{0, 0, 20, 20};
    DrawPicture(pic, &frame);
    auto black = [&](int x, int y) {
        RGBColor c;
        KWGetPixel(dst, int16_t(x), int16_t(y), &c);
        return c.red == 0;
    };
    EXPECT_TRUE(black(2, 2));
    EXPECT_TRUE(black(7, 7));
    EXPECT_FALSE(black(8, 8));
    EXPECT_TRUE(black(12, 0));
    EXPECT_TRUE(black(12, 19));
    EXPECT_FALSE(black(13, 10));
    KillPicture(pic);
    // Version 1: byte opcodes.
    std::vector<uint8_t> v1;
    Put16(v1, 0);
    PutRect(v1, 0, 0, 20, 20);
    v1.push_back(0x11);
    v1.push_back(0x01);
    v1.push_back(0x31);
    PutRect(v1, 10, 10, 12, 12);
    v1.push_back(0xFF);
    pic = KWDecodePicture(v1.data(), v1.size());
    ASSERT_NE(pic, nullptr);
    KillPicture(pic);
    // Truncated, or an opcode it does not read: refused.
    for (size_t cut = 0; cut + 1 < v2.size(); cut += 3) EXPECT_EQ(KWDecodePicture(v2.data(), cut), nullptr) << cut;
    std::vector<uint8_t> bits = PictV2();
    bits[bits.size() - 2] = 0x00;
    bits[bits.size() - 1] = 0x98;  // PackBitsRect instead of the end
    EXPECT_EQ(KWDecodePicture(bits.data(), bits.size()), nullptr);
    DisposeGWorld(dst);
}
// A picture's frame sizes an off-screen image: frames past 16,384 pixels a side or the
// memory cap are refused before anything is allocated, and so are such worlds.
TEST(QDPictures, HugeFramesAreRefused) {
    KWTestApp();
    struct Case {
        int16_t top, left, bottom, right;
        bool ok;
    } cases[] = {
        {0, 0, 20, 20, true},      {0, 0, 8192, 8192, true},  // 256 MiB: the cap itself
        {0, 0, 8192, 8193, false}, {0, 0, 16385, 10, false}, {-32768, -32768, 32767, 32767, false},  // about 17 GB
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v1;
        Put16(v1, 0);
        PutRect(v1, c.top, c.left, c.bottom, c.right);
        v1.push_back(0x11);
        v1.push_back(0x01);
        v1.push_back(0xFF);
        Rect r{c.top, c.left, c.bottom, c.right};
        EXPECT_EQ(KWWorldSizeAllowed(r), c.ok) << c.bottom << "x" << c.right;
        if (c.ok && c.bottom > 100) continue;  // the big allowed one is not worth allocating here
        PicHandle pic = KWDecodePicture(v1.data(), v1.size());
        EXPECT_EQ(pic != nullptr, c.ok) << c.bottom << "x" << c.right;
        KillPicture(pic);
        GWorldPtr world = nullptr;
        EXPECT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0) == noErr, c.ok);
        DisposeGWorld(world);
    }
}

// A dialog's picture item comes from the file the dialog came from (the application's
// resources), not from the preferences file that is current and holds a 'PICT' of that number.
TEST(QDPictures, DialogPicturesComeFromTheDialogsOwnFile) {
    KWTestApp();
    ScratchHome home;
    std::vector<uint8_t> dlog;
    PutRect(dlog, 50, 50, 150, 250);
    Put16(dlog, 1);
    dlog.insert(dlog.end(), {0, 0, 0, 0, 0, 0, 0, 0});  // hidden, no close box, refCon
    Put16(dlog, 700);
    dlog.insert(dlog.end(), {4, 'P', 'i', 'c', 't'});
    std::vector<uint8_t> ditl;
    Put16(ditl, 0);
    ditl.insert(ditl.end(), {0, 0, 0, 0});
    PutRect(ditl, 10, 10, 30, 30);
    ditl.insert(ditl.end(), {kPictureDialogItem, 2});
    Put16(ditl, 700);
    std::vector<uint8_t> blank;  // a version 1 picture that draws nothing
    Put16(blank, 0);
    PutRect(blank, 0, 0, 20, 20);
    blank.insert(blank.end(), {0x11, 0x01, 0xFF});
    WriteBytes(home.Path("app.rsrc"), BuildFork({{"DLOG", 700, nullptr, 0, dlog},
                                                 {"DITL", 700, nullptr, 0, ditl},
                                                 {"PICT", 700, nullptr, 0, PictV2()}}));
    WriteBytes(home.Path("prefs.rsrc"), BuildFork({{"PICT", 700, nullptr, 0, blank}}));
    int16_t app = KWOpenResForkFile(home.Path("app.rsrc"), fsRdPerm);
    int16_t prefs = KWOpenResForkFile(home.Path("prefs.rsrc"), fsRdPerm);
    ASSERT_NE(app, -1);
    ASSERT_NE(prefs, -1);
    UseResFile(prefs);
    DialogRef d = GetNewDialog(700, nullptr, WindowRef(-1));
    ASSERT_NE(d, nullptr);
    SetPortWindowPort(d);
    DrawDialog(d);
    RGBColor c;
    KWGetPixel(GetWindowPort(d), 14, 14, &c);  // inside the picture's black square
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(CurResFile(), prefs);
    DisposeDialog(d);
    CloseResFile(prefs);
    CloseResFile(app);
}

}  // namespace
