// Alerts from 'ALRT' and 'DITL', and the standard stop alert laid out from its texts; a test
// hook answers them without showing anything.
#include "platform/alerts.h"
#include "platform/bigendian.h"

#include <algorithm>
#include <vector>

#include "platform/appevents.h"
#include "platform/dialogs_impl.h"
#include "platform/macroman.h"
#include "platform/sound.h"
#include "platform/toolboxres.h"

namespace {
std::function<int16_t(const std::string&)> gHook;
ModalFilterProcPtr gAppFilter = nullptr;


void Put16(std::vector<uint8_t>& v, int16_t x) {
    v.push_back(uint8_t(uint16_t(x) >> 8));
    v.push_back(uint8_t(x));
}
void PutItem(std::vector<uint8_t>& v, Rect r, uint8_t type, const uint8_t* text, size_t len) {
    for (int i = 0; i < 4; ++i) v.push_back(0);
    Put16(v, r.top);
    Put16(v, r.left);
    Put16(v, r.bottom);
    Put16(v, r.right);
    v.push_back(type);
    v.push_back(uint8_t(len));
    v.insert(v.end(), text, text + len);
    if (len & 1) v.push_back(0);
}

// The first static text of an alert's items, as the user would read it.
bool FirstStaticText(const std::vector<uint8_t>& ditl, Str255 out) {
    KWDialogRec scratch;
    scratch.window = nullptr;
    if (!KWParseDITL(&scratch, ditl.data(), ditl.size(), 0, 0)) return false;
    for (auto& it : scratch.items)
        if (it.Kind() == kStaticTextDialogItem) {
            KWExpandParamText(it.text.data(), it.text.size(), out);
            return true;
        }
    return false;
}

// Lines the text takes when wrapped at width in the current port's font.
int LinesFor(ConstStr255Param s, int width) {
    int lines = 0, start = 1, n = s[0];
    while (start <= n) {
        int end = start, lastBreak = -1;
        while (end <= n && s[end] != '\r' && TextWidth(s, int16_t(start), int16_t(end - start + 1)) <= width) {
            if (s[end] == ' ') lastBreak = end;
            ++end;
        }
        if (end <= n && s[end] != '\r' && lastBreak > 0) end = lastBreak;
        ++lines;
        start = end + 1;
    }
    return std::max(lines, 1);
}

// Runs measure in a port of the dialogs' font (the system font at 12), before any window exists.
template <typename Measure>
void InDialogFont(Measure measure) {
    GWorldPtr world = nullptr;
    Rect one{0, 0, 1, 1};
    if (NewGWorld(&world, 32, &one, nullptr, nullptr, 0) != noErr) return;
    {
        KWPortKeeper keep(world);
        TextFont(systemFont);
        TextSize(12);
        measure();
    }
    DisposeGWorld(world);
}

// A message longer than its alert's text item (a long file name, a long explanation) would be
// cut off: the item grows to the text, and what stands below it moves down with the bottom.
void FitTexts(std::vector<uint8_t>* ditl, Rect* bounds) {
    KWDialogRec scratch;
    scratch.window = nullptr;
    if (!KWParseDITL(&scratch, ditl->data(), ditl->size(), 0, 0)) return;
    struct Growth {
        int16_t below, by;
    };
    std::vector<Growth> growths;
    std::vector<int16_t> own(scratch.items.size(), 0);
    InDialogFont([&] {
        for (size_t i = 0; i < scratch.items.size(); ++i) {
            const KWDialogItem& it = scratch.items[i];
            if (it.Kind() != kStaticTextDialogItem) continue;
            Str255 text;
            KWExpandParamText(it.text.data(), it.text.size(), text);
            const int need = KWTextBoxHeight(text + 1, text[0], int16_t(it.rect.right - it.rect.left));
            const int extra = need - (it.rect.bottom - it.rect.top);
            if (extra <= 0) continue;
            own[i] = int16_t(extra);
            growths.push_back({it.rect.bottom, int16_t(extra)});
        }
    });
    if (growths.empty()) return;
    int total = 0;
    for (const Growth& gr : growths) total += gr.by;
    // Each item's rectangle is at bytes 4..11 of its entry: top, left, bottom, right.
    size_t at = 2;
    for (size_t i = 0; i < scratch.items.size() && at + 14 <= ditl->size(); ++i) {
        uint8_t* r = ditl->data() + at + 4;
        const int16_t top = GetI16BE(r), bottom = GetI16BE(r + 4);
        int shift = 0;
        for (const Growth& gr : growths)
            if (top >= gr.below) shift += gr.by;
        PutU16BE(r, uint16_t(top + shift));
        PutU16BE(r + 4, uint16_t(bottom + shift + own[i]));
        const size_t length = ditl->data()[at + 13];
        at += 14 + length + (length & 1);
    }
    bounds->bottom = int16_t(bounds->bottom + total);
}

// An alert sits over the window that raised it (the front window when it opened), else the
// middle of the main screen, and always whole on the screen. A dialog that raised it stays in
// sight: the alert stands below it, else above, right or left of it, where it fits whole.
void CentreOnRaiser(DialogRef d, WindowRef raiser) {
    Rect screen, over, box;
    (void)GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
    if (!raiser || raiser == d || GetWindowBounds(raiser, kWindowStructureRgn, &over) != noErr) over = screen;
    if (GetWindowBounds(d, kWindowContentRgn, &box) != noErr) return;
    const int w = box.right - box.left, h = box.bottom - box.top;
    int left = (over.left + over.right - w) / 2, top = (over.top + over.bottom - h) / 2;
    if (raiser && raiser != d && KWIsDialog(raiser) && IsWindowVisible(raiser)) {
        constexpr int kGap = 8;
        const int midLeft = std::max<int>(screen.left, std::min<int>(left, screen.right - w));
        const int midTop = std::max<int>(screen.top, std::min<int>(top, screen.bottom - h));
        const struct {
            int left, top;
        } places[] = {{midLeft, over.bottom + kGap},
                      {midLeft, over.top - kGap - h},
                      {over.right + kGap, midTop},
                      {over.left - kGap - w, midTop}};
        for (const auto& p : places)
            if (p.left >= screen.left && p.top >= screen.top && p.left + w <= screen.right &&
                p.top + h <= screen.bottom) {
                MoveWindow(d, int16_t(p.left), int16_t(p.top), false);
                return;
            }
        // No side has room: it covers the dialog's lower part, its own frame setting it apart.
        top = over.bottom - h / 2;
    }
    left = std::max<int>(screen.left, std::min<int>(left, screen.right - w));
    top = std::max<int>(screen.top, std::min<int>(top, screen.bottom - h));
    MoveWindow(d, int16_t(left), int16_t(top), false);
}

DialogItemIndex RunAlert(int16_t id, int16_t icon, ModalFilterProcPtr filter) {
    if (KWTerminating()) return -1;  // the run is ending: nobody is there to answer
    Handle a = KWToolboxGetResource(FOUR_CC("ALRT"), id);
    Handle ditl =
        a && a->data.size() >= 12 ? KWToolboxGetResource(FOUR_CC("DITL"), GetI16BE(a->data.data() + 8)) : nullptr;
    if (gHook) {
        // Answered without the resources too: the text is then the first parameter.
        Str255 text{0};
        if (!ditl || !FirstStaticText(ditl->data, text))
            KWExpandParamText(reinterpret_cast<const uint8_t*>("^0"), 2, text);
        DialogItemIndex answer = 1;
        KWAlertHooked(text, &answer);
        return answer;
    }
    if (!ditl) return -1;
    uint16_t stages = uint16_t(GetI16BE(a->data.data() + 10));
    for (int b = 0; b < (stages & 3); ++b) SysBeep(30);
    DialogRef d = KWNewAlertDialog(id, icon);
    if (!d) return -1;
    DialogItemIndex hit = 0;
    ModalDialog(filter, &hit);
    DisposeDialog(d);
    return hit;
}
}  // namespace

