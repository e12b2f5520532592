// The colour, pattern and pen pop-up menus: layout from the screen under the menu, sizing,
// placement held on that screen, drawing of the swatches, and the item under the mouse.
#include "ui/popupmenus.h"

#include <algorithm>
#include <cstring>

#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "platform/toolboxres.h"
#include "platform/windows.h"
#include "records/globals.h"

namespace {
// Distance in pixels from one cell to the next: 10 between colours, 18 between patterns, 13
// between the cells of the pen picture.
constexpr int16_t kColorPitch = 10, kPatternPitch = 18, kPenPitch = 13;
constexpr int16_t kPenCells = 10;

int16_t Geneva() { return g.genevaFont ? g.genevaFont : int16_t(kFontIDGeneva); }

// The point a layout is made for; (0, 0) stands for the mouse.
Point LayoutPoint(Point pt) {
    // Both coordinates must be zero to mean the mouse, so a point on a screen edge, such as h 200
    // and v 0, is still taken as given.
    if (pt.h != 0 || pt.v != 0) return pt;
    Point m;
    GetMouse(&m);
    // GetMouse answers in the current port's coordinates, while device rectangles are global;
    // unconverted, the point could be matched to the wrong screen.
    LocalToGlobal(&m);
    return m;
}

// The first active screen device that holds the point: its depth and rectangle.
Boolean ScreenUnder(Point pt, int16_t* depth, Rect* deviceRect) {
    *depth = 0;
    *deviceRect = Rect{0, 0, 0, 0};
    // When no device matches, the zero depth and empty rectangle set above stand, and HoldOnScreen
    // reads the empty rectangle as a call for the main screen. Where devices overlap, the first in
    // the list wins.
    for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) {
        Rect r;
        KWGetDeviceRect(d, &r);
        if (TestDeviceAttribute(d, screenDevice) && TestDeviceAttribute(d, screenActive) && PtInRect(pt, &r)) {
            *depth = KWGetDevicePixelDepth(d);
            *deviceRect = r;
            return true;
        }
    }
    return false;
}

// The widest word of the title in geneva 9 plus 13, measured in a scratch port; the number
// of words; 0 for an empty title.
int16_t TitleWidth(const char* title, int16_t* words) {
    GWorldPtr scratch = nullptr;
    Rect one{0, 0, 1, 1};
    *words = 0;
    // Measuring in a scratch world puts the font settings there and not in the port being drawn.
    // If it cannot be made, the width and word count are 0; the menus then draw no title and start
    // their grid at the left edge.
    if (NewGWorld(&scratch, 32, &one, nullptr, nullptr, 0) != noErr) return 0;
    int16_t widest = 0;
    {
        // The inner block ends the keeper's life before DisposeGWorld below, so the scratch world
        // is disposed only after the keeper is done with it.
        KWPortKeeper keep(scratch);
        TextFont(Geneva());
        TextSize(9);
        TextFace(normal);
        for (const char* p = title; *p;) {
            while (*p == ' ') ++p;
            const char* start = p;
            while (*p && *p != ' ') ++p;
            // Trailing spaces bring p to the end with no word found; leaving here keeps them out
            // of the count.
            if (p == start) break;
            ++*words;
            widest = std::max(widest, TextWidth(start, 0, int16_t(p - start)));
        }
    }
    DisposeGWorld(scratch);
    return widest > 0 ? int16_t(widest + 13) : 0;
}

// Moves the menu rectangle back onto the screen, 4 pixels inside each edge it passed, in the
// order right, bottom, left, top; the main screen stands in when no screen holds the point.
void HoldOnScreen(Rect* r, Rect screen) {
    if (EmptyRect(&screen)) {
        GDHandle main = GetMainDevice();
        if (!main) return;
        KWGetDeviceRect(main, &screen);
    }
    // Left and top are corrected last so that they win: a menu taller than the screen keeps its
    // top in view and loses its bottom. On a screen 0 to 600 high, a menu from 500 to 700 moves by
    // 596 - 700 = -104, to 396 to 596.
    if (r->right > screen.right) OffsetRect(r, int16_t(screen.right - 4 - r->right), 0);
    if (r->bottom > screen.bottom) OffsetRect(r, 0, int16_t(screen.bottom - 4 - r->bottom));
    if (r->left < screen.left) OffsetRect(r, int16_t(screen.left + 4 - r->left), 0);
    if (r->top < screen.top) OffsetRect(r, 0, int16_t(screen.top + 4 - r->top));
}

