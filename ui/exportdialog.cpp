// The export settings dialog: the block's words shown in its pop-ups, number and check box;
// OK stores the block in the preferences file and runs the bar export with it.
#include <algorithm>
#include <cstring>

#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/export.h"
#include "ui/maintdialogs.h"

namespace {
constexpr int16_t kExportDialogID = 295;
enum : int16_t {
    kOK = 1,
    kCancel = 2,
    kTargetItem = 3,
    kBarsItem = 4,
    kFirstColumnItem = 5,
    kDateItem = 13,
    kPeriodItem = 14,
    kScopeItem = 15,
    kDelimiterItem = 16,
    kHeaderItem = 17,
};
constexpr int16_t kNoColumn = 9;  // the column pop-up's "None": a code the exports leave out

// Digits alone, blanks around them allowed, 1 to 32767.
bool ReadBarCount(ConstStr255Param text, int32_t* n) {
    int i = 1, end = text[0];
    while (i <= end && text[i] == ' ') ++i;
    while (end >= i && text[end] == ' ') --end;
    if (i > end || end - i >= 5) return false;
    int32_t v = 0;
    for (; i <= end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (v < 1 || v > 32767) return false;
    *n = v;
    return true;
}

void ToWords(const ExportSettings& s, int16_t w[15]) {
    uint8_t bytes[kExportSettingsBytes];
    PackExportSettings(s, bytes);
    for (int i = 0; i < 15; ++i) w[i] = int16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
}

void FromWords(const int16_t w[15], ExportSettings* s) {
    uint8_t bytes[kExportSettingsBytes];
    for (int i = 0; i < 15; ++i) {
        bytes[2 * i] = uint8_t(uint16_t(w[i]) >> 8);
        bytes[2 * i + 1] = uint8_t(w[i]);
    }
    UnpackExportSettings(bytes, s);
}

}  // namespace

void DefaultExportSettings(ExportSettings* s) {
    *s = ExportSettings{};
    s->barsPerSecurity = 1;
    for (int i = 0; i < 8; ++i) s->exportColumns[i] = int16_t(i + 1);
}

void SetExport(WindowRef window) {
    ExportSettings s{};
    if (LoadExportSettings(&s) != noErr) DefaultExportSettings(&s);
    int16_t w[15];
    ToWords(s, w);
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kExportDialogID, nullptr, WindowRef(-1));
    if (!d) {
        ErrorHandler(resNotFound);
        return;
    }
    pDialogID = kExportDialogID;
    (void)SetDialogDefaultItem(d, kOK);
    for (int16_t item = kFirstColumnItem; item <= kDelimiterItem; ++item) {
        if (item == kDateItem) continue;
        // An empty column shows "None": its pop-up's first item would make it a symbol column.
        int16_t value = item < kDateItem && w[item - 4] == 0 ? kNoColumn : w[item - 4];
        SetItemState(d, item, value, nullptr);
    }
    // The target is shown too, so that what OK reads back is what the user saw.
    SetItemState(d, kTargetItem, w[13], nullptr);
    SetItemState(d, kHeaderItem, w[14] ? 1 : 0, nullptr);
    Str255 text;
    NumToString(w[0], text);
    SetEditString(d, kBarsItem, text);
    ReDate(g.today, text);
    SetDialogItemText(d, kDateItem, text);
    ShowWindow(d);
    DrawDialog(d);
    InitCursor();
    int32_t bars = 0;
    int16_t hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == kCancel) return item;
        if (item == kOK) {
            GetEditString(d, kBarsItem, text);
            if (ReadBarCount(text, &bars)) return item;
            // An export of no bars writes a file of its label line alone.
            Str255 message;
            SetPString(message, "Please enter the Bars per security as a whole number, 1 or more.");
            KWStopMessage(message);
            SelectDialogItemText(d, kBarsItem, 0, 32767);
            return kModalGoOn;
        }
        if (item == kHeaderItem) SetItemState(d, kHeaderItem, GetItemState(d, kHeaderItem) ? 0 : 1, nullptr);
        if (item == kDelimiterItem && GetItemState(d, kDelimiterItem) == 3) SetItemState(d, kScopeItem, 2, nullptr);
        return kModalGoOn;
    });
    if (hit == kOK) {
        for (int16_t item = kFirstColumnItem; item <= kDelimiterItem; ++item)
            if (item != kDateItem) w[item - 4] = GetItemState(d, item);
        w[13] = GetItemState(d, kTargetItem);
        w[14] = GetItemState(d, kHeaderItem);
        w[0] = int16_t(bars);
    }
    DisposeDialog(d);
    pDialogID = 0;
    InitCursor();
    if (hit != kOK) return;
    FromWords(w, &s);
    uint8_t bytes[kExportSettingsBytes];
    PackExportSettings(s, bytes);
    OSErr err = SaveArray(g.prefsResFile, kGNRLType, kExportSettingsID, bytes, kExportSettingsBytes);
    if (!err) err = ExportTheData(window, &s);
    ErrorHandler(err);
}
