// Styled text records over QTextDocument: the bytes and style runs are the record's own, and
// the document is rebuilt from them for layout, drawing and hit tests after every change.
#include "platform/textedit.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstring>

#include "platform/bigendian.h"
#include "platform/events.h"
#include "platform/macroman.h"
#include "platform/qdport.h"

// The laid-out side of a record, derived wholly from its bytes, runs and destination width, so it
// can be thrown away and rebuilt by Layout. The three vectors run in step, one entry per line Qt
// laid out, including the empty line after a final return; TERec's nLines and lineStarts leave
// that line out, so the two counts may differ by one. Tops are measured from destRect's top, so
// scrolling does not touch them.
struct TEDocument {
    QTextDocument doc;
    std::vector<qreal> lineTops, lineHeights, lineAscents;  // per line, in destination coordinates
    bool dirty = true;                                      // the text or its styles changed since the last layout
};

// Counts real rebuilds: Layout adds one after its dirty test, so calls that find the layout
// current are not in it.
static int64_t gLayouts = 0;

// The width a text is laid out in: its destination's.
static int LayoutWidth(const TERec* te) { return std::max(1, te->destRect.right - te->destRect.left); }

// Defined here, where TEDocument is a complete type, because destroying a record deletes the
// document it owns.
TERec::TERec() = default;
TERec::~TERec() = default;

