// The study-parameter dialog: the hundred words of a chart kind's study block as the dialog's
// fields, their replacements on loading, and the open charts brought up to date on saving.
#include "charts/settings.h"
#include "records/windowrec.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"

namespace {
// Ties a dialog item to the index of the block word it holds. Loading and reading walk the same
// tables of these pairs, so one entry serves both directions.
struct ItemWord {
    int16_t item, word;
};
// The edit fields and the words they show; 29 to 31 hold hundredths.
constexpr ItemWord kNumberItems[] = {
    {7, 1},   {8, 50},  {9, 51},  {10, 2},  {11, 52}, {12, 3},  {13, 53}, {14, 4},  {15, 6},
    {16, 55}, {17, 56}, {18, 5},  {19, 54}, {20, 7},  {21, 57}, {22, 10}, {23, 16}, {24, 62},
    {25, 12}, {26, 13}, {27, 64}, {28, 15}, {29, 11}, {30, 27}, {31, 28}, {32, 73}, {33, 74},
    {34, 75}, {35, 70}, {36, 71}, {37, 72}, {38, 76}, {41, 78}, {42, 36},
};
// Their minimums: a width below 50 hundredths is replaced.
struct Minimum {
    // The value put in is not the limit itself: a stored 49 in word 11 becomes 150, shown as 1.50,
    // while a stored 50 stays.
    int16_t word, below, becomes;
};
constexpr Minimum kWidthMinimums[] = {{11, 50, 150}, {27, 50, 200}, {28, 50, 200}};
constexpr int16_t kATRWord = 36, kATRDefault = 14;
// The controls: average types of averages 2 and 3, price field, type of average 1.
constexpr ItemWord kControlItems[] = {{66, 66}, {67, 67}, {39, 68}, {40, 69}};
constexpr int16_t kFirstHundredthsItem = 29, kLastHundredthsItem = 31;

bool Hundredths(int16_t item) { return item >= kFirstHundredthsItem && item <= kLastHundredthsItem; }

// This and the next three functions fit the function-pointer members of KWBlockDialog and cast its
// untyped block back to the word array SetAPrefs put there.
Boolean LoadStudyBlock(KWBlockDialog* d, DialogRef dialog, int16_t resFile, int16_t id) {
    return LoadAData(dialog, resFile, id, static_cast<int16_t*>(d->block));
}
Boolean ReadStudyBlock(KWBlockDialog* d, DialogRef dialog) { return GetAData(dialog, static_cast<int16_t*>(d->block)); }
[[nodiscard]] OSErr SaveStudyBlock(KWBlockDialog* d, int16_t resFile, int16_t id) {
    return SaveStudyParams(resFile, id, static_cast<int16_t*>(d->block));
}
void ApplyStudyBlock(KWBlockDialog* d, ConstStr255Param name, int16_t id) {
    ResetSmoothings(name, id, static_cast<int16_t*>(d->block));
}
}  // namespace

Boolean LoadAData(DialogRef dialog, int16_t resFile, int16_t id, int16_t values[100]) {
    Boolean changed = false;
    // No block (or no resource part to hold one): the application's defaults stand in.
    if (resFile == kNoResFile || LoadStudyParams(resFile, id, values) != noErr) {
        changed = true;
        // If the application's defaults cannot be read either, the block is zeroed, and the checks
        // below then raise the three widths to 150, 200 and 200 and word 36 to 14.
        if (LoadStudyParams(g.appResFile, kDefaultStudyParams, values) != noErr)
            for (int i = 0; i < kStudyParamCount; ++i) values[i] = 0;
    }
    for (const Minimum& m : kWidthMinimums)
        if (values[m.word] < m.below) values[m.word] = m.becomes, changed = true;
    if (values[kATRWord] < 1) values[kATRWord] = kATRDefault;
    for (const ItemWord& iw : kNumberItems) {
        if (!Hundredths(iw.item)) {
            KWShowNumber(dialog, iw.item, values[iw.word]);
            continue;
        }
        Str255 text;
        FloatToString(float(values[iw.word]) / 100.0f, 2, text);
        SetEditString(dialog, iw.item, text);
    }
    // One type outside 1 to 3 resets both: with 2, 0 and 3 in words 66, 67 and 69, words 66 and 67
    // become 3. This must come before the controls are set from these words.
    if (values[66] < 1 || values[66] > 3 || values[67] < 1 || values[67] > 3) values[66] = values[67] = values[69];
    for (const ItemWord& iw : kControlItems) SetItemState(dialog, iw.item, values[iw.word], &changed);
    return changed;
}

Boolean GetAData(DialogRef dialog, int16_t values[100]) {
    // Numbers are collected here first, so a field refused halfway leaves the caller's block as it
    // was. Only the words named in kNumberItems get filled and the rest stay uninitialised, so the
    // copy below must go by the table. Words without a field thus keep their loaded values.
    int16_t read[kStudyParamCount];
    for (const ItemWord& iw : kNumberItems) {
        bool ok = Hundredths(iw.item) ? KWReadHundredths(dialog, iw.item, &read[iw.word])
                                      : KWReadNumber(dialog, iw.item, &read[iw.word]);
        if (!ok) return false;
    }
    for (const ItemWord& iw : kNumberItems) values[iw.word] = read[iw.word];
    for (const ItemWord& iw : kControlItems) values[iw.word] = GetItemState(dialog, iw.item);
    return true;
}

Boolean SetAPrefs(FSSpec dataFile) {
    int16_t values[kStudyParamCount] = {};
    KWBlockDialog d{kStudyPrefsDialogID,
                    20,
                    kStudyParamBase,
                    64,
                    false,
                    values,
                    2,
                    LoadStudyBlock,
                    ReadStudyBlock,
                    SaveStudyBlock,
                    ApplyStudyBlock,
                    nullptr};
    return KWRunBlockDialog(&d, dataFile);
}