void PlaceMenu(MenuRef menu, Rect* menuRect, Point hit, Rect screen) {
    // The placement message carries the top in h and the left in v.
    menuRect->top = hit.h;
    menuRect->left = hit.v;
    // Height and width are read back from the menu, so the sizing function must have run before
    // this.
    menuRect->bottom = int16_t(menuRect->top + GetMenuHeight(menu));
    menuRect->right = int16_t(menuRect->left + GetMenuWidth(menu));
    HoldOnScreen(menuRect, screen);
}

// Separator, title word and its frame; the frame's bottom is held above the menu's bottom.
void DrawTitle(const Rect* m, const char* word, int16_t titleWidth, int16_t boxBottom, int16_t bottomRoom) {
    MoveTo(int16_t(m->left + titleWidth - 1), m->top);
    LineTo(int16_t(m->left + titleWidth - 1), int16_t(m->bottom - 1));
    TextFont(Geneva());
    TextSize(9);
    TextFace(normal);
    // The word's baseline lies 14 below the top; in a menu too low to hold it the word is left out
    // and the frame is still drawn.
    if (m->top + 14 < m->bottom) {
        MoveTo(int16_t(m->left + 6), int16_t(m->top + 14));
        DrawText(word, 0, int16_t(std::strlen(word)));
    }
    // A one-row pattern menu is 18 + 2 = 20 high: with boxBottom 20 and bottomRoom 2 the frame
    // ends at 18 instead of on the menu's edge.
    Rect box{int16_t(m->top + 2), int16_t(m->left + 2),
             int16_t(std::min<int>(m->top + boxBottom, m->bottom - bottomRoom)), int16_t(m->left + titleWidth - 3)};
    FrameRect(&box);
}

// A highlight frame: black in the highlight pen, or white with a normal pen to remove it.
void FrameCell(const Rect& cell, bool on) {
    PenMode(patCopy);
    if (on) {
        Pattern pat;
        GetIndPattern(&pat, kPatternList, 1);
        PenPat(&pat);
        ForeColor(blackColor);
    } else {
        // In the colour and pattern grids the swatch is inset by 1 from its cell, so this
        // one-pixel white frame wipes the highlight and leaves the swatch whole.
        PenNormal();
        ForeColor(whiteColor);
    }
    FrameRect(&cell);
    ForeColor(blackColor);
    PenNormal();
}

// The grid of a colour or pattern menu: the cell of an item and the item under a point.
struct SwatchGrid {
    int16_t left, top, cols, count, pitch;
    // Items count from 1, row by row; item must be at least 1 and cols above 0. With 11 columns
    // and pitch 10, item 14 is column 2, row 1: 21 to 31 across and 11 to 21 down from the grid's
    // corner.
    Rect Highlight(int16_t item) const {
        int16_t col = int16_t((item - 1) % cols), row = int16_t((item - 1) / cols);
        int16_t l = int16_t(left + col * pitch + 1), t = int16_t(top + row * pitch + 1);
        return Rect{t, l, int16_t(t + pitch), int16_t(l + pitch)};
    }
    // The inverse of Highlight: with 11 columns and pitch 10, a point 25 across and 14 down gives
    // column 23 / 10 = 2, row 12 / 10 = 1, item 14. Division truncates towards zero, so points
    // slightly left of or above the grid also fall in the first column or row; TrackGrid's area
    // test turns those away.
    int16_t ItemAt(Point p) const {
        int16_t col = int16_t((p.h - left - 2) / pitch), row = int16_t((p.v - top - 2) / pitch);
        int item = col + row * cols + 1;
        // The count test rejects the empty cells after the last item; the column test keeps a
        // point right of the grid from being read as the first cell of the next row.
        return int16_t(item > count || col >= cols ? 0 : item);
    }
};

