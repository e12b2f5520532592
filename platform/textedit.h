// Styled text records: Mac Roman text of at most 32,767 characters with style runs, laid out,
// drawn, edited and scrolled in a port, the 'styl' scrap and the clipboard's text and styles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/quickdraw.h"
#include "platform/toolboxrefs.h"
#include "platform/types.h"

constexpr int32_t kTEMaxLength = 32767;

// One style run: the characters from start up to the next run's start.
struct ScrpSTElement {
    int32_t scrpStartChar;
    int16_t scrpHeight;  // line height of the run's font
    int16_t scrpAscent;
    int16_t scrpFont;  // font number
    uint8_t scrpFace;  // bold 1, italic 2, underline 4, outline 8, shadow 16, condense 32, extend 64
    int16_t scrpSize;
    RGBColor scrpColor;
};
struct StScrpRec {
    std::vector<ScrpSTElement> runs;  // starts ascending, the first at 0
};

struct TextStyle {
    int16_t tsFont;
    uint8_t tsFace;
    int16_t tsSize;
    RGBColor tsColor;
};
// TESetStyle and TEContinuousStyle modes.
enum : int16_t { doFont = 1, doFace = 2, doSize = 4, doColor = 8, doAll = 15, addSize = 16, doToggle = 32 };

struct TEDocument;  // the laid-out text (textedit.cpp)

// The shape of a text record the program reads: rectangles, selection, lines and length.
struct TERec {
    Rect destRect{0, 0, 0, 0};  // where the text is laid out; top above viewRect.top = scrolled
    Rect viewRect{0, 0, 0, 0};  // where it shows
    int16_t lineHeight = 0;     // of the first line
    int16_t fontAscent = 0;
    int32_t selStart = 0, selEnd = 0;
    int32_t teLength = 0;
    int16_t nLines = 0;
    std::vector<int32_t> lineStarts;  // nLines + 1 entries, the last = teLength
    GrafPtr inPort = nullptr;
    bool active = false;
    bool autoView = false;
    std::vector<uint8_t> text;  // teLength bytes; CR, LF and CR LF end a line and stay as they are
    StScrpRec styles;           // never empty
    std::unique_ptr<TEDocument> doc;
    TERec();
    ~TERec();
};

// Made in the current port with its font, size and face.
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect);
TEHandle TENew(const Rect* destRect, const Rect* viewRect);
void TEDispose(TEHandle te);  // no-op for null

void TESetText(const void* text, int32_t length, TEHandle te);  // cut at 32,767; one style
int32_t TEGetTextLength(TEHandle te);
void TESetSelect(int32_t selStart, int32_t selEnd, TEHandle te);
void TEKey(int16_t ch, TEHandle te);  // typing, Backspace and the four arrows
void TEClick(Point local, Boolean extend, TEHandle te);
void TEInsert(const void* text, int32_t length, TEHandle te);  // before the selection
void TEDelete(TEHandle te);                                    // the selection
void TECut(TEHandle te);
void TECopy(TEHandle te);
void TEPaste(TEHandle te);       // the clipboard's text, plain
void TEStylePaste(TEHandle te);  // with its styles
void TEActivate(TEHandle te);
void TEDeactivate(TEHandle te);
void TEUpdate(const Rect* area, TEHandle te);  // erases and draws the text in area of its view
void TECalText(TEHandle te);                   // lays out again for the destination width
void TEScroll(int16_t dh, int16_t dv, TEHandle te);
void TEPinScroll(int16_t dh, int16_t dv, TEHandle te);  // as TEScroll, never past the text
void TEAutoView(Boolean on, TEHandle te);
void TESelView(TEHandle te);                                           // scrolls the selection into view when autoView
int32_t TEGetHeight(int32_t endLine, int32_t startLine, TEHandle te);  // lines 1-based
int16_t TEGetOffset(Point local, TEHandle te);
Point TEGetPoint(int16_t offset, TEHandle te);  // left end of the baseline before the character

// Styles.
void TESetStyle(int16_t mode, const TextStyle* style, Boolean redraw, TEHandle te);  // the selection
// True when every attribute asked in *mode is the same over the selection (for an empty
// selection, that of the character before it); *mode keeps the continuous ones.
Boolean TEContinuousStyle(int16_t* mode, TextStyle* style, TEHandle te);
StScrpHandle TEGetStyleScrapHandle(TEHandle te);  // of the selection; the caller disposes it
void TEUseStyleScrap(int32_t start, int32_t end, StScrpHandle scrap, Boolean redraw, TEHandle te);
void KWTESetFirstStyle(int16_t mode, const TextStyle* style, TEHandle te);  // the first run's
void DisposeStyleScrap(StScrpHandle scrap);
// Whole layouts of any text record since start (each lays its text out from the first line),
// for the tests of what a change costs.
int64_t KWTELayoutCount();

// 'styl' scrap bytes: i16 count, then 20-byte runs. Null when the count runs past the data,
// a run's start falls behind the one before or the first does not start at 0.
StScrpHandle KWParseStyleScrap(const uint8_t* data, size_t size);
std::vector<uint8_t> KWStyleScrapBytes(const StScrpRec& scrap);

// The clipboard: Mac Roman text with its 'styl' scrap (empty: none), as other programs see
// it (Unicode text) and as this one wrote it (bytes kept).
void KWPutClipboard(const uint8_t* text, size_t length, const std::vector<uint8_t>& styl);
void KWGetClipboard(std::vector<uint8_t>* text, std::vector<uint8_t>* styl);
int32_t TEGetScrapLength();