namespace {
// The record's own bytes travel beside the plain text, which has its returns turned into line
// feeds and is in Unicode; pasting from this format gives back exactly the bytes copied.
const char* const kMimeBytes = "application/x-orravel-macroman";
const char* const kMimeStyl = "application/x-orravel-styl";
// One run in the scrap's bytes: start 4, height 2, ascent 2, font 2, face 1, a zero byte, size 2
// and three colour parts of 2 each, 20 in all. The reader and the writer below both step by it.
constexpr int kRunBytes = 20;

// Start, height and ascent are left out: the start is where a run lies, not how it looks, and
// SetMetrics derives the other two from font, size and face.
bool SameStyle(const ScrpSTElement& a, const ScrpSTElement& b) {
    return a.scrpFont == b.scrpFont && a.scrpFace == b.scrpFace && a.scrpSize == b.scrpSize &&
           a.scrpColor.red == b.scrpColor.red && a.scrpColor.green == b.scrpColor.green &&
           a.scrpColor.blue == b.scrpColor.blue;
}

// The fonts the 'styl' scrap names that this program draws; any other is shown as geneva.
int16_t ShownFont(int16_t font) { return font == kFontIDMonaco || font >= 1024 ? font : int16_t(kFontIDGeneva); }

QFont RunFont(const ScrpSTElement& r) {
    return KWMakeQFont(ShownFont(r.scrpFont), r.scrpSize > 0 ? r.scrpSize : 12, r.scrpFace);
}

// Must follow any change of a run's font, size or face. It measures the font actually shown, not
// the one the run names.
void SetMetrics(ScrpSTElement* r) {
    QFontMetrics m(RunFont(*r));
    r->scrpHeight = int16_t(m.ascent() + m.descent() + m.leading());
    r->scrpAscent = int16_t(m.ascent());
}

// The last run starting at or before pos. With starts 0, 5, 9, position 4 gives run 0, 5 gives run
// 1 and 20 gives run 2. It counts on the runs being in ascending order and on there being at least
// one.
size_t RunAt(const TERec* te, int32_t pos) {
    size_t i = 0;
    while (i + 1 < te->styles.runs.size() && te->styles.runs[i + 1].scrpStartChar <= pos) ++i;
    return i;
}

// Runs ascending from 0, none empty, no two neighbours alike.
void Normalise(TERec* te) {
    auto& runs = te->styles.runs;
    if (runs.empty()) return;
    runs[0].scrpStartChar = 0;
    std::vector<ScrpSTElement> out;
    for (size_t i = 0; i < runs.size(); ++i) {
        ScrpSTElement r = runs[i];
        // Needs teLength to be up to date already. Starts 0, 4, 4, 9 in a text of 9 bytes become
        // 0, 4: the second 4 pushes out the first, which covered nothing, and the 9 lies at the
        // end and is dropped.
        r.scrpStartChar = std::clamp(r.scrpStartChar, 0, te->teLength);
        // The starts ascend, so once one reaches the end the runs after it cover no bytes either.
        // In an empty text all starts are 0 and the test is passed over, so the last run stays as
        // the style for what is typed next.
        if (!out.empty() && r.scrpStartChar >= te->teLength && te->teLength > 0) break;
        while (!out.empty() && out.back().scrpStartChar >= r.scrpStartChar) out.pop_back();
        // A run like its neighbour needs no entry: the one already kept reaches on to the next
        // start.
        if (!out.empty() && SameStyle(out.back(), r)) continue;
        out.push_back(r);
    }
    if (out.empty()) out.push_back(runs[0]);
    out[0].scrpStartChar = 0;
    runs = std::move(out);
}

// Ends every edit of the bytes or runs. The length comes first, as Normalise and the selection are
// clamped to it, and selEnd is clamped from selStart so the two stay in order. Nothing is laid out
// or drawn here; a record with no document yet needs no mark, since a new one starts dirty.
void Changed(TERec* te) {
    te->teLength = int32_t(te->text.size());
    Normalise(te);
    if (te->doc) te->doc->dirty = true;
    te->selStart = std::clamp(te->selStart, 0, te->teLength);
    te->selEnd = std::clamp(te->selEnd, te->selStart, te->teLength);
}

// Every byte is one document position: CR of a CR LF pair is a zero-width space, so the
// pair ends one line as CR alone and LF alone do.
QString Shown(const std::vector<uint8_t>& t, int32_t from, int32_t to) {
    QString s;
    s.resize(to - from);
    for (int32_t i = from; i < to; ++i) {
        uint8_t b = t[size_t(i)];
        QChar c;
        // The next byte is looked up in the whole text, not just up to the end of the range, so a
        // pair whose CR closes one run and whose LF opens the next still ends a single line.
        if (b == '\r')
            c = (size_t(i) + 1 < t.size() && t[size_t(i) + 1] == '\n') ? QChar(0x200B)
                                                                       : QChar(QChar::ParagraphSeparator);
        else if (b == '\n') c = QChar(QChar::ParagraphSeparator);
        else c = QChar(MacRomanToUnicode(b));
        s[i - from] = c;
    }
    return s;
}

// True when Qt will lay out one more, empty, line after the last byte; Layout and LineOf treat
// that line apart.
bool EndsLine(const std::vector<uint8_t>& t) { return !t.empty() && (t.back() == '\r' || t.back() == '\n'); }

// Called before anything reads the line vectors or the document; it returns at once when nothing
// has changed. It reads runs[0] without a test, so a record must hold a run even when its text is
// empty.
void Layout(TERec* te) {
    if (!te->doc) te->doc = std::make_unique<TEDocument>();
    TEDocument& d = *te->doc;
    if (!d.dirty) return;
    ++gLayouts;
    d.doc.clear();
    d.doc.setDocumentMargin(0);
    // The record's bytes are the source and the document is refilled from them at each rebuild, so
    // an undo history in it would serve nothing.
    d.doc.setUndoRedoEnabled(false);
    QTextOption opt = d.doc.defaultTextOption();
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    d.doc.setDefaultTextOption(opt);
    d.doc.setDefaultFont(RunFont(te->styles.runs[0]));
    d.doc.setTextWidth(LayoutWidth(te));
    QTextCursor cur(&d.doc);
    const auto& runs = te->styles.runs;
    for (size_t k = 0; k < runs.size(); ++k) {
        int32_t from = runs[k].scrpStartChar, to = k + 1 < runs.size() ? runs[k + 1].scrpStartChar : te->teLength;
        // An empty text still has its one run, which covers nothing and puts nothing in; its font
        // reaches the document as the default font set above.
        if (to <= from) continue;
        QTextCharFormat f;
        f.setFont(RunFont(runs[k]), QTextCharFormat::FontPropertiesAll);
        f.setForeground(KWQColor(runs[k].scrpColor));
        cur.insertText(Shown(te->text, from, to), f);
    }
    d.doc.documentLayout();  // lays out
    d.lineTops.clear();
    d.lineHeights.clear();
    d.lineAscents.clear();
    te->lineStarts.clear();
    for (QTextBlock b = d.doc.begin(); b.isValid(); b = b.next()) {
        QTextLayout* lay = b.layout();
        const qreal by = d.doc.documentLayout()->blockBoundingRect(b).top();
        for (int j = 0; j < lay->lineCount(); ++j) {
            QTextLine line = lay->lineAt(j);
            // Since a byte is one document position, the block's position plus the line's start
            // within it is directly an offset into te->text.
            te->lineStarts.push_back(b.position() + line.textStart());
            d.lineTops.push_back(by + line.y());
            d.lineHeights.push_back(line.height());
            d.lineAscents.push_back(line.ascent());
        }
    }
    if (te->lineStarts.empty()) {  // an empty text still has the line the caret sits on
        QFontMetrics m(RunFont(te->styles.runs[0]));
        te->lineStarts.push_back(0);
        d.lineTops.push_back(0);
        d.lineHeights.push_back(m.height());
        d.lineAscents.push_back(m.ascent());
    }
    // Lines counted as the program counts them: the empty line after a final return is not one.
    size_t counted = te->lineStarts.size();
    // For "ab", CR, "cd", CR, Qt lays out three lines starting at 0, 3 and 6. Two are counted, so
    // nLines is 2 and lineStarts ends as 0, 3, 6, the 6 now being the text's length, while
    // lineTops keeps three entries for the caret.
    if (te->teLength == 0) counted = 0;
    else if (EndsLine(te->text) && counted > 1) --counted;
    te->nLines = int16_t(std::min<size_t>(counted, 32767));
    te->lineStarts.resize(std::max<size_t>(counted, 0));
    // The closing entry lets line i be read as lineStarts[i] up to lineStarts[i + 1], the last
    // line included. An empty text has this entry alone.
    te->lineStarts.push_back(te->teLength);
    // There is a first line to read even for an empty text, because of the fallback above.
    te->lineHeight = int16_t(d.lineHeights[0] + 0.5);
    te->fontAscent = int16_t(d.lineAscents[0] + 0.5);
    d.dirty = false;
}

// Puts back the port that was current when it was made, on whatever way the scope is left. A null
// port leaves the current one set.
struct PortKeeper {
    GrafPtr saved;
    explicit PortKeeper(GrafPtr p) {
        GetPort(&saved);
        if (p) SetPort(p);
    }
    ~PortKeeper() { SetPort(saved); }
};

void Draw(TERec* te, const Rect& area) {
    GrafPort* port = te->inPort;
    if (!port) return;
    // Laid out before the clip is tested, so a draw that falls wholly outside the view still
    // leaves the line tables current.
    Layout(te);
    Rect clip;
    if (!SectRect(&area, &te->viewRect, &clip)) return;
    PortKeeper keep(port);
    EraseRect(&clip);
    // The text reaches a picture being recorded as well as the port, as every drawing does.
    KWForEachPainter(port, [&](QDPainter& p) {
        QPainter& q = p.painter;
        q.save();
        // The clip is set before the origin moves, so it is in the port's coordinates; the
        // context's clip is read in the document's, so it is moved back by destRect's corner.
        // Scrolled up by 40 with the view at 0 to 100, the document is asked for 40 to 140.
        q.setClipRect(KWQRect(clip));
        q.translate(te->destRect.left, te->destRect.top);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(KWQRect(clip).translated(-te->destRect.left, -te->destRect.top));
        ctx.palette.setColor(QPalette::Text, Qt::black);
        // A caret and a highlight exclude each other, and an inactive record shows neither.
        // Without a position set here the context draws no caret.
        if (te->active && te->selStart == te->selEnd) ctx.cursorPosition = te->selStart;
        if (te->active && te->selStart < te->selEnd) {
            QAbstractTextDocumentLayout::Selection sel;
            sel.cursor = QTextCursor(&te->doc->doc);
            sel.cursor.setPosition(te->selStart);
            sel.cursor.setPosition(te->selEnd, QTextCursor::KeepAnchor);
            sel.format.setBackground(QColor(0xA0, 0xC8, 0xFF));
            ctx.selections.push_back(sel);
        }
        te->doc->doc.documentLayout()->draw(&q, ctx);
        q.restore();
        // The document's layout has just used this QPainter directly, so the state noted beside it
        // is reset and not relied on by the next drawing.
        p.brushKey = ~0ull;
        p.font = nullptr;
        p.hasPen = false;
    });
}

void Redraw(TERec* te) { Draw(te, te->viewRect); }

// The run boundaries at a and b exist afterwards; returns the index of the run starting at a.
size_t SplitAt(TERec* te, int32_t pos) {
    auto& runs = te->styles.runs;
    size_t i = RunAt(te, pos);
    if (runs[i].scrpStartChar == pos) return i;
    // The new run copies the one it splits: starts 0, 10 split at 4 become 0, 4, 10 and the answer
    // is 1. Two neighbours are then alike, and one may start at the very end of the text, until
    // Changed puts the runs in order again.
    ScrpSTElement r = runs[i];
    r.scrpStartChar = pos;
    runs.insert(runs.begin() + long(i) + 1, r);
    return i + 1;
}

void ApplyStyle(TERec* te, int32_t a, int32_t b, int16_t mode, const TextStyle& s) {
    if (a >= b) return;
    auto& runs = te->styles.runs;
    // With both ends made into boundaries, the loops can restyle whole runs and touch nothing
    // outside a..b. One run over 10 bytes, styled from 3 to 6, becomes 0, 3, 6, and the loops
    // visit the middle one alone.
    SplitAt(te, b < te->teLength ? b : te->teLength);
    size_t first = SplitAt(te, a);
    // Settled over the whole range before any run is changed, so a toggle acts one way throughout:
    // bold over text that is partly bold makes it all bold, and a second time clears it. An empty
    // face sets allHave false, and the toggle then changes nothing.
    bool allHave = true;
    for (size_t k = first; k < runs.size() && runs[k].scrpStartChar < b; ++k)
        if ((runs[k].scrpFace & s.tsFace) != s.tsFace || s.tsFace == 0) allHave = false;
    for (size_t k = first; k < runs.size() && runs[k].scrpStartChar < b; ++k) {
        ScrpSTElement& r = runs[k];
        if (mode & doFont) r.scrpFont = s.tsFont;
        // Toggling takes precedence over setting the face, and adding to the size over setting it.
        // A sum is held to 1..127, so 12 with -20 added gives 1.
        if (mode & doToggle) r.scrpFace = uint8_t(allHave ? r.scrpFace & ~s.tsFace : r.scrpFace | s.tsFace);
        else if (mode & doFace) r.scrpFace = s.tsFace;
        if (mode & addSize) r.scrpSize = int16_t(std::clamp(r.scrpSize + s.tsSize, 1, 127));
        else if (mode & doSize) r.scrpSize = s.tsSize;
        if (mode & doColor) r.scrpColor = s.tsColor;
        SetMetrics(&r);
    }
    Changed(te);
}

// New bytes take the style of the byte before them: with starts 0 and 5, inserting 2 bytes at 5
// moves the second run to 7. At position 0 there is no byte before, so the run there stays put and
// takes them in. The selection and the layout mark are left to the caller, through Changed.
void InsertAt(TERec* te, int32_t pos, const uint8_t* bytes, int32_t n) {
    if (n <= 0) return;
    for (ScrpSTElement& r : te->styles.runs)
        if (r.scrpStartChar > pos || (r.scrpStartChar == pos && pos > 0)) r.scrpStartChar += n;
    te->text.insert(te->text.begin() + pos, bytes, bytes + n);
    te->teLength = int32_t(te->text.size());
}

void DeleteRange(TERec* te, int32_t a, int32_t b) {
    if (a >= b) return;
    te->text.erase(te->text.begin() + a, te->text.begin() + b);
    // Starts beyond the gap move down by its length and those inside it fall to a. Deleting 2..7
    // with runs at 0, 3 and 5 leaves 0, 2, 2; the last of the equal ones styled the byte now at 2,
    // so it is the one kept.
    for (ScrpSTElement& r : te->styles.runs) {
        if (r.scrpStartChar >= b) r.scrpStartChar -= (b - a);
        else if (r.scrpStartChar > a) r.scrpStartChar = a;
    }
    // Of runs now starting at one place, the last holds.
    auto& runs = te->styles.runs;
    std::vector<ScrpSTElement> out;
    for (const ScrpSTElement& r : runs) {
        if (!out.empty() && out.back().scrpStartChar == r.scrpStartChar) out.back() = r;
        else out.push_back(r);
    }
    if (a == 0 && !out.empty()) out[0].scrpStartChar = 0;
    runs = std::move(out);
    te->teLength = int32_t(te->text.size());
}

// Replaces the selection with bytes, styled by scrap when given; false when the result would
// exceed the limit (nothing changes then).
bool Replace(TERec* te, const uint8_t* bytes, int32_t n, const StScrpRec* scrap) {
    // Tested before anything is touched, which is what lets false mean that nothing changed. The
    // selected bytes are about to go, so they do not count against the limit.
    if (te->teLength - (te->selEnd - te->selStart) + n > kTEMaxLength) return false;
    int32_t at = te->selStart;
    // With n of 0 this is a plain deletion, and so Backspace and TEDelete use it.
    DeleteRange(te, te->selStart, te->selEnd);
    InsertAt(te, at, bytes, n);
    te->selStart = te->selEnd = at + n;
    Changed(te);
    if (scrap && !scrap->runs.empty() && n > 0) {
        for (size_t k = 0; k < scrap->runs.size(); ++k) {
            const ScrpSTElement& r = scrap->runs[k];
            // Scrap starts count from the first pasted byte, and the last run reaches to the end
            // of the paste. Six bytes put in at 10 with scrap runs at 0 and 4 are styled 10..14
            // and 14..16. Runs starting beyond the pasted bytes come out empty, and ApplyStyle
            // passes over them.
            int32_t a = at + std::clamp(r.scrpStartChar, 0, n);
            int32_t b = at + (k + 1 < scrap->runs.size() ? std::clamp(scrap->runs[k + 1].scrpStartChar, 0, n) : n);
            TextStyle s{r.scrpFont, r.scrpFace, r.scrpSize, r.scrpColor};
            ApplyStyle(te, a, b, doAll, s);
        }
    }
    return true;
}

int32_t LineOf(TERec* te, int32_t offset) {
    Layout(te);
    int32_t line = 0;
    const int32_t lines = int32_t(te->doc->lineTops.size());
    // The walk stays within the counted lines, which number one less than lineStarts has entries.
    // An offset where a line wraps belongs to the later line.
    while (line + 1 < lines && line + 1 < int32_t(te->lineStarts.size()) - 1 &&
           te->lineStarts[size_t(line) + 1] <= offset)
        ++line;
    if (line + 1 < lines && offset >= te->teLength && EndsLine(te->text)) line = lines - 1;
    return line;
}

// A position inside a CR LF pair moves before it.
int32_t NotInsidePair(const TERec* te, int32_t pos) {
    if (pos > 0 && pos < te->teLength && te->text[size_t(pos)] == '\n' && te->text[size_t(pos) - 1] == '\r')
        return pos - 1;
    return pos;
}
}  // namespace

