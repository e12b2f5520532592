// Reading and writing the number fields of the analysis dialogs: prices, whole numbers and
// dates from item texts, values written with a price format or a count of decimals.
#pragma once

#include <cstdint>

#include "database/baredit.h"  // SetItemDate, SetItemNumber
#include "foundation/dates.h"
#include "platform/dialogs.h"

// The item's text read as a price; 0 for text that is no number. `present` (when given) is
// set when the item holds any text.
float FieldPrice(DialogRef d, int16_t item, bool* present = nullptr);
int32_t FieldWhole(DialogRef d, int16_t item);
DayNumber FieldDate(DialogRef d, int16_t item);  // kUnreadableDate when it is no date
bool FieldEmpty(DialogRef d, int16_t item);
// Writes the value in the format (0..6 decimals or a PriceFormat); a value that is not finite
// leaves the field empty, so that no damaged figure is ever shown.
void SetFieldNumber(DialogRef d, int16_t item, double value, int16_t format);
// Writes the value rounded to that many decimals (not a price format: results read as figures).
void SetFieldDecimals(DialogRef d, int16_t item, double value, int decimals);
// The value rounded to that many decimals as text; empty when it is not finite.
void DecimalText(double value, int decimals, Str255 out);
void SetFieldText(DialogRef d, int16_t item, const char* text);
void ClearField(DialogRef d, int16_t item);
// The value of a pop-up or check box item (0 for an item that is no control), and setting it.
int16_t ControlItemValue(DialogRef d, int16_t item);
void SetControlItemValue(DialogRef d, int16_t item, int16_t value);
