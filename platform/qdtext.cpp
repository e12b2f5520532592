// Text in the current port: font numbers and names mapped to installed families, sizes in
// pixels, faces, aliased glyphs, widths and the word-wrapping text box. What is kept between
// strings (fonts, glyphs, shaped strings, widths) is the text cache's, and the one path a string
// is measured by and the one it is drawn by are written at the top of platform/textcache.h.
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
#include "platform/textcache.h"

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

}  // namespace

QFont textcache::MakeFont(int16_t num, int16_t size, int16_t face) {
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

namespace {
using namespace textcache;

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
    const QRect ink = Cache().InkOf(font, shaped);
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
        const QTextLine line = Cache().LayoutOf(font, *const_cast<Shaped*>(shaped)).lineAt(0);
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

QFont KWMakeQFont(int16_t num, int16_t size, int16_t face) { return textcache::MakeFont(num, size, face); }

bool KWTextFromGlyphs(bool on) { return textcache::Cache().SetFromGlyphs(on); }

bool KWTextPlacesGlyphs() {
    GrafPtr p = KWCurrentPort();
    textcache::TextCache& cache = textcache::Cache();
    if (!p || !cache.FromGlyphs()) return false;
    textcache::FontEntry& font = cache.FontOf(p);
    return !font.font.underline() && cache.PlacesGlyphs(font);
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
    FontEntry& font = Cache().FontOf(p);
    const GlyphRun* run = p->recording ? nullptr : Cache().RunOf(font, text, first, byteCount);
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
    Shaped* shaped = Cache().Shape(font, text, first, byteCount);
    const int width = shaped ? shaped->width : Cache().Width(font, text, first, byteCount, false);
    // Glyphs put straight into the pixels need no string of their own.
    if (shaped && !p->recording && !p->effectiveClip.isEmpty()) {
        QRect reached;
        if (DrawMask(p, font, QPoint(p->pen.pnLoc.h, p->pen.pnLoc.v), *shaped, &reached)) {
            KWMarkPortDirty(p, reached);
            p->pen.pnLoc.h = int16_t(p->pen.pnLoc.h + width);
            return;
        }
    }
    DrawQString(p, font, Cache().Text(text, first, byteCount), width, shaped);
}
int16_t TextWidth(const void* text, int16_t first, int16_t byteCount) {
    GrafPtr p = KWCurrentPort();
    if (!p) return 0;
    return int16_t(Cache().Width(Cache().FontOf(p), text, first, byteCount));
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
    FontEntry& font = Cache().FontOf(p);
    if (const GlyphRun* run = Cache().RunOf(font, text, first, byteCount)) {
        if (width) *width = int16_t(run->width);
        *ink = run->ink.isEmpty() ? Rect{0, 0, 0, 0} : KWRectFromQ(run->ink);
        return true;
    }
    Shaped* shaped = Cache().Shape(font, text, first, byteCount);
    if (!shaped) return false;
    if (width) *width = int16_t(shaped->width);
    const QRect r = Cache().InkOf(font, *shaped);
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
    *info = Cache().FontOf(p).info;
}

namespace {
// The end of the line of a text box that starts at i: words while they fit, a carriage return
// ends the line, a lone long word is cut.
int32_t TextBoxLineEnd(GrafPtr port, const uint8_t* bytes, int32_t length, int32_t i, int boxWidth) {
    int32_t end = i, lastBreak = -1;
    FontEntry& font = Cache().FontOf(port);
    // Where the rest's glyphs make a run, each start's width is the advances summed (as
    // measuring it alone gives it): one pass over them.
    if (const GlyphRun* run = Cache().RunOf(font, bytes, i, length - i)) {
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
            int w = Cache().Width(font, bytes, int16_t(i), int16_t(end + 1 - i), false);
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
    const FontInfo fm = Cache().FontOf(port).info;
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
    const FontInfo fm = Cache().FontOf(port).info;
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