// The shared tracking step: the highlight follows the item under the mouse inside the grid
// area; leaving it removes the highlight. Answers true when the selected item changed.
template <typename CellOf>
bool TrackGrid(const Rect& gridArea, Point hit, int16_t item, int16_t* selected, CellOf cellOf) {
    // FrameCell leaves a normal pen and black behind, so the caller's pen and colour are kept here
    // and put back at the end.
    PenState ps;
    GetPenState(&ps);
    RGBColor fore;
    GetForeColor(&fore);
    if (!PtInRect(hit, &gridArea)) item = 0;
    bool changed = item != *selected;
    // *selected carries the state from call to call: it must name the item now framed on the
    // screen, or 0. While the mouse stays within one item nothing is redrawn, which avoids
    // flicker.
    if (changed) {
        if (*selected > 0) FrameCell(cellOf(*selected), false);
        if (item > 0) FrameCell(cellOf(item), true);
        *selected = item;
    }
    SetPenState(&ps);
    RGBForeColor(&fore);
    return changed;
}

// Colour layout of the menu's top-left corner, with the palette entries it can show.
struct ColorLayout {
    int16_t count = 0, rows = 0, cols = 0, titleWidth = 0, depth = 0;
    Rect titleRect{0, 0, 0, 0}, deviceRect{0, 0, 0, 0};
    Boolean colorDevice = false;
};
ColorLayout LayOutColor(MenuRef menu, Point pt) {
    ColorLayout l;
    GetMenuInfo(menu, pt, &l.count, &l.rows, &l.cols, &l.titleWidth, &l.titleRect, &l.colorDevice, &l.depth,
                &l.deviceRect);
    return l;
}
// Point takes v before h, hence top before left.
Point TopLeftOf(const Rect* r) { return Point{r->top, r->left}; }

// Patterns of the pattern menu's PAT#: count = (size - 2) / 8, each 8 bytes after the count.
int16_t PatternCount(MenuRef menu, Handle* list) {
    *list = KWToolboxGetResource(FOUR_CC("PAT#"), GetMenuID(menu));
    // The count comes from the handle's size, not from the resource's own count word, so reading 8
    // bytes at 2 + 8 * i stays inside the handle. A size of 306 gives 304 / 8 = 38 patterns.
    int32_t size = GetHandleSize(*list);
    return int16_t(size >= 10 ? std::min<int32_t>((size - 2) / 8, 32767) : 0);
}
}  // namespace

// Colour menu.

Boolean GetMenuInfo(MenuRef, Point pt, int16_t* count, int16_t* rows, int16_t* cols, int16_t* titleWidth,
                    Rect* titleRect, Boolean* colorDevice, int16_t* depth, Rect* deviceRect) {
    pt = LayoutPoint(pt);
    *colorDevice = false;
    *depth = 0;
    *deviceRect = Rect{0, 0, 0, 0};
    // With no device list at all, the menu falls back to two cells, the same grid as a 1-bit
    // screen.
    if (!GetDeviceList()) {
        *rows = 1;
        *cols = 2;
    } else {
        *colorDevice = ScreenUnder(pt, depth, deviceRect);
        // The default covers depths of 8 and more, and also depth 0, when the point is on no
        // active screen: 12 rows of 11, 132 cells.
        switch (*depth) {
            case 1: *rows = 1, *cols = 2; break;
            case 2: *rows = 1, *cols = 4; break;
            case 4: *rows = 4, *cols = 4; break;
            default: *rows = 12, *cols = 11; break;
        }
    }
    *count = int16_t(*rows * *cols);
    int16_t words = 0;
    *titleWidth = TitleWidth("Color", &words);
    bool deep = *depth >= 8;
    Rect t{2, 2, int16_t(deep ? 14 : 11), 2};
    t.bottom = int16_t(t.bottom + words * (deep ? 18 : 9));
    t.right = int16_t(t.left + *titleWidth - 5);
    // The height is rounded down to a multiple of 10, plus 2. With one word, a deep screen gives
    // 14 + 18 = 32, height 30, bottom 34; a shallower one gives 11 + 9 = 20, height 18 cut to 10,
    // bottom 14.
    t.bottom = int16_t(t.top + (t.bottom - t.top) / 10 * 10 + 2);
    *titleRect = t;
    return true;
}

