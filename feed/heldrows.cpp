// The held pass: the quote monitor's row drawings of one pass of the sequencer held back and
// drawn once each when the pass ends, with the pixels drawing each at once would leave.
//
// Rows changed by trades and quotes of one pass are held to be drawn once each from the input
// of their last trade, then the cells of a quote that came after it, with the marker's steps,
// when the pass ends, or as soon as anything else draws in the main window or reads its pixels.
// That leaves the pixels drawing each at once would, because:
//  - a row's drawing is a function of its input (rowdrawing.h) and leaves its band as a whole
//    drawing of that input would, whatever the band held, a quote's cells too;
//  - the bands of the rows held are apart from each other and from the marker's column;
//  - the marker's steps are kept in their order: a plot followed by an erase of the same rect
//    comes to the erase, a plot again in the same place, colour and icon to one plot, an erase
//    again of a run of erases of one colour to the run;
//  - a second quote in a band before a trade takes the first one's place, unless the glyphs of
//    the first went past its cells' rects (over the band above them, which the second does not
//    erase): then what is held is drawn first; so it is for a trade after a quote whose
//    drawing reaches past the row's erase.
// Rows are held only where drawing at once would reach all of the port (nothing recording, no
// update under way), its clip is a rectangle and its face plain. The checks that can be made
// as the rows are held are asserted.
#include <memory>

