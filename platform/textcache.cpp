// The text cache's levels (textcache.h says what each keeps and when it is forgotten).
#include "platform/textcache.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/macroman.h"

namespace textcache {
namespace {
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
}  // namespace

TextCache& Cache() {
    static auto* cache = new TextCache;
    return *cache;
}

FontEntry& TextCache::FontOf(const GrafPort* port) {
    const int16_t size = port->txSize > 0 ? port->txSize : 12;
    const uint64_t key =
        (uint64_t(uint16_t(port->txFont)) << 32) | (uint64_t(uint16_t(size)) << 16) | uint16_t(port->txFace);
    if (key == recentFontKey_[0]) return *recentFont_[0];
    int at = 1;
    while (at < kRecentFonts && recentFontKey_[at] != key) ++at;
    FontEntry* entry = nullptr;
    if (at < kRecentFonts) {
        entry = recentFont_[at];
    } else {
        auto& slot = fonts_[key];
        if (!slot) slot = std::make_unique<FontEntry>(MakeFont(port->txFont, size, port->txFace));
        entry = slot.get();
        at = kRecentFonts - 1;
    }
    for (int k = at; k > 0; --k) {
        recentFont_[k] = recentFont_[k - 1];
        recentFontKey_[k] = recentFontKey_[k - 1];
    }
    recentFont_[0] = entry;
    recentFontKey_[0] = key;
    return *entry;
}

const QString& TextCache::Text(const void* text, int first, int count) {
    QString& s = text_;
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

void TextCache::ForgetRecentStrings() {
    for (int i = 0; i < kRecentStrings; ++i) recentStrings_[i].shaped = nullptr;
}
TextCache::RecentString* TextCache::RecentSlot(const FontEntry& font, const uint8_t* bytes, int count) {
    if (count > kRecentLength) return nullptr;
    uint64_t h = 0xcbf29ce484222325ull ^ reinterpret_cast<uintptr_t>(&font);
    for (int i = 0; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return recentStrings_ + ((h ^ (h >> 29)) & (kRecentStrings - 1));
}
Shaped* TextCache::Recent(const FontEntry& font, const uint8_t* bytes, int count) {
    const RecentString* r = RecentSlot(font, bytes, count);
    if (!r || !r->shaped || r->font != &font || r->count != count || std::memcmp(r->bytes, bytes, size_t(count)) != 0)
        return nullptr;
    return r->shaped;
}
Shaped* TextCache::Remember(const FontEntry& font, const uint8_t* bytes, int count, Shaped* shaped) {
    if (RecentString* r = RecentSlot(font, bytes, count)) {
        r->font = &font;
        r->shaped = shaped;
        r->count = uint8_t(count);
        std::memcpy(r->bytes, bytes, size_t(count));
    }
    return shaped;
}

QTextLayout& TextCache::LayoutOf(const FontEntry& font, Shaped& shaped) {
    if (!shaped.layout) {
        shaped.layout = std::make_unique<QTextLayout>();
        LayOut(*shaped.layout, font, Text(shaped.text.data(), 0, int(shaped.text.size())));
    }
    return *shaped.layout;
}

// Draws a line once on the scratch image as a port's painter would and finds the pixels it
// touched, about its pen: the glyphs are the same wherever a whole-pixel pen puts them. False
// when the ink reaches the scratch's edge (it may go on beyond) or is not all of the pen's
// colour: such text is drawn by Qt.
bool TextCache::ReadInk(const FontEntry& font, const QTextLine& line, int advance, QRect* ink, Mask* mask) {
    mask->clear();
    const int pad = 8 + font.font.pixelSize();
    const int baseline = pad + font.info.ascent;
    const int width = std::max(advance, 0) + 2 * pad, height = baseline + font.info.descent + pad;
    if (!scratch_ || scratch_->width() < width || scratch_->height() < height) {
        delete scratch_;
        scratch_ = new QImage(std::max(width, 256), std::max(height, 64), QImage::Format_RGB32);
        scratch_->fill(Qt::white);
        page_.assign(size_t(scratch_->width()), 0xFFFFFFFFu);
    }
    {
        QPainter q(scratch_);
        q.setRenderHint(QPainter::Antialiasing, false);
        q.setRenderHint(QPainter::TextAntialiasing, false);
        q.setFont(font.font);
        q.setPen(QColor(Qt::black));
        line.draw(&q, QPointF(pad, baseline - line.ascent()));
    }
    int left = width, right = -1, top = height, bottom = -1;
    const QRgb white = 0xFFFFFFFFu, black = 0xFF000000u;
    const qsizetype stride = scratch_->bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(scratch_->bits());
    bool solid = true;  // only the pen's colour and the page: no blended pixels
    for (int y = 0; y < height; ++y) {
        const QRgb* row = bits + stride * y;
        // Most rows of the scratch are page only: told at once against a row of the page.
        if (std::memcmp(row, page_.data(), size_t(width) * sizeof(QRgb)) == 0) continue;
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

const Glyph& TextCache::GlyphOf(FontEntry& font, uint8_t ch) {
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

const Glyph* TextCache::UsableGlyph(FontEntry& font, uint8_t byte) {
    if (byte < kFirstGlyph || byte >= kFirstGlyph + kGlyphs) return nullptr;
    const Glyph& known = font.glyphs[byte - kFirstGlyph];
    const Glyph& g = known.known ? known : GlyphOf(font, byte);
    return g.usable ? &g : nullptr;
}

// The run of a string's glyphs; false when a character is not a usable glyph.
bool TextCache::Gather(FontEntry& font, const uint8_t* bytes, int count, GlyphRun* run) {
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
bool TextCache::Assemble(FontEntry& font, const uint8_t* bytes, int count, Shaped* out) {
    GlyphRun& run = assembleRun_;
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

// Tried once, laid out and drawn against put together, on strings of the usable glyphs of a
// sample that holds the pairs a kerning or ligature table would move (and the figures and signs
// of a price). A font that passes places every glyph so: its fonts' strings are laid out without
// kerning or shaping, so a glyph's place is the sum of the advances before it whichever glyph it
// is. Each other glyph is drawn alone only when a string first holds it (GlyphOf), not all at
// once here: a font's every glyph costs its rendering, and a list shows a few dozen of them.
bool TextCache::PlacesGlyphs(FontEntry& font) {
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

bool TextCache::DrawsFromGlyphs(const FontEntry& font) const {
    return fromGlyphs_ && font.placesGlyphs == 1 && !font.font.underline();
}

// All a string of such a font needs to be measured and drawn, found from the glyphs the font
// keeps, so that it is not kept as a string of its own: a list's prices change with every trade,
// and keeping each new text cost more than putting it together again each time.
const GlyphRun* TextCache::RunOf(FontEntry& font, const void* text, int first, int count) {
    if (!text || count <= 0 || !DrawsFromGlyphs(font)) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    if (lastRunFont_ == &font && lastRun_.count == count && std::memcmp(lastRunBytes_, bytes, size_t(count)) == 0)
        return &lastRun_;
    lastRunFont_ = nullptr;
    if (!Gather(font, bytes, count, &lastRun_)) return nullptr;
    lastRunFont_ = &font;
    std::memcpy(lastRunBytes_, bytes, size_t(count));
    return &lastRun_;
}

// The width RunOf's run would have, without the run: false where RunOf would give none.
bool TextCache::AdvancesOf(FontEntry& font, const void* text, int first, int count, int* width) {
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

// Underlined text is left out: a laid-out line puts the underline under a glyph taken from
// another font (the fraction slash in the monospaced font) elsewhere than a drawn string does.
Shaped* TextCache::Shape(FontEntry& font, const void* text, int first, int count) {
    if (!text || count <= 0 || font.font.underline()) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
    if (Shaped* recent = Recent(font, bytes, count)) return recent;
    for (int i = 0; i < count; ++i)
        if (bytes[i] < 0x20 || bytes[i] == 0x7F) return nullptr;
    std::string& key = shapeKey_;  // reused: looking up allocates nothing
    const FontEntry* entry = &font;
    key.assign(reinterpret_cast<const char*>(&entry), sizeof entry);
    key.append(reinterpret_cast<const char*>(bytes), size_t(count));
    ShapedTable& table = shaped_[0];
    auto it = table.find(key);
    if (it != table.end()) return Remember(font, bytes, count, it->second.get());
    auto make = [&](std::unique_ptr<Shaped> s) {
        if (table.size() >= kShapedKept) {
            ForgetRecentStrings();
            shaped_[1] = std::move(table);
            table.clear();
        }
        return Remember(font, bytes, count, table.emplace(key, std::move(s)).first->second.get());
    };
    ShapedTable& older = shaped_[1];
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
        fromGlyphs_ && (font.placesGlyphs == 1 || (font.placesGlyphs < 0 && ++font.laidOut > kLaidOutBeforeGlyphs));
    if (!fromGlyphs || !PlacesGlyphs(font) || !Assemble(font, bytes, count, shaped.get())) {
        const QTextLine line =
            LayOut(*(shaped->layout = std::make_unique<QTextLayout>()), font, Text(text, first, count));
        shaped->width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
        shaped->inkKnown = false;
        shaped->mask.clear();
    }
    return make(std::move(shaped));
}

int TextCache::Width(FontEntry& font, const void* text, int first, int count, bool shaped) {
    if (!text || count <= 0) return 0;
    // Its glyphs' advances are the metrics' width too in a font that places them: the width
    // alone needs no run of them (a list's column fit measures every cell once).
    if (int sum; AdvancesOf(font, text, first, count, &sum)) return sum;
    if (shaped)
        if (const Shaped* recent = Recent(font, static_cast<const uint8_t*>(text) + first, count)) return recent->width;
    // Reused, so that a string already measured is found without an allocation (a text box
    // measures every start of each of its lines).
    std::string& key = widthKey_;
    key.assign(static_cast<const char*>(text) + first, size_t(count));
    auto it = font.widths.find(key);
    if (it != font.widths.end()) return it->second;
    if (font.widths.size() >= kWidthsKept) font.widths.clear();
    Shaped* s = shaped ? Shape(font, text, first, count) : nullptr;
    int w = s ? s->width : font.metrics.horizontalAdvance(Text(text, first, count));
    font.widths.emplace(key, w);
    return w;
}

QRect TextCache::InkOf(FontEntry& font, Shaped& shaped) {
    if (shaped.inkKnown) return shaped.ink;
    shaped.inkKnown = true;
    const QTextLine line = LayoutOf(font, shaped).lineAt(0);
    // Ink not known pixel by pixel is called everywhere, and drawn with Qt.
    if (!ReadInk(font, line, shaped.width, &shaped.ink, &shaped.mask)) shaped.ink = QRect(-32000, -32000, 64000, 64000);
    return shaped.ink;
}

bool TextCache::SetFromGlyphs(bool on) {
    const bool before = fromGlyphs_;
    fromGlyphs_ = on;
    ForgetRecentStrings();
    shaped_[0].clear();
    shaped_[1].clear();
    for (auto& [key, font] : fonts_) font->widths.clear();
    return before;
}

}  // namespace textcache
