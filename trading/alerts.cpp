// Alerts raised by live prices: one routine shows, sounds and records every alert; the study
// tests after a redraw; the alerts dialog with its position and the alert sounds dialog.
#include "trading/alerts.h"

#include <algorithm>
#include <cstring>

#include "charts/geometry.h"
#include "database/listwindow.h"
#include "feed/idstore.h"
#include "feed/ticker.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "trading/newestbar.h"
#include "trading/portfolio.h"
#include "ui/alertsound.h"
#include "ui/dialogkit.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kSoundOfHigherKinds = 10;  // kinds 10 and above share entry 10's sound
constexpr int kAlertSoundsBytes = 92;        // the whole i16[46] table of the preferences

// Dialog 213's items.
enum : int16_t {
    kNextItem = 1,
    kDoneItem = 2,
    kLowerItem = 4,
    kUpperItem = 5,
    kPriceItem = 6,
    kQtyItem = 7,
    kPointValueItem = 8,
    kSideItem = 10,
    kPointLabelItem = 14,
    kSound1Item = 16,
    kSound2Item = 17,
};
// Dialog 299: pop-ups 13 .. 22 hold sounds of kinds 1 .. 10.
constexpr int16_t kFirstSoundPopup = 13, kLastSoundPopup = 22;

// Bars count from 1, so index 0 is refused like one past the end. A missing series reads as 0, the
// same as a real zero, which is why callers test HasSeries first where the difference matters.
float At(const StudyRec* s, int k, int n) {
    if (!s || k < 0 || k >= kStudySeriesCount || !s->series[k] || n < 1 || n >= kSeriesEntries) return 0;
    return s->series[k][n];
}
bool HasSeries(const StudyRec* s, int k) { return s && s->series[k]; }
}  // namespace

// The entry's own sound wins only when it is not 0; 0 means fall back to the table. A kind outside
// the ranges tested here, low ones included, also ends at entry 10.
int16_t AlertSoundFor(const SecurityRec* e, int16_t kind) {
    if (kind == alertAboveLevel) return e->alertSound1 ? e->alertSound1 : g.alertSounds[1];
    if (kind == alertBelowLevel) return e->alertSound2 ? e->alertSound2 : g.alertSounds[2];
    if (kind >= alertCandle && kind < kSoundOfHigherKinds) return g.alertSounds[kind];
    return g.alertSounds[kSoundOfHigherKinds];
}

void TriggerAlert(SecurityRec* e, int16_t kind, WindowRef window) {
    if (!e) return;
    if (g.generalPrefs.alertBringsChart) {
        WindowRef front = FrontWindow();
        // The platform's dialogs keep their own window kind: either test makes it a dialog.
        if (front && (IsDialogWindow(front) || KWIsDialog(front))) {
            // With a dialog in front no chart is raised over it; two beeps draw attention instead.
            // The text, the sound and the ticker message below still follow.
            SysBeep(10);
            SysBeep(10);
        } else {
            // The tick path passes no window, so the first chart in the entry's chain stands in;
            // an entry without open charts brings nothing forward.
            WindowRef chart = window ? window : e->chartWindowChain ? e->chartWindowChain->window : nullptr;
            if (chart && chart != front) KWSelectWindow(chart);
        }
    }
    // A reference, not a copy: GetIndString writes the alert text straight into the entry's live
    // alert cell, and the ticker message reads it from there.
    Str255& text = e->cells[kLiveAlert];
    GetIndString(text, kAlertTextsID, kind);
    AlertSoundProc(AlertSoundFor(e, kind));
    // AlertPatterns posts the candle message itself, with the pattern's name, so the general text
    // must not go to the ticker as well.
    if (kind == alertCandle) return;
    Str255 title;
    if (window) GetWTitle(window, title);
    else CopyPStrings(e->symbol, title);
    MessageTicker(text, title, 0);
}

