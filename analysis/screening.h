// Screening (dialog 294): the main list cut down to the entries whose value of one field
// passes a comparison, ranked by that field, as an unsaved list titled "Untitled".
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int16_t kScreeningDialogID = 294;
enum : int16_t {
    kScreenOutside = 1,
    kScreenInside = 2,
    kScreenAbove = 3,
    kScreenBelow = 4,
    kScreenEqual = 5,
    kScreenNotEqual = 6
};

void Screening();
void BuildListFromScreen(int16_t field, int16_t op, ConstStr255Param firstText, ConstStr255Param secondText);
// The value of field f for an entry, and the rank code the field's survivors are ranked by
// (0: the list's own rank code).
struct SecurityRec;
double ScreenValue(const SecurityRec& entry, int16_t field);
int16_t ScreenRankCode(int16_t field);
