// Window placement: saved frames clamped onto the screen that holds most of the window,
// centring on the main screen, Tile and Stack screen by screen, and the ticker's layout.
#include <algorithm>
#include <cstdlib>

#include "database/listwindow.h"
#include "foundation/fileutil.h"
#include "platform/dialogs.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "ui/windows.h"

namespace {
// The tiling grid: caps and the grid in use.
int16_t pMaxWindowsPerRow, pMaxWindowsPerColumn, pNumberOfColumns, pNumberOfRows;
int16_t gScreenLeft;  // left edge of the screen being stacked, before the inset

int16_t Width(const Rect& r) { return int16_t(r.right - r.left); }
int16_t Height(const Rect& r) { return int16_t(r.bottom - r.top); }

int32_t OverlapArea(const Rect& a, const Rect& b) {
    Rect s;
    return SectRect(&a, &b, &s) ? int32_t(Width(s)) * Height(s) : 0;
}

// Non-main program windows of the chain on the screen being walked.
int16_t WindowsOnThisScreen() {
    int16_t n = 0;
    GDHandle device = reinterpret_cast<GDHandle>(g.deviceList);
    for (WindowRef w = g.firstWindow; w && GetKWWindowPtr(w); w = GetKWWindowPtr(w)->nextWindow)
        if (IsAppWindow(w) && (!device || GetWindowDevice(w) == device)) ++n;
    return n;
}

int16_t TickerRoom() { return g.quoteMonitorOn ? kTickerHeight : 0; }
}  // namespace

Rect* GetMainScreenRect(Rect* out) { return KWGetDeviceRect(GetMainDevice(), out); }

Rect CenteredOnMain(Rect r) {
    Rect screen;
    GetMainScreenRect(&screen);
    int16_t w = Width(r), h = Height(r);
    int16_t left = int16_t((screen.right - w) / 2), top = int16_t((screen.bottom - h) / 2 + GetMBarHeight());
    return Rect{top, left, int16_t(top + h), int16_t(left + w)};
}

void CenterOnMain(WindowRef window, Rect r) {
    if (EmptyRect(&r)) return;
    Rect frame = CenteredOnMain(r);
    (void)SetWindowBounds(window, kWindowStructureRgn, &frame);
}

Rect KWClearOfShownWindows(Rect frame, WindowRef self) {
    constexpr int16_t kStep = 22;  // about a title bar: the title of the window below stays readable
    Rect screen;
    GetMainScreenRect(&screen);
    screen.top = int16_t(screen.top + GetMBarHeight());
    auto covers = [&](const Rect& f) {
        for (WindowRef w = KWFirstWindow(); w; w = GetNextWindow(w)) {
            if (w == self || !IsWindowVisible(w)) continue;
            Rect other;
            GetWindowStructureRect(&other, w, false);
            if (std::abs(other.top - f.top) < kStep / 2 && std::abs(other.left - f.left) < kStep / 2) return true;
        }
        return false;
    };
    // At most one step per window shown, so that a screen full of windows still ends.
    for (int tries = 0; tries < 64 && covers(frame); ++tries) {
        OffsetRect(&frame, kStep, kStep);
        if (frame.bottom > screen.bottom || frame.right > screen.right)  // off the screen: back to its corner
            OffsetRect(&frame, int16_t(screen.left + 5 + kStep * (tries % 8) - frame.left),
                       int16_t(screen.top - frame.top));
    }
    return frame;
}