void AlertPatterns(SecurityRec* e, KWWindowRec* c, WindowRef w) {
    if (!e || !c || !c->bars) return;
    int16_t n = c->lastBar;
    // At least two bars are needed, because the tests look at bar n - 1 as the newest completed
    // one and n is still taking trades.
    if (n < 2 || n > kMaxChartBars) return;
    // Candle patterns on the newest completed bar.
    if (StudyRec* cp = c->overStudies[overCandlePatterns]; HasSeries(cp, 0) && At(cp, 0, n - 1) > 0) {
        // The series value is itself the index of the pattern's name in the string list; 0 means
        // no pattern on that bar.
        int16_t code = int16_t(At(cp, 0, n - 1));
        TriggerAlert(e, alertCandle, w);
        Str255 name, title;
        GetIndString(name, kCandleNamesID, code);
        GetWTitle(w, title);
        MessageTicker(name, title, 1);
    }
    if (StudyRec* ma = c->overStudies[overMovingAverages];
        ma && ma->params[0] > 0 && ma->params[1] > 0 && HasSeries(ma, 0) && HasSeries(ma, 1)) {
        // Unlike the tests below, this one compares the live bar n with n - 1. Equality on the
        // older bar counts as not yet crossed: averages 10 and 10 followed by 10 and 10.1 raise
        // the alert, while two equal values on bar n raise nothing.
        float a = At(ma, 0, n), b = At(ma, 1, n), a1 = At(ma, 0, n - 1), b1 = At(ma, 1, n - 1);
        if ((b > a && b1 <= a1) || (a > b && a1 <= b1)) TriggerAlert(e, alertMACross, w);
    }
    // From here on the tests compare completed bars m and m - 1, hence m >= 2 in each: with m at 1
    // the older value would be read at index 0, which At answers with 0 and which could pass for a
    // crossing.
    int m = n - 1;
    if (StudyRec* st = c->underStudies[underStochastics]; HasSeries(st, 1) && HasSeries(st, 2) && m >= 2) {
        float d = At(st, 1, m), s = At(st, 2, m), d1 = At(st, 1, m - 1), s1 = At(st, 2, m - 1);
        // A crossing counts only in the outer zones. With d1 = 18 and s1 = 20, then d = 22 and s =
        // 21, the up alert fires; the same crossing at d = 40 is ignored. Above 75 the test is
        // mirrored.
        if (d < 25 && d > s && d1 <= s1) TriggerAlert(e, alertStochUp, w);
        else if (d > 75 && d < s && d1 >= s1) TriggerAlert(e, alertStochDown, w);
    }
    if (StudyRec* roc = c->underStudies[underROC]; HasSeries(roc, 0) && m >= 2) {
        float r = At(roc, 0, m), r1 = At(roc, 0, m - 1);
        // Crossing 100 in either direction raises the same kind. A bar landing exactly on 100
        // raises nothing; the next bar that leaves 100 does.
        if ((r > 100 && r1 <= 100) || (r < 100 && r1 >= 100)) TriggerAlert(e, alertROC, w);
    }
    if (StudyRec* macd = c->underStudies[underMACD]; macd && m >= 2) {
        // Variant 2 is tested as a line crossing its signal, series 1 against series 2. The other
        // variants have one series to test, whose change of sign takes the place of the crossing.
        if (macd->variant == 2 && HasSeries(macd, 1) && HasSeries(macd, 2)) {
            float line = At(macd, 1, m), sig = At(macd, 2, m), line1 = At(macd, 1, m - 1), sig1 = At(macd, 2, m - 1);
            if (sig < line && line1 <= sig1) TriggerAlert(e, alertMACDUp, w);
            else if (sig > line && sig1 <= line1) TriggerAlert(e, alertMACDDown, w);
        } else if (macd->variant != 2 && HasSeries(macd, 0)) {
            float h = At(macd, 0, m), h1 = At(macd, 0, m - 1);
            if (h > 0 && h1 <= 0) TriggerAlert(e, alertMACDUp, w);
            else if (h < 0 && h1 >= 0) TriggerAlert(e, alertMACDDown, w);
        }
    }
    // This comes last and applies its own exclusions: data lists and point and figure charts are
    // turned away there, after the study tests have already run for them.
    AfterRedrawCheck(e, c, w);
}