// The record starts in the current port's font, size, face and colour and draws in that port from
// then on. The caller owns it and gives it up through TEDispose.
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect) {
    auto* te = new TERec;
    if (destRect) te->destRect = *destRect;
    if (viewRect) te->viewRect = *viewRect;
    te->inPort = KWCurrentPort();
    ScrpSTElement r{0, 0, 0, kFontIDGeneva, 0, 12, {0, 0, 0}};
    if (te->inPort) {
        r.scrpFont = te->inPort->txFont;
        r.scrpSize = te->inPort->txSize > 0 ? te->inPort->txSize : 12;
        r.scrpFace = uint8_t(te->inPort->txFace);
        r.scrpColor = te->inPort->fore;
    }
    SetMetrics(&r);
    // This first run is what Layout, RunAt and Normalise count on; later edits may replace it but
    // leave at least one.
    te->styles.runs.push_back(r);
    Changed(te);
    Layout(te);
    return te;
}
TEHandle TENew(const Rect* destRect, const Rect* viewRect) { return TEStyleNew(destRect, viewRect); }
void TEDispose(TEHandle te) { delete te; }

void TESetText(const void* text, int32_t length, TEHandle te) {
    if (!te) return;
    length = std::clamp(length, 0, kTEMaxLength);
    const uint8_t* b = static_cast<const uint8_t*>(text);
    // A null text empties the record whatever the length says; a text beyond the limit is cut to
    // it.
    te->text.assign(b, b ? b + length : b);
    // The whole new text takes the first run's style and other styles are lost. Nothing is drawn
    // until the caller asks.
    te->styles.runs.resize(1);
    te->selStart = te->selEnd = int32_t(te->text.size());
    Changed(te);
}
int32_t TEGetTextLength(TEHandle te) { return te ? te->teLength : 0; }