bool KWPlaceNewWindowBounds(Rect* at) {
    Rect& r = *at;
    if (EmptyRect(&r)) return false;
    GDHandle device = g.hasColorQD ? GetRectDevice(r) : GetMainDevice();
    GDHandle mainDevice = GetMainDevice();
    Rect full;
    KWGetDeviceRect(device, &full);
    g.deviceList = reinterpret_cast<GDevice*>(device);
    g.screenRect = full;
    if (device == mainDevice) {
        g.screenRect.top = int16_t(g.screenRect.top + GetMBarHeight());
        if (g.quoteMonitorOn) {
            int16_t placement = g.generalPrefs.tickerPlacement;
            if (placement <= 1) {
                g.screenRect.bottom = int16_t(g.screenRect.bottom - kTickerHeight);
            } else if (placement == 2) {
                g.screenRect.top = int16_t(g.screenRect.top + kTickerHeight);
            } else {
                (void)GetAvailableWindowPositioningBounds(device, &g.screenRect);
                g.screenRect.bottom = int16_t(g.screenRect.bottom - kTickerHeight);
            }
        }
    }
    // A frame on no screen at all (a screen that has gone) comes back onto the main one.
    if (OverlapArea(r, full) == 0)
        OffsetRect(&r, int16_t(g.screenRect.left + 5 - r.left), int16_t(g.screenRect.top - r.top));
    if (r.left < g.screenRect.left + 5) r.left = int16_t(g.screenRect.left + 5);
    if (r.top < g.screenRect.top) r.top = g.screenRect.top;
    if (r.bottom > g.screenRect.bottom) r.bottom = g.screenRect.bottom;
    return !EmptyRect(&r);
}

void SetNewWindowBounds(WindowRef window, Rect r) {
    if (KWPlaceNewWindowBounds(&r)) (void)SetWindowBounds(window, kWindowStructureRgn, &r);
}

void KWSetWindowBounds(WindowRef window, Rect r) {
    Rect now;
    GetWindowStructureRect(&now, window, false);
    if (EqualRect(&now, &r) || EmptyRect(&r)) return;
    // Set once shown: the window system knows a frame's margins only for a visible window.
    HideWindow(window);
    SelectWindow(window);
    ShowWindow(window);
    (void)SetWindowBounds(window, kWindowStructureRgn, &r);
}

void TileSetup() {
    int16_t n = int16_t(
        WindowsOnThisScreen() -
        (IsAppWindow(g.mainWindow) && GetWindowDevice(g.mainWindow) == reinterpret_cast<GDHandle>(g.deviceList) ? 1
                                                                                                                : 0));
    pNumberOfColumns = pNumberOfRows = 0;
    if (n <= 0) return;
    g.areaWidth = Width(g.screenRect);
    g.areaHeight = int16_t(Height(g.screenRect) - TickerRoom());
    if (n <= 2) {
        pMaxWindowsPerRow = 1;
        pMaxWindowsPerColumn = 2;
        pNumberOfColumns = 2;
        pNumberOfRows = 1;
    } else if (n <= 4) {
        pMaxWindowsPerRow = 2;
        pMaxWindowsPerColumn = 2;
        pNumberOfColumns = 2;
        pNumberOfRows = 2;
    } else if (n <= 6) {
        pMaxWindowsPerRow = 3;
        pMaxWindowsPerColumn = 2;
        pNumberOfColumns = 3;
        pNumberOfRows = 2;
    } else if (n <= 9) {
        pMaxWindowsPerRow = 3;
        pMaxWindowsPerColumn = 3;
        pNumberOfColumns = 3;
        pNumberOfRows = 3;
    } else {
        pMaxWindowsPerRow = int16_t(std::max(g.areaWidth >> 7, 1));
        pMaxWindowsPerColumn = int16_t(std::max(g.areaHeight >> 7, 1));
        pNumberOfColumns = int16_t(std::min((n - 1) / pMaxWindowsPerColumn + 1, int(pMaxWindowsPerRow)));
        pNumberOfRows = int16_t(std::min((n - 1) / pNumberOfColumns + 1, int(pMaxWindowsPerColumn)));
    }
    g.tileWidth = int16_t(g.areaWidth / pNumberOfColumns);
    g.tileHeight = int16_t(g.areaHeight / pNumberOfRows);
}

