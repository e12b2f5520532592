// Text in the current port: font numbers and names mapped to installed families, sizes in
// pixels, faces, aliased glyphs, widths and the word-wrapping text box.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/macroman.h"
#include "platform/qdport.h"

namespace {
struct FontName {
    int16_t num;
    const char* name;
    const char* family;
};
const FontName kFonts[] = {
    {systemFont, "chicago", "DejaVu Sans"},         {applFont, "application", "DejaVu Sans"},
    {kFontIDNewYork, "new york", "DejaVu Serif"},   {kFontIDGeneva, "geneva", "DejaVu Sans Condensed"},
    {kFontIDMonaco, "monaco", "DejaVu Sans Mono"},  {kFontIDTimes, "times", "DejaVu Serif"},
    {kFontIDHelvetica, "helvetica", "DejaVu Sans"}, {kFontIDCourier, "courier", "DejaVu Sans Mono"},
};
// Families met by name that are not in the table get numbers from 1024 on.
std::vector<std::string>& ExtraFamilies() {
    static std::vector<std::string> v;
    return v;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

QString FamilyOf(int16_t num) {
    for (const FontName& f : kFonts)
        if (f.num == num) return QString::fromLatin1(f.family);
    if (num >= 1024 && size_t(num - 1024) < ExtraFamilies().size())
        return QString::fromStdString(ExtraFamilies()[size_t(num - 1024)]);
    return QStringLiteral("DejaVu Sans");
}

QFont MakeFont(int16_t num, int16_t size, int16_t face) {
    QFont f(FamilyOf(num));
    f.setPixelSize(size > 0 ? size : 12);
    // A string is as wide as its characters side by side, as the program measures it: no
    // ligatures (which would also make every string go through the full shaper, most of the cost
    // of laying out the short texts of a list).
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap | QFont::PreferNoShaping));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    f.setBold(face & bold);
    f.setItalic(face & italic);
    f.setUnderline(face & underline);
    // Condensed and extended text moves every character one pixel closer or further apart.
    if (face & condense) f.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    else if (face & extend) f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return f;
}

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

// A font with its metrics and the widths of the strings met in it. Building a QFont and its
// metrics looks the font up in the font database, many times the cost of measuring a cell.
struct FontEntry {
    QFont font;
    QFontMetrics metrics;
    FontInfo info;
    std::unordered_map<std::string, int> widths;
    Glyph glyphs[kGlyphs];
    int8_t placesGlyphs = -1;  // whether its strings are their glyphs side by side: not known yet, no, yes
    int laidOut = 0;           // strings laid out while that is not known
    explicit FontEntry(const QFont& f)
        : font(f),
          metrics(f),
          info{int16_t(metrics.ascent()), int16_t(metrics.descent()), int16_t(metrics.maxWidth()),
               int16_t(metrics.leading())} {}
};

using FontTable = std::unordered_map<uint64_t, std::unique_ptr<FontEntry>>;
FontTable& Fonts() {
    // Kept for the life of the program (fonts are few); never freed, so that no QFont outlives
    // the application object in a destructor at exit.
    static auto* fonts = new FontTable;
    return *fonts;
}

FontEntry& PortFont(const GrafPort* port) {
    // The last few fonts asked for, newest first: a list's row turns bold and back, the ticker
    // measures in two sizes, each a lookup in the table otherwise.
    constexpr int kRecent = 4;
    static FontEntry* recent[kRecent] = {};
    static uint64_t recentKey[kRecent] = {~0ull, ~0ull, ~0ull, ~0ull};
    const int16_t size = port->txSize > 0 ? port->txSize : 12;
    const uint64_t key =
        (uint64_t(uint16_t(port->txFont)) << 32) | (uint64_t(uint16_t(size)) << 16) | uint16_t(port->txFace);
    if (key == recentKey[0]) return *recent[0];
    int at = 1;
    while (at < kRecent && recentKey[at] != key) ++at;
    FontEntry* entry = nullptr;
    if (at < kRecent) {
        entry = recent[at];
    } else {
        auto& slot = Fonts()[key];
        if (!slot) slot = std::make_unique<FontEntry>(MakeFont(port->txFont, size, port->txFace));
        entry = slot.get();
        at = kRecent - 1;
    }
    for (int k = at; k > 0; --k) {
        recent[k] = recent[k - 1];
        recentKey[k] = recentKey[k - 1];
    }
    recent[0] = entry;
    recentKey[0] = key;
    return *entry;
}

