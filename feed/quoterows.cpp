// Row redraws of the quote monitor: only the changed row, clipped to its band, in the main
// window's port; the caller's port, clip and colours come back afterwards. Within the row only
// the cells whose text changed are drawn again, when that leaves the same pixels as drawing
// the whole row would (see RowMemo).
#include "feed/quoterows.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "database/listrows.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
void CellText(const Rect& r, ConstStr255Param text, int16_t just, int16_t width = -1);

void Fore(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmForeColor(entry);
}
void Back(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(entry);
}

struct RowDrawing {
    KWPortKeeper savedPort;  // the caller's, back at End
    RGBColor savedFore;
    WindowRef window;
    Rect port;
    int16_t bottom, top;
    RgnHandle savedClip;
};

bool Begin(KWWindowRec* main, int16_t row, int16_t rightLess, RowDrawing* d) {
    if (!main || !main->listBlock || !g.mainWindow) return false;
    ListBlock* block = main->listBlock;
    if (row < 1 || row > block->entryCount || row >= kListEntryCount) return false;
    d->window = g.mainWindow;
    SetPortWindowPort(d->window);
    GetForeColor(&d->savedFore);
    GetPortBounds(GetWindowPort(d->window), &d->port);
    d->bottom = QuoteRowBottom(row, block->topRow);
    d->top = int16_t(d->bottom - g.listMetrics[kListRowHeight]);
    d->savedClip = NewRgn();
    GetClip(d->savedClip);
    Rect band{d->top, 16, d->bottom, int16_t(d->port.right - rightLess)};
    ClipRect(&band);
    const SecurityRec& e = block->entries[row];
    Fore(RowRises(e) ? g.listColors[kListRisingText] : g.listColors[kListFallingText]);
    if (row % 2 == 0) Back(g.listColors[kListEvenRowBack]);
    return true;
}

Rect CellRect(const KWWindowRec* main, int16_t column, int16_t bottom) {
    const Rect& c = main->columnRects[std::clamp<int>(column, 0, kRecordRects - 1)];
    return Rect{int16_t(bottom - g.listMetrics[kListBaseline]), c.left, bottom, c.right};
}

// A cell's rect erased and its text drawn in it, bold or plain.
void DrawIn(const Rect& r, ConstStr255Param text, bool boldCell, int16_t just) {
    if (boldCell) TextFace(bold);
    DoIt(r, text, just);
    if (boldCell) TextFace(normal);
}


// What the last drawing of a row left in its band, so that the next one can draw only the
// cells whose text or face changed. That gives the pixels of a whole-row drawing only when
// nothing else drew in the port since (its draw count), the row is drawn in the same place
// with the same columns, colours and font, and every cell keeps to an area of its own: its
// rect and the band above it within the row's erase, which a cell drawn again erases first.
// The arrow's strip shares pixels with the symbol's cell: the two are drawn again together.
// Otherwise the row is drawn whole, as before.
constexpr int kItems = 16;  // cells 1..14, the alert cell at 15
constexpr int kAlertItem = 15;
constexpr int kSymbolItem = 2;

struct Item {
    Rect rect;               // as DoIt is given it
    Rect above{0, 0, 0, 0};  // the band above rect inside the row's erase, erased with the cell
    Rect area{0, 0, 0, 0};   // rect and above, within the band's clip
    const uint8_t* text;
    bool bold;
    int16_t just;
};

struct ItemDrawn {
    Str255 text;
    bool bold = false;
    bool inside = false;   // its glyphs kept to its area
    bool stale = false;    // drawn over the last text without its area erased: draw it again
    Rect ink{0, 0, 0, 0};  // what its glyphs touched within the band, when inside
};

struct RowMemo {
    WindowRef window = nullptr;
    int16_t topRow = 0, last = 0, txFont = 0, txSize = 0;
    Rect band{0, 0, 0, 0};
    Rect columns[kRecordRects];
    RGBColor fore{}, back{};
    bool apart = false;     // no two areas meet (the symbol's and the strip aside)
    Handle icon = nullptr;  // the arrow drawn, if any
    ItemDrawn items[kItems];
};

// The marker as last plotted here, whole: drawn again in the same place, icon and colour with
// nothing else drawn in the port since, it would leave the same pixels, so it is left be. The
// rows' bands keep to the right of it.
struct MarkerShown {
    WindowRef window = nullptr;
    Rect at{0, 0, 0, 0};
    Handle icon = nullptr;  // none: the oval
    RGBColor fore{};
    bool whole = false;  // all of it drawn when it was plotted (inside the clip)
};

struct Memos {
    std::unordered_map<int16_t, RowMemo> rows;
    uint32_t serial = 0;  // the port's draw count after the last row drawn here
    bool known = false;
    MarkerShown marker;
};
Memos& TheMemos() {
    static Memos m;
    return m;
}

bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
bool IsEmpty(const Rect& r) { return r.top >= r.bottom || r.left >= r.right; }
Rect Meet(const Rect& a, const Rect& b) {
    Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
    return IsEmpty(r) ? Rect{0, 0, 0, 0} : r;
}
bool Within(const Rect& inner, const Rect& outer) {
    return IsEmpty(inner) || (inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
                              inner.right <= outer.right);
}
bool Meets(const Rect& a, const Rect& b) { return !IsEmpty(Meet(a, b)); }

struct RowPlace {
    Rect clip;   // the band the row draws in
    Rect erase;  // the row's erase, within clip
    Rect strip;  // the arrow's, within clip
};