void TileTheWindow(WindowRef w) {
    if (w == g.mainWindow) {
        --g.windowIndex;
        return;
    }
    if (pNumberOfColumns <= 0) return;
    int16_t k = int16_t(g.windowIndex - 1);
    int16_t row = int16_t(k / pNumberOfColumns), column = int16_t(k - row * pNumberOfColumns);
    int16_t dx = 0, dy = 0;
    while (row >= pMaxWindowsPerColumn) {
        row = int16_t(row - pMaxWindowsPerColumn);
        dy = int16_t(dy + 20);
        dx = int16_t(dx + 10);
        if (dy > 80) dx = dy = 0;
    }
    int16_t left = int16_t(g.screenRect.left + column * g.tileWidth + dx);
    int16_t top = int16_t(g.screenRect.top + row * g.tileHeight + dy);
    KWSetWindowBounds(w, Rect{top, left, int16_t(top + g.tileHeight), int16_t(left + g.tileWidth)});
    RefreshWindow(w);
}

void StackSetup() {
    gScreenLeft = g.screenRect.left;  // the screen's own origin, before the inset
    InsetRect(&g.screenRect, 2, 2);
    g.areaWidth = Width(g.screenRect);
    g.areaHeight = int16_t(Height(g.screenRect) - TickerRoom());
    int16_t count = WindowsOnThisScreen();
    int16_t m = std::min<int16_t>(count, 8);
    int16_t e = int16_t(count / 8);
    if (e > 0) --e;
    g.tileWidth = int16_t(g.areaWidth - 10 * (m + e) + 10);
    g.tileHeight = int16_t(g.areaHeight - 10 * m + 10);
}

void StackTheWindow(WindowRef w) {
    if (w == g.mainWindow) {
        --g.windowIndex;
        return;
    }
    int16_t k = int16_t(g.windowIndex - 1), r = int16_t(k % 8), layer = int16_t(k / 8);
    int16_t left = int16_t(gScreenLeft + 8 * k), top = int16_t(g.screenRect.top + 20 * r);
    KWSetWindowBounds(w,
                      Rect{top, left, int16_t(top + g.tileHeight - 10 * r), int16_t(left + g.tileWidth - 70 * layer)});
}

void DoTileWindows() { ForEachWindowPerScreenDo(TileSetup, TileTheWindow, nullptr); }
void DoStackWindows() { ForEachWindowPerScreenDo(StackSetup, StackTheWindow, nullptr); }

void ResetTickerPlacement(int16_t placement) {
    GetMainScreenRect(&g.tickerBounds);
    int16_t sideTop;
    if (placement == 2) {
        g.tickerBounds.top = int16_t(g.tickerBounds.top + GetMBarHeight());
        g.tickerBounds.bottom = int16_t(g.tickerBounds.top + kTickerHeight);
        sideTop = g.tickerBounds.top;
    } else {
        if (placement == 3) (void)GetAvailableWindowPositioningBounds(GetMainDevice(), &g.tickerBounds);
        g.tickerBounds.top = int16_t(g.tickerBounds.bottom - kTickerHeight);
        sideTop = int16_t(g.tickerBounds.bottom - 40);
    }
    g.tickerBounds.right = int16_t(g.tickerBounds.right - kTickerSideRoom);
    if (g.tickerWindow) {
        SizeWindow(g.tickerWindow, Width(g.tickerBounds), Height(g.tickerBounds), false);
        MoveWindow(g.tickerWindow, g.tickerBounds.left, g.tickerBounds.top, false);
    }
    if (g.tickerBugWindow) MoveWindow(g.tickerBugWindow, int16_t(g.tickerBounds.right + 2), sideTop, false);
    if (placement == 3) {
        g.tickerBounds.right = int16_t(g.tickerBounds.right - g.tickerBounds.left);
        g.tickerBounds.left = 0;
    }
    // The text band the ticker draws in, in its own coordinates.
    g.tickerBounds.top = 14;
    g.tickerBounds.bottom = 26;
}

