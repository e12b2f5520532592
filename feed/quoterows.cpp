// Row redraws of the quote monitor: only the changed row, clipped to its band, in the main
// window's port; the caller's port, clip and colours come back afterwards. Within the row only
// the cells whose text changed are drawn again, when that leaves the same pixels as drawing
// the whole row would (see RowMemo). A pass of the sequencer holds them back (heldrows.cpp).
#include "feed/quoterows.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "database/listrows.h"
#include "feed/rowdrawing.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/windows.h"

namespace quoterows {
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
constexpr int kAlertItem = 15;
constexpr int kSymbolItem = 2;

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

bool Within(const Rect& inner, const Rect& outer) {
    return IsEmpty(inner) || (inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
                              inner.right <= outer.right);
}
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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

// The bid and ask columns a quote draws.
constexpr int16_t kFirstQuoteItem = kLiveBid + 1, kEndQuoteItem = kLiveAskSize + 1;

}  // namespace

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

namespace {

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

}  // namespace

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
}  // namespace quoterows

using namespace quoterows;

int16_t QuoteRowBottom(int16_t row, int16_t topRow) {
    return int16_t(g.listMetrics[kListRowHeight] * (row - topRow) + g.listMetrics[kListHeaderHeight] + 3);
}

void DoIt(Rect r, ConstStr255Param text, int16_t just) {
    if (EmptyRect(&r)) return;
    EraseRect(&r);
    CellText(r, text, just);
}

namespace quoterows {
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
}  // namespace quoterows

namespace {
// Whether a row's day volume has grown past the room its column was fitted with (the figure
// and a digit's gap beside it): an index's nine digits come with the first quotes, after the
// list was drawn whole over the cleared cells of the live start.
bool VolumeOutgrown(const KWWindowRec* main, const SecurityRec& e) {
    const uint8_t* text = e.cells[kLiveVolume];
    const Rect& c = main->columnRects[kLiveVolume + 1];
    if (text[0] == 0 || EmptyRect(&c)) return false;
    return TextWidth(text + 1, 0, text[0]) - 1 + TextWidth("0", 0, 1) > c.right - c.left;
}
}  // namespace

void UpdateQuoteMonitor(KWWindowRec* main, int16_t row, int16_t icon, bool movesMarker) {
    if (!main || !main->listBlock || !g.mainWindow) return;
    ListBlock* block = main->listBlock;
    if (row < 1 || row > block->entryCount || row >= kListEntryCount) return;
    KWPortKeeper keep(g.mainWindow);
    if (VolumeOutgrown(main, block->entries[row])) {
        // Drawn in its old column the figure would be cut: the list is drawn whole, its
        // columns fitted to the figures first, after the rows held were drawn where they lay.
        KWDrawHeld(GetWindowPort(g.mainWindow));
        ForceRedraw(g.mainWindow);
    }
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