// The places of the row's items as UpdateQuoteMonitor draws them: rect and justification; the
// texts and faces come from ItemTextsOf.
int ItemsOf(const KWWindowRec* main, int16_t bottom, int16_t last, const RowPlace& place, Item* out) {
    // Field by field: an item put together whole goes through the stack in pieces, and reading
    // it back there stalls on every one of the sixteen.
    auto set = [&](Item& it, const Rect& rect, const uint8_t* text, bool bold, int16_t just) {
        it.rect = rect;
        it.above = Rect{0, 0, 0, 0};
        it.area = Rect{0, 0, 0, 0};
        it.text = text;
        it.bold = bold;
        it.just = just;
        if (EmptyRect(&it.rect)) return;  // DoIt draws nothing
        Rect r = Meet(it.rect, place.clip);
        Rect above = Meet(Rect{place.clip.top, it.rect.left, it.rect.top, it.rect.right}, place.erase);
        // One rect when the band above spans the cell's width, else the cell alone.
        if (!IsEmpty(r) && !IsEmpty(above) && above.left == r.left && above.right == r.right && above.bottom == r.top) {
            it.above = above;
            it.area = Rect{above.top, r.left, r.bottom, r.right};
        } else {
            it.area = r;
        }
    };
    const int cells = std::min<int>(last - 1, kLiveAlert);
    for (int k = 0; k < kItems; ++k)
        if (k < 1 || k > cells) set(out[k], Rect{0, 0, 0, 0}, nullptr, false, teFlushRight);
    for (int16_t k = 1; k <= cells; ++k) {
        const int cell = k - 1;
        Rect r = CellRect(main, k, bottom);
        if (cell == kLiveSymbol) r.left = int16_t(r.left + 2);
        set(out[k], r, nullptr, false, cell <= kLiveSymbol ? teFlushLeft : teFlushRight);
    }
    set(out[kAlertItem], CellRect(main, last, bottom), nullptr, false, teFlushRight);
    return cells;
}

// The texts and faces of a row's items (ItemsOf): those of the entry's cells now.
void ItemTextsOf(const KWWindowRec* main, const SecurityRec& e, int cells, Item* out) {
    const bool monitorOn = g.quoteMonitorOn;
    const int16_t rank = main->listBlock->rankColumn;
    for (int k = 1; k <= cells; ++k) {
        out[k].text = e.cells[k - 1];
        out[k].bold = GetCellFace(e, k - 1, monitorOn, rank) == bold;
    }
    out[kAlertItem].text = e.cells[kLiveAlert];
    out[kAlertItem].bold = GetCellFace(e, kLiveAlert, monitorOn, rank) == bold;
}
bool Used(int k, int cells) { return (k >= 1 && k <= cells) || k == kAlertItem; }

// Whether the glyphs DoIt would draw for the item keep to its area (within clip); the text's
// width, when known, goes to measured, and what the glyphs touch within clip to touched.
bool InkInside(const Item& it, const Rect& clip, int16_t* measured = nullptr, Rect* touched = nullptr) {
    if (touched) *touched = Rect{0, 0, 0, 0};
    if (EmptyRect(&it.rect) || it.text[0] == 0) return true;
    if (it.bold) TextFace(bold);
    FontInfo font;
    GetFontInfo(&font);
    int16_t width = 0;
    Rect ink;
    bool known = KWTextInk(it.text + 1, 0, it.text[0], &ink, &width);
    if (it.bold) TextFace(normal);
    if (!known) return false;
    if (measured) *measured = width;
    int16_t x = it.just == teFlushRight ? int16_t(it.rect.right - width) : it.rect.left;
    int16_t y = int16_t(it.rect.bottom - std::max<int16_t>(font.descent, 0) - 1);
    OffsetRect(&ink, x, y);
    // A text wider than its cell goes to the text box, which draws anywhere in the cell.
    if (touched) *touched = width > it.rect.right - it.rect.left ? Meet(it.rect, clip) : Meet(ink, clip);
    return Within(Meet(ink, clip), it.area);
}

void Remember(ItemDrawn& d, const Item& it, bool inside, const Rect& ink) {
    std::memcpy(d.text, it.text, size_t(it.text[0]) + 1);
    d.bold = it.bold;
    d.inside = inside;
    d.stale = false;
    d.ink = ink;
}

bool Changed(const ItemDrawn& d, const Item& it) {
    return d.stale || d.bold != it.bold || d.text[0] != it.text[0] ||
           std::memcmp(d.text + 1, it.text + 1, it.text[0]) != 0;
}

// Whether no two items' areas meet, nor the strip any but the symbol's.
bool Apart(const Item* items, int cells, const Rect& strip, const Rect& erase) {
    if (!Within(strip, erase)) return false;
    for (int a = 1; a < kItems; ++a) {
        if (!Used(a, cells)) continue;
        if (a != kSymbolItem && Meets(items[a].area, strip)) return false;
        for (int b = a + 1; b < kItems; ++b)
            if (Used(b, cells) && Meets(items[a].area, items[b].area)) return false;
    }
    return true;
}

// Drops every row's memory when something other than these row drawings drew in the port.
void CheckSerial(WindowRef window) {
    Memos& m = TheMemos();
    uint32_t serial = 0;
    bool plain = KWPortDrawSerial(GetWindowPort(window), &serial);
    if (!plain || !m.known || serial != m.serial) {
        m.rows.clear();
        m.marker.whole = false;
    }
    m.known = false;
}
void NoteSerial(WindowRef window) {
    Memos& m = TheMemos();
    m.known = KWPortDrawSerial(GetWindowPort(window), &m.serial);
    if (!m.known) {
        m.rows.clear();
        m.marker.whole = false;
    }
}