#include "database/listblock.h"
#include "feed/quoterows.h"
#include "feed/rowdrawing.h"
#include "platform/kwassert.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace quoterows {
namespace {
constexpr int kHeldRows = 64, kHeldSteps = 2 * kHeldRows + 8;  // an erase a row the marker left, a plot

// A row's inputs, its trade's and its quote's, kept with the row from pass to pass: formed in
// the same place again, they keep their places (InputOf).
struct RowInputs {
    RowInput trade, quote;
};

struct HeldRows {
    int passes = 0;
    WindowRef window = nullptr;
    Rect clip{0, 0, 0, 0};  // the marker's
    int rows = 0, steps = 0;
    Rect band[kHeldRows];
    bool traded[kHeldRows], quoted[kHeldRows];
    int8_t covered[kHeldRows];  // the quote's drawing inside the row's erase: -1 not known yet
    int8_t inCells[kHeldRows];  // its glyphs inside its cells' rects: -1 not known yet
    // The rows whose inputs a slot draws: its band's last trade, when traded, and a quote after
    // it, when quoted.
    int16_t tradeRow[kHeldRows], quoteRow[kHeldRows];
    MarkerStep step[kHeldSteps];
    uint8_t slotOf[kListEntryCount] = {};                // each row's slot when it was last held
    std::unique_ptr<RowInputs> inputs[kListEntryCount];  // made when the row is first held
    RowInput& Row(int slot) { return inputs[tradeRow[slot]]->trade; }
    RowInput& Quote(int slot) { return inputs[quoteRow[slot]]->quote; }
    RowInput& InputFor(int16_t row, bool quote) {
        std::unique_ptr<RowInputs>& in = inputs[row];
        if (!in) in = std::make_unique<RowInputs>();
        return quote ? in->quote : in->trade;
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
        KW_ASSERT(h.steps < kHeldSteps);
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
    KW_ASSERT(h.steps < kHeldSteps);
    h.step[h.steps++] = s;
}

// What is held must be drawn before a row of another window is held: the held rows belong to
// the main window they were held in.
bool HeldInAnotherWindow(const HeldRows& h) { return h.rows + h.steps > 0 && h.window != g.mainWindow; }

// The marker's steps held are drawn in one clip.
bool MarkerClipDiffers(const HeldRows& h, const Rect& clip) { return h.steps > 0 && !Same(h.clip, clip); }

bool StepsWouldNotFit(const HeldRows& h, int steps) { return h.steps + steps > kHeldSteps; }

// The slot already held for this band, or h.rows when none is; meets tells of a band held that
// meets it without being it (the bands held are apart: one the same as this band is the only
// one it meets).
int SlotOfBand(const HeldRows& h, int16_t row, const Rect& band, bool* meets) {
    *meets = false;
    const int hint = h.slotOf[row];  // where the row was held last, if that band is this one
    if (hint < h.rows && Same(h.band[hint], band)) return hint;
    for (int k = 0; k < h.rows; ++k) {
        if (Same(h.band[k], band)) return k;
        if (Meets(h.band[k], band)) {
            *meets = true;
            return h.rows;
        }
    }
    return h.rows;
}

// Whether the quote held in the slot is covered by what comes to its band: another quote's
// cells (quote), or a trade's row. Asked once of a quote something follows.
bool HeldQuoteCovered(HeldRows& h, int at, bool quote) {
    if (!h.quoted[at]) return true;
    int8_t& keeps = quote ? h.inCells[at] : h.covered[at];
    if (keeps < 0) keeps = QuoteKeepsTo(h.Quote(at), !quote);
    return keeps != 0;
}

// A row held in another band (its list scrolled since without a drawing) has what is held drawn
// first: each row's inputs are its own, held in one slot at a time.
bool HeldInAnotherSlot(const HeldRows& h, int16_t row, int at) {
    const int k = h.slotOf[row];
    return k < h.rows && k != at && ((h.traded[k] && h.tradeRow[k] == row) || (h.quoted[k] && h.quoteRow[k] == row));
}

// The held bands are apart from each other and from the marker's column, and no row is held
// in two slots: what the drawings held rely on.
[[maybe_unused]] bool HeldApart(const HeldRows& h, int16_t row, const Rect& band) {
    if (band.left < MarkerRect(row, 0).right) return false;
    for (int k = 0; k < h.rows; ++k) {
        if (Meets(h.band[k], band)) return false;
        if ((h.traded[k] && h.tradeRow[k] == row) || (h.quoted[k] && h.quoteRow[k] == row)) return false;
    }
    return true;
}

// The slot a row in that band is held in, after drawing what is held when that could not leave
// the pixels drawing at once would.
int SlotFor(HeldRows& h, GrafPtr port, int16_t row, const Rect& band, const Rect& clip, int steps, bool quote) {
    bool draw = HeldInAnotherWindow(h) || MarkerClipDiffers(h, clip) || StepsWouldNotFit(h, steps);
    bool meets = false;
    int at = draw ? h.rows : SlotOfBand(h, row, band, &meets);
    draw = draw || meets || at == kHeldRows || HeldInAnotherSlot(h, row, at) ||
           (at < h.rows && !HeldQuoteCovered(h, at, quote));
    if (draw) {
        KWDrawHeld(port);
        h.rows = h.steps = 0;  // gone with a window no longer the main one
        at = 0;
    }
    h.window = g.mainWindow;
    h.clip = clip;
    if (at == h.rows) {
        KW_ASSERT(at < kHeldRows && HeldApart(h, row, band));
        ++h.rows;
        h.band[at] = band;
        h.traded[at] = h.quoted[at] = false;
    }
    h.slotOf[row] = uint8_t(at);
    return at;
}
}  // namespace

bool HoldRow(KWWindowRec* main, int16_t row, int16_t icon, bool movesMarker, bool quote) {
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
    RowInput* in = &h.InputFor(row, quote);
    (quote ? h.quoteRow : h.tradeRow)[at] = row;
    InputOf(main, row, icon, in);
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
}  // namespace quoterows

void BeginRowsPass() { ++quoterows::Held().passes; }
void EndRowsPass() {
    quoterows::HeldRows& h = quoterows::Held();
    if (h.passes > 0) --h.passes;
    if (h.window && h.window == g.mainWindow) KWDrawHeld(GetWindowPort(g.mainWindow));
    h.rows = h.steps = 0;  // nothing is left held once the pass is over
}