DialogRef KWNewAlertDialog(int16_t id, int16_t icon) {
    Handle a = KWToolboxGetResource(FOUR_CC("ALRT"), id);
    if (!a || a->data.size() < 12) return nullptr;
    const uint8_t* d = a->data.data();
    Rect r{GetI16BE(d), GetI16BE(d + 2), GetI16BE(d + 4), GetI16BE(d + 6)};
    uint16_t stages = uint16_t(GetI16BE(d + 10));
    Handle ditl = KWToolboxGetResource(FOUR_CC("DITL"), GetI16BE(d + 8));
    if (!ditl) return nullptr;
    std::vector<uint8_t> bytes = ditl->data;
    FitTexts(&bytes, &r);
    WindowRef raiser = FrontWindow();
    DialogRef dlg = KWNewDialogFromItems(&r, dBoxProc, nullptr, false, bytes.data(), bytes.size());
    if (!dlg) return nullptr;
    CentreOnRaiser(dlg, raiser);
    KWDialogRec* rec = KWDialogRecOf(dlg);
    rec->framed = true;
    rec->icon = icon;
    rec->defaultItem = (stages & 8) ? 2 : 1;
    // Escape takes the second item when it is a button; a one-button alert it simply closes.
    const bool secondIsButton = rec->items.size() >= 2 && rec->items[1].Kind() == kButtonDialogItem;
    rec->cancelItem = rec->defaultItem == 1 && secondIsButton ? 2 : 1;
    ShowWindow(dlg);
    SelectWindow(dlg);
    DrawDialog(dlg);
    return dlg;
}

