// The colour dialog: a box per chart element and per list colour, each showing its palette
// entry and changed from the colour pop-up; OK stores the colours in `g` and the preferences.
#include "ui/colorprefs.h"

#include <new>

#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/popupmenus.h"

namespace {
constexpr int16_t kBoxCount = 73;  // elements 0..68, then the four list colours
constexpr int16_t kElementBoxes = 69;
constexpr int16_t kFirstBoxItem = 6, kLastBoxItem = kFirstBoxItem + 2 * (kBoxCount - 1);
constexpr int16_t kStoredElements = 100;  // 'GNRL' 2021: elements 0..99
constexpr int16_t kStoredListWords = 10;  // 'GNRL' 1998: the four list colours and six more
// Elements 65 and 66 stand in the dialog for the live bar (90) and point and figure (91).
constexpr int16_t kLiveBarBox = 65, kLiveBarElement = 90, kPointFigureBox = 66, kPointFigureElement = 91;

// The dialog's working copy, its reference constant while it is open.
struct ColorWork {
    int16_t boxes[kBoxCount];
    PaletteHandle palette;  // a copy of palette 0
};

ColorWork* WorkOf(DialogRef dialog) { return dialog ? static_cast<ColorWork*>(GetWRefCon(dialog)) : nullptr; }
bool IsBoxItem(int16_t item) { return item >= kFirstBoxItem && item <= kLastBoxItem && item % 2 == 0; }

[[nodiscard]] OSErr SaveWords(int16_t id, const int16_t* words, int count) {
    uint8_t raw[2 * kStoredElements];
    for (int i = 0; i < count; ++i) PutU16BE(raw + 2 * i, uint16_t(words[i]));
    return SaveArray(g.prefsResFile, kGNRLType, id, raw, 2 * count);
}
}  // namespace

void DrawColorBox(DialogRef dialog, int16_t item) {
    ColorWork* work = WorkOf(dialog);
    if (!work || !IsBoxItem(item)) return;
    KWPortKeeper keep(dialog);
    Rect r;
    GetDialogItem(dialog, item, nullptr, nullptr, &r);
    KWFrameSettingsBox(&r);
    PaletteHandle pal = g.palette ? g.palette : work->palette;
    // A stored entry the palette does not have shows as entry 1.
    uint16_t entry = uint16_t(work->boxes[(item - kFirstBoxItem) / 2]);
    if (entry > 257 || entry >= uint16_t(KWPaletteCount(pal))) entry = 1;
    RGBColor fore, c;
    GetForeColor(&fore);
    GetEntryColor(pal, int16_t(entry), &c);
    RGBForeColor(&c);
    PaintRect(&r);
    RGBForeColor(&fore);
}

void ColorPopUp(DialogRef dialog, int16_t item) {
    ColorWork* work = WorkOf(dialog);
    if (!work || !IsBoxItem(item)) return;
    SetPortWindowPort(dialog);
    Rect r;
    GetDialogItem(dialog, item, nullptr, nullptr, &r);
    Point at{r.top, r.right};
    LocalToGlobal(&at);
    int16_t chosen = KWGraphicPopUp(kColorMenuID, at.v, at.h);
    if (chosen > 0) work->boxes[(item - kFirstBoxItem) / 2] = int16_t(chosen - 1);
    DrawColorBox(dialog, item);
}

Boolean SetColors() {
    KWPortKeeper keep;
    g.elemColor[kLiveBarBox] = g.elemColor[kLiveBarElement];
    g.elemColor[kPointFigureBox] = g.elemColor[kPointFigureElement];
    DialogRef dialog = GetNewDialog(kColorsDialogID, nullptr, WindowRef(-1));
    ColorWork* work = dialog ? new (std::nothrow) ColorWork{} : nullptr;
    if (work) work->palette = GetNewPalette(kProgramPaletteID);
    Boolean ok = false;
    if (work && work->palette) {
        for (int16_t k = 0; k < kElementBoxes; ++k) work->boxes[k] = g.elemColor[k];
        for (int16_t k = kElementBoxes; k < kBoxCount; ++k) work->boxes[k] = g.listColors[k - kElementBoxes];
        (void)SetDialogDefaultItem(dialog, 1);
        SetWRefCon(dialog, work);
        for (int16_t item = kFirstBoxItem; item <= kLastBoxItem; item += 2) {
            Rect r;
            GetDialogItem(dialog, item, nullptr, nullptr, &r);
            SetDialogItem(dialog, item, kUserDialogItem, reinterpret_cast<void*>(DrawColorBox), &r);
        }
        ShowWindow(dialog);
        SetPortWindowPort(dialog);
        int16_t hit = KWModalUntil(-1, KWEndOnItems(3, [&](DialogItemIndex item) {
            if (IsBoxItem(item)) ColorPopUp(dialog, item);
        }));
        if (hit == 1) {
            ok = true;
            for (int16_t k = 0; k < kElementBoxes; ++k) g.elemColor[k] = work->boxes[k];
            g.elemColor[kLiveBarElement] = g.elemColor[kLiveBarBox];
            g.elemColor[kPointFigureElement] = g.elemColor[kPointFigureBox];
            for (int16_t k = kElementBoxes; k < kBoxCount; ++k) g.listColors[k - kElementBoxes] = work->boxes[k];
            OSErr err = SaveWords(kElementColorsID, g.elemColor, kStoredElements);
            if (err == noErr) err = SaveWords(kListColorsID, g.listColors, kStoredListWords);
            if (err == noErr) {
                UpdateResFile(g.prefsResFile);
                err = ResError();
            }
            ErrorHandler(err);
        }
    }
    if (work) DisposePalette(work->palette);
    delete work;
    if (dialog) DisposeDialog(dialog);
    return ok;
}
