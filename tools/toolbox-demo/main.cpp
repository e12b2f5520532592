// orravel-toolbox-demo: two windows drawn through the toolbox layer (shapes, patterns, text,
// a picture replayed from an off-screen world), with the menu bar of its own resource file.
// --grab DIR saves both windows as PNG files there and quits; --seconds N quits after N s.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/application.h"
#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/windows.h"

namespace {
// Runs an event loop over two windows whose drawing depends on one shared state, g. Menu choices
// change that state and mark windows as needing a redraw; the drawing itself follows when the
// update event arrives. One window is drawn afresh at each update, while the other is rendered
// off-screen, recorded as a picture and replayed until its size changes. The resource file has to
// be open before the menus and palette are fetched from it, and it is closed after they are
// disposed of.
struct Demo {
    WindowRef shapes = nullptr, chart = nullptr;
    PaletteHandle palette = nullptr;
    PicHandle chartPicture = nullptr;
    bool grid = true;
    int patternIndex = 2;
    bool quit = false;
};
Demo g;

// Makes a length-prefixed string in one static buffer, cut at 255 bytes. Each call overwrites the
// result of the one before, so use it at once and do not pass two results to one call.
const uint8_t* P(const char* s) {
    static uint8_t buf[256];
    size_t n = std::strlen(s);
    buf[0] = uint8_t(n > 255 ? 255 : n);
    std::memcpy(buf + 1, s, buf[0]);
    return buf;
}

void DrawShapes() {
    Rect port;
    GetPortBounds(GetWindowPort(g.shapes), &port);
    PmBackColor(0);
    EraseRect(&port);
    PmForeColor(1);
    if (g.grid) {
        PenPat(KWLtGrayPattern());
        for (int x = 0; x < port.right; x += 20) {
            MoveTo(int16_t(x), 0);
            LineTo(int16_t(x), port.bottom);
        }
        PenNormal();
    }
    // Rect fields run top, left, bottom, right: this one is 80 wide and 60 high.
    Rect r{20, 20, 80, 100};
    FrameRect(&r);
    PenSize(3, 3);
    Rect r2{20, 120, 80, 200};
    FrameOval(&r2);
    PenNormal();
    PmForeColor(2);
    Rect r3{20, 220, 80, 300};
    PaintRoundRect(&r3, 20, 16);
    PmForeColor(3);
    Rect r4{20, 320, 80, 400};
    // Angles are in degrees clockwise from twelve o'clock: the wedge starts at 45 and sweeps 270.
    PaintArc(&r4, 45, 270);
    Pattern pat;
    GetIndPattern(&pat, 128, int16_t(g.patternIndex));
    PmForeColor(1);
    Rect r5{100, 20, 160, 100};
    FillRect(&r5, &pat);
    // Until ClosePoly the lines are collected as the polygon's outline instead of being drawn. The
    // last one returns to the start to close the triangle, and KillPoly frees it after painting.
    PolyHandle poly = OpenPoly();
    MoveTo(120, 160);
    LineTo(200, 100);
    LineTo(200, 160);
    LineTo(120, 160);
    ClosePoly();
    PmForeColor(3);
    PaintPoly(poly);
    KillPoly(poly);
    PmForeColor(1);
    PenSize(3, 3);
    MoveTo(220, 100);
    LineTo(300, 160);
    PenNormal();
    MoveTo(220, 160);
    LineTo(300, 100);
    PenMode(patXor);
    Rect r6{110, 320, 150, 420};
    PaintRect(&r6);
    PenNormal();
    TextFont(kFontIDGeneva);
    TextSize(12);
    for (int i = 0; i < 3; ++i) {
        const int16_t faces[] = {normal, bold, int16_t(bold | condense)};
        const char* names[] = {"Geneva 12 plain", "Geneva 12 bold", "Geneva 12 bold condensed"};
        TextFace(faces[i]);
        MoveTo(20, int16_t(190 + 16 * i));
        DrawString(P(names[i]));
    }
    TextFace(normal);
    TextFont(kFontIDMonaco);
    TextSize(9);
    const char* box = "A text box wraps its words and justifies them: left, centre and right.";
    for (int i = 0; i < 3; ++i) {
        const int16_t just[] = {teFlushLeft, teCenter, teFlushRight};
        Rect tb{int16_t(250), int16_t(20 + 135 * i), int16_t(300), int16_t(145 + 135 * i)};
        TETextBox(box, int32_t(std::strlen(box)), &tb, just[i]);
        FrameRect(&tb);
    }
}

// The chart window's way: draw into an off-screen world while recording a picture, copy it
// to the window; updates replay the picture.
void RenderChart() {
    Rect port;
    GetPortBounds(GetWindowPort(g.chart), &port);
    GWorldPtr world = nullptr;
    CGrafPtr savedPort;
    GDHandle savedDevice;
    // Saved because SetGWorld redirects the drawing that follows; both are put back before the
    // copy to the window.
    GetGWorld(&savedPort, &savedDevice);
    if (NewGWorld(&world, 32, &port, nullptr, nullptr, 0) != noErr) return;
    SetGWorld(world, nullptr);
    if (g.chartPicture) KillPicture(g.chartPicture);
    g.chartPicture = OpenPicture(&port);
    PmBackColor(0);
    EraseRect(&port);
    PmForeColor(1);
    int plotRight = port.right - 60, plotBottom = port.bottom - 30;
    MoveTo(int16_t(plotRight), 10);
    LineTo(int16_t(plotRight), int16_t(plotBottom));
    LineTo(10, int16_t(plotBottom));
    double price = 100;
    int prevY = 0;
    for (int i = 0, x = 14; x < plotRight - 4; ++i, x += 6) {
        // Repeatable made-up movement: the remainder less 6 runs from -6 to 6, halved to -3 to 3.
        // Bar 0 moves by -3, from 100 to 97, and bar 1 by -2, to 95. A new rendering therefore
        // shows the same prices.
        double step = ((i * 7919) % 13 - 6) * 0.5;
        double hi = price + 3 + (i % 5), lo = price - 3 - (i % 3), close = price + step;
        // Three pixels to a price unit with 60 on the bottom axis, so 100 lies 120 pixels above
        // it. The subtraction is there because y grows downwards.
        auto y = [&](double p) { return int16_t(plotBottom - (p - 60) * 3); };
        PmForeColor(i % 4 == 0 ? 2 : 1);
        MoveTo(int16_t(x), y(hi));
        LineTo(int16_t(x), y(lo));
        // The left tick marks the opening price, which is the close of the bar before; the right
        // tick marks this bar's close.
        MoveTo(int16_t(x - 2), y(price));
        LineTo(int16_t(x), y(price));
        MoveTo(int16_t(x), y(close));
        LineTo(int16_t(x + 2), y(close));
        PmForeColor(3);
        PenSize(2, 2);
        int avgY = y(price + 1);
        if (i > 0) LineTo(int16_t(x), int16_t(avgY));
        else MoveTo(int16_t(x), int16_t(avgY));
        (void)prevY;
        prevY = avgY;
        PenNormal();
        price = close;
    }
    PmForeColor(1);
    TextFont(kFontIDMonaco);
    TextSize(10);
    for (int p = 70; p <= 130; p += 10) {
        char label[16];
        std::snprintf(label, sizeof label, "%d.00", p);
        MoveTo(int16_t(plotRight + 4), int16_t(plotBottom - (p - 60) * 3 + 4));
        DrawString(P(label));
    }
    TextFont(kFontIDGeneva);
    TextSize(12);
    TextFace(bold);
    MoveTo(14, 24);
    DrawString(P("DEMO  daily bars and a study line"));
    // Recording ends while the world is still the port it was opened on; the picture stays in g
    // after the world is gone.
    ClosePicture();
    SetGWorld(savedPort, savedDevice);
    SetPortWindowPort(g.chart);
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(GetWindowPort(g.chart)), &port, &port, srcCopy,
             nullptr);
    DisposeGWorld(world);
}