// Mac Roman straight to UTF-16, into a string reused from call to call.
const QString& Text(const void* text, int first, int count) {
    static QString s;
    if (!text || count <= 0) {
        s.clear();
        return s;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    s.resize(count);
    QChar* out = s.data();
    for (int i = 0; i < count; ++i) out[i] = QChar(MacRomanToUnicode(bytes[i]));
    return s;
}

constexpr size_t kWidthsKept = 8192;  // per font; the table starts again when full

// A string laid out once in a font, for its width and for drawing it: a list measures a cell
// to place it and then draws it, and laying the string out is most of the cost of either.
// A string of usable glyphs in a font that places them side by side is put together from its
// glyphs instead, and laid out only if the painter has to draw it.
struct Shaped {
    std::string text;                     // Mac Roman
    std::unique_ptr<QTextLayout> layout;  // made when first needed
    int width = 0;
    bool inkKnown = false;
    QRect ink;  // the pixels it touches drawn with the pen at (0, 0); found on first asking
    Mask mask;  // of ink; none with ink not empty: draw it with Qt
};
// Strings of all fonts, about 1 to 2 KB each: the cells of a large list window. Kept in two
// generations: when the newer is full it becomes the older and the older goes, and a string
// found in the older moves back into the newer, so the strings still drawn stay laid out while
// a stream of new ones (a volume that counts up) passes through.
constexpr size_t kShapedKept = 512;

using ShapedTable = std::unordered_map<std::string, std::unique_ptr<Shaped>>;
ShapedTable& ShapedStrings(int generation) {
    static auto* tables = new ShapedTable[2];  // as the fonts
    return tables[generation];
}

// The strings asked for last, placed by a hash of their font and text: a list's cell is
// measured, its ink asked and then drawn, each a look-up in the tables above. Forgotten
// whenever strings leave the tables.
constexpr int kRecent = 64, kRecentLength = 23;
struct RecentString {
    const FontEntry* font = nullptr;
    Shaped* shaped = nullptr;
    uint8_t count = 0;
    uint8_t bytes[kRecentLength];
};
RecentString* RecentStrings() {
    static RecentString recent[kRecent];
    return recent;
}
void ForgetRecentStrings() {
    for (int i = 0; i < kRecent; ++i) RecentStrings()[i].shaped = nullptr;
}
RecentString* RecentSlot(const FontEntry& font, const uint8_t* bytes, int count) {
    if (count > kRecentLength) return nullptr;
    uint64_t h = 0xcbf29ce484222325ull ^ reinterpret_cast<uintptr_t>(&font);
    for (int i = 0; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return RecentStrings() + ((h ^ (h >> 29)) & (kRecent - 1));
}
Shaped* Recent(const FontEntry& font, const uint8_t* bytes, int count) {
    const RecentString* r = RecentSlot(font, bytes, count);
    if (!r || !r->shaped || r->font != &font || r->count != count || std::memcmp(r->bytes, bytes, size_t(count)) != 0)
        return nullptr;
    return r->shaped;
}
Shaped* Remember(const FontEntry& font, const uint8_t* bytes, int count, Shaped* shaped) {
    if (RecentString* r = RecentSlot(font, bytes, count)) {
        r->font = &font;
        r->shaped = shaped;
        r->count = uint8_t(count);
        std::memcpy(r->bytes, bytes, size_t(count));
    }
    return shaped;
}

// One line of text, unwrapped, left to right, in the font.
QTextLine LayOut(QTextLayout& layout, const FontEntry& font, const QString& text) {
    layout.setText(text);
    layout.setFont(font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

QTextLayout& LayoutOf(const FontEntry& font, Shaped& shaped) {
    if (!shaped.layout) {
        shaped.layout = std::make_unique<QTextLayout>();
        LayOut(*shaped.layout, font, Text(shaped.text.data(), 0, int(shaped.text.size())));
    }
    return *shaped.layout;
}

// Draws a line once on a scratch image as a port's painter would and finds the pixels it
// touched, about its pen: the glyphs are the same wherever a whole-pixel pen puts them. False
// when the ink reaches the scratch's edge (it may go on beyond) or is not all of the pen's
// colour: such text is drawn by Qt.
bool ReadInk(const FontEntry& font, const QTextLine& line, int advance, QRect* ink, Mask* mask) {
    mask->clear();
    const int pad = 8 + font.font.pixelSize();
    const int baseline = pad + font.info.ascent;
    const int width = std::max(advance, 0) + 2 * pad, height = baseline + font.info.descent + pad;
    // One scratch image for all strings (kept, as the fonts are), cleared where it is used.
    static QImage* scratch = nullptr;
    static std::vector<QRgb> page;  // one row of the page, as wide as the scratch
    if (!scratch || scratch->width() < width || scratch->height() < height) {
        delete scratch;
        scratch = new QImage(std::max(width, 256), std::max(height, 64), QImage::Format_RGB32);
        scratch->fill(Qt::white);
        page.assign(size_t(scratch->width()), 0xFFFFFFFFu);
    }
    {
        QPainter q(scratch);
        q.setRenderHint(QPainter::Antialiasing, false);
        q.setRenderHint(QPainter::TextAntialiasing, false);
        q.setFont(font.font);
        q.setPen(QColor(Qt::black));
        line.draw(&q, QPointF(pad, baseline - line.ascent()));
    }
    int left = width, right = -1, top = height, bottom = -1;
    const QRgb white = 0xFFFFFFFFu, black = 0xFF000000u;
    const qsizetype stride = scratch->bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(scratch->bits());
    bool solid = true;  // only the pen's colour and the page: no blended pixels
    for (int y = 0; y < height; ++y) {
        const QRgb* row = bits + stride * y;
        // Most rows of the scratch are page only: told at once against a row of the page.
        if (std::memcmp(row, page.data(), size_t(width) * sizeof(QRgb)) == 0) continue;
        for (int x = 0; x < width; ++x) {
            if (row[x] == white) continue;
            solid = solid && row[x] == black;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    bool known = true;
    if (right < 0) {
        *ink = QRect();
    } else if (left == 0 || top == 0 || right == width - 1 || bottom == height - 1 || !solid) {
        known = false;
    } else {
        *ink = QRect(QPoint(left - pad, top - baseline), QPoint(right - pad, bottom - baseline));
        mask->reset(*ink);
        uint64_t* to = mask->bits.data();
        for (int y = top; y <= bottom; ++y, to += mask->words)
            for (int x = left; x <= right; ++x)
                if (bits[stride * y + x] == black) to[(x - left) / 64] |= uint64_t(1) << ((x - left) % 64);
    }
    for (int y = top; y <= bottom; ++y)  // leaves the scratch clean for the next string
        for (int x = left; x <= right; ++x) bits[stride * y + x] = white;
    return known;
}

const Glyph& GlyphOf(FontEntry& font, uint8_t ch) {
    Glyph& glyph = font.glyphs[ch - kFirstGlyph];
    if (glyph.known) return glyph;
    glyph.known = true;
    QTextLayout layout;
    const QTextLine line = LayOut(layout, font, QString(QChar(MacRomanToUnicode(ch))));
    if (!line.isValid()) return glyph;
    const qreal advance = line.horizontalAdvance();
    glyph.advance = int16_t(qRound(advance));
    glyph.usable = advance == qreal(glyph.advance) && ReadInk(font, line, glyph.advance, &glyph.ink, &glyph.mask);
    return glyph;
}

// The glyphs of a string, each with where the advances of those before it leave the pen, and
// the string's width and ink. False when a character is not a usable glyph.
struct GlyphRun {
    int count = 0, width = 0;
    QRect ink;
    const Glyph* glyphs[256];
    int at[256];
};
// The glyph of a byte in a font, when it is one the font can be drawn from; else null.
const Glyph* UsableGlyph(FontEntry& font, uint8_t byte) {
    if (byte < kFirstGlyph || byte >= kFirstGlyph + kGlyphs) return nullptr;
    const Glyph& known = font.glyphs[byte - kFirstGlyph];
    const Glyph& g = known.known ? known : GlyphOf(font, byte);
    return g.usable ? &g : nullptr;
}

bool Gather(FontEntry& font, const uint8_t* bytes, int count, GlyphRun* run) {
    if (count > 256) return false;
    int pen = 0;
    // The ink's edges, kept as numbers: a price's few glyphs are gathered for each of its
    // measuring, inking and drawing.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
        const Glyph* glyph = UsableGlyph(font, bytes[i]);
        if (!glyph) return false;
        const Glyph& g = *glyph;
        run->glyphs[i] = &g;
        run->at[i] = pen;
        if (!g.ink.isEmpty()) {
            left = std::min(left, g.ink.left() + pen);
            right = std::max(right, g.ink.right() + pen);
            top = std::min(top, g.ink.top());
            bottom = std::max(bottom, g.ink.bottom());
        }
        pen += g.advance;
    }
    run->count = count;
    run->width = pen;
    run->ink = right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

// Puts a string of usable glyphs together: each glyph's pixels where the advances of those
// before it leave the pen. The same as drawing the string when the font places its glyphs so
// (PlacesGlyphs). False when a character is not a usable glyph.
bool Assemble(FontEntry& font, const uint8_t* bytes, int count, Shaped* out) {
    static GlyphRun run;
    if (!Gather(font, bytes, count, &run)) return false;
    const Glyph* const* glyphs = run.glyphs;
    const int* at = run.at;
    const QRect ink = run.ink;
    out->width = run.width;
    out->inkKnown = true;
    out->ink = ink;
    out->mask.clear();
    if (ink.isEmpty()) return true;
    // The glyphs' masks laid over one another where they stand.
    Mask& mask = out->mask;
    mask.reset(ink);
    for (int i = 0; i < count; ++i) {
        const Glyph& g = *glyphs[i];
        if (g.ink.isEmpty()) continue;
        const int column = g.ink.left() + at[i] - ink.left(), shift = column % 64;
        uint64_t* to = mask.bits.data() + size_t(g.ink.top() - ink.top()) * size_t(mask.words) + column / 64;
        const uint64_t* from = g.mask.bits.data();
        for (int y = 0; y < g.ink.height(); ++y, to += mask.words)
            for (int word = 0; word < g.mask.words; ++word, ++from) {
                to[word] |= *from << shift;
                // The bits shifted past the word go into the next, which the ink has when any are set.
                if (shift && (*from >> (64 - shift))) to[word + 1] |= *from >> (64 - shift);
            }
    }
    return true;
}

// Whether the font's strings are their glyphs side by side, each where the advances before it
// leave the pen (no kerning, ligatures or fractional advances): tried once, laid out and drawn
// against put together, on strings of the usable glyphs of a sample that holds the pairs a
// kerning or ligature table would move (and the figures and signs of a price). A font that
// passes places every glyph so: its fonts' strings are laid out without kerning or shaping, so
// a glyph's place is the sum of the advances before it whichever glyph it is. Each other glyph
// is drawn alone only when a string first holds it (GlyphOf), not all at once here: a font's
// every glyph costs its rendering, and a list shows a few dozen of them.
bool PlacesGlyphs(FontEntry& font) {
    if (font.placesGlyphs >= 0) return font.placesGlyphs == 1;
    font.placesGlyphs = 0;
    static const std::string sample = "-1,234,567.89 +0.25% 12:30 (A/B) fi ffl AVAWAY To";
    std::string up;  // the sample's usable glyphs, each once, in code order
    for (int ch = kFirstGlyph; ch < kFirstGlyph + kGlyphs; ++ch)
        if (sample.find(char(ch)) != std::string::npos && GlyphOf(font, uint8_t(ch)).usable) up += char(ch);
    if (up.empty()) return false;
    const std::string down(up.rbegin(), up.rend());
    const std::string tries[] = {up, down, sample};
    for (const std::string& t : tries) {
        Shaped put;
        if (!Assemble(font, reinterpret_cast<const uint8_t*>(t.data()), int(t.size()), &put)) continue;
        QTextLayout layout;
        const QTextLine line = LayOut(layout, font, Text(t.data(), 0, int(t.size())));
        QRect ink;
        Mask mask;
        if (!line.isValid() || line.horizontalAdvance() != qreal(put.width) ||
            !ReadInk(font, line, put.width, &ink, &mask) || ink != put.ink || mask != put.mask)
            return false;
    }
    font.placesGlyphs = 1;
    return true;
}

constexpr int kLaidOutBeforeGlyphs = 48;

bool& FromGlyphs() {
    static bool on = true;
    return on;
}

// Whether the font's strings are drawn from its kept glyphs: it passed its trial, and no
// underline runs under them.
bool DrawsFromGlyphs(const FontEntry& font) { return FromGlyphs() && font.placesGlyphs == 1 && !font.font.underline(); }

// The glyphs of a string in a font that has passed its trial (PlacesGlyphs): all such a string
// needs to be measured and drawn, found from the glyphs the font keeps, so that it is not kept
// as a string of its own. A list's prices change with every trade, and keeping each new text
// cost more than putting it together again each time.
const GlyphRun* RunOf(FontEntry& font, const void* text, int first, int count) {
    if (!text || count <= 0 || !DrawsFromGlyphs(font)) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    static GlyphRun run;
    static const FontEntry* runFont = nullptr;
    static uint8_t runBytes[256];
    if (runFont == &font && run.count == count && std::memcmp(runBytes, bytes, size_t(count)) == 0) return &run;
    runFont = nullptr;
    if (!Gather(font, bytes, count, &run)) return nullptr;
    runFont = &font;
    std::memcpy(runBytes, bytes, size_t(count));
    return &run;
}

// The width RunOf's run would have, without the run: false where RunOf would give none.
bool AdvancesOf(FontEntry& font, const void* text, int first, int count, int* width) {
    if (!text || count <= 0 || count > 256 || !DrawsFromGlyphs(font)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    int pen = 0;
    for (int i = 0; i < count; ++i) {
        const Glyph* g = UsableGlyph(font, bytes[i]);
        if (!g) return false;
        pen += g->advance;
    }
    *width = pen;
    return true;
}

// The layout of a string in a font, kept from the last time or made now; null for a string
// with control characters (tabs and the like) and for underlined text, which are measured and
// drawn as single strings: a laid-out line puts the underline under a glyph taken from another
// font (the fraction slash in the monospaced font) elsewhere than a drawn string does.
Shaped* Shape(FontEntry& font, const void* text, int first, int count) {
    if (!text || count <= 0 || font.font.underline()) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    if (Shaped* recent = Recent(font, bytes, count)) return recent;
    for (int i = 0; i < count; ++i)
        if (bytes[i] < 0x20 || bytes[i] == 0x7F) return nullptr;
    static std::string key;  // reused: looking up allocates nothing
    const FontEntry* entry = &font;
    key.assign(reinterpret_cast<const char*>(&entry), sizeof entry);
    key.append(reinterpret_cast<const char*>(bytes), size_t(count));
    ShapedTable& table = ShapedStrings(0);
    auto it = table.find(key);
    if (it != table.end()) return Remember(font, bytes, count, it->second.get());
    auto make = [&](std::unique_ptr<Shaped> s) {
        if (table.size() >= kShapedKept) {
            ForgetRecentStrings();
            ShapedStrings(1) = std::move(table);
            table.clear();
        }
        return Remember(font, bytes, count, table.emplace(key, std::move(s)).first->second.get());
    };
    ShapedTable& older = ShapedStrings(1);
    auto old = older.find(key);
    if (old != older.end()) {
        std::unique_ptr<Shaped> s = std::move(old->second);
        older.erase(old);
        return make(std::move(s));
    }
    auto shaped = std::make_unique<Shaped>();
    shaped->text.assign(reinterpret_cast<const char*>(bytes), size_t(count));
    // A font is tried for putting strings together (some 95 glyphs drawn) once it has laid out a
    // few: a dialog's labels never pay for it, a list's cells soon do.
    const bool fromGlyphs =
        FromGlyphs() && (font.placesGlyphs == 1 || (font.placesGlyphs < 0 && ++font.laidOut > kLaidOutBeforeGlyphs));
    if (!fromGlyphs || !PlacesGlyphs(font) || !Assemble(font, bytes, count, shaped.get())) {
        const QTextLine line =
            LayOut(*(shaped->layout = std::make_unique<QTextLayout>()), font, Text(text, first, count));
        shaped->width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
        shaped->inkKnown = false;
        shaped->mask.clear();
    }
    return make(std::move(shaped));
}

// The width of a string, remembered per font; measured by itself when shaped is false (a
// string taken apart and not drawn as it is), else laid out and kept for drawing.
int Width(FontEntry& font, const void* text, int first, int count, bool shaped = true) {
    if (!text || count <= 0) return 0;
    // Its glyphs' advances are the metrics' width too in a font that places them: the width
    // alone needs no run of them (a list's column fit measures every cell once).
    if (int sum; AdvancesOf(font, text, first, count, &sum)) return sum;
    if (shaped)
        if (const Shaped* recent = Recent(font, static_cast<const uint8_t*>(text) + first, count)) return recent->width;
    // Reused, so that a string already measured is found without an allocation (a text box
    // measures every start of each of its lines).
    static std::string key;
    key.assign(static_cast<const char*>(text) + first, size_t(count));
    auto it = font.widths.find(key);
    if (it != font.widths.end()) return it->second;
    if (font.widths.size() >= kWidthsKept) font.widths.clear();
    Shaped* s = shaped ? Shape(font, text, first, count) : nullptr;
    int w = s ? s->width : font.metrics.horizontalAdvance(Text(text, first, count));
    font.widths.emplace(key, w);
    return w;
}

// The pixels a kept string touches with its pen at (0, 0), read from a drawing of it once.
QRect InkOf(FontEntry& font, Shaped& shaped) {
    if (shaped.inkKnown) return shaped.ink;
    shaped.inkKnown = true;
    const QTextLine line = LayoutOf(font, shaped).lineAt(0);
    // Ink not known pixel by pixel is called everywhere, and drawn with Qt.
    if (!ReadInk(font, line, shaped.width, &shaped.ink, &shaped.mask)) shaped.ink = QRect(-32000, -32000, 64000, 64000);
    return shaped.ink;
}

QPainter::CompositionMode TextComposition(const GrafPort* port) {
    return port->txMode == srcXor ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver;
}

// On the port's image the painter keeps the font, pen and clip of the last string: a list
// draws hundreds of strings under one clip and a few fonts.
// A string whose glyphs are known pixel by pixel (its mask) in a rectangular clip and the
// usual mode goes straight into the port's pixels: what the painter would put there, without
// the painter's glyph drawing, most of the cost of a list's cells.
bool Blittable(const GrafPort* port) {
    return port->clipIsRect && port->txMode != srcXor && port->image.format() == QImage::Format_RGB32 &&
           port->image.isDetached();
}
QRgb PenColour(const GrafPort* port) {
    const RGBColor& fore = port->fore;  // as KWQColor gives it, opaque
    return qRgb(fore.red >> 8, fore.green >> 8, fore.blue >> 8);
}
// The pixels of a mask whose ink stands at placed, within area (inside placed and the port).
// bits: the port image's, taken once for a string's glyphs (taking them marks the image changed).
void Blit(GrafPort* port, uchar* bits, const QRect& placed, const Mask& mask, const QRect& area, QRgb colour) {
    const qsizetype stride = port->image.bytesPerLine();
    const int dx = -port->portRect.left, dy = -port->portRect.top;
    // The area's columns, counted from the ink's left.
    const int from = area.left() - placed.left(), to = from + area.width();
    auto below = [](int n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << std::max(n, 0)) - 1; };
    const int words = mask.words;
    const uint64_t* m = mask.bits.data() + size_t(area.top() - placed.top()) * size_t(words);
    // Only the pixels of the set bits are written.
    if (words == 1) {  // a glyph's, most often: the columns kept are the same on every row
        const int x = placed.left() + dx;
        const uint64_t keep = below(to) & ~below(from);
        for (int y = area.top(); y <= area.bottom(); ++y, ++m) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y + dy) * stride) + x;
            for (uint64_t b = *m & keep; b; b &= b - 1) row[__builtin_ctzll(b)] = colour;
        }
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + qsizetype(y + dy) * stride);
        for (int w = 0; w < words; ++w, ++m) {
            const int x = placed.left() + dx + 64 * w;
            const uint64_t keep = below(to - 64 * w) & ~below(from - 64 * w);
            for (uint64_t b = *m & keep; b; b &= b - 1) row[x + __builtin_ctzll(b)] = colour;
        }
    }
}
bool DrawMask(GrafPort* port, FontEntry& font, QPoint at, Shaped& shaped, QRect* reached) {
    if (!Blittable(port)) return false;
    const QRect ink = InkOf(font, shaped);
    if (ink.isEmpty()) return true;
    if (shaped.mask.empty()) return false;
    const QRect placed = ink.translated(at);
    const QRect area = placed & port->clipRect & KWQRect(port->portRect);
    if (area.isEmpty()) return true;
    *reached = area;
    Blit(port, port->image.bits(), placed, shaped.mask, area, PenColour(port));
    return true;
}
// A run's glyphs each straight into the pixels: the pixels its string put together would set.
bool DrawRun(GrafPort* port, const GlyphRun& run, QPoint at, QRect* reached) {
    if (!Blittable(port)) return false;
    if (run.ink.isEmpty()) return true;
    // The clip lies within the port.
    const QRect area = KWMeet(run.ink.translated(at), port->clipRect);
    if (area.isEmpty()) return true;
    *reached = area;
    const QRgb colour = PenColour(port);
    uchar* bits = port->image.bits();
    for (int i = 0; i < run.count; ++i) {
        const Glyph& g = *run.glyphs[i];
        if (g.ink.isEmpty()) continue;
        const QRect placed = g.ink.translated(at.x() + run.at[i], at.y());
        const QRect part = KWMeet(placed, area);
        if (!part.isEmpty()) Blit(port, bits, placed, g.mask, part, colour);
    }
    return true;
}

void DrawOnImage(GrafPort* port, FontEntry& font, QPoint at, const QString& s, const Shaped* shaped) {
    QRect reached;  // within the clip, which the caller marks
    if (shaped && DrawMask(port, font, at, *const_cast<Shaped*>(shaped), &reached)) return;
    QDPainter& p = *KWPortTextPainter(port);
    QPainter& q = p.painter;
    const QRect whole = KWQRect(port->portRect);
    if (!port->clipIsRect) {
        q.setClipRegion(port->effectiveClip);
        p.hasClip = true;
        p.clipRect = QRect();  // a region: set again next time
    } else if (port->clipRect.contains(whole)) {
        if (p.hasClip) {
            q.setClipping(false);
            p.hasClip = false;
        }
    } else if (!p.hasClip || p.clipRect != port->clipRect || p.clipRect.isNull()) {
        q.setClipRect(port->clipRect);
        p.hasClip = true;
        p.clipRect = port->clipRect;
    }
    if (p.font != &font) {
        q.setFont(font.font);
        p.font = &font;
    }
    const QRgb colour = KWQColor(port->fore).rgb();
    if (!p.hasPen || p.penColour != colour) {
        q.setPen(QColor::fromRgb(colour));
        p.hasPen = true;
        p.penColour = colour;
    }
    const QPainter::CompositionMode comp = TextComposition(port);
    if (q.compositionMode() != comp) {
        q.setCompositionMode(comp);
        p.brushKey = ~0ull;
    }
    if (shaped) {
        // The line's baseline is its ascent below the position it is drawn at.
        const QTextLine line = LayoutOf(font, *const_cast<Shaped*>(shaped)).lineAt(0);
        line.draw(&q, QPointF(at.x(), at.y() - line.ascent()));
    } else {
        q.drawText(at, s);
    }
}

void DrawQString(GrafPort* port, FontEntry& font, const QString& s, int width, const Shaped* shaped) {
    if (s.isEmpty()) return;
    QPoint at(port->pen.pnLoc.h, port->pen.pnLoc.v);
    if (!port->effectiveClip.isEmpty()) {
        KWPortFlush(port);
        DrawOnImage(port, font, at, s, shaped);
        if (port->recording) {
            KWEndPicturePart(port);
            PicturePart part;
            part.text = std::make_unique<PictureText>(
                PictureText{s, font.font, KWQColor(port->fore).rgb(), TextComposition(port), port->effectiveClip, at});
            port->recording->parts.push_back(std::move(part));
        }
        KWMarkPortDirty(port);
    }
    port->pen.pnLoc.h = int16_t(port->pen.pnLoc.h + width);
}
}  // namespace

QFont KWMakeQFont(int16_t num, int16_t size, int16_t face) { return MakeFont(num, size, face); }

bool KWTextFromGlyphs(bool on) {
    const bool before = FromGlyphs();
    FromGlyphs() = on;
    ForgetRecentStrings();
    ShapedStrings(0).clear();
    ShapedStrings(1).clear();
    for (auto& [key, font] : Fonts()) font->widths.clear();
    return before;
}

bool KWTextPlacesGlyphs() {
    GrafPtr p = KWCurrentPort();
    if (!p || !FromGlyphs()) return false;
    FontEntry& font = PortFont(p);
    return !font.font.underline() && PlacesGlyphs(font);
}

void KWDrawPictureText(QPainter& q, const PictureText& t) {
    q.save();
    q.setClipRegion(t.clip, Qt::IntersectClip);
    q.setFont(t.font);
    q.setPen(QColor::fromRgb(t.colour));
    q.setCompositionMode(t.composition);
    q.drawText(t.at, t.text);
    q.restore();
}

void TextFont(int16_t fontNum) {
    if (GrafPtr p = KWCurrentPort()) p->txFont = fontNum;
}
void GetFNum(ConstStr255Param name, int16_t* fontNum) {
    if (!fontNum) return;
    *fontNum = 0;
    if (!name || name[0] == 0) return;
    std::string n = Lower(MacRomanToUtf8(name + 1, name[0]));
    for (const FontName& f : kFonts)
        if (n == f.name) {
            *fontNum = f.num;
            return;
        }
    auto& extra = ExtraFamilies();
    for (size_t i = 0; i < extra.size(); ++i)
        if (Lower(extra[i]) == n) {
            *fontNum = int16_t(1024 + i);
            return;
        }
    extra.push_back(MacRomanToUtf8(name + 1, name[0]));
    *fontNum = int16_t(1024 + extra.size() - 1);
}
void GetFontName(int16_t fontNum, Str255 name) {
    std::string s;
    for (const FontName& f : kFonts)
        if (f.num == fontNum) s = f.name;
    if (s.empty() && fontNum >= 1024 && size_t(fontNum - 1024) < ExtraFamilies().size())
        s = ExtraFamilies()[size_t(fontNum - 1024)];
    std::string mr = Utf8ToMacRoman(s);
    name[0] = uint8_t(std::min<size_t>(mr.size(), 255));
    std::copy(mr.begin(), mr.begin() + name[0], name + 1);
}
void KWTextFontByName(ConstStr255Param name) {
    int16_t num = 0;
    GetFNum(name, &num);
    TextFont(num);
}
void TextSize(int16_t size) {
    if (GrafPtr p = KWCurrentPort()) p->txSize = size;
}
void TextFace(int16_t face) {
    if (GrafPtr p = KWCurrentPort()) p->txFace = face;
}
void TextMode(int16_t mode) {
    if (GrafPtr p = KWCurrentPort()) p->txMode = mode;
}

void DrawChar(int16_t ch) {
    uint8_t c = uint8_t(ch);
    DrawText(&c, 0, 1);
}
void DrawString(ConstStr255Param s) {
    if (s) DrawText(s + 1, 0, s[0]);
}
void DrawText(const void* text, int16_t first, int16_t byteCount) {
    GrafPtr p = KWCurrentPort();
    if (!p || !text || byteCount <= 0) return;
    // What the port holds goes to its pixels first, before this string's run or shape is taken:
    // a held drawing measures and draws strings of its own, which may put others in their place.
    if (!p->effectiveClip.isEmpty()) KWPortFlush(p);
    FontEntry& font = PortFont(p);
    const GlyphRun* run = p->recording ? nullptr : RunOf(font, text, first, byteCount);
    if (run) {
        QRect reached;
        if (p->effectiveClip.isEmpty()) {
            p->pen.pnLoc.h = int16_t(p->pen.pnLoc.h + run->width);
            return;
        }
        if (DrawRun(p, *run, QPoint(p->pen.pnLoc.h, p->pen.pnLoc.v), &reached)) {
            KWMarkPortDirty(p, reached);
            p->pen.pnLoc.h = int16_t(p->pen.pnLoc.h + run->width);
            return;
        }
    }
    Shaped* shaped = Shape(font, text, first, byteCount);
    const int width = shaped ? shaped->width : Width(font, text, first, byteCount, false);
    // Glyphs put straight into the pixels need no string of their own.
    if (shaped && !p->recording && !p->effectiveClip.isEmpty()) {
        QRect reached;
        if (DrawMask(p, font, QPoint(p->pen.pnLoc.h, p->pen.pnLoc.v), *shaped, &reached)) {
            KWMarkPortDirty(p, reached);
            p->pen.pnLoc.h = int16_t(p->pen.pnLoc.h + width);
            return;
        }
    }
    DrawQString(p, font, Text(text, first, byteCount), width, shaped);
}
int16_t TextWidth(const void* text, int16_t first, int16_t byteCount) {
    GrafPtr p = KWCurrentPort();
    if (!p) return 0;
    return int16_t(Width(PortFont(p), text, first, byteCount));
}
int16_t CharWidth(int16_t ch) {
    uint8_t c = uint8_t(ch);
    return TextWidth(&c, 0, 1);
}
int16_t StringWidth(ConstStr255Param s) { return s ? TextWidth(s + 1, 0, s[0]) : 0; }
bool KWTextInk(const void* text, int16_t first, int16_t byteCount, Rect* ink, int16_t* width) {
    GrafPtr p = KWCurrentPort();
    if (!p || !ink) return false;
    if (width) *width = 0;
    if (!text || byteCount <= 0) {
        *ink = Rect{0, 0, 0, 0};
        return true;
    }
    FontEntry& font = PortFont(p);
    if (const GlyphRun* run = RunOf(font, text, first, byteCount)) {
        if (width) *width = int16_t(run->width);
        *ink = run->ink.isEmpty() ? Rect{0, 0, 0, 0} : KWRectFromQ(run->ink);
        return true;
    }
    Shaped* shaped = Shape(font, text, first, byteCount);
    if (!shaped) return false;
    if (width) *width = int16_t(shaped->width);
    const QRect r = InkOf(font, *shaped);
    *ink = r.isEmpty() ? Rect{0, 0, 0, 0} : KWRectFromQ(r);
    return true;
}
bool KWPortDrawSerial(GrafPtr port, uint32_t* serial) {
    if (!port || !serial) return false;
    *serial = port->drawSerial;
    return !port->recording && port->visible.rectCount() == 1 &&
           port->visible.boundingRect() == KWQRect(port->portRect);
}
void KWGetPortText(GrafPtr port, int16_t* font, int16_t* size, int16_t* face) {
    if (font) *font = port ? port->txFont : 0;
    if (size) *size = port ? port->txSize : 0;
    if (face) *face = port ? port->txFace : 0;
}
void GetFontInfo(FontInfo* info) {
    GrafPtr p = KWCurrentPort();
    if (!info || !p) return;
    *info = PortFont(p).info;
}

namespace {
// The end of the line of a text box that starts at i: words while they fit, a carriage return
// ends the line, a lone long word is cut.
int32_t TextBoxLineEnd(GrafPtr port, const uint8_t* bytes, int32_t length, int32_t i, int boxWidth) {
    int32_t end = i, lastBreak = -1;
    FontEntry& font = PortFont(port);
    // Where the rest's glyphs make a run, each start's width is the advances summed (as
    // measuring it alone gives it): one pass over them.
    if (const GlyphRun* run = RunOf(font, bytes, i, length - i)) {
        const int count = run->count;
        int w = 0;
        while (end - i < count) {
            w += run->glyphs[end - i]->advance;
            if (w > boxWidth) break;
            if (bytes[end] == ' ') lastBreak = end;
            ++end;
        }
    } else {
        while (end < length && bytes[end] != '\r') {
            int w = Width(font, bytes, int16_t(i), int16_t(end + 1 - i), false);
            if (w > boxWidth) break;
            if (bytes[end] == ' ') lastBreak = end;
            ++end;
        }
    }
    int32_t lineEnd = end;
    if (end < length && bytes[end] != '\r' && lastBreak >= i) lineEnd = lastBreak + 1;
    if (lineEnd == i) lineEnd = i + 1;
    return lineEnd;
}
int32_t NextLineStart(const uint8_t* bytes, int32_t length, int32_t lineEnd) {
    return lineEnd < length && bytes[lineEnd] == '\r' ? lineEnd + 1 : lineEnd;
}
}  // namespace

int16_t KWTextBoxHeight(const void* text, int32_t length, int16_t width) {
    GrafPtr port = KWCurrentPort();
    const uint8_t* bytes = static_cast<const uint8_t*>(text);
    if (!port || !bytes || length <= 0) return 0;
    const FontInfo fm = PortFont(port).info;
    int lines = 0;
    for (int32_t i = 0; i < length; ++lines)
        i = NextLineStart(bytes, length, TextBoxLineEnd(port, bytes, length, i, width));
    return int16_t(std::min(lines * (fm.ascent + fm.descent + fm.leading), 32767));
}

void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just) {
    GrafPtr port = KWCurrentPort();
    if (!port || !box) return;
    EraseRect(box);
    const uint8_t* bytes = static_cast<const uint8_t*>(text);
    if (!bytes || length <= 0) return;
    const FontInfo fm = PortFont(port).info;
    int boxWidth = box->right - box->left, lineHeight = fm.ascent + fm.descent + fm.leading;
    // The box within the clip; a clip of one rect meets it as rects do.
    const QRegion saved = port->clip;
    const QRect boxRect = EmptyRect(box) ? QRect() : KWQRect(*box);
    port->clip = saved.rectCount() <= 1 ? QRegion(boxRect & saved.boundingRect()) : QRegion(boxRect) & saved;
    KWPortClipChanged(port);
    Point savedPen = port->pen.pnLoc;
    int y = box->top + fm.ascent;
    int32_t i = 0;
    while (i < length && y - fm.ascent < box->bottom) {
        const int32_t lineEnd = TextBoxLineEnd(port, bytes, length, i, boxWidth);
        int32_t drawEnd = lineEnd;
        while (drawEnd > i && (bytes[drawEnd - 1] == ' ' || bytes[drawEnd - 1] == '\r')) --drawEnd;
        int w = TextWidth(bytes, int16_t(i), int16_t(drawEnd - i));
        int x = box->left;
        if (just == teCenter) x = box->left + (boxWidth - w) / 2;
        else if (just == teFlushRight) x = box->right - w;
        MoveTo(int16_t(x), int16_t(y));
        DrawText(bytes, int16_t(i), int16_t(drawEnd - i));
        i = NextLineStart(bytes, length, lineEnd);
        y += lineHeight;
    }
    port->pen.pnLoc = savedPen;
    port->clip = saved;
    KWPortClipChanged(port);
}