// Where a row's drawing stands: what its memory must match.
struct RowKey {
    WindowRef window;
    int16_t row, topRow, last;
    bool current;  // the selected row, drawn inverted
    const Rect* columns;
};
RowKey KeyOf(const KWWindowRec* main, WindowRef window, int16_t row, int16_t last) {
    return RowKey{window, row, main->listBlock->topRow, last, row == main->listBlock->currentRow, main->columnRects};
}

// The row's memory when its last drawing was in the same place, columns, colours and font.
RowMemo* MemoFor(const RowKey& key, const RowPlace& place) {
    Memos& memos = TheMemos();
    auto found = memos.rows.find(key.row);
    if (found == memos.rows.end()) return nullptr;
    RowMemo& m = found->second;
    GrafPtr port = GetWindowPort(key.window);
    int16_t txFont = 0, txSize = 0, txFace = 0;
    KWGetPortText(port, &txFont, &txSize, &txFace);
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    bool same = m.apart && !key.current && txFace == normal && m.window == key.window && m.topRow == key.topRow &&
                m.last == key.last && Same(m.band, place.clip) && m.txFont == txFont && m.txSize == txSize &&
                Same(m.fore, fore) && Same(m.back, back) && std::memcmp(m.columns, key.columns, sizeof m.columns) == 0;
    return same ? &m : nullptr;
}

// Remembers a whole drawing of the row (none for the current row, drawn inverted).
void RememberRow(const RowKey& key, const RowPlace& place, const Item* items, int cells, Handle arrow) {
    Memos& memos = TheMemos();
    GrafPtr port = GetWindowPort(key.window);
    int16_t txFont = 0, txSize = 0, txFace = 0;
    KWGetPortText(port, &txFont, &txSize, &txFace);
    if (key.current || txFace != normal) {
        memos.rows.erase(key.row);
        return;
    }
    RowMemo& m = memos.rows[key.row];
    m.window = key.window;
    m.topRow = key.topRow;
    m.last = key.last;
    m.band = place.clip;
    m.txFont = txFont;
    m.txSize = txSize;
    GetForeColor(&m.fore);
    GetBackColor(&m.back);
    std::memcpy(m.columns, key.columns, sizeof m.columns);
    m.icon = arrow;
    for (int k = 1; k < kItems; ++k) {
        if (!Used(k, cells)) continue;
        Rect ink;
        const bool inside = InkInside(items[k], place.clip, nullptr, &ink);
        Remember(m.items[k], items[k], inside, ink);
    }
    m.apart = Apart(items, cells, place.strip, place.erase);
}

// The band a row draws in.
Rect BandOf(int16_t top, int16_t bottom, int16_t portRight) { return Rect{top, 16, bottom, int16_t(portRight - 15)}; }

// The arrow's strip: the six pixels left of the symbol's cell.
Rect ArrowStripOf(const KWWindowRec* main, int16_t bottom) {
    Rect strip = CellRect(main, 3, bottom);
    strip.right = strip.left;
    strip.left = int16_t(strip.left - 6);
    return strip;
}

// What a whole drawing of the row erases: from the list's left edge to the last column's end.
Rect RowEraseOf(const KWWindowRec* main, int16_t top, int16_t bottom, int16_t last) {
    return Rect{top, 16, bottom, main->columnRects[last].right};
}

RowPlace PlaceOf(const KWWindowRec* main, int16_t top, int16_t bottom, int16_t portRight, int16_t last) {
    RowPlace p;
    p.clip = BandOf(top, bottom, portRight);
    p.erase = Meet(RowEraseOf(main, top, bottom, last), p.clip);
    const Rect strip = ArrowStripOf(main, bottom);
    p.strip = EmptyRect(&strip) ? Rect{0, 0, 0, 0} : Meet(strip, p.clip);
    return p;
}

// Draws an item as the whole row draws it.
void Draw(const Item& it) { DrawIn(it.rect, it.text, it.bold, it.just); }

// An item drawn again on its own: its area erased (EraseItem), then its text as the whole row
// draws it (TextOf). The band above and the cell's rect within the clip are erased as one rect
// (its area). Items whose glyphs keep to areas apart from each other's can have all their
// areas erased first and then all their texts drawn: the erases go to the pixels together.
// An area the row's memory holds for holds the back colour but where its last glyphs went
// (ink), unless a quote drew over it since (stale) or the arrow's strip meets it (the symbol's):
// erasing that part of it leaves the pixels erasing all of it would. A text wider than its
// cell (width) goes to the text box, which erases the cell's rect itself.
void EraseItem(const Item& it, const ItemDrawn& was, bool symbol, const Rect& clip, int16_t width) {
    if (EmptyRect(&it.rect)) return;
    Rect erase = IsEmpty(it.above) ? it.rect : it.area;
    if (!was.stale && !symbol) {
        erase = Meet(was.ink, it.area);
        if (it.text[0] > 0 && width > it.rect.right - it.rect.left && Within(erase, Meet(it.rect, clip))) return;
    }
    if (!IsEmpty(erase)) EraseRect(&erase);
}
// width: the text's, when already measured in the item's face, else -1.
void TextOf(const Item& it, int16_t width) {
    if (EmptyRect(&it.rect) || it.text[0] == 0) return;
    if (it.bold) TextFace(bold);
    CellText(it.rect, it.text, it.just, width);
    if (it.bold) TextFace(normal);
}

// One step of the newest-trade marker: the marker's rect erased off a row, or plotted on one.
struct MarkerStep {
    bool plot;
    Rect at;
    Handle icon;      // plotted, or none: the oval
    RGBColor colour;  // the fore colour of a plot, the back colour of an erase
};