void Redraw(WindowRef w) {
    SetPortWindowPort(w);
    if (w == g.shapes) DrawShapes();
    else if (g.chartPicture) {
        Rect port;
        GetPortBounds(GetWindowPort(w), &port);
        Rect frame;
        QDGetPictureBounds(g.chartPicture, &frame);
        // A picture of another size would be stretched to fit, so after a resize the chart is
        // rendered anew at the new bounds.
        if (EqualRect(&frame, &port)) DrawPicture(g.chartPicture, &port);
        else RenderChart();
    } else RenderChart();
}

// The high word is the menu id and the low word the item: 0x00800005 is item 5 of menu 128, which
// quits. A choice of 0 matches no branch and does nothing.
void HandleMenu(int32_t choice) {
    int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    if (menu == 128) {
        if (item == 1) {
            Rect r{0, 0, 2000, 2000};
            (void)InvalWindowRect(g.shapes, &r);
            (void)InvalWindowRect(g.chart, &r);
        }
        if (item == 2) SysBeep(30);
        if (item == 3) (void)KWPlaySoundID(1);  // a demo: no sound is no fault
        if (item == 5) g.quit = true;
    } else if (menu == 129 && item == 1) {
        g.grid = !g.grid;
        CheckMenuItem(GetMenuHandle(129), 1, g.grid);
        Rect r{0, 0, 2000, 2000};
        (void)InvalWindowRect(g.shapes, &r);
    } else if (menu == 200) {
        // The first item picks pattern 2, the one shown at the start.
        g.patternIndex = item + 1;
        Rect r{0, 0, 2000, 2000};
        (void)InvalWindowRect(g.shapes, &r);
    }
}

