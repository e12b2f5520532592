// The quote-monitor set-up: the width of every main-list column and the order of those after
// the first three, edited in dialog 138 and laid out again from x 16 on OK.
#include <algorithm>
#include <cstring>

#include "database/listrows.h"
#include "database/listwindow.h"
#include "feed/session.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "shell/mainlist/mainlist.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"

namespace {
constexpr int16_t kSetUpDialogID = 138;
enum : int16_t { kOK = 1, kCancel = 2, kDefaultItem = 3 };
constexpr int16_t kFirstMoving = 4;  // columns 1..3 always lead

int16_t WidthItem(int16_t column) { return int16_t(21 + 2 * column); }
int16_t PlaceItem(int16_t column) { return int16_t(20 + 2 * column); }
bool IsPlaceItem(int16_t item, int16_t n) { return item > 27 && item % 2 == 0 && item <= PlaceItem(int16_t(n - 1)); }

struct SetUp {
    DialogRef dialog;
    KWWindowRec* rec;
    int16_t n;          // 14 offline, 16 live: columns 1..n-1
    int16_t place[16];  // place of each movable column, 4..n-1
    int16_t editing;    // the column whose place field is being typed in; 0 none
};

void ShowPlacesAndWidths(SetUp& s) {
    for (int16_t i = 1; i < s.n; ++i) {
        KWShowNumber(s.dialog, WidthItem(i), s.rec->columnRects[i].right - s.rec->columnRects[i].left);
        if (i >= kFirstMoving) KWShowNumber(s.dialog, PlaceItem(i), s.place[i]);
    }
}

void PlacesFromRects(SetUp& s) {
    for (int16_t i = kFirstMoving; i < s.n; ++i) {
        s.place[i] = kFirstMoving;
        for (int16_t j = kFirstMoving; j < s.n; ++j)
            if (s.rec->columnRects[j].left < s.rec->columnRects[i].left) ++s.place[i];
    }
}

// Moves the edited column to the place typed, shifting the columns in between so that every
// place stays held exactly once; a place outside 4..n-1 is refused and the old one shown.
void EndPlaceEdit(SetUp& s) {
    int16_t c = s.editing;
    s.editing = 0;
    if (c < kFirstMoving || c >= s.n) return;
    Str255 text;
    GetDialogItemText(s.dialog, PlaceItem(c), text);
    int32_t v = 0;
    StringToNum(text, &v);
    const int16_t old = s.place[c];
    if (v < kFirstMoving || v > s.n - 1 || text[0] == 0) {
        KWShowNumber(s.dialog, PlaceItem(c), old);
        return;
    }
    for (int16_t j = kFirstMoving; j < s.n; ++j) {
        if (j == c) continue;
        if (v < old && s.place[j] >= v && s.place[j] < old) ++s.place[j];
        else if (v > old && s.place[j] > old && s.place[j] <= v) --s.place[j];
        else continue;
        KWShowNumber(s.dialog, PlaceItem(j), s.place[j]);
    }
    s.place[c] = int16_t(v);
    KWShowNumber(s.dialog, PlaceItem(c), s.place[c]);
}

int16_t FieldWidth(SetUp& s, int16_t column, int16_t least) {
    Str255 text;
    GetDialogItemText(s.dialog, WidthItem(column), text);
    int32_t w = 0;
    StringToNum(text, &w);
    return int16_t(std::clamp<int32_t>(w, least, 2000));
}

void LayOut(SetUp& s) {
    Rect* r = s.rec->columnRects;
    int16_t right = 16;
    auto put = [&](int16_t column, int16_t least) {
        r[column].left = right;
        r[column].right = int16_t(right + FieldWidth(s, column, least));
        right = r[column].right;
    };
    for (int16_t i = 1; i < kFirstMoving; ++i) put(i, 1);
    for (int16_t p = kFirstMoving; p < s.n; ++p)
        for (int16_t i = kFirstMoving; i < s.n; ++i)
            if (s.place[i] == p) {
                put(i, 6);
                break;
            }
}
}  // namespace

uint8_t SetUpQM(KWWindowRec* rec) {
    if (!rec) rec = GetKWWindowPtr(g.mainWindow);
    if (!rec) return 0;
    KWPortKeeper port;
    const int16_t keptAlertChart = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    const bool live = g.quoteMonitorOn != 0;
    SetUp s{};
    s.rec = rec;
    s.n = live ? 16 : 14;
    s.dialog = GetNewDialog(kSetUpDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!s.dialog) {
        g.generalPrefs.alertBringsChart = keptAlertChart;
        ErrorHandler(resNotFound);
        return 0;
    }
    if (live) g.listColumnCount = 15;
    Rect saved[kRecordRects];
    std::memcpy(saved, rec->columnRects, sizeof saved);
    for (int16_t i = 1; i < s.n; ++i) {
        Str255 name;
        GetColumnLabel(live, i, name);
        SetDialogItemText(s.dialog, int16_t(3 + i), name);
    }
    if (!live)
        for (int16_t item : {17, 18, 48, 49, 50, 51}) HideDialogItem(s.dialog, item);
    PlacesFromRects(s);
    ShowPlacesAndWidths(s);
    (void)SetDialogDefaultItem(s.dialog, kOK);
    pMinField = 23;
    pMaxField = live ? 51 : 45;
    pCurrentField = 24;
    SelectDialogItemText(s.dialog, WidthItem(1), 0, 32767);
    ShowWindow(s.dialog);
    SetPortWindowPort(s.dialog);
    const DialogItemIndex hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == kCancel || item == 0) return item;
        if (item == kDefaultItem) {
            s.editing = 0;
            if (live) ResetDefaultRects(rec);
            else ResetMainDefaultRects(rec);
            for (int16_t i = kFirstMoving; i < s.n; ++i) s.place[i] = i;
            ShowPlacesAndWidths(s);
            return kModalGoOn;
        }
        pCurrentField = item;
        // The place being typed counts once another field, or OK, is hit.
        if (s.editing && item != PlaceItem(s.editing) && (item >= pMinField || item == kOK)) EndPlaceEdit(s);
        if (item == kOK) return item;
        if (IsPlaceItem(item, s.n)) s.editing = int16_t((item - 20) / 2);
        return kModalGoOn;
    });
    // A session given up under the dialog (a refused reconnect) has put the normal columns
    // back: the live layout edited here, or the one kept from before, no longer applies.
    const bool sameSet = live == (g.quoteMonitorOn != 0);
    uint8_t changed = hit == kOK && sameSet ? 1 : 0;
    if (changed) LayOut(s);
    else if (sameSet) std::memcpy(rec->columnRects, saved, sizeof saved);
    DisposeDialog(s.dialog);
    g.generalPrefs.alertBringsChart = keptAlertChart;
    return changed;
}