void TESetSelect(int32_t selStart, int32_t selEnd, TEHandle te) {
    if (!te) return;
    // The ends may be given in either order. An inactive record shows no selection, so it is not
    // redrawn.
    te->selStart = std::clamp(std::min(selStart, selEnd), 0, te->teLength);
    te->selEnd = std::clamp(std::max(selStart, selEnd), 0, te->teLength);
    if (te->active) Redraw(te);
}

void TEKey(int16_t key, TEHandle te) {
    if (!te) return;
    const uint8_t ch = uint8_t(key);
    switch (ch) {
        case 0x08:
            // With no selection, the one or two bytes before the caret are selected and then
            // deleted as a selection is; a CR LF pair goes as one.
            if (te->selStart == te->selEnd && te->selStart > 0) {
                int32_t back = te->selStart >= 2 && te->text[size_t(te->selStart) - 1] == '\n' &&
                                       te->text[size_t(te->selStart) - 2] == '\r'
                                   ? 2
                                   : 1;
                te->selStart -= back;
            }
            Replace(te, nullptr, 0, nullptr);
            break;
        case 0x1C:
        case 0x1D: {
            // With a selection, the caret goes to its left or right end without a further step;
            // with none, it moves by one.
            int32_t at = ch == 0x1C ? (te->selStart == te->selEnd ? te->selStart - 1 : te->selStart)
                                    : (te->selStart == te->selEnd ? te->selEnd + 1 : te->selEnd);
            at = std::clamp(at, 0, te->teLength);
            // Going right from before a CR lands between it and its LF, and NotInsidePair would
            // send the caret back where it came from. In "a", CR, LF, "b", from 1 the step to 2 is
            // carried on to 3.
            if (ch == 0x1D && at < te->teLength && NotInsidePair(te, at) != at) ++at;
            te->selStart = te->selEnd = NotInsidePair(te, at);
            break;
        }
        case 0x01:
        case 0x04: {  // Home and End: the start or end of the caret's line
            // The breaks looked for are the returns in the bytes, so a paragraph wrapped over
            // several rows is crossed as a whole.
            auto breaks = [te](int32_t i) { return te->text[size_t(i)] == '\r' || te->text[size_t(i)] == '\n'; };
            int32_t at = ch == 0x01 ? te->selStart : te->selEnd;
            if (ch == 0x01)
                while (at > 0 && !breaks(at - 1)) --at;
            else
                while (at < te->teLength && !breaks(at)) ++at;
            te->selStart = te->selEnd = at;
            break;
        }
        case 0x1E:
        case 0x1F: {
            Point p = TEGetPoint(int16_t(te->selStart), te);
            int32_t line = LineOf(te, te->selStart);
            int32_t target = line + (ch == 0x1E ? -1 : 1);
            if (target < 0) {
                te->selStart = te->selEnd = 0;
                break;
            }
            // Measured against the laid-out lines and not nLines, so the caret can go down to the
            // empty line after a final return.
            if (target >= int32_t(te->doc->lineTops.size())) {
                te->selStart = te->selEnd = te->teLength;
                break;
            }
            // The caret keeps its horizontal place: a point at the same h, one pixel below the
            // target line's top, is hit-tested for the new offset.
            int16_t y = int16_t(te->destRect.top + te->doc->lineTops[size_t(target)] + 1);
            te->selStart = te->selEnd = TEGetOffset(Point{y, p.h}, te);
            break;
        }
        default:
            // Other control characters, and a key the full record cannot take, leave at once
            // without a redraw.
            if (ch < 0x20 && ch != '\r' && ch != '\t') return;
            if (!Replace(te, &ch, 1, nullptr)) return;
            break;
    }
    Redraw(te);
    TESelView(te);
}

