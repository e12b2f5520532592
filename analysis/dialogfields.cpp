// Reading and writing the number fields of the analysis dialogs: prices, whole numbers and
// dates from item texts, values written with a price format or a count of decimals.
#include "analysis/dialogfields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/prices.h"
#include "platform/controls.h"
#include "platform/pstring.h"

// Item texts pass through local Pascal strings on their way to and from numbers. Readers turn an
// empty field into a fixed answer, 0 or kUnreadableDate, without calling the parser, and writers
// turn a value that is not finite into an empty field. Check boxes and pop-ups go through their
// control instead of their text.
float FieldPrice(DialogRef d, int16_t item, bool* present) {
    Str255 t;
    GetDialogItemText(d, item, t);
    // Tells an empty field from a typed zero, which both return 0; text that is no number still
    // counts as present.
    if (present) *present = t[0] > 0;
    if (t[0] == 0) return 0.0f;
    float v = 0.0f;
    StringToFloat(t, &v);
    return std::isfinite(v) ? v : 0.0f;
}

int32_t FieldWhole(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return t[0] ? StringToLong(t) : 0;
}

DayNumber FieldDate(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return t[0] ? MakeJulian(t) : kUnreadableDate;
}

bool FieldEmpty(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return t[0] == 0;
}

void SetFieldNumber(DialogRef d, int16_t item, double value, int16_t format) {
    Str255 t;
    t[0] = 0;
    if (std::isfinite(value)) FloatToString(float(value), format, t);
    SetDialogItemText(d, item, t);
}

void DecimalText(double value, int decimals, Str255 out) {
    out[0] = 0;
    if (!std::isfinite(value)) return;
    // A double can have 309 digits before the point, so the buffer is far larger than the 255
    // characters kept.
    char text[400];
    int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n <= 0) return;
    // snprintf returns the full length even when it had to cut the text; the limit keeps the copy
    // inside both buffers. 1234.567 with 2 decimals gives "1234.57" and a length of 7.
    out[0] = uint8_t(std::min(n, 255));
    std::memcpy(out + 1, text, out[0]);
}

void SetFieldDecimals(DialogRef d, int16_t item, double value, int decimals) {
    Str255 t;
    DecimalText(value, decimals, t);
    SetDialogItemText(d, item, t);
}

void SetFieldText(DialogRef d, int16_t item, const char* text) {
    Str255 t;
    SetPString(t, text);
    SetDialogItemText(d, item, t);
}

void ClearField(DialogRef d, int16_t item) { SetDialogItemText(d, item, reinterpret_cast<const uint8_t*>("")); }

int16_t ControlItemValue(DialogRef d, int16_t item) {
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);
    // An item without a control answers 0, the same as an unchecked box.
    return c ? GetControlValue(c) : 0;
}

void SetControlItemValue(DialogRef d, int16_t item, int16_t value) {
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);
    if (c) SetControlValue(c, value);
}