Rect MarkerRect(int16_t row, int16_t topRow) {
    const int16_t* m = g.listMetrics;
    int16_t top = int16_t(m[3] * (row - topRow) + m[0] - 8);
    return Rect{top, 1, int16_t(top + 12), 13};
}

// The marker's steps for a trade in row: off the row quoted last, onto this one.
int MarkerStepsOf(const ListBlock* block, int16_t row, const RGBColor& fore, const RGBColor& back, MarkerStep out[2]) {
    int n = 0;
    if (block->lastQuotedRow > 0 && block->lastQuotedRow != row) {
        Rect old = MarkerRect(block->lastQuotedRow, block->topRow);
        if (old.top >= g.listMetrics[kListBodyTop]) out[n++] = MarkerStep{false, old, nullptr, back};
    }
    out[n++] = MarkerStep{true, MarkerRect(row, block->topRow), g.icons[3], fore};
    return n;
}

// A step in the current port's clip. A plot is left be where the marker was last plotted whole
// in the same place, icon and colour and nothing drew over it since.
void DoMarkerStep(WindowRef window, const MarkerStep& s) {
    MarkerShown& shown = TheMemos().marker;
    if (!s.plot) {
        RGBBackColor(&s.colour);
        EraseRect(&s.at);
        if (Meets(s.at, shown.at)) shown.whole = false;
        return;
    }
    RGBForeColor(&s.colour);
    const bool whole = KWDrawingReaches(&s.at);
    const bool drawn = shown.whole && whole && shown.window == window && Same(shown.at, s.at) && shown.icon == s.icon &&
                       Same(shown.fore, s.colour);
    if (!drawn) {
        if (s.icon) PlotIcon(&s.at, s.icon);
        else PaintOval(&s.at);
    }
    shown = MarkerShown{window, s.at, s.icon, s.colour, whole};
}

// The marker moved at once to a trade in row, in the current port's clip.
void MoveMarker(WindowRef window, const ListBlock* block, int16_t row, const RGBColor& fore, const RGBColor& back) {
    MarkerStep steps[2];
    const int n = MarkerStepsOf(block, row, fore, back, steps);
    for (int k = 0; k < n; ++k) DoMarkerStep(window, steps[k]);
}

// Restores the clip, moves the marker to row and gives the caller's state back.
void End(KWWindowRec* main, int16_t row, RowDrawing* d) {
    SetClip(d->savedClip);
    DisposeRgn(d->savedClip);
    Back(0);
    Fore(1);
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    MoveMarker(d->window, main->listBlock, row, fore, back);
    RGBForeColor(&d->savedFore);
    Back(g.listColors[kListOddRowBack]);
    d->savedPort.Restore();
}

// The colours a row's drawing draws in and leaves: the row's text and back, then the marker's,
// and the port's back colour afterwards. Without a palette the port's colours stand throughout.
struct RowColours {
    RGBColor row, rowBack, marker, markerBack, back;
};
RowColours ColoursOf(const SecurityRec& e, int16_t row) {
    RowColours c;
    GetForeColor(&c.row);
    GetBackColor(&c.rowBack);
    if (!g.palette) {
        c.marker = c.row;
        c.markerBack = c.back = c.rowBack;
        return c;
    }
    GetEntryColor(g.palette, RowRises(e) ? g.listColors[kListRisingText] : g.listColors[kListFallingText], &c.row);
    if (row % 2 == 0) GetEntryColor(g.palette, g.listColors[kListEvenRowBack], &c.rowBack);
    GetEntryColor(g.palette, 0, &c.markerBack);
    GetEntryColor(g.palette, 1, &c.marker);
    GetEntryColor(g.palette, g.listColors[kListOddRowBack], &c.back);
    return c;
}

// All a trade's drawing of a row reads, as it stood when the row changed: the drawing is a
// function of it (and of the row's memory), so it can be done later with the same pixels.
constexpr int kKeptText = kItems * 256;  // room for any texts
struct RowInput {
    bool formed = false;  // all below set by InputOf
    WindowRef window;
    int16_t row, topRow, last, bottom, txFont, txSize;
    int cells;
    bool current;
    Rect columns[kRecordRects];
    RowPlace place;
    Rect strip, erase, inverted;
    Handle arrow;
    RowColours colours;
    Item items[kItems];
    uint8_t texts[kKeptText];  // the items' texts, when kept for later (KeepTexts)
};

// The row's input in the current port (the main window's); its texts are the entry's cells.
// An input formed before for the row in the same place, columns and port keeps its places
// (those of a row held for a pass are formed again at each of its trades).
void InputOf(KWWindowRec* main, int16_t row, int16_t icon, RowInput* in) {
    ListBlock* block = main->listBlock;
    const SecurityRec& e = block->entries[row];
    const int16_t last = int16_t(std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1));
    const int16_t bottom = QuoteRowBottom(row, block->topRow);
    const int16_t top = int16_t(bottom - g.listMetrics[kListRowHeight]);
    Rect port;
    GetPortBounds(GetWindowPort(g.mainWindow), &port);
    const Rect inverted = KWSelectionBand(main, bottom, port.right);
    const bool placed = in->formed && in->window == g.mainWindow && in->row == row && in->topRow == block->topRow &&
                        in->last == last && in->bottom == bottom &&
                        Same(in->place.clip, BandOf(top, bottom, port.right)) && Same(in->inverted, inverted) &&
                        std::memcmp(in->columns, main->columnRects, sizeof in->columns) == 0;
    int16_t face = 0;
    KWGetPortText(GetWindowPort(g.mainWindow), &in->txFont, &in->txSize, &face);
    in->current = row == block->currentRow;
    in->arrow = icon >= 0 && icon < 4 ? g.icons[icon] : nullptr;
    in->colours = ColoursOf(e, row);
    if (!placed) {
        in->window = g.mainWindow;
        in->row = row;
        in->topRow = block->topRow;
        in->last = last;
        in->bottom = bottom;
        in->place = PlaceOf(main, top, in->bottom, port.right, in->last);
        in->strip = ArrowStripOf(main, in->bottom);
        in->erase = RowEraseOf(main, top, in->bottom, in->last);
        in->inverted = inverted;
        std::memcpy(in->columns, main->columnRects, sizeof in->columns);
        in->cells = ItemsOf(main, in->bottom, in->last, in->place, in->items);
        in->formed = true;
    }
    ItemTextsOf(main, e, in->cells, in->items);
}