int16_t TEGetOffset(Point local, TEHandle te) {
    if (!te) return 0;
    Layout(te);
    QPointF at(local.h - te->destRect.left, local.v - te->destRect.top);
    int pos = te->doc->doc.documentLayout()->hitTest(at, Qt::FuzzyHit);
    // No position found: a point above the text counts as its start, any other as its end.
    if (pos < 0) pos = at.y() < 0 ? 0 : te->teLength;
    return int16_t(NotInsidePair(te, std::clamp(pos, 0, te->teLength)));
}

Point TEGetPoint(int16_t offset, TEHandle te) {
    if (!te) return Point{0, 0};
    Layout(te);
    int32_t off = std::clamp<int32_t>(offset, 0, te->teLength);
    QTextBlock b = te->doc->doc.findBlock(off);
    int32_t line = LineOf(te, off);
    qreal x = 0;
    if (b.isValid()) {
        QTextLine l = b.layout()->lineForTextPosition(off - b.position());
        if (l.isValid()) x = l.cursorToX(off - b.position());
    }
    const TEDocument& d = *te->doc;
    // The point lies on the line's baseline, not its top. The line comes from LineOf, so the empty
    // last line has its own height on the page.
    return Point{int16_t(te->destRect.top + d.lineTops[size_t(line)] + d.lineAscents[size_t(line)]),
                 int16_t(te->destRect.left + x)};
}