namespace {
void SizeColorMenu(MenuRef menu, const ColorLayout& l) {
    // The title may need more height than the grid: with one row, 14 is above 10 + 2, so the menu
    // becomes 14 + 2 = 16 high. With 12 rows the grid decides, 120 + 2.
    int16_t h = l.titleWidth > 0 && l.titleRect.bottom > l.rows * kColorPitch + 2 ? l.titleRect.bottom
                                                                                  : int16_t(l.rows * kColorPitch);
    SetMenuHeight(menu, int16_t(h + 2));
    SetMenuWidth(menu, int16_t(l.titleWidth + l.cols * kColorPitch + 2));
}
// The placement message's hit as the menu's top-left point.
Point PlacementPoint(Point hit) { return Point{hit.h, hit.v}; }
}  // namespace

void CalculateSize(MenuRef menu) { SizeColorMenu(menu, LayOutColor(menu, Point{0, 0})); }

// Sized for the screen the menu lands on, which may differ from the one under the mouse.
void DoPopUpMenu(MenuRef menu, Rect* menuRect, Point hit) {
    // The layout uses the requested corner, before HoldOnScreen may shift it. Sizing must come
    // before placing, since PlaceMenu reads the size back from the menu.
    ColorLayout l = LayOutColor(menu, PlacementPoint(hit));
    SizeColorMenu(menu, l);
    PlaceMenu(menu, menuRect, hit, l.deviceRect);
}

void DrawTheMenu(MenuRef menu, const Rect* m) {
    ColorLayout l = LayOutColor(menu, TopLeftOf(m));
    PenState ps;
    GetPenState(&ps);
    RGBColor fore;
    GetForeColor(&fore);
    PaletteHandle pal = GetNewPalette(kProgramPaletteID);
    // Without the palette nothing is drawn, not even the title.
    if (pal) {
        if (l.titleWidth > 0) DrawTitle(m, "Color", l.titleWidth, 14, 1);
        // A swatch past the palette's end is neither drawn nor chosen.
        int16_t shown = std::min(l.count, KWPaletteCount(pal));
        // The grid starts right of the title with the same origin, columns and count that
        // ChooseMenu uses; the two must agree, or the highlight would miss the swatches.
        SwatchGrid grid{int16_t(m->left + l.titleWidth), m->top, l.cols, shown, kColorPitch};
        for (int16_t i = 0; i < shown; ++i) {
            Rect cell = grid.Highlight(int16_t(i + 1));
            InsetRect(&cell, 1, 1);
            RGBColor c;
            // Palette entries count from 0 and items from 1, so item n shows entry n - 1.
            GetEntryColor(pal, i, &c);
            RGBForeColor(&c);
            PaintRect(&cell);
        }
        DisposePalette(pal);
    }
    RGBForeColor(&fore);
    SetPenState(&ps);
}

void ChooseMenu(MenuRef menu, const Rect* m, Point hit, int16_t* selected) {
    ColorLayout l = LayOutColor(menu, TopLeftOf(m));
    Rect area = *m;
    area.left = int16_t(area.left + l.titleWidth);
    int16_t sampleHeight = int16_t(l.titleRect.bottom - l.titleRect.top);
    // The sample of the chosen colour has the title's size and sits 8 below it, held 2 above the
    // menu's bottom. In a one-row menu 16 high it would run from 22 to 14; that is empty, and the
    // drawing below is skipped.
    Rect sample{int16_t(m->top + l.titleRect.bottom + 8), int16_t(m->left + l.titleRect.left), 0,
                int16_t(m->left + l.titleRect.right)};
    sample.bottom = int16_t(std::min<int>(sample.top + sampleHeight, m->bottom - 2));
    PaletteHandle pal = nullptr;
    // The palette is fetched for the sample and for the limit on choosable items. If it cannot be
    // had, *selected is left as it was.
    if (l.titleWidth > 0 && l.colorDevice && l.depth > 0) {
        pal = GetNewPalette(kProgramPaletteID);
        if (!pal) return;
    }
    int16_t shown = pal ? std::min(l.count, KWPaletteCount(pal)) : l.count;
    SwatchGrid grid{area.left, m->top, l.cols, shown, kColorPitch};
    int16_t item = grid.ItemAt(hit);
    bool changed = TrackGrid(area, hit, item, selected, [&](int16_t i) { return grid.Highlight(i); });
    if (changed && l.titleWidth > 0 && !EmptyRect(&sample)) {
        RGBColor fore;
        GetForeColor(&fore);
        if (pal && *selected > 0) {
            RGBColor c;
            GetEntryColor(pal, int16_t(*selected - 1), &c);
            RGBForeColor(&c);
            PaintRect(&sample);
        } else {
            // With no item under the mouse, or no palette, the sample area is cleared so that it
            // does not go on showing the last colour.
            EraseRect(&sample);
        }
        RGBForeColor(&fore);
    }
    if (pal) DisposePalette(pal);
}