// The input's texts copied into its own room, to be drawn later. Each is an entry's cell, a
// Str255: a short one is copied as its first 32 bytes, in one move of a known size.
void KeepTexts(RowInput* in) {
    static_assert(sizeof(Str255) >= 32 && kKeptText >= (kItems - 1) * 256 + 32);
    size_t used = 0;
    for (Item& it : in->items) {
        if (!it.text) continue;
        const size_t n = size_t(it.text[0]) + 1;
        if (n <= 32) std::memcpy(in->texts + used, it.text, 32);
        else std::memcpy(in->texts + used, it.text, n);
        it.text = in->texts + used;
        used += n;
    }
}

// The row drawn from its input in its band, in the current port: the cells that changed since
// the row's last drawing where its memory holds, else the whole row. Leaves the clip and the
// colours to the caller.
void DrawRow(const RowInput& in) {
    ClipRect(&in.place.clip);
    RGBForeColor(&in.colours.row);
    RGBBackColor(&in.colours.rowBack);
    const RowKey key{in.window, in.row, in.topRow, in.last, in.current, in.columns};
    const Item* items = in.items;
    const int cells = in.cells;
    RowMemo* memo = MemoFor(key, in.place);
    bool changed[kItems] = {};
    int16_t widths[kItems];
    std::fill_n(widths, kItems, int16_t(-1));
    Rect inks[kItems];
    bool partial = memo != nullptr;
    for (int k = 1; k < kItems && partial; ++k) {
        if (!Used(k, cells)) continue;
        changed[k] = Changed(memo->items[k], items[k]);
        partial = memo->items[k].inside && (!changed[k] || InkInside(items[k], in.place.clip, &widths[k], &inks[k]));
    }
    Rect strip = in.strip;
    if (partial) {
        // The symbol's cell and the arrow go together, strip first, as the row's erase would.
        const bool arrowChanged = in.arrow != memo->icon;
        const bool group = changed[kSymbolItem] || arrowChanged;
        if (group) {
            if (Used(kSymbolItem, cells)) changed[kSymbolItem] = true;
            Rect r = in.place.strip;
            EraseRect(&r);
        }
        // The memory holds: the areas are apart and each changed item's glyphs keep to its own.
        for (int k = 1; k < kItems; ++k)
            if (Used(k, cells) && changed[k])
                EraseItem(items[k], memo->items[k], k == kSymbolItem, in.place.clip, widths[k]);
        for (int k = 1; k < kItems; ++k) {
            if (!Used(k, cells) || !changed[k]) continue;
            TextOf(items[k], widths[k]);
            Remember(memo->items[k], items[k], true, inks[k]);
        }
        if (group && in.arrow) PlotIcon(&strip, in.arrow);
        memo->icon = in.arrow;
        return;
    }
    Rect erase = in.erase;
    EraseRect(&erase);
    for (int k = 1; k <= cells; ++k) Draw(items[k]);
    if (in.arrow) PlotIcon(&strip, in.arrow);
    Draw(items[kAlertItem]);  // an empty one erased again: it clears what its neighbours drew into it
    if (in.current) {
        Rect inv = in.inverted;
        InvertRect(&inv);
    }
    RememberRow(key, in.place, items, cells, in.arrow);
}

// The bid and ask columns a quote draws.
constexpr int16_t kFirstQuoteItem = kLiveBid + 1, kEndQuoteItem = kLiveAskSize + 1;

// The quote's four cells as items: those of a row of fewer columns are drawn all the same.
void QuoteItemsOf(const KWWindowRec* main, const SecurityRec& e, int16_t bottom, int cells, Item* items) {
    const int16_t rank = main->listBlock->rankColumn;
    for (int16_t k = kFirstQuoteItem; k <= kEndQuoteItem; ++k) {
        if (k <= cells) continue;
        Item& it = items[k];
        it = Item{CellRect(main, k, bottom),
                  {0, 0, 0, 0},
                  {0, 0, 0, 0},
                  e.cells[k - 1],
                  GetCellFace(e, k - 1, g.quoteMonitorOn, rank) == bold,
                  teFlushRight};
    }
}

// The clip a quote's cells are drawn in: a pixel narrower than the row's band.
Rect QuoteClipOf(const RowPlace& place) {
    Rect band = place.clip;
    band.right = int16_t(band.right - 1);
    return band;
}