void TEClick(Point local, Boolean extend, TEHandle te) {
    if (!te) return;
    const int32_t anchor = te->selStart;
    int32_t off = TEGetOffset(local, te);
    if (extend) TESetSelect(std::min(anchor, off), std::max(te->selEnd, off), te);
    else TESetSelect(off, off, te);
    const int32_t from = te->selStart;
    while (StillDown()) {
        Point m;
        GetMouse(&m);
        int32_t now = TEGetOffset(m, te);
        // The selection is set again only when the mouse has reached another offset, since setting
        // it redraws an active record and this loop runs until the button is let go.
        if (std::min(from, now) != te->selStart || std::max(from, now) != te->selEnd)
            TESetSelect(std::min(from, now), std::max(from, now), te);
    }
    Redraw(te);
}

void TEInsert(const void* text, int32_t length, TEHandle te) {
    if (!te || length <= 0) return;
    int32_t a = te->selStart, b = te->selEnd;
    // Closing the selection to its start makes Replace insert and delete nothing. The selection
    // then moves along with its bytes: 4..6 becomes 7..9 after 3 bytes go in. If the limit refuses
    // them, it is put back as it was.
    te->selEnd = te->selStart;
    if (Replace(te, static_cast<const uint8_t*>(text), length, nullptr)) {
        te->selStart = a + length;
        te->selEnd = b + length;
    } else {
        te->selEnd = b;
    }
    Changed(te);
    Redraw(te);
}

void TEDelete(TEHandle te) {
    if (!te || te->selStart == te->selEnd) return;
    Replace(te, nullptr, 0, nullptr);
    Redraw(te);
}

void TECopy(TEHandle te) {
    if (!te || te->selStart == te->selEnd) return;
    StScrpHandle s = TEGetStyleScrapHandle(te);
    KWPutClipboard(te->text.data() + te->selStart, size_t(te->selEnd - te->selStart),
                   s ? KWStyleScrapBytes(*s) : std::vector<uint8_t>{});
    DisposeStyleScrap(s);
}
void TECut(TEHandle te) {
    if (!te || te->selStart == te->selEnd) return;
    // The copy has to come first, as deleting closes the selection it reads.
    TECopy(te);
    TEDelete(te);
}

namespace {
void PasteFromClipboard(TEHandle te, bool styled) {
    std::vector<uint8_t> text, styl;
    KWGetClipboard(&text, &styl);
    // A plain paste, or styles that do not parse, leaves the scrap null, and the text then takes
    // the style at the place it goes in.
    StScrpHandle scrap = styled && !styl.empty() ? KWParseStyleScrap(styl.data(), styl.size()) : nullptr;
    if (Replace(te, text.data(), int32_t(text.size()), scrap)) {
        Redraw(te);
        TESelView(te);
    }
    DisposeStyleScrap(scrap);
}
}  // namespace

void TEPaste(TEHandle te) {
    if (te) PasteFromClipboard(te, false);
}
void TEStylePaste(TEHandle te) {
    if (te) PasteFromClipboard(te, true);
}

void TEActivate(TEHandle te) {
    if (!te) return;
    te->active = true;
    Redraw(te);
}
void TEDeactivate(TEHandle te) {
    if (!te) return;
    te->active = false;
    Redraw(te);
}

void TEUpdate(const Rect* area, TEHandle te) {
    if (!te) return;
    Draw(te, area ? *area : te->viewRect);
}

// The text, its styles and the width of destRect are all a layout reads: one laid out in the
// width it has now, unchanged since, is laid out already.
int64_t KWTELayoutCount() { return gLayouts; }

void TECalText(TEHandle te) {
    if (!te) return;
    // Edits mark the document themselves, but a new width in destRect does not; it is noticed
    // here, by comparison with the width last laid out.
    if (te->doc && te->doc->doc.textWidth() != qreal(LayoutWidth(te))) te->doc->dirty = true;
    Layout(te);
}

void TEScroll(int16_t dh, int16_t dv, TEHandle te) {
    if (!te || (dh == 0 && dv == 0)) return;
    // Moves the destination and keeps its width, so the layout still holds. Nothing limits the
    // move here; TEPinScroll does that.
    OffsetRect(&te->destRect, dh, dv);
    Redraw(te);
}

void TEPinScroll(int16_t dh, int16_t dv, TEHandle te) {
    if (!te) return;
    Layout(te);
    const int32_t height = TEGetHeight(int32_t(te->doc->lineTops.size()), 1, te);
    int32_t v = dv;
    // Down stops when the text's top meets the view's, up when its bottom does. With a view of
    // 0..100 and 250 of text at 0, -200 becomes -150; text shorter than the view does not move up
    // at all.
    if (v > 0) v = std::min<int32_t>(v, std::max(0, te->viewRect.top - te->destRect.top));
    if (v < 0) v = std::max<int32_t>(v, std::min(0, te->viewRect.bottom - (te->destRect.top + height)));
    int32_t h = dh;
    if (h > 0) h = std::min<int32_t>(h, std::max(0, te->viewRect.left - te->destRect.left));
    if (h < 0) h = 0;
    TEScroll(int16_t(h), int16_t(v), te);
}

