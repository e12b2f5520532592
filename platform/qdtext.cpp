// Text in the current port: font numbers and names mapped to installed families, sizes in
// pixels, faces, aliased glyphs, widths and the word-wrapping text box.
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "platform/macroman.h"
#include "platform/qdport.h"

namespace {
struct FontName { int16_t num; const char* name; const char* family; };
const FontName kFonts[] = {
    {systemFont, "chicago", "DejaVu Sans"},   {applFont, "application", "DejaVu Sans"},
    {kFontIDNewYork, "new york", "DejaVu Serif"}, {kFontIDGeneva, "geneva", "DejaVu Sans"},
    {kFontIDMonaco, "monaco", "DejaVu Sans Mono"}, {kFontIDTimes, "times", "DejaVu Serif"},
    {kFontIDHelvetica, "helvetica", "DejaVu Sans"}, {kFontIDCourier, "courier", "DejaVu Sans Mono"},
};
// Families met by name that are not in the table get numbers from 1024 on.
std::vector<std::string>& ExtraFamilies() { static std::vector<std::string> v; return v; }

std::string Lower(std::string s) {
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

QString FamilyOf(int16_t num) {
    for (const FontName& f : kFonts) if (f.num == num) return QString::fromLatin1(f.family);
    if (num >= 1024 && size_t(num - 1024) < ExtraFamilies().size())
        return QString::fromStdString(ExtraFamilies()[size_t(num - 1024)]);
    return QStringLiteral("DejaVu Sans");
}

QFont PortFont(const GrafPort* port) {
    QFont f(FamilyOf(port->txFont));
    f.setPixelSize(port->txSize > 0 ? port->txSize : 12);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    f.setBold(port->txFace & bold);
    f.setItalic(port->txFace & italic);
    f.setUnderline(port->txFace & underline);
    // Condensed and extended text moves every character one pixel closer or further apart.
    if (port->txFace & condense) f.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    else if (port->txFace & extend) f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return f;
}

QString Text(const void* text, int first, int count) {
    if (!text || count <= 0) return QString();
    return QString::fromStdString(MacRomanToUtf8(static_cast<const uint8_t*>(text) + first, size_t(count)));
}

void DrawQString(GrafPort* port, const QString& s) {
    if (s.isEmpty()) return;
    QFont font = PortFont(port);
    QFontMetrics fm(font);
    QPoint at(port->pen.pnLoc.h, port->pen.pnLoc.v);
    int width = fm.horizontalAdvance(s);
    if (!port->effectiveClip.isEmpty()) {
        KWForEachPainter(port, [&](QDPainter& p) {
            p.painter.save();
            p.painter.setClipRegion(port->effectiveClip, Qt::IntersectClip);
            p.painter.setFont(font);
            p.painter.setPen(KWQColor(port->fore));
            p.painter.setCompositionMode(port->txMode == srcXor ? QPainter::RasterOp_SourceXorDestination
                                                                 : QPainter::CompositionMode_SourceOver);
            p.painter.drawText(at, s);
            p.painter.restore();
            p.brushKey = ~0ull;
        });
    }
    port->pen.pnLoc.h = int16_t(port->pen.pnLoc.h + width);
}
}  // namespace

void TextFont(int16_t fontNum) { if (GrafPtr p = KWCurrentPort()) p->txFont = fontNum; }
void GetFNum(ConstStr255Param name, int16_t* fontNum) {
    if (!fontNum) return;
    *fontNum = 0;
    if (!name || name[0] == 0) return;
    std::string n = Lower(MacRomanToUtf8(name + 1, name[0]));
    for (const FontName& f : kFonts) if (n == f.name) { *fontNum = f.num; return; }
    auto& extra = ExtraFamilies();
    for (size_t i = 0; i < extra.size(); ++i) if (Lower(extra[i]) == n) { *fontNum = int16_t(1024 + i); return; }
    extra.push_back(MacRomanToUtf8(name + 1, name[0]));
    *fontNum = int16_t(1024 + extra.size() - 1);
}
void GetFontName(int16_t fontNum, Str255 name) {
    std::string s;
    for (const FontName& f : kFonts) if (f.num == fontNum) s = f.name;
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
void TextSize(int16_t size) { if (GrafPtr p = KWCurrentPort()) p->txSize = size; }
void TextFace(int16_t face) { if (GrafPtr p = KWCurrentPort()) p->txFace = face; }
void TextMode(int16_t mode) { if (GrafPtr p = KWCurrentPort()) p->txMode = mode; }

void DrawChar(int16_t ch) { uint8_t c = uint8_t(ch); DrawText(&c, 0, 1); }
void DrawString(ConstStr255Param s) { if (s) DrawText(s + 1, 0, s[0]); }
void DrawText(const void* text, int16_t first, int16_t byteCount) {
    if (GrafPtr p = KWCurrentPort()) DrawQString(p, Text(text, first, byteCount));
}
int16_t TextWidth(const void* text, int16_t first, int16_t byteCount) {
    GrafPtr p = KWCurrentPort();
    if (!p) return 0;
    return int16_t(QFontMetrics(PortFont(p)).horizontalAdvance(Text(text, first, byteCount)));
}
int16_t CharWidth(int16_t ch) { uint8_t c = uint8_t(ch); return TextWidth(&c, 0, 1); }
int16_t StringWidth(ConstStr255Param s) { return s ? TextWidth(s + 1, 0, s[0]) : 0; }
void GetFontInfo(FontInfo* info) {
    GrafPtr p = KWCurrentPort();
    if (!info || !p) return;
    QFontMetrics fm(PortFont(p));
    *info = FontInfo{int16_t(fm.ascent()), int16_t(fm.descent()), int16_t(fm.maxWidth()), int16_t(fm.leading())};
}

void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just) {
    GrafPtr port = KWCurrentPort();
    if (!port || !box) return;
    EraseRect(box);
    const uint8_t* bytes = static_cast<const uint8_t*>(text);
    if (!bytes || length <= 0) return;
    QFontMetrics fm(PortFont(port));
    int boxWidth = box->right - box->left, lineHeight = fm.ascent() + fm.descent() + fm.leading();
    RgnHandle saved = NewRgn();
    GetClip(saved);
    RgnHandle clip = NewRgn();
    RectRgn(clip, box);
    SectRgn(clip, saved, clip);
    SetClip(clip);
    Point savedPen = port->pen.pnLoc;
    int y = box->top + fm.ascent();
    int32_t i = 0;
    while (i < length && y - fm.ascent() < box->bottom) {
        // Take words while they fit; a carriage return ends the line; a lone long word is cut.
        int32_t end = i, lastBreak = -1;
        while (end < length && bytes[end] != '\r') {
            int w = TextWidth(bytes, int16_t(i), int16_t(end + 1 - i));
            if (w > boxWidth) break;
            if (bytes[end] == ' ') lastBreak = end;
            ++end;
        }
        int32_t lineEnd = end;
        if (end < length && bytes[end] != '\r' && lastBreak >= i) lineEnd = lastBreak + 1;
        if (lineEnd == i) lineEnd = i + 1;
        int32_t drawEnd = lineEnd;
        while (drawEnd > i && (bytes[drawEnd - 1] == ' ' || bytes[drawEnd - 1] == '\r')) --drawEnd;
        int w = TextWidth(bytes, int16_t(i), int16_t(drawEnd - i));
        int x = box->left;
        if (just == teCenter) x = box->left + (boxWidth - w) / 2;
        else if (just == teFlushRight) x = box->right - w;
        MoveTo(int16_t(x), int16_t(y));
        DrawText(bytes, int16_t(i), int16_t(drawEnd - i));
        i = lineEnd;
        if (i < length && bytes[i] == '\r') ++i;
        y += lineHeight;
    }
    port->pen.pnLoc = savedPen;
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
}
