// The whole-number fields dialog shared by the list's stepping interval and the removal of
// a run of entries: every field is shown and read back as a signed 16-bit number.
#include "charts/multipurpose.h"

#include <algorithm>

#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "ui/dialogkit.h"

namespace {
// A field that holds no number reads as 0; one out of range is held to the nearest bound,
// so a typed 99999 never wraps round to a negative count.
int16_t FieldValue(DialogRef d, int16_t item) {
    Str255 text;
    GetDialogItemText(d, item, text);
    int32_t n = 0;
    StringToNum(text, &n);
    return int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX));
}
}  // namespace

Boolean MultiPurposeDialog(int16_t values[], int16_t start, int16_t firstItem, int16_t lastItem, int16_t dialogId) {
    if (!values || firstItem > lastItem) return false;
    KWPortKeeper port;
    DialogRef d = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return false;
    (void)SetDialogDefaultItem(d, 1);
    (void)SetDialogCancelItem(d, 2);
    for (int16_t item = firstItem; item <= lastItem; ++item) SetFieldWhole(d, item, values[start + item - firstItem]);
    pMinField = pCurrentField = firstItem;
    pMaxField = lastItem;
    SelectDialogItemText(d, firstItem, 0, 32767);
    ShowWindow(d);
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2));
    const bool ok = hit == 1;
    if (ok)
        for (int16_t item = firstItem; item <= lastItem; ++item) values[start + item - firstItem] = FieldValue(d, item);
    DisposeDialog(d);
    return ok;
}
