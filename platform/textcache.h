// The text cache: what the port's text drawing keeps between strings, in one object, with each
// level's key, bound and the one rule that forgets it. Private to platform/ (qdtext.cpp draws and
// measures through it).
//
// Levels, from the font down:
//   1. Fonts. Key: font number, pixel size, face. A FontEntry holds the QFont, its metrics and
//      everything below that belongs to one font. Unbounded (a program meets a few dozen) and
//      never freed, so an entry's address is stable and keys the levels below; no QFont
//      outlives the application object in a destructor at exit. In front of the table, the four
//      keys asked for last, newest first (a row turning bold and back, the ticker's two sizes).
//      Forgotten: never.
//   2. Glyphs, in each font: the 95 printable characters (space .. tilde), each drawn alone on a
//      scratch image the first time a string holds it, kept as its advance and its ink's mask.
//      A glyph is "usable" when its pixels are whole pixels of the pen's colour and its advance
//      a whole pixel. Forgotten: never (a font's glyphs do not change).
//   3. The font's trial (PlacesGlyphs): whether its strings are their glyphs side by side.
//      Tried once the font has laid out kLaidOutBeforeGlyphs strings, then fixed for the run.
//   4. Shaped strings. Key: the font entry's address and the string's bytes. A Shaped holds
//      the width, the ink and its mask, and the QTextLayout when Qt must draw it. Two
//      generations of kShapedKept: when the newer is full it becomes the older and the older
//      goes; a string found in the older moves back into the newer. In front, kRecentStrings
//      slots placed by a hash of font and bytes (strings up to kRecentLength bytes), each
//      pointing into the tables. Forgotten: the front slots whenever a generation turns (their
//      strings may have gone); both generations and the front when the glyph switch turns.
//   5. Widths, in each font. Key: the string's bytes. For strings that are neither a glyph run
//      nor a shaped string (control characters, underlined text, the starts of a text box's
//      lines). At most kWidthsKept; the table starts again when full. Forgotten also when the
//      glyph switch turns.
//   6. The last glyph run gathered (font entry and bytes): a cell is measured, inked and drawn
//      in turn. Needs no forgetting: its font's glyphs never change, and it is used only while
//      the font draws from its glyphs.
// Scratch, reused from call to call and holding nothing between them: the image glyphs and
// strings are inked on (grown, never shrunk, left white), the run Assemble builds, the lookup
// keys, and the Mac Roman → UTF-16 string Text() returns (valid until the next call).
// The glyph switch (KWTextFromGlyphs, for tests that compare with Qt's own drawing): off, no
// string is drawn or measured from glyphs.
//
// The one path to measure a string (Width): the sum of its glyphs' advances where the font
// draws from its glyphs and every byte is a usable glyph; else the shaped string's width; else
// the width kept in level 5, or the font's metrics, kept there.
// The one path to draw it (qdtext.cpp, DrawText): its glyph run straight into the port's pixels;
// else the shaped string's mask; else the shaped string's layout drawn by Qt; else the plain
// string drawn by Qt. A run or a mask is used only where the port allows it (a rectangular
// clip, the usual mode, an RGB32 image, nothing recorded).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qdport.h"

namespace textcache {

// Drawn text's pixels are kept as its ink, the rectangle it touches about the pen at (0, 0) on
// the baseline, and a mask of that rectangle: a bit for each pixel, set where the glyphs put
// the pen's colour, in 64-bit words from the left, row by row from the top.
struct Mask {
    int words = 0;  // a row's
    std::vector<uint64_t> bits;
    bool empty() const { return bits.empty(); }
    void clear() {
        words = 0;
        bits.clear();
    }
    void reset(const QRect& ink) {
        words = (ink.width() + 63) / 64;
        bits.assign(size_t(words) * size_t(ink.height()), 0);
    }
    bool operator==(const Mask&) const = default;
};

// A printable character drawn alone: how far it moves the pen and the pixels it leaves about
// the pen. Usable when those are whole pixels of the pen's colour well inside the scratch and
// its advance is a whole number of pixels.
struct Glyph {
    bool known = false, usable = false;
    int16_t advance = 0;
    QRect ink;  // empty for a blank
    Mask mask;
};
constexpr int kFirstGlyph = 0x20, kGlyphs = 0x7F - kFirstGlyph;  // space .. tilde

// Level 1: a font with its metrics and the levels kept for it.
struct FontEntry {
    QFont font;
    QFontMetrics metrics;
    FontInfo info;
    std::unordered_map<std::string, int> widths;  // level 5
    Glyph glyphs[kGlyphs];                        // level 2
    int8_t placesGlyphs = -1;  // level 3: whether its strings are their glyphs side by side: not known yet, no, yes
    int laidOut = 0;           // strings laid out while that is not known
    explicit FontEntry(const QFont& f)
        : font(f),
          metrics(f),
          info{int16_t(metrics.ascent()), int16_t(metrics.descent()), int16_t(metrics.maxWidth()),
               int16_t(metrics.leading())} {}
};

// Level 4: a string laid out once in a font, for its width and for drawing it (a list measures
// a cell to place it and then draws it, and laying the string out is most of the cost of
// either). A string of usable glyphs in a font that places them side by side is put together
// from its glyphs instead, and laid out only if the painter has to draw it.
struct Shaped {
    std::string text;                     // Mac Roman
    std::unique_ptr<QTextLayout> layout;  // made when first needed
    int width = 0;
    bool inkKnown = false;
    QRect ink;  // the pixels it touches drawn with the pen at (0, 0); found on first asking
    Mask mask;  // of ink; none with ink not empty: draw it with Qt
};

// The glyphs of a string, each with where the advances of those before it leave the pen, and
// the string's width and ink.
struct GlyphRun {
    int count = 0, width = 0;
    QRect ink;
    const Glyph* glyphs[256];
    int at[256];
};

QFont MakeFont(int16_t num, int16_t size, int16_t face);

class TextCache {
  public:
    static constexpr int kRecentFonts = 4;
    static constexpr size_t kShapedKept = 512;  // a generation's strings, about 1 to 2 KB each
    static constexpr int kRecentStrings = 64, kRecentLength = 23;
    static constexpr size_t kWidthsKept = 8192;  // per font
    static constexpr int kLaidOutBeforeGlyphs = 48;

