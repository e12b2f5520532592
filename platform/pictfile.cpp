// 'PICT' resources: the version 1 and 2 opcodes of lines, rectangles, ovals, pen, colours
// and text, played through the drawing calls into a recorded picture. Other opcodes refuse.
#include "platform/qdport.h"
#include "platform/toolboxres.h"
#include "platform/windows.h"

namespace {
// Big-endian cursor with a sticky ok: after one failed read every later read yields 0 and moves
// nothing, so a caller may read several fields and test ok once.
struct Reader {
    const uint8_t* d;
    size_t size, at = 0;
    bool ok = true;
    // Checks without advancing. A false ok stays false even if a later, smaller read would fit.
    bool Need(size_t n) {
        ok = ok && at + n <= size;
        return ok;
    }
    uint8_t U8() {
        if (!Need(1)) return 0;
        return d[at++];
    }
    int16_t I16() {
        if (!Need(2)) return 0;
        // The high byte comes first: 01 2C gives 300, FF FE gives -2.
        int16_t v = int16_t((d[at] << 8) | d[at + 1]);
        at += 2;
        return v;
    }
    Point Pt() {
        Point p;
        // Points are stored vertical first, so v must be read before h.
        p.v = I16();
        p.h = I16();
        return p;
    }
    Rect R() {
        Rect r;
        r.top = I16();
        r.left = I16();
        r.bottom = I16();
        r.right = I16();
        return r;
    }
    void Skip(size_t n) {
        if (Need(n)) at += n;
    }
};

// Plays one picture's opcodes into the current port; false on anything not understood.
bool Play(Reader& in, bool v2) {
    // Rectangles and ovals each remember their own last shape, because the "same" opcodes repeat
    // the last one of their own kind.
    Rect lastRect{0, 0, 0, 0}, lastOval{0, 0, 0, 0};
    Point textAt{0, 0};
    for (;;) {
        // Version 2 opcodes start at even offsets. A text opcode with 4 characters takes 2 + 4 + 1
        // + 4 = 11 bytes, so one pad byte follows it.
        if (v2 && (in.at & 1)) in.Skip(1);
        // The cast keeps a two-byte opcode from going negative. Version 1 opcodes are single
        // bytes, so 0x0C00 can match in version 2 only.
        int op = v2 ? uint16_t(in.I16()) : in.U8();
        // Must come before the switch: a failed read yields 0, which is the no-op opcode, and the
        // loop would spin at the end of the data.
        if (!in.ok) return false;
        switch (op) {
            case 0x00:
            case 0x1E: break;
            // The one successful way out; data that ends without this opcode is refused.
            case 0xFF: return true;
            case 0x0C00: in.Skip(24); break;  // extended version 2 header
            case 0x01: {                      // clip: a rectangular region only
                int16_t n = in.I16();
                // 10 is the 2-byte count itself plus the 8 bytes of a rectangle. A larger count
                // means a region with more than its bounds.
                if (n != 10) return false;
                Rect r = in.R();
                ClipRect(&r);
                break;
            }
            case 0x03: TextFont(in.I16()); break;
            case 0x04: TextFace(in.U8()); break;
            case 0x05: TextMode(in.I16()); break;
            case 0x07: {
                Point p = in.Pt();
                // The size is stored as a point, height first, while PenSize takes the width
                // first.
                PenSize(p.h, p.v);
                break;
            }
            case 0x08: PenMode(in.I16()); break;
            case 0x09: {
                Pattern p;
                for (uint8_t& b : p.pat) b = in.U8();
                PenPat(&p);
                break;
            }
            case 0x0D: TextSize(in.I16()); break;
            case 0x1A: {
                // Braces evaluate their items from left to right, so the three reads keep the
                // order of the file; function arguments would not promise that.
                RGBColor c{uint16_t(in.I16()), uint16_t(in.I16()), uint16_t(in.I16())};
                RGBForeColor(&c);
                break;
            }
            case 0x1B: {
                RGBColor c{uint16_t(in.I16()), uint16_t(in.I16()), uint16_t(in.I16())};
                RGBBackColor(&c);
                break;
            }
            case 0x20: {
                Point a = in.Pt(), b = in.Pt();
                MoveTo(a.h, a.v);
                LineTo(b.h, b.v);
                break;
            }
            case 0x21: {
                // The line starts wherever the pen was left by the opcodes before it.
                Point b = in.Pt();
                LineTo(b.h, b.v);
                break;
            }
            case 0x22: {
                Point a = in.Pt();
                // The offsets are signed bytes, -128 to 127: FE means 2 to the left or up. The
                // horizontal one is stored first.
                int8_t dh = int8_t(in.U8()), dv = int8_t(in.U8());
                MoveTo(a.h, a.v);
                Line(dh, dv);
                break;
            }
            case 0x23: {
                int8_t dh = int8_t(in.U8()), dv = int8_t(in.U8());
                Line(dh, dv);
                break;
            }
            case 0x28:
            case 0x29:
            case 0x2A:
            // 0x28 gives the text position outright, 0x29 moves it right, 0x2A down and 0x2B both.
            // The moves count from the start of the previous text, not from the pen after it: from
            // h 10, v 20, the bytes 5 and 12 lead to h 15, v 32.
            case 0x2B: {
                if (op == 0x28) textAt = in.Pt();
                if (op == 0x29 || op == 0x2B) textAt.h = int16_t(textAt.h + in.U8());
                if (op == 0x2A || op == 0x2B) textAt.v = int16_t(textAt.v + in.U8());
                uint8_t n = in.U8();
                // DrawText gets a raw pointer into the data, so the whole run must be there before
                // it is called.
                if (!in.Need(n)) return false;
                MoveTo(textAt.h, textAt.v);
                DrawText(in.d + in.at, 0, n);
                in.at += n;
                break;
            }
            case 0x30:
            case 0x31:
            case 0x32:
            case 0x33:
            case 0x38:
            case 0x39:
            case 0x3A:
            case 0x3B:
            case 0x50:
            case 0x51:
            case 0x52:
            case 0x53:
            case 0x58:
            case 0x59:
            case 0x5A:
            case 0x5B: {
                // The opcode is split into bits: 0x5A is an oval (0x50 and up), the same one again
                // (bit 0x08), verb 2, erase; 0x31 reads a new rectangle and paints it.
                bool oval = op >= 0x50, same = (op & 0x08) != 0;
                Rect& last = oval ? lastOval : lastRect;
                if (!same) last = in.R();
                // A shape cut short would hold zeros in its last fields, so it is refused before
                // it is drawn.
                if (!in.ok) return false;
                int verb = op & 0x03;
                if (oval) {
                    if (verb == 0) FrameOval(&last);
                    else if (verb == 1) PaintOval(&last);
                    else if (verb == 2) EraseOval(&last);
                    else InvertOval(&last);
                } else {
                    if (verb == 0) FrameRect(&last);
                    else if (verb == 1) PaintRect(&last);
                    else if (verb == 2) EraseRect(&last);
                    else InvertRect(&last);
                }
                break;
            }
            default: return false;
        }
        if (!in.ok) return false;
    }
}
}  // namespace