void TEAutoView(Boolean on, TEHandle te) {
    if (te) te->autoView = on;
}

void TESelView(TEHandle te) {
    if (!te || !te->autoView) return;
    Layout(te);
    int32_t line = LineOf(te, te->selStart);
    const TEDocument& d = *te->doc;
    // The line holding the selection's start is brought into view by the least scroll: with a
    // bottom at 112 in a view ending at 100, the text moves up 12.
    int32_t top = te->destRect.top + int32_t(d.lineTops[size_t(line)]);
    int32_t bottom = top + int32_t(d.lineHeights[size_t(line)] + 0.5);
    if (top < te->viewRect.top) TEScroll(0, int16_t(te->viewRect.top - top), te);
    else if (bottom > te->viewRect.bottom) TEScroll(0, int16_t(te->viewRect.bottom - bottom), te);
}

int32_t TEGetHeight(int32_t endLine, int32_t startLine, TEHandle te) {
    if (!te) return 0;
    Layout(te);
    const TEDocument& d = *te->doc;
    const int32_t n = int32_t(d.lineTops.size());
    int32_t a = std::clamp(std::min(startLine, endLine), 1, n), b = std::clamp(std::max(startLine, endLine), 1, n);
    return int32_t(d.lineTops[size_t(b) - 1] + d.lineHeights[size_t(b) - 1] - d.lineTops[size_t(a) - 1] + 0.5);
}

void TESetStyle(int16_t mode, const TextStyle* style, Boolean redraw, TEHandle te) {
    if (!te || !style) return;
    ApplyStyle(te, te->selStart, te->selEnd, mode, *style);
    if (redraw) Redraw(te);
}

void KWTESetFirstStyle(int16_t mode, const TextStyle* style, TEHandle te) {
    if (!te || !style) return;
    // The first run is changed whatever is selected, which also styles an empty text, where
    // ApplyStyle has no range to work on.
    ScrpSTElement& r = te->styles.runs[0];
    if (mode & doFont) r.scrpFont = style->tsFont;
    if (mode & doFace) r.scrpFace = style->tsFace;
    if (mode & doSize) r.scrpSize = style->tsSize;
    if (mode & doColor) r.scrpColor = style->tsColor;
    SetMetrics(&r);
    // Normalise replaces the vector of runs, so r must not be used after this.
    Changed(te);
}

Boolean TEContinuousStyle(int16_t* mode, TextStyle* style, TEHandle te) {
    if (!te || !mode || !style) return false;
    int32_t a = te->selStart, b = te->selEnd;
    // A caret is asked about as the byte before it, whose style typing would carry on; at the
    // start of the text, as the first byte.
    if (a == b) {
        a = std::max(0, a - 1);
        b = a + 1;
    }
    size_t first = RunAt(te, a);
    const auto& runs = te->styles.runs;
    const ScrpSTElement& r0 = runs[first];
    *style = TextStyle{r0.scrpFont, r0.scrpFace, r0.scrpSize, r0.scrpColor};
    int16_t same = *mode;
    uint8_t faces = r0.scrpFace;
    for (size_t k = first + 1; k < runs.size() && runs[k].scrpStartChar < b; ++k) {
        const ScrpSTElement& r = runs[k];
        if (r.scrpFont != r0.scrpFont) same &= ~doFont;
        if (r.scrpSize != r0.scrpSize) same &= ~doSize;
        if (r.scrpColor.red != r0.scrpColor.red || r.scrpColor.green != r0.scrpColor.green ||
            r.scrpColor.blue != r0.scrpColor.blue)
            same &= ~doColor;
        // Keeps the faces common to the runs: bold italic followed by bold leaves bold.
        faces &= r.scrpFace;
    }
    style->tsFace = faces;  // the faces set throughout
    bool all = same == *mode;
    if (faces != r0.scrpFace && (*mode & doFace)) all = false;
    *mode = same;
    return all;
}

// The scrap belongs to the caller, who frees it with DisposeStyleScrap. A caret gives a single
// run, the style of the byte before it.
StScrpHandle TEGetStyleScrapHandle(TEHandle te) {
    if (!te) return nullptr;
    auto* s = new StScrpRec;
    int32_t a = te->selStart, b = te->selEnd;
    if (a == b) {
        ScrpSTElement r = te->styles.runs[RunAt(te, a > 0 ? a - 1 : 0)];
        r.scrpStartChar = 0;
        s->runs.push_back(r);
        return s;
    }
    for (size_t k = RunAt(te, a); k < te->styles.runs.size() && te->styles.runs[k].scrpStartChar < b; ++k) {
        ScrpSTElement r = te->styles.runs[k];
        // Starts are made relative to the selection, and the run it begins inside is cut to 0:
        // runs at 0 and 10 with 6..14 selected give 0 and 4.
        r.scrpStartChar = std::max(0, r.scrpStartChar - a);
        s->runs.push_back(r);
    }
    return s;
}