// The four cells are drawn as ever: each cell's rect erased (in the quote's clip, set by the
// caller), not the band above it, where the new glyphs go over the old. A cell whose text is
// the same draws the pixels it has again, and is left; one that changed is drawn, when the
// memory holds and all it touches stays in its area, and marked to be drawn whole the next
// time the row is unless its area then holds what drawing it whole would leave: the old
// glyphs lay inside the rect it erased, and the new ones and the rect within the band inside
// the quote's clip.
void DrawQuoteCells(const RowKey& key, const RowPlace& place, int cells, const Item* items) {
    RowMemo* memo = cells == kLiveAlert ? MemoFor(key, place) : nullptr;
    bool changed[kItems] = {};
    Rect inks[kItems];
    bool partial = memo != nullptr;
    for (int k = kFirstQuoteItem; k <= kEndQuoteItem && partial; ++k) {
        changed[k] = Changed(memo->items[k], items[k]);
        partial = memo->items[k].inside && (!changed[k] || InkInside(items[k], place.clip, nullptr, &inks[k]));
    }
    const Rect clip = QuoteClipOf(place);
    for (int k = kFirstQuoteItem; k <= kEndQuoteItem; ++k) {
        if (partial && !changed[k]) continue;
        if (!partial || memo->items[k].stale) {
            Draw(items[k]);
        } else if (!EmptyRect(&items[k].rect)) {
            // The rect holds the back colour but where the last glyphs went (EraseItem).
            Rect erase = Meet(memo->items[k].ink, items[k].rect);
            if (!IsEmpty(erase)) EraseRect(&erase);
            TextOf(items[k], -1);
        }
        if (partial) {
            ItemDrawn& d = memo->items[k];
            const Rect inBand = Meet(items[k].rect, place.clip);
            const bool whole = !d.stale && Within(inBand, clip) && Within(d.ink, inBand) && Within(inks[k], clip);
            Remember(d, items[k], true, inks[k]);
            d.stale = !whole;
        }
    }
    if (!partial) TheMemos().rows.erase(key.row);
}

// Whether all that a quote's drawing of its cells touches (their rects, their glyphs) lies
// inside the row's erase, which a drawing of the row for a trade after it covers whole
// (rowErase); or whether the glyphs keep to their cells' rects in the quote's clip, which the
// drawing of a later quote to the row erases where a cell changed and draws as it stands where
// it did not: that one drawn alone then leaves what drawing both would.
bool QuoteKeepsTo(const RowInput& in, bool rowErase) {
    if (in.cells != kLiveAlert) return false;
    const Rect clip = QuoteClipOf(in.place);
    if (rowErase && Within(clip, in.place.erase)) return true;  // the row's erase reaches as far as the quote's clip
    // Measured in the font the quote is drawn in.
    GrafPtr port = GetWindowPort(in.window);
    int16_t font = 0, size = 0, face = 0;
    KWGetPortText(port, &font, &size, &face);
    TextFont(in.txFont);
    TextSize(in.txSize);
    bool inside = true;
    for (int k = kFirstQuoteItem; k <= kEndQuoteItem && inside; ++k) {
        Item it = in.items[k];
        const Rect rect = Meet(it.rect, clip);
        it.area = rowErase ? in.place.erase : rect;
        inside = (!rowErase || Within(rect, in.place.erase)) && InkInside(it, clip);
    }
    TextFont(font);
    TextSize(size);
    return inside;
}

// A quote's cells drawn later from the row's input, as UpdateBidAskMonitor draws them at once.
void DrawQuote(const RowInput& in) {
    Rect band = QuoteClipOf(in.place);
    ClipRect(&band);
    RGBForeColor(&in.colours.row);
    RGBBackColor(&in.colours.rowBack);
    DrawQuoteCells(RowKey{in.window, in.row, in.topRow, in.last, in.current, in.columns}, in.place, in.cells, in.items);
}

// Rows changed by trades and quotes of one pass of the sequencer, held to be drawn once each
// from the input of their last trade, then the cells of a quote that came after it, with the
// marker's steps, when the pass ends, or as soon as anything else draws in the main window or
// reads its pixels. That leaves the pixels drawing each at once would: a row's drawing is a
// function of its input and leaves its band as a whole drawing of that input would (whatever
// the band held, a quote's cells too), the bands of the rows held are apart from each other
// and from the marker's column, and the marker's steps are kept in their order (a plot
// followed by an erase of the same rect comes to the erase, a plot again in the same place,
// colour and icon to one plot, an erase again of a run of erases of one colour to the run).
// A second quote in a band before a trade takes the first one's place, unless the glyphs of
// the first went past its cells' rects (over the band above them, which the second does not
// erase): then what is held is drawn first; so it is for a trade after a quote whose drawing
// reaches past the row's erase. Held only
// where drawing at once would reach all of the port (nothing recording, no update under way),
// its clip is a rectangle and its face plain.
constexpr int kHeldRows = 64, kHeldSteps = 2 * kHeldRows + 8;  // an erase a row the marker left, a plot
struct HeldRows {
    int passes = 0;
    WindowRef window = nullptr;
    Rect clip{0, 0, 0, 0};  // the marker's
    int rows = 0, steps = 0;
    Rect band[kHeldRows];
    bool traded[kHeldRows], quoted[kHeldRows];
    int8_t covered[kHeldRows];  // the quote's drawing inside the row's erase: -1 not known yet
    int8_t inCells[kHeldRows];  // its glyphs inside its cells' rects: -1 not known yet
    // The inputs, [0] of trades and [1] of quotes: a slot's band's last trade, when traded, and
    // a quote after it, when quoted. A slot is given the input its row was formed in last when
    // no slot held now has it, so that the row's places are found in it again (InputOf).
    RowInput inputs[2][kHeldRows];
    uint8_t pick[2][kHeldRows];         // each slot's input
    uint8_t slotOfInput[2][kHeldRows];  // and the other way round
    uint8_t inputOf[2][kListEntryCount];
    MarkerStep step[kHeldSteps];
    uint8_t slotOf[kListEntryCount] = {};  // each row's slot when it was last held
    HeldRows() {
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < kHeldRows; ++k) pick[t][k] = slotOfInput[t][k] = uint8_t(k);
        std::memset(inputOf, 0xFF, sizeof inputOf);
    }
    RowInput& Row(int slot) { return inputs[0][pick[0][slot]]; }
    RowInput& Quote(int slot) { return inputs[1][pick[1][slot]]; }
    // Gives the new slot at the inputs the row was formed in last, where no slot before it has them.
    void PickFor(int at, int16_t row) {
        for (int t = 0; t < 2; ++t) {
            const int want = inputOf[t][row], other = want < kHeldRows ? slotOfInput[t][want] : 0;
            if (want >= kHeldRows || other <= at) continue;
            const uint8_t mine = pick[t][at];
            pick[t][at] = uint8_t(want);
            pick[t][other] = mine;
            slotOfInput[t][want] = uint8_t(at);
            slotOfInput[t][mine] = uint8_t(other);
        }
    }
};
HeldRows& Held() {
    static HeldRows held;
    return held;
}