// The menu definition's entry point: each message goes to one function, others are ignored, and
// item is used by the find-item message alone.
void PopupMain(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item) {
    switch (message) {
        case kMenuDrawMsg: DrawTheMenu(menu, menuRect); break;
        case kMenuSizeMsg: CalculateSize(menu); break;
        case kMenuPopUpMsg: DoPopUpMenu(menu, menuRect, hit); break;
        case kMenuFindItemMsg: ChooseMenu(menu, menuRect, hit, item); break;
        default: break;
    }
}

// Pattern menu.

Boolean GetMenuInfoPat(MenuRef menu, Point pt, int16_t* count, int16_t* rows, int16_t* cols, int16_t* titleWidth, Rect*,
                       Boolean* colorDevice, int16_t* depth, Rect* deviceRect) {
    pt = LayoutPoint(pt);
    *colorDevice = ScreenUnder(pt, depth, deviceRect);
    Handle list = nullptr;
    *count = PatternCount(menu, &list);
    int16_t words = 0;
    *titleWidth = TitleWidth("Pattern", &words);
    // With no patterns there is no grid; false makes the callers skip sizing and drawing, and
    // spares columnsFor a division by zero.
    if (*count <= 0) {
        *rows = *cols = 0;
        return false;
    }
    // Columns needed to hold all patterns in r rows, rounded up: 38 in 4 rows gives 9 and a
    // remainder, so 10.
    auto columnsFor = [&](int16_t r) { return int16_t(*count / r + (*count % r ? 1 : 0)); };
    if (*count <= 6) {
        *rows = 1;
        *cols = 12;
        return true;
    }
    *rows = 13;
    // Takes the fewest rows that give at most 12 full columns with at most 5 patterns left over;
    // 13 rows stand if none fits.
    for (int16_t r = 2; r <= 12; ++r)
        if (*count / r <= 12 && *count % r <= 5) {
            *rows = r;
            break;
        }
    *cols = columnsFor(*rows);
    // The leftovers can add a thirteenth column; one more row takes them in. For 38 patterns the
    // loop picks 3 rows (12 each, 2 over), which needs 13 columns, so the grid becomes 4 rows of
    // 10.
    if (*cols > 12 && *count % *rows <= 9) {
        ++*rows;
        *cols = columnsFor(*rows);
    }
    return true;
}

namespace {
struct PatternLayout {
    int16_t count = 0, rows = 0, cols = 0, titleWidth = 0, depth = 0;
    Rect titleRect{0, 0, 0, 0}, deviceRect{0, 0, 0, 0};
    Boolean colorDevice = false, ok = false;
};
PatternLayout LayOutPattern(MenuRef menu, Point pt) {
    PatternLayout l;
    l.ok = GetMenuInfoPat(menu, pt, &l.count, &l.rows, &l.cols, &l.titleWidth, &l.titleRect, &l.colorDevice, &l.depth,
                          &l.deviceRect);
    return l;
}
void SizePatternMenu(MenuRef menu, const PatternLayout& l) {
    SetMenuHeight(menu, int16_t(l.rows * kPatternPitch + 2));
    SetMenuWidth(menu, int16_t(l.titleWidth + l.cols * kPatternPitch + 2));
}
}  // namespace

void CalculateSizePat(MenuRef menu) {
    PatternLayout l = LayOutPattern(menu, Point{0, 0});
    // Without patterns the menu keeps the size it had.
    if (l.ok) SizePatternMenu(menu, l);
}

void DoPopUpMenuPat(MenuRef menu, Rect* menuRect, Point hit) {
    PatternLayout l = LayOutPattern(menu, PlacementPoint(hit));
    if (!l.ok) return;
    SizePatternMenu(menu, l);
    PlaceMenu(menu, menuRect, hit, l.deviceRect);
}