    // Level 1: the port's font.
    FontEntry& FontOf(const GrafPort* port);
    // Level 2: the glyph of a byte in a font, when it is one the font can be drawn from; else null.
    const Glyph* UsableGlyph(FontEntry& font, uint8_t byte);
    // Level 3: whether the font's strings are their glyphs side by side (tried once).
    bool PlacesGlyphs(FontEntry& font);
    // Whether the font's strings are drawn from its kept glyphs: the switch is on, it passed its
    // trial, and no underline runs under them.
    bool DrawsFromGlyphs(const FontEntry& font) const;
    // Level 6: the glyphs of a string in a font that draws from its glyphs; null otherwise.
    const GlyphRun* RunOf(FontEntry& font, const void* text, int first, int count);
    // Level 4: the shaped string, kept or made now; null for a string with control characters
    // and for underlined text, which are measured and drawn as plain strings.
    Shaped* Shape(FontEntry& font, const void* text, int first, int count);
    // The measuring path (see the top of this file). shaped false: a string taken apart and not
    // drawn as it is, measured without being kept as a shaped string.
    int Width(FontEntry& font, const void* text, int first, int count, bool shaped = true);
    // A shaped string's ink, read from a drawing of it once; its layout, made when first needed.
    QRect InkOf(FontEntry& font, Shaped& shaped);
    QTextLayout& LayoutOf(const FontEntry& font, Shaped& shaped);
    // Mac Roman straight to UTF-16, into the one scratch string (valid until the next call).
    const QString& Text(const void* text, int first, int count);

    bool FromGlyphs() const { return fromGlyphs_; }
    // Turns the glyph switch; forgets levels 4 and 5. Gives the switch as it was.
    bool SetFromGlyphs(bool on);

  private:
    bool ReadInk(const FontEntry& font, const QTextLine& line, int advance, QRect* ink, Mask* mask);
    const Glyph& GlyphOf(FontEntry& font, uint8_t ch);
    bool Gather(FontEntry& font, const uint8_t* bytes, int count, GlyphRun* run);
    bool Assemble(FontEntry& font, const uint8_t* bytes, int count, Shaped* out);
    bool AdvancesOf(FontEntry& font, const void* text, int first, int count, int* width);
    struct RecentString {
        const FontEntry* font = nullptr;
        Shaped* shaped = nullptr;
        uint8_t count = 0;
        uint8_t bytes[kRecentLength];
    };
    RecentString* RecentSlot(const FontEntry& font, const uint8_t* bytes, int count);
    Shaped* Recent(const FontEntry& font, const uint8_t* bytes, int count);
    Shaped* Remember(const FontEntry& font, const uint8_t* bytes, int count, Shaped* shaped);
    void ForgetRecentStrings();

    using ShapedTable = std::unordered_map<std::string, std::unique_ptr<Shaped>>;
    // Level 1
    std::unordered_map<uint64_t, std::unique_ptr<FontEntry>> fonts_;
    FontEntry* recentFont_[kRecentFonts] = {};
    uint64_t recentFontKey_[kRecentFonts] = {~0ull, ~0ull, ~0ull, ~0ull};
    // Level 4: [0] the newer generation, [1] the older; and the front slots
    ShapedTable shaped_[2];
    RecentString recentStrings_[kRecentStrings];
    // Level 6
    GlyphRun lastRun_;
    const FontEntry* lastRunFont_ = nullptr;
    uint8_t lastRunBytes_[256];
    // Scratch
    QImage* scratch_ = nullptr;
    std::vector<QRgb> page_;  // one row of the page, as wide as the scratch
    GlyphRun assembleRun_;
    std::string shapeKey_, widthKey_;  // Width keeps its key across the Shape it may call
    QString text_;
    // The glyph switch
    bool fromGlyphs_ = true;
};

// The program's one text cache: made on first use and never freed (see level 1).
TextCache& Cache();

}  // namespace textcache