void DrawHeldRows(GrafPtr port) {
    HeldRows& h = Held();
    if (h.rows + h.steps == 0 || !h.window || GetWindowPort(h.window) != port) {
        h.rows = h.steps = 0;
        return;
    }
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    PenState pen;
    GetPenState(&pen);
    int16_t font = 0, size = 0, face = 0;
    KWGetPortText(port, &font, &size, &face);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    CheckSerial(h.window);
    TextFace(normal);
    for (int k = 0; k < h.rows; ++k) {
        if (h.traded[k]) {
            TextFont(h.Row(k).txFont);
            TextSize(h.Row(k).txSize);
            DrawRow(h.Row(k));
        }
        if (h.quoted[k]) {
            TextFont(h.Quote(k).txFont);
            TextSize(h.Quote(k).txSize);
            DrawQuote(h.Quote(k));
        }
    }
    ClipRect(&h.clip);
    for (int k = 0; k < h.steps; ++k) DoMarkerStep(h.window, h.step[k]);
    h.rows = h.steps = 0;
    SetClip(clip);
    DisposeRgn(clip);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    SetPenState(&pen);
    NoteSerial(h.window);
}

void Keep(HeldRows& h, const MarkerStep& s) {
    MarkerStep* last = h.steps > 0 ? &h.step[h.steps - 1] : nullptr;
    if (s.plot) {
        if (last && last->plot && Same(last->at, s.at) && last->icon == s.icon && Same(last->colour, s.colour)) return;
        h.step[h.steps++] = s;
        return;
    }
    if (last && last->plot && Same(last->at, s.at)) --h.steps;  // the erase covers all the plot drew
    // In a run of erases of one colour, an erase again of a rect in it changes nothing.
    int from = h.steps;
    while (from > 0 && !h.step[from - 1].plot && Same(h.step[from - 1].colour, s.colour)) --from;
    const bool oneColour = from == 0 || h.step[from - 1].plot;
    for (int k = from; oneColour && k < h.steps; ++k)
        if (Same(h.step[k].at, s.at)) return;
    h.step[h.steps++] = s;
}

// The slot a row in that band is held in, after drawing what is held when the band meets
// another's, or the steps would not fit, or the window or the marker's clip differ, or a
// quote comes to a band whose quote a later one would not cover, or a trade to one whose quote
// its row would not cover.
// The bands held are apart from each other: one the same as this band is the only one it meets.
int SlotFor(HeldRows& h, GrafPtr port, int16_t row, const Rect& band, const Rect& clip, int steps, bool quote) {
    bool draw = (h.rows + h.steps > 0 && h.window != g.mainWindow) || (h.steps > 0 && !Same(h.clip, clip)) ||
                h.steps + steps > kHeldSteps;
    int at = h.rows;
    const int hint = h.slotOf[row];  // where the row was held last, if that band is this one
    if (!draw && hint < h.rows && Same(h.band[hint], band)) at = hint;
    for (int k = 0; k < h.rows && !draw && at == h.rows; ++k) {
        if (Same(h.band[k], band)) at = k;
        else if (Meets(h.band[k], band)) draw = true;
    }
    // Each asked only of a quote something follows, once.
    int8_t* keeps = !draw && at < h.rows && h.quoted[at] ? (quote ? &h.inCells[at] : &h.covered[at]) : nullptr;
    if (keeps && *keeps < 0) *keeps = QuoteKeepsTo(h.Quote(at), !quote);
    if (!draw && (at == kHeldRows || (keeps && !*keeps))) draw = true;
    if (draw) {
        KWDrawHeld(port);
        h.rows = h.steps = 0;  // gone with a window no longer the main one
        at = 0;
    }
    h.window = g.mainWindow;
    h.clip = clip;
    if (at == h.rows) {
        h.PickFor(at, row);
        ++h.rows;
        h.band[at] = band;
        h.traded[at] = h.quoted[at] = false;
    }
    h.slotOf[row] = uint8_t(at);
    return at;
}