PicHandle KWDecodePicture(const uint8_t* data, size_t size) {
    // Twelve bytes hold the size word, the 8-byte frame and the shortest version mark.
    if (!data || size < 12) return nullptr;
    Reader in{data, size};
    in.I16();  // the stored size: unreliable for pictures over 32 KB, not used
    Rect frame = in.R();
    if (EmptyRect(&frame) || !KWWorldSizeAllowed(frame)) return nullptr;  // the frame is outside input
    bool v2;
    // Version 1 is marked by the bytes 11 01, version 2 by 00 11 02 FF; the opcodes start right
    // after, at 12 or 14. The even 14 suits the alignment test in Play.
    if (data[10] == 0x11 && data[11] == 0x01) {
        v2 = false;
        in.at = 12;
    } else if (size >= 14 && data[10] == 0x00 && data[11] == 0x11 && data[12] == 0x02 && data[13] == 0xFF) {
        v2 = true;
        in.at = 14;
    } else return nullptr;
    GWorldPtr scratch = nullptr;
    if (NewGWorld(&scratch, 32, &frame, nullptr, nullptr, 0) != noErr) return nullptr;
    PicHandle pic = nullptr;
    bool ok = false;
    {
        // Recording and drawing act on the current port, so the scratch world stands in for it;
        // the inner block ends before that world is disposed of.
        KWPortKeeper keep(scratch);
        pic = OpenPicture(&frame);
        ok = Play(in, v2);
        // Closed after a failed Play too, so the port stops recording before the picture is killed
        // or handed out.
        ClosePicture();
    }
    DisposeGWorld(scratch);
    if (!ok) {
        KillPicture(pic);
        return nullptr;
    }
    return pic;
}

// Each successful call decodes a new picture, which the caller releases with KillPicture.
PicHandle GetPicture(int16_t id) {
    Handle h = KWToolboxGetResource(FOUR_CC("PICT"), id);
    return h ? KWDecodePicture(h->data.data(), h->data.size()) : nullptr;
}
