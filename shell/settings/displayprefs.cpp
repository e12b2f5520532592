// The chart-display dialog: a chart kind's six display values of one security (zoom, grid,
// fixed scale; reversal and box size for point and figure), shown as prices or "Auto".
#include <cstring>

#include "charts/settings.h"
#include "foundation/apptexts.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"

namespace {
constexpr int16_t kFirstPointFigureID = 3350;  // ids from here hold point-and-figure values
constexpr int16_t kZoomItem = 7, kGridItem = 8, kTopItem = 9, kBottomItem = 10;
constexpr int16_t kZoomLabelItem = 14, kGridLabelItem = 16;
constexpr float kAutoLimit = 0.00009f;  // a value not above this is shown as automatic

void ShowPrice(DialogRef dialog, int16_t item, float value, int16_t priceFormat) {
    Str255 text;
    if (value > kAutoLimit) FloatToString(value, priceFormat, text);
    else GetAppIndString(text, kAppNamesList, kAutoTextItem);
    SetEditString(dialog, item, text);
}

float ReadPrice(DialogRef dialog, int16_t item) {
    Str255 text;
    GetEditString(dialog, item, text);
    if (EqualString(text,
                    reinterpret_cast<const uint8_t*>("\x04"
                                                     "Auto"),
                    false, true))
        return 0;
    float v = 0;
    StringToFloat(text, &v);
    return v;
}

// The display dialog's period pop-up names items 11 to 13 for display and has no item 14.
// Its control holds its own copy of menu 605, so the study dialog's menu never sees this.
void RetitlePeriods(DialogRef dialog) {
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(dialog, 4, &c) != noErr) return;
    MenuRef menu = GetControlPopupMenuHandle(c);
    if (!menu) return;
    for (int16_t i = 1; i <= 3; ++i) {
        Str255 text;
        GetAppIndString(text, kPeriodMenuID, i);
        if (text[0]) SetMenuItemText(menu, int16_t(10 + i), text);
    }
    if (CountMenuItems(menu) >= 14) DeleteMenuItem(menu, 14);
    SetControlMaximum(c, CountMenuItems(menu));
}

Boolean LoadDisplay(KWBlockDialog* d, DialogRef dialog, int16_t resFile, int16_t id) {
    return LoadDData(dialog, d->priceFormat, resFile, id, static_cast<float*>(d->block));
}
Boolean ReadDisplay(KWBlockDialog* d, DialogRef dialog) { return GetDData(dialog, static_cast<float*>(d->block)); }
[[nodiscard]] OSErr SaveDisplay(KWBlockDialog* d, int16_t resFile, int16_t id) {
    return SaveDisplayBlock(resFile, id, static_cast<float*>(d->block));
}
void ApplyDisplay(KWBlockDialog* d, ConstStr255Param name, int16_t id) {
    ResetChartDisplays(name, id, static_cast<float*>(d->block));
}
}  // namespace

Boolean LoadDData(DialogRef dialog, int16_t priceFormat, int16_t resFile, int16_t id, float values[6]) {
    bool pointFigure = id >= kFirstPointFigureID;
    SetFieldText(dialog, kZoomLabelItem, pointFigure ? "Reverse #" : "Default Zoom");
    SetFieldText(dialog, kGridLabelItem, pointFigure ? "Box Size" : "Grid Spacing");
    Boolean changed = false;
    if (resFile == kNoResFile || LoadDisplayBlock(resFile, id, values) != noErr) {
        changed = true;
        if (LoadDisplayBlock(g.appResFile, id, values) != noErr)
            for (int i = 0; i < 6; ++i) values[i] = 0;
    }
    // Also catches a damaged NaN or a huge value, which would not survive the whole part.
    if (!(values[kDefaultZoom] >= 1.0f && values[kDefaultZoom] <= 99.0f)) {
        values[kDefaultZoom] = pointFigure ? 3.0f : 4.0f;
        changed = true;
    }
    KWShowNumber(dialog, kZoomItem, int32_t(values[kDefaultZoom]));
    ShowPrice(dialog, kGridItem, values[kGridSpacing], priceFormat);
    ShowPrice(dialog, kTopItem, values[kFixedTop], priceFormat);
    ShowPrice(dialog, kBottomItem, values[kFixedBottom], priceFormat);
    return changed;
}

Boolean GetDData(DialogRef dialog, float values[6]) {
    int16_t zoom = 0;
    if (!KWReadNumber(dialog, kZoomItem, &zoom)) return false;
    values[kFixedBottom] = ReadPrice(dialog, kBottomItem);
    values[kFixedTop] = ReadPrice(dialog, kTopItem);
    values[kGridSpacing] = ReadPrice(dialog, kGridItem);
    values[kDefaultZoom] = zoom;
    values[1] = 0;
    return true;
}

Boolean SetDPrefs(FSSpec dataFile) {
    float values[6] = {};
    KWBlockDialog d{kDisplayPrefsDialogID,
                    19,
                    int16_t(kStudyParamBase + kDisplayOffset),
                    0,
                    true,
                    values,
                    2,
                    LoadDisplay,
                    ReadDisplay,
                    SaveDisplay,
                    ApplyDisplay,
                    RetitlePeriods};
    return KWRunBlockDialog(&d, dataFile);
}