void DrawTheMenuPat(MenuRef menu, const Rect* m) {
    PatternLayout l = LayOutPattern(menu, TopLeftOf(m));
    if (!l.ok) return;
    PenState ps;
    GetPenState(&ps);
    if (l.titleWidth > 0) DrawTitle(m, "Pattern", l.titleWidth, 20, 2);
    Handle list = nullptr;
    // Called again for the handle; the count is already in the layout and comes from the same
    // resource.
    PatternCount(menu, &list);
    SwatchGrid grid{int16_t(m->left + l.titleWidth), m->top, l.cols, l.count, kPatternPitch};
    for (int16_t i = 0; i < l.count; ++i) {
        Pattern pat;
        // Skips the 2-byte count word, then 8 bytes for each earlier pattern.
        std::copy_n(HandleBytes(list) + 2 + 8 * i, 8, pat.pat);
        Rect cell = grid.Highlight(int16_t(i + 1));
        InsetRect(&cell, 1, 1);
        FillRect(&cell, &pat);
        FrameRect(&cell);
    }
    SetPenState(&ps);
}

void ChooseMenuPat(MenuRef menu, const Rect* m, Point hit, int16_t* selected) {
    PatternLayout l = LayOutPattern(menu, TopLeftOf(m));
    if (!l.ok) {
        *selected = 0;
        return;
    }
    Rect area = *m;
    area.left = int16_t(area.left + l.titleWidth);
    // Same origin and pitch as in DrawTheMenuPat, so the item found is the swatch seen.
    SwatchGrid grid{area.left, m->top, l.cols, l.count, kPatternPitch};
    TrackGrid(area, hit, grid.ItemAt(hit), selected, [&](int16_t i) { return grid.Highlight(i); });
}

void PopupMainPat(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item) {
    switch (message) {
        case kMenuDrawMsg: DrawTheMenuPat(menu, menuRect); break;
        case kMenuSizeMsg: CalculateSizePat(menu); break;
        case kMenuPopUpMsg: DoPopUpMenuPat(menu, menuRect, hit); break;
        case kMenuFindItemMsg: ChooseMenuPat(menu, menuRect, hit, item); break;
        default: break;
    }
}

// Pen menu.

Boolean GetMenuInfoPen(MenuRef, Point pt, int16_t* titleWidth, Rect* pictureFrame, Rect* deviceRect) {
    pt = LayoutPoint(pt);
    int16_t depth = 0, words = 0;
    ScreenUnder(pt, &depth, deviceRect);
    *titleWidth = TitleWidth("thickness", &words);
    *pictureFrame = Rect{0, 0, 0, 0};
    PicHandle pic = GetPicture(kPenPictureID);
    if (!pic) return false;
    // The picture is loaded here for its bounds alone and released at once; DrawTheMenuPen gets
    // its own.
    QDGetPictureBounds(pic, pictureFrame);
    KillPicture(pic);
    // Moved to the origin, so that right and bottom can be read as the picture's width and height.
    OffsetRect(pictureFrame, int16_t(-pictureFrame->left), int16_t(-pictureFrame->top));
    return !EmptyRect(pictureFrame);
}

namespace {
struct PenLayout {
    int16_t titleWidth = 0;
    Rect frame{0, 0, 0, 0}, deviceRect{0, 0, 0, 0};
    Boolean ok = false;
};
PenLayout LayOutPen(MenuRef menu, Point pt) {
    PenLayout l;
    l.ok = GetMenuInfoPen(menu, pt, &l.titleWidth, &l.frame, &l.deviceRect);
    return l;
}
// A pen item packs two numbers as row + 100 * column. Item 307 is row 7, column 3: its frame
// starts 39 across and 91 down and is 12 wide, one less than the pitch, so neighbouring frames do
// not touch.
Rect PenHighlight(int16_t gridLeft, int16_t top, int16_t item) {
    int16_t row = int16_t(item % 100), col = int16_t(item / 100);
    int16_t l = int16_t(gridLeft + col * kPenPitch), t = int16_t(top + row * kPenPitch);
    return Rect{t, l, int16_t(t + 12), int16_t(l + 12)};
}
}  // namespace

void CalculateSizePen(MenuRef menu) {
    PenLayout l = LayOutPen(menu, Point{0, 0});
    if (!l.ok) return;
    SetMenuHeight(menu, int16_t(l.frame.bottom + 2));
    SetMenuWidth(menu, int16_t(l.titleWidth + l.frame.right + 4));
}