void TEUseStyleScrap(int32_t start, int32_t end, StScrpHandle scrap, Boolean redraw, TEHandle te) {
    if (!te || !scrap || scrap->runs.empty()) return;
    start = std::clamp(start, 0, te->teLength);
    end = std::clamp(end, start, te->teLength);
    const auto& runs = scrap->runs;
    for (size_t k = 0; k < runs.size(); ++k) {
        // The first run is taken to start at 0 whatever it says, so the range is styled from its
        // first byte. Later starts are held inside the range, and the last run reaches its end.
        int32_t a = std::clamp(start + (k == 0 ? 0 : runs[k].scrpStartChar), start, end);
        int32_t b = k + 1 < runs.size() ? std::clamp(start + runs[k + 1].scrpStartChar, start, end) : end;
        TextStyle s{runs[k].scrpFont, runs[k].scrpFace, runs[k].scrpSize, runs[k].scrpColor};
        ApplyStyle(te, a, b, doAll, s);
    }
    if (redraw) Redraw(te);
}

void DisposeStyleScrap(StScrpHandle scrap) { delete scrap; }

StScrpHandle KWParseStyleScrap(const uint8_t* data, size_t size) {
    if (!data || size < 2) return nullptr;
    const int16_t count = int16_t(GetU16BE(data));
    // The whole table must be there before any run is read: a count of 2 needs 42 bytes. Bytes
    // beyond it are ignored, and a count above 32767 reads as negative and is refused.
    if (count <= 0 || size_t(2) + size_t(count) * kRunBytes > size) return nullptr;
    auto* s = new StScrpRec;
    for (int16_t k = 0; k < count; ++k) {
        const uint8_t* p = data + 2 + size_t(k) * kRunBytes;
        ScrpSTElement r;
        r.scrpStartChar = int32_t(GetU32BE(p));
        r.scrpHeight = int16_t(GetU16BE(p + 4));
        r.scrpAscent = int16_t(GetU16BE(p + 6));
        r.scrpFont = int16_t(GetU16BE(p + 8));
        r.scrpFace = p[10];
        r.scrpSize = int16_t(GetU16BE(p + 12));
        r.scrpColor = RGBColor{GetU16BE(p + 14), GetU16BE(p + 16), GetU16BE(p + 18)};
        // Starts that are negative or go backwards void the whole scrap. Equal starts pass, as
        // ApplyStyle skips the empty range they make.
        if (r.scrpStartChar < 0 || (!s->runs.empty() && r.scrpStartChar < s->runs.back().scrpStartChar)) {
            delete s;
            return nullptr;
        }
        s->runs.push_back(r);
    }
    return s;
}

// The exact counterpart of KWParseStyleScrap: big-endian, the count first, then the runs at the
// same offsets.
std::vector<uint8_t> KWStyleScrapBytes(const StScrpRec& scrap) {
    std::vector<uint8_t> out(2 + scrap.runs.size() * kRunBytes, 0);
    PutU16BE(out.data(), uint16_t(scrap.runs.size()));
    for (size_t k = 0; k < scrap.runs.size(); ++k) {
        const ScrpSTElement& r = scrap.runs[k];
        uint8_t* p = out.data() + 2 + k * kRunBytes;
        PutU32BE(p, uint32_t(r.scrpStartChar));
        PutU16BE(p + 4, uint16_t(r.scrpHeight));
        PutU16BE(p + 6, uint16_t(r.scrpAscent));
        PutU16BE(p + 8, uint16_t(r.scrpFont));
        p[10] = r.scrpFace;
        p[11] = 0;
        PutU16BE(p + 12, uint16_t(r.scrpSize));
        PutU16BE(p + 14, r.scrpColor.red);
        PutU16BE(p + 16, r.scrpColor.green);
        PutU16BE(p + 18, r.scrpColor.blue);
    }
    return out;
}

void KWPutClipboard(const uint8_t* text, size_t length, const std::vector<uint8_t>& styl) {
    // The clipboard needs a running GUI application; without one the call does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    auto* mime = new QMimeData;
    std::string utf8 = MacRomanToUtf8(text, length);
    mime->setText(QString::fromStdString(utf8).replace(QChar('\r'), QChar('\n')));
    mime->setData(kMimeBytes, QByteArray(reinterpret_cast<const char*>(text), int(length)));
    if (!styl.empty())
        mime->setData(kMimeStyl, QByteArray(reinterpret_cast<const char*>(styl.data()), int(styl.size())));
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void KWGetClipboard(std::vector<uint8_t>* text, std::vector<uint8_t>* styl) {
    // Cleared first, so each early return leaves the results empty. Either pointer may be null
    // when the caller does not want that part.
    if (text) text->clear();
    if (styl) styl->clear();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    if (mime->hasFormat(kMimeBytes)) {
        QByteArray b = mime->data(kMimeBytes);
        if (text) text->assign(b.begin(), b.end());
        // Text copied without styles has no such format, and the empty array it gives leaves styl
        // empty.
        QByteArray s = mime->data(kMimeStyl);
        if (styl) styl->assign(s.begin(), s.end());
    } else if (mime->hasText() && text) {
        std::string mr = Utf8ToMacRoman(mime->text().toStdString());
        text->assign(mr.begin(), mr.end());
    }
}

// The length in Mac Roman bytes, as a paste would insert it, and not in the clipboard's own
// characters.
int32_t TEGetScrapLength() {
    std::vector<uint8_t> text;
    KWGetClipboard(&text, nullptr);
    return int32_t(text.size());
}
