// The quote monitor's row drawing as the held pass (heldrows.cpp) shares it with the rows'
// drawing at once (quoterows.cpp): a row's input, the row and quote drawings made from it, and
// the newest-trade marker's steps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/quickdraw.h"
#include "platform/types.h"
#include "records/windowrec.h"

struct KWWindowRec;
struct ListBlock;
struct SecurityRec;

namespace quoterows {
constexpr int kItems = 16;  // cells 1..14, the alert cell at 15

struct Item {
    Rect rect;               // as DoIt is given it
    Rect above{0, 0, 0, 0};  // the band above rect inside the row's erase, erased with the cell
    Rect area{0, 0, 0, 0};   // rect and above, within the band's clip
    const uint8_t* text;
    bool bold;
    int16_t just;
};

struct RowPlace {
    Rect clip;   // the band the row draws in
    Rect erase;  // the row's erase, within clip
    Rect strip;  // the arrow's, within clip
};

// The colours a row's drawing draws in and leaves: the row's text and back, then the marker's,
// and the port's back colour afterwards. Without a palette the port's colours stand throughout.
struct RowColours {
    RGBColor row, rowBack, marker, markerBack, back;
};

// One step of the newest-trade marker: the marker's rect erased off a row, or plotted on one.
struct MarkerStep {
    bool plot;
    Rect at;
    Handle icon;      // plotted, or none: the oval
    RGBColor colour;  // the fore colour of a plot, the back colour of an erase
};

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

inline bool Same(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
inline bool IsEmpty(const Rect& r) { return r.top >= r.bottom || r.left >= r.right; }
inline Rect Meet(const Rect& a, const Rect& b) {
    Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
    return IsEmpty(r) ? Rect{0, 0, 0, 0} : r;
}
inline bool Meets(const Rect& a, const Rect& b) { return !IsEmpty(Meet(a, b)); }

// The band a row draws in.
inline Rect BandOf(int16_t top, int16_t bottom, int16_t portRight) {
    return Rect{top, 16, bottom, int16_t(portRight - 15)};
}
// The newest-trade marker's rect beside a row: left of every row's band.
Rect MarkerRect(int16_t row, int16_t topRow);

// The row's input in the current port (the main window's); its texts are the entry's cells.
// An input formed before for the row in the same place, columns and port keeps its places.
void InputOf(KWWindowRec* main, int16_t row, int16_t icon, RowInput* in);
// The quote's four cells as items: those of a row of fewer columns are drawn all the same.
void QuoteItemsOf(const KWWindowRec* main, const SecurityRec& e, int16_t bottom, int cells, Item* items);
// The input's texts copied into its own room, to be drawn later.
void KeepTexts(RowInput* in);
// The row drawn from its input in its band, in the current port.
void DrawRow(const RowInput& in);
// A quote's cells drawn later from the row's input, as UpdateBidAskMonitor draws them at once.
void DrawQuote(const RowInput& in);
// Whether a later drawing leaves what drawing the quote of this input and it would (see
// quoterows.cpp): a trade's row (rowErase) or another quote's cells.
bool QuoteKeepsTo(const RowInput& in, bool rowErase);
// The marker's steps for a trade in row: off the row quoted last, onto this one.
int MarkerStepsOf(const ListBlock* block, int16_t row, const RGBColor& fore, const RGBColor& back, MarkerStep out[2]);
// A step in the current port's clip.
void DoMarkerStep(WindowRef window, const MarkerStep& s);
// The rows' memory dropped when something else drew in the port since NoteSerial.
void CheckSerial(WindowRef window);
void NoteSerial(WindowRef window);

// Holds the drawing of a trade's row (or of a quote's cells) for the pass's end when that
// leaves the same pixels (heldrows.cpp); false when it must be drawn at once.
bool HoldRow(KWWindowRec* main, int16_t row, int16_t icon, bool movesMarker, bool quote = false);
}  // namespace quoterows