void DoPopUpMenuPen(MenuRef menu, Rect* menuRect, Point hit) {
    PenLayout l = LayOutPen(menu, PlacementPoint(hit));
    if (!l.ok) return;
    // This lays the menu out again for the mouse's position, with the same result: the size
    // depends on the title and the picture, not on the screen.
    CalculateSizePen(menu);
    PlaceMenu(menu, menuRect, hit, l.deviceRect);
}

void DrawTheMenuPen(MenuRef menu, const Rect* m) {
    PenLayout l = LayOutPen(menu, TopLeftOf(m));
    if (!l.ok) return;
    PenState ps;
    GetPenState(&ps);
    if (l.titleWidth > 0) DrawTitle(m, "thickness", l.titleWidth, 20, 2);
    PicHandle pic = GetPicture(kPenPictureID);
    if (pic) {
        Rect at = l.frame;
        // The picture is shifted 2 right and down from the grid's corner; the sizes in
        // CalculateSizePen leave room for this.
        OffsetRect(&at, int16_t(m->left + l.titleWidth + 2), int16_t(m->top + 2));
        DrawPicture(pic, &at);
        KillPicture(pic);
    }
    SetPenState(&ps);
}

void ChooseMenuPen(MenuRef menu, const Rect* m, Point hit, int16_t* selected) {
    PenLayout l = LayOutPen(menu, TopLeftOf(m));
    if (!l.ok) {
        *selected = 0;
        return;
    }
    Rect area = *m;
    area.left = int16_t(area.left + l.titleWidth);
    // The picture's first row and column are its labels: nothing to choose there.
    int16_t col = int16_t((hit.h - area.left) / kPenPitch), row = int16_t((hit.v - m->top) / kPenPitch);
    bool inside = hit.h >= area.left && hit.v >= m->top && col >= 1 && col <= kPenCells && row >= 1 && row <= kPenCells;
    // A point 45 across and 95 down gives column 3, row 7 and item 307, which PenHighlight takes
    // apart again. The largest, 1010, fits the 16 bits that KWGraphicPopUp returns.
    int16_t item = inside ? int16_t(row + 100 * col) : 0;
    TrackGrid(area, hit, item, selected, [&](int16_t i) { return PenHighlight(area.left, m->top, i); });
}

void PopupMainPen(int16_t message, MenuRef menu, Rect* menuRect, Point hit, int16_t* item) {
    switch (message) {
        case kMenuDrawMsg: DrawTheMenuPen(menu, menuRect); break;
        case kMenuSizeMsg: CalculateSizePen(menu); break;
        case kMenuPopUpMsg: DoPopUpMenuPen(menu, menuRect, hit); break;
        case kMenuFindItemMsg: ChooseMenuPen(menu, menuRect, hit, item); break;
        default: break;
    }
}

// Shows one of the three menus at a global point and answers the chosen item: the palette or
// pattern index plus 1, or row + 100 * column for a pen. It answers 0 for an unknown menu ID or
// when nothing is chosen.
int16_t KWGraphicPopUp(int16_t menuID, int16_t top, int16_t left) {
    KWMenuDefProc proc = menuID == kPatternMenuID ? PopupMainPat
                         : menuID == kPenMenuID   ? PopupMainPen
                         : menuID == kColorMenuID ? PopupMain
                                                  : nullptr;
    if (!proc) return 0;
    MenuRef menu = NewMenu(menuID, reinterpret_cast<const uint8_t*>("\0"));
    // The menu has no items of its own, so the procedure must be set before PopUpMenuSelect asks
    // for its size and drawing.
    KWSetMenuDefProc(menu, proc);
    // PopUpMenuSelect needs the menu in the menu list; hierMenu puts it there without showing it
    // in the menu bar.
    InsertMenu(menu, hierMenu);
    int32_t choice = PopUpMenuSelect(menu, top, left, 1);
    // Taken out of the menu list before it is disposed, so that the list does not keep a reference
    // to a dead menu.
    DeleteMenu(menuID);
    DisposeMenu(menu);
    // The low word is the item; the high word, the menu's ID, is dropped.
    return int16_t(choice & 0xFFFF);
}