DialogItemIndex Alert(int16_t id, ModalFilterProcPtr f) { return RunAlert(id, kKWNoIcon, f); }
DialogItemIndex StopAlert(int16_t id, ModalFilterProcPtr f) { return RunAlert(id, kKWStopIcon, f); }
DialogItemIndex CautionAlert(int16_t id, ModalFilterProcPtr f) { return RunAlert(id, kKWCautionIcon, f); }

DialogRef KWNewStandardAlertDialog(int16_t type, ConstStr255Param error, ConstStr255Param explanation) {
    static const uint8_t kEmpty[1] = {0};
    if (!error) error = kEmpty;
    if (!explanation) explanation = kEmpty;
    const int16_t width = 420, textLeft = 74, textWidth = width - textLeft - 20;
    int errLines = 1, expLines = 0;
    KWPortKeeper keep;
    InDialogFont([&] {
        TextFace(bold);
        errLines = LinesFor(error, textWidth);
        TextFace(normal);
        expLines = explanation[0] ? LinesFor(explanation, textWidth) : 0;
    });
    const int16_t lineH = 16;
    int16_t errBottom = int16_t(14 + errLines * lineH);
    int16_t expTop = int16_t(errBottom + 6), expBottom = int16_t(expTop + expLines * lineH);
    int16_t textBottom = std::max<int16_t>(expLines ? expBottom : errBottom, 46);
    int16_t buttonTop = int16_t(textBottom + 16);
    int16_t height = int16_t(buttonTop + 20 + 14);
    std::vector<uint8_t> ditl;
    Put16(ditl, int16_t(expLines ? 2 : 1));
    PutItem(ditl, Rect{buttonTop, int16_t(width - 90), int16_t(buttonTop + 20), int16_t(width - 20)}, kButtonDialogItem,
            reinterpret_cast<const uint8_t*>("OK"), 2);
    PutItem(ditl, Rect{14, textLeft, errBottom, int16_t(textLeft + textWidth)}, kStaticTextDialogItem | kItemDisableBit,
            error + 1, error[0]);
    if (expLines)
        PutItem(ditl, Rect{expTop, textLeft, expBottom, int16_t(textLeft + textWidth)},
                kStaticTextDialogItem | kItemDisableBit, explanation + 1, explanation[0]);
    Rect r{100, 120, int16_t(100 + height), int16_t(120 + width)};
    WindowRef raiser = FrontWindow();
    DialogRef d = KWNewDialogFromItems(&r, dBoxProc, nullptr, false, ditl.data(), ditl.size());
    if (!d) return nullptr;
    CentreOnRaiser(d, raiser);
    KWDialogRec* rec = KWDialogRecOf(d);
    rec->framed = true;
    rec->icon = type == kAlertPlainAlert ? int16_t(kKWNoIcon) : int16_t(type);
    rec->defaultItem = 1;
    rec->cancelItem = 1;
    // The error text is drawn bold: a user item over the static one.
    ShowWindow(d);
    SelectWindow(d);
    SetPortWindowPort(d);
    DrawDialog(d);
    TextFace(bold);
    Rect box = rec->items[1].rect;
    TETextBox(error + 1, error[0], &box, teFlushDefault);
    TextFace(normal);
    return d;
}

OSErr StandardAlert(int16_t type, ConstStr255Param error, ConstStr255Param explanation,
                    const AlertStdAlertParamRec* param, DialogItemIndex* itemHit) {
    if (itemHit) *itemHit = 0;
    if (KWTerminating()) {  // the run is ending: nobody is there to answer
        if (itemHit) *itemHit = -1;
        return noErr;
    }
    DialogItemIndex hit = 1;
    if (error && KWAlertHooked(error, &hit)) {
        if (itemHit) *itemHit = hit;
        return noErr;
    }
    DialogRef d = KWNewStandardAlertDialog(type, error, explanation);
    if (!d) return memFullErr;
    if (param && param->defaultText) SetDialogItemText(d, 1, param->defaultText);
    ModalDialog(param && param->filterProc ? param->filterProc : gAppFilter, &hit);
    DisposeDialog(d);
    if (itemHit) *itemHit = hit;
    return noErr;
}

void KWSetMessageBoxHook(std::function<int16_t(const std::string&)> hook) { gHook = std::move(hook); }

Boolean KWAlertHooked(ConstStr255Param text, DialogItemIndex* answer) {
    if (!gHook) return false;
    *answer = gHook(MacRomanToUtf8(text + 1, text[0]));
    return true;
}

void KWSetAppModalFilter(ModalFilterProcPtr f) { gAppFilter = f; }
ModalFilterProcPtr KWAppModalFilter() { return gAppFilter; }