void HandleEvent(const EventRecord& e) {
    WindowRef w = nullptr;
    switch (e.what) {
        case mouseDown: {
            int16_t part = FindWindow(e.where, &w);
            if (part == inMenuBar) HandleMenu(MenuSelect(e.where));
            else if (part == inGoAway && TrackGoAway(w, e.where)) g.quit = true;
            else if (part == inGrow) {
                Rect limits{kMinWindowSide, kMinWindowSide, 4000, 4000};
                int32_t size = GrowWindow(w, e.where, &limits);
                // Height comes in the high word and width in the low: 0x012C0190 is 400 wide and
                // 300 high. Zero means the size did not change.
                if (size) SizeWindow(w, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
            } else if (part == inContent && w != FrontWindow()) SelectWindow(w);
            break;
        }
        case keyDown:
        case autoKey:
            if (e.modifiers & cmdKey) HandleMenu(MenuKey(int16_t(e.message & charCodeMask)));
            break;
        case updateEvt:
            w = WindowRef(e.message);
            // BeginUpdate limits drawing to the part needing it and clears the pending update;
            // without it the same event would keep coming back.
            BeginUpdate(w);
            Redraw(w);
            EndUpdate(w);
            break;
        default: break;
    }
}
}  // namespace

int main(int argc, char** argv) {
    const char* grabDir = nullptr;
    double seconds = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--grab")) grabDir = argv[++i];
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[++i]);
    }
    KWPlatformInit(argc, argv);
    std::string rsrc = std::string(KWPlatformAppFolder()) + "/toolbox-demo.rsrc";
    int16_t ref = KWOpenResForkFile(rsrc, fsRdPerm);
    if (ref < 0) {
        std::fprintf(stderr, "cannot open %s\n", rsrc.c_str());
        return 1;
    }
    Handle bar = GetNewMBar(128);
    if (!bar) {
        std::fprintf(stderr, "no menu bar in %s\n", rsrc.c_str());
        return 1;
    }
    SetMenuBar(bar);
    InsertMenu(GetMenu(200), hierMenu);
    DrawMenuBar();
    g.palette = GetNewPalette(128);
    KWSetCurrentPalette(g.palette);
    Cursor cross;
    if (KWGetCursor(crossCursor, &cross) == noErr) SetCursor(&cross);

    Rect b1{60, 40, 380, 480}, b2{100, 520, 420, 1000};
    g.shapes = NewCWindow(nullptr, &b1, P("Shapes"), true, 0, nullptr, true, nullptr);
    g.chart = NewCWindow(nullptr, &b2, P("Chart"), true, 0, nullptr, true, nullptr);
    if (!g.shapes || !g.chart) return 1;

    uint32_t start = TickCount();
    int status = 0;
    while (!g.quit) {
        EventRecord e;
        // Waits two ticks at most, so the time checks below run even when no events come.
        if (WaitNextEvent(everyEvent, &e, 2, nullptr)) HandleEvent(e);
        uint32_t elapsed = TickCount() - start;
        // Ticks are sixtieths of a second. The grab waits for more than 45, about 0.75 s, and for
        // no update to be pending, so that the windows have had time to be drawn.
        if (grabDir && elapsed > 45 && !EventAvail(updateMask, nullptr)) {
            bool ok = KWGrabWindowToPNG(g.shapes, (std::string(grabDir) + "/toolbox-demo-1.png").c_str()) &&
                      KWGrabWindowToPNG(g.chart, (std::string(grabDir) + "/toolbox-demo-2.png").c_str());
            if (!ok) std::fprintf(stderr, "grabbing failed\n");
            status = ok ? 0 : 1;
            break;
        }
        if (seconds > 0 && elapsed > seconds * 60) break;
    }
    KillPicture(g.chartPicture);
    DisposeWindow(g.shapes);
    DisposeWindow(g.chart);
    DisposePalette(g.palette);
    DisposeMenuBar(bar);
    for (int16_t id : {128, 129, 200}) DisposeMenu(GetMenuHandle(id));
    CloseResFile(ref);
    KWPlatformShutdown();
    return status;
}