// Holds the drawing of a trade's row (or of a quote's cells) for the pass's end when that
// leaves the same pixels (above).
bool HoldRow(KWWindowRec* main, int16_t row, int16_t icon, bool movesMarker, bool quote = false) {
    HeldRows& h = Held();
    GrafPtr port = GetWindowPort(g.mainWindow);
    uint32_t serial = 0;
    Rect clip;
    int16_t font = 0, size = 0, face = 0;
    KWGetPortText(port, &font, &size, &face);
    if (h.passes == 0 || face != normal || !KWPortDrawSerial(port, &serial) || !KWGetClipRect(&clip)) return false;
    ListBlock* block = main->listBlock;
    Rect bounds;
    GetPortBounds(port, &bounds);
    const int16_t bottom = QuoteRowBottom(row, block->topRow);
    const int at = SlotFor(h, port, row, BandOf(int16_t(bottom - g.listMetrics[kListRowHeight]), bottom, bounds.right),
                           clip, 2, quote);
    RowInput* in = quote ? &h.Quote(at) : &h.Row(at);
    InputOf(main, row, icon, in);
    h.inputOf[quote][row] = h.pick[quote][at];
    if (quote) QuoteItemsOf(main, block->entries[row], in->bottom, in->cells, in->items);
    KeepTexts(in);
    if (quote) {
        h.quoted[at] = true;
        h.covered[at] = h.inCells[at] = -1;
    } else {
        h.traded[at] = true;
        h.quoted[at] = false;  // its row covers all the quote held before it drew
    }
    if (movesMarker) {
        MarkerStep steps[2];
        const int n = MarkerStepsOf(block, row, in->colours.marker, in->colours.markerBack, steps);
        for (int k = 0; k < n; ++k) Keep(h, steps[k]);
    }
    RGBBackColor(&in->colours.back);  // as the drawing leaves the port
    KWHoldDrawing(port, DrawHeldRows);
    return true;
}
}  // namespace

int16_t QuoteRowBottom(int16_t row, int16_t topRow) {
    return int16_t(g.listMetrics[kListRowHeight] * (row - topRow) + g.listMetrics[kListHeaderHeight] + 3);
}

void DoIt(Rect r, ConstStr255Param text, int16_t just) {
    if (EmptyRect(&r)) return;
    EraseRect(&r);
    CellText(r, text, just);
}

namespace {
// A cell's text in its erased rect: flush left or right, on the line above the descent. A text
// wider than the rect (a volume grown past its fitted column, an alert's words) goes to the
// text box as the whole list's drawing gives it, held inside the cell: drawn as it stands it
// would run over its neighbour's.
void CellText(const Rect& r, ConstStr255Param text, int16_t just, int16_t width) {
    if (!text || text[0] == 0) return;
    FontInfo font;
    GetFontInfo(&font);
    if (width < 0) width = TextWidth(text + 1, 0, text[0]);
    if (width > r.right - r.left) {
        TETextBox(text + 1, text[0], &r, just);
        return;
    }
    int16_t x = just == teFlushRight ? int16_t(r.right - width) : r.left;
    MoveTo(x, int16_t(r.bottom - std::max<int16_t>(font.descent, 0) - 1));
    DrawText(text + 1, 0, text[0]);
}
}  // namespace

void BeginRowsPass() { ++Held().passes; }
void EndRowsPass() {
    HeldRows& h = Held();
    if (h.passes > 0) --h.passes;
    if (h.window && h.window == g.mainWindow) KWDrawHeld(GetWindowPort(g.mainWindow));
    h.rows = h.steps = 0;  // nothing is left held once the pass is over
}

void UpdateQuoteMonitor(KWWindowRec* main, int16_t row, int16_t icon, bool movesMarker) {
    if (!main || !main->listBlock || !g.mainWindow) return;
    ListBlock* block = main->listBlock;
    if (row < 1 || row > block->entryCount || row >= kListEntryCount) return;
    KWPortKeeper keep(g.mainWindow);
    if (HoldRow(main, row, icon, movesMarker)) return;
    KWDrawHeld(GetWindowPort(g.mainWindow));  // what is held first: it came before
    CheckSerial(g.mainWindow);
    RowInput in;
    InputOf(main, row, icon, &in);
    RGBColor savedFore;
    GetForeColor(&savedFore);
    RgnHandle savedClip = NewRgn();
    GetClip(savedClip);
    DrawRow(in);
    SetClip(savedClip);
    DisposeRgn(savedClip);
    if (movesMarker) MoveMarker(g.mainWindow, block, row, in.colours.marker, in.colours.markerBack);
    RGBForeColor(&savedFore);
    RGBBackColor(&in.colours.back);
    keep.Restore();
    NoteSerial(g.mainWindow);
}

void UpdateBidAskMonitor(KWWindowRec* main, int16_t row) {
    if (!main || !main->listBlock || !g.mainWindow) return;
    if (row < 1 || row > main->listBlock->entryCount || row >= kListEntryCount) return;
    {
        KWPortKeeper keep(g.mainWindow);
        if (HoldRow(main, row, -1, true, true)) return;
    }
    KWDrawHeld(GetWindowPort(g.mainWindow));  // its cells draw over what the rows held left
    RowDrawing d;
    if (!Begin(main, row, 16, &d)) return;
    CheckSerial(d.window);
    const SecurityRec& e = main->listBlock->entries[row];
    const int16_t last = int16_t(std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1));
    const RowPlace place = PlaceOf(main, d.top, d.bottom, d.port.right, last);
    Item items[kItems];
    const int cells = ItemsOf(main, d.bottom, last, place, items);
    ItemTextsOf(main, e, cells, items);
    QuoteItemsOf(main, e, d.bottom, cells, items);
    DrawQuoteCells(KeyOf(main, d.window, row, last), place, cells, items);
    End(main, row, &d);
    NoteSerial(d.window);
}