void AfterRedrawCheck(SecurityRec* e, KWWindowRec* c, WindowRef w) {
    if (!e || !c || !c->bars) return;
    if (c->windowKind == kindChartDataList || c->chartStyle == stylePointFigure) return;
    int16_t n = c->lastBar;
    if (n < 1 || n > kMaxChartBars) return;
    const BarBlock* b = c->bars;
    // The line tests work in vertical chart positions, not prices, so the chart's scale must be
    // current. FullRedraw in the live updates therefore runs before AlertPatterns.
    TestLineAlerts(e, c, w, ChartPriceY(c, b->close[n]), ChartPriceY(c, b->high[n]), ChartPriceY(c, b->low[n]),
                   int16_t(n - 1));
}

void RecordOEFromAlert(KWWindowRec* mainRecord, SecurityRec* e) {
    if (!mainRecord || !e) return;
    // The trailing parentheses clear the new block. It stays attached to the main record and is
    // reused by later calls, for whichever entry comes next.
    if (!mainRecord->orderBlock) mainRecord->orderBlock = new uint8_t[kOrderBlockSize]();
    uint8_t* o = mainRecord->orderBlock + kOrderSlice103;
    uint8_t* p = mainRecord->orderBlock + kOrderSlice104;
    // Opening the data file can change the current resource file, so the earlier one is remembered
    // and restored at the end.
    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(e->dataFile);
    if (res == kNoResFile) return;
    // A short or missing block leaves zeros past what it held, so both are written whole.
    std::memset(o, 0, kOrderSlice103Bytes);
    std::memset(p, 0, kOrderSlice104Bytes);
    (void)LoadArray(res, FOUR_CC("GNRL"), kOrderSlice103Bytes, kPositionStateID, o);
    (void)LoadArray(res, FOUR_CC("GNRL"), kOrderSlice104Bytes, kPositionPricesID, p);
    // Word k sits at byte 2 * k, and price k at byte 4 * k as the bits of a 4-byte float. Both are
    // stored big-endian whatever the machine's own order.
    auto word = [&](int k, int32_t v) { PutU16BE(o + 2 * k, uint16_t(int16_t(v))); };
    auto price = [&](int k, float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        PutU32BE(p + 4 * k, u);
    };
    // Without a position only words 1, 2 and 5 are cleared. The quantity words and the prices keep
    // what was loaded from the file.
    if (e->positionSide == 0) {
        word(1, 0), word(5, 0), word(2, 0);
    } else {
        price(4, e->positionPrice);
        price(0, e->positionPrice);
        word(1, e->positionSide);
        word(2, e->positionDate);
        int32_t q = e->positionQty;
        // A word holds at most 32767, so a larger quantity is split into thousands and remainder:
        // 45250 becomes 250 in word 0 and 45 in word 10. A smaller one must set word 10 to 0, or
        // an old thousands part would be added to it by a reader.
        if (q < 32768) word(0, q), word(10, 0);
        else word(0, q % 1000), word(10, q / 1000);
    }
    // As in StoreAlerts: the entry keeps the position in memory whatever the file takes.
    (void)SaveArray(res, FOUR_CC("GNRL"), kPositionStateID, o, kOrderSlice103Bytes);
    (void)SaveArray(res, FOUR_CC("GNRL"), kPositionPricesID, p, kOrderSlice104Bytes);
    CloseResFile(res);
    // When the data file was already the current one it has just been closed, so it cannot be made
    // current again.
    if (previous != kNoResFile && previous != res) UseResFile(previous);
}

