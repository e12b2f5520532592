// A chart's switch between its picture and its editable data list: the list is built on the
// way there, and on the way back its edits go to the data file before the list is dropped.
#include "charts/datalist.h"

#include <map>

#include "charts/chartdefs.h"
#include "charts/opener.h"
#include "database/editchanges.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/errors.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"

namespace {
// The list draws in the port's text, and so do the chart's controls (the style pop-up): the
// chart's own text is kept while its port shows the list, and given back when the chart is.
struct PortText {
    int16_t font, size, face;
};
std::map<WindowRef, PortText>& KeptText() {
    static std::map<WindowRef, PortText> kept;
    return kept;
}

void KeepChartText(WindowRef window) {
    PortText t{};
    KWGetPortText(GetWindowPort(window), &t.font, &t.size, &t.face);
    KeptText()[window] = t;
}

// A list not reached from the chart has no kept text: the chart then takes its own font.
void GiveBackChartText(WindowRef window, const KWWindowRec* c) {
    auto kept = KeptText().find(window);
    if (kept == KeptText().end()) {
        TextFont(g.genevaFont);
        TextSize(c->textSize);
        return;
    }
    TextFont(kept->second.font);
    TextSize(kept->second.size);
    TextFace(kept->second.face);
    KeptText().erase(kept);
}

void ToList(WindowRef window, KWWindowRec* c) {
    KeepChartText(window);
    c->windowKind = kindChartDataList;
    GraphControls(window, c);
    if (c->listHandle) {
        LActivate(true, c->listHandle);
        LUpdate(nullptr, c->listHandle);
        return;
    }
    OSErr err = MakeDataList(window);  // a point-and-figure chart lists its columns
    if (err == noErr && c->listHandle) return;
    // No list: the window stays the chart it was, with the chart's controls and text.
    c->windowKind = kindChart;
    GraphControls(window, c);
    GiveBackChartText(window, c);
    ErrorHandler(err);
}

void ToChart(WindowRef window, KWWindowRec* c) {
    if (c->modified) GetListEditChanges(c);
    c->windowKind = kindChart;
    GiveBackChartText(window, c);
    if (c->listHandle) LDispose(c->listHandle);
    c->listHandle = nullptr;
    TEDispose(c->textEdit);
    c->textEdit = nullptr;
    InvalidateScrollbars(window);
    GraphControls(window, c);
    gWindowProcs.adjustMenusGraph(c->hasVolume, c->chartStyle);
    c->contentHeight = 0;
}
}  // namespace

void HandleListEdit(WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    if (!c) return;
    KWPortKeeper keep(window);
    if (c->windowKind == kindChart) ToList(window, c);
    else if (c->windowKind == kindChartDataList) ToChart(window, c);
    if (c->windowKind == kindChart || c->windowKind == kindChartDataList) RefreshWindow(window);
    TitleChart(c, window);
}