WindowRef SetTickerWindow() {
    // One ticker at a time: a start while it stands (a start after a refused or an interrupted
    // one) keeps it; a second would leave the first windows sharing a record nobody owns.
    if (g.tickerWindow) {
        ShowWindow(g.tickerWindow);
        if (g.tickerBugWindow) ShowWindow(g.tickerBugWindow);
        return g.tickerWindow;
    }
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindTicker;
    WindowRef ticker = nullptr, side = nullptr;
    Rect initial = kDefaultWindowRect;
    if (CreateNewWindow(kPlainWindowClass, kWindowNoAttributes, &initial, &ticker) != noErr) {
        delete rec;
        return nullptr;
    }
    SetWRefCon(ticker, rec);
    SetPortWindowPort(ticker);
    TextFont(kFontIDGeneva);
    TextSize(10);
    g.tickerWindow = ticker;
    g.quoteBugDialog = GetNewDialog(kQuoteBugDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    Rect sideRect{0, 0, 42, 89};
    if (CreateNewWindow(kPlainWindowClass, kWindowNoAttributes, &sideRect, &side) == noErr) {
        SetWRefCon(side, rec);
        SetPortWindowPort(side);
        TextFont(kFontIDGeneva);
        TextSize(10);
        g.tickerBugWindow = side;
    }
    ResetTickerPlacement(g.generalPrefs.tickerPlacement);
    // Windows are made hidden: the strip shows once it stands where the placement puts it,
    // behind the others, so that the window the user works in keeps the keyboard.
    SendBehind(ticker, nullptr);
    if (g.tickerBugWindow) SendBehind(g.tickerBugWindow, nullptr);
    ShowWindow(ticker);
    if (g.tickerBugWindow) ShowWindow(g.tickerBugWindow);
    // The quote bug starts with the symbols of the first three securities of the main list: what
    // their first cell shows offline, and not the trade time it shows once quotes are live.
    KWWindowRec* main = MainListRecord();
    if (g.quoteBugDialog && main && main->listBlock)
        for (int16_t i = 1; i <= 3 && i <= main->listBlock->entryCount; ++i)
            SetEditString(g.quoteBugDialog, i, main->listBlock->entries[i].symbol);
    return ticker;
}

GDHandle GetRectDevice(Rect r) {
    GDHandle best = nullptr;
    int32_t bestArea = 0;
    for (GDHandle d = GetMainDevice(); d; d = GetNextDevice(d)) {
        Rect full;
        KWGetDeviceRect(d, &full);
        int32_t area = OverlapArea(r, full);
        if (area > bestArea) {
            best = d;
            bestArea = area;
        }
    }
    return best ? best : GetMainDevice();
}

GDHandle GetWindowDevice(WindowRef window) {
    Rect frame;
    return GetRectDevice(*GetWindowStructureRect(&frame, window, false));
}

// No caller yet: built whole, left unwired until a command reaches it.
Rect* GetWindowDeviceRect(Rect* out, WindowRef window) {
    if (!g.hasColorQD) return GetMainScreenRect(out);
    return KWGetDeviceRect(GetWindowDevice(window), out);
}

// The platform reports a hidden window's frame as it would stand, so no move off-screen and
// back is needed to read it.
Rect* GetWindowStructureRect(Rect* out, WindowRef window, Boolean portOnly) {
    *out = Rect{0, 0, 0, 0};
    if (portOnly) GetPortBounds(GetWindowPort(window), out);
    else (void)GetWindowBounds(window, kWindowStructureRgn, out);
    return out;
}

// No caller yet: kept for the callers the program's design gives it.
Point* GetGlobalTopLeft(Point* out, WindowRef window) {
    Rect content{0, 0, 0, 0};
    (void)GetWindowBounds(window, kWindowContentRgn, &content);
    *out = Point{content.top, content.left};
    return out;
}
