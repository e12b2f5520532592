// The set-up part of the Edit menu: each item runs its settings dialog and, when the dialog
// reports a change, brings the windows that show those settings up to date.
#include "shell/menus/handlers.h"

#include "shell/chartpanes/chartsettings.h"
#include "platform/cursors.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "shell/mainlist/mainlist.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/colorprefs.h"
#include "ui/errors.h"
#include "ui/windows.h"

void HandleSetup(int16_t item) {
    FSSpec spec{};
    switch (item) {
        case kEditColorsItem:
            if (WindowRef front = FrontWindow()) DoActivate(front, false);
            if (SetColors()) ResetColors();
            break;
        case kEditTemplatesItem:
            if (PreSetCharts()) ForEachWindowDo(nullptr, RefreshWindow, nullptr);
            break;
        case kEditGeneralItem:
            if (SetGnrl(&g.generalPrefs)) ResetColors();
            break;
        case kEditMarketViewItem: SetMarketView(); break;
        case kEditStudyParamsItem:
            if (!FilePicker(&spec, kDataFileType, 0, 0, 0)) break;
            if (SetAPrefs(spec)) {
                ForEachRelatedWindowDo(nullptr, RedoGetPref, nullptr);
                ForEachRelatedWindowDo(nullptr, RefreshWindow, nullptr);
            }
            break;
        case kEditChartDisplayItem:
            if (!FilePicker(&spec, kDataFileType, 0, 0, 0)) break;
            if (SetDPrefs(spec)) ForEachRelatedWindowDo(nullptr, RefreshWindow, nullptr);
            break;
        default: ErrorHandler(errNotAvailable); break;  // an item this menu does not know
    }
    InitCursor();
}