void SetInfoAlerts(DialogRef d, SecurityRec* e) {
    Str255 t;
    FloatToString(e->lowerAlert, e->priceFormat, t);
    SetEditString(d, kLowerItem, t);
    FloatToString(e->upperAlert, e->priceFormat, t);
    SetEditString(d, kUpperItem, t);
    FloatToString(e->positionPrice, e->priceFormat, t);
    SetEditString(d, kPriceItem, t);
    NumToString(e->positionQty, t);
    SetEditString(d, kQtyItem, t);
    // The pop-up needs a real item to show, so "none" is held as kNoPosition while the dialog is
    // up. StoreAlertFields turns it back into 0, the value RecordOEFromAlert tests for.
    if (e->positionSide == 0) e->positionSide = kNoPosition;
    Boolean out = 0;
    SetItemState(d, kSideItem, e->positionSide, &out);
    // The default is copied into the entry, not just displayed. From then on AlertSoundFor finds a
    // value of the entry's own, and later changes to the table no longer reach it.
    if (e->alertSound1 == 0) e->alertSound1 = g.alertSounds[1];
    if (e->alertSound2 == 0) e->alertSound2 = g.alertSounds[2];
    SetItemState(d, kSound1Item, e->alertSound1, &out);
    SetItemState(d, kSound2Item, e->alertSound2, &out);
    if (e->kind == kKindFuture) {
        FloatToString(e->pointValue, 2, t);
        SetEditString(d, kPointValueItem, t);
        ShowDialogItem(d, kPointValueItem);
        ShowDialogItem(d, kPointLabelItem);
    } else {
        HideDialogItem(d, kPointValueItem);
        HideDialogItem(d, kPointLabelItem);
    }
    // The range runs to 32767 to take in the whole text, so typing replaces the old level.
    // pCurrentField has to name the same item.
    SelectDialogItemText(d, kLowerItem, 0, 32767);
    pCurrentField = kLowerItem;
}

namespace {
// Items 1 and 2 both keep what the fields hold: the levels, the point value and the position.
void StoreAlertFields(DialogRef d, SecurityRec* e) {
    Str255 t;
    GetEditString(d, kLowerItem, t);
    StringToFloat(t, &e->lowerAlert);
    GetEditString(d, kUpperItem, t);
    StringToFloat(t, &e->upperAlert);
    // Price and quantity go into locals first, so they can be compared with the entry before
    // anything is overwritten.
    float priceTyped = 0;
    GetEditString(d, kPriceItem, t);
    StringToFloat(t, &priceTyped);
    int32_t qty = 0;
    GetEditString(d, kQtyItem, t);
    StringToNum(t, &qty);
    // For other kinds the field is hidden and was not filled for this entry, so its text must not
    // be taken over.
    if (e->kind == kKindFuture) {
        GetEditString(d, kPointValueItem, t);
        StringToFloat(t, &e->pointValue);
    }
    int16_t side = GetItemState(d, kSideItem);
    bool changed = false;
    if (side == kNoPosition) {
        e->positionSide = 0;
        e->positionQty = 0;
        changed = true;
    } else if (side != e->positionSide || qty != e->positionQty || priceTyped != e->positionPrice) {
        // The date is stamped only when side, quantity or price differs. Stepping through an
        // unchanged position keeps its original date; changing 100 to 200 moves it to today.
        e->positionSide = side;
        e->positionQty = qty;
        e->positionPrice = priceTyped;
        e->positionDate = g.today;
        changed = true;
    }
    if (changed) {
        // The order blocks are written from the entry, so its position fields must be final by
        // now. An open portfolio dialog is then rebuilt to match.
        RecordOEFromAlert(MainListRecord(), e);
        if (g.pmDialog) ResetPMList();
    }
    // A data file that cannot be written keeps its old levels; the entry keeps the new ones in memory.
    (void)StoreAlerts(e);
}

void TitleFor(DialogRef d, ConstStr255Param base, int keep, const SecurityRec* e) {
    Str255 title;
    CopyPStrings(base, title);
    // Cuts the base to its first keep characters before the name is added. The sum stops at 255,
    // the most a Pascal string's length byte can count.
    if (title[0] > keep) title[0] = uint8_t(keep);
    for (int i = 1; i <= e->name[0] && title[0] < 255; ++i) title[++title[0]] = e->name[i];
    SetWTitle(GetDialogWindow(d), title);
}
}  // namespace

void SetAlertsDialog() {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock || main->listBlock->entryCount < 1) return;
    ListBlock* list = main->listBlock;
    // Entries are numbered from 1, so a current row of 0 opens the first one and a row past the
    // end opens the last.
    int16_t row = std::clamp<int16_t>(list->currentRow, 1, list->entryCount);
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kAlertsDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return;
    pMinField = kLowerItem, pMaxField = kPointValueItem, pDialogID = kAlertsDialogID;
    Str255 base;
    GetWTitle(GetDialogWindow(d), base);
    SecurityRec* e = &list->entries[row];
    TitleFor(d, base, 255, e);
    SetInfoAlerts(d, e);
    (void)SetDialogDefaultItem(d, kNextItem);
    ShowWindow(GetDialogWindow(d));
    (void)KWModalUntil(-1, [&](DialogItemIndex hit) -> int16_t {
        if ((hit == kSound1Item || hit == kSound2Item) && GetItemState(d, hit) > 0) {
            // A chosen sound goes into the entry at once and is played as a sample;
            // StoreAlertFields does not read these two pop-ups.
            int16_t s = GetItemState(d, hit);
            (hit == kSound1Item ? e->alertSound1 : e->alertSound2) = s;
            AlertSoundProc(s);
        } else if (hit == kDoneItem) {
            return hit;
        } else if (hit == kNextItem) {
            // The fields still belong to the old entry, so they are stored before row and e move
            // on. The row then wraps: after entry 3 of 3 comes entry 1.
            StoreAlertFields(d, e);
            row = int16_t(row >= list->entryCount ? 1 : row + 1);
            e = &list->entries[row];
            GetWTitle(GetDialogWindow(d), base);
            // The window title already carries the previous entry's name; keeping 15 characters
            // drops it before the new name is added.
            TitleFor(d, base, 15, e);
            SetInfoAlerts(d, e);
        }
        return kModalGoOn;
    });
    // Done, or the dialog went away under us (-1): keep what it held.
    StoreAlertFields(d, e);
    DisposeDialog(d);
}

void SetAlertSounds() {
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kAlertSoundsDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return;
    (void)SetDialogDefaultItem(d, 1);
    Boolean out = 0;
    // Pop-up i shows table entry i - 12, so item 13 is kind 1 and item 22 is kind 10. The save
    // below uses the same offset.
    for (int16_t i = kFirstSoundPopup; i <= kLastSoundPopup; ++i) SetItemState(d, i, g.alertSounds[i - 12], &out);
    pMinField = kFirstSoundPopup, pMaxField = 21, pDialogID = kAlertSoundsDialogID;
    ShowWindow(GetDialogWindow(d));
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2, [&](DialogItemIndex item) {
        // Choosing a sound only plays it. The table is untouched until the dialog ends on item 1,
        // so any other ending leaves the old sounds in force.
        if (item > 12 && GetItemState(d, item) > 0) AlertSoundProc(GetItemState(d, item));
    }));
    if (hit == 1) {
        for (int16_t i = kFirstSoundPopup; i <= kLastSoundPopup; ++i) g.alertSounds[i - 12] = GetItemState(d, i);
        // The preferences define the block as the whole table: it is written whole, so the
        // entries past the dialog's ten survive the save.
        uint8_t raw[kAlertSoundsBytes];
        // Each of the 46 entries takes two bytes, high byte first, filling the 92 bytes exactly.
        for (int i = 0; i < kAlertSoundsBytes / 2; ++i) PutU16BE(raw + 2 * i, uint16_t(g.alertSounds[i]));
        // The table stays in memory for the session even when the preferences cannot take it.
        if (g.prefsResFile != kNoResFile)
            (void)SaveArray(g.prefsResFile, FOUR_CC("GNRL"), kAlertSoundsResID, raw, kAlertSoundsBytes);
    }
    DisposeDialog(d);
}
