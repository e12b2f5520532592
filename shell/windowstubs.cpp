// Stand-ins for the routines of later subsystems that the window services call; each does
// nothing or answers 1027 (not available). Graph draws only the chart's frame.
#include "shell/windowstubs.h"

#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "shell/errors.h"
#include "shell/windows.h"

namespace {
int32_t gRenders = 0;
}

OSErr DoSave(WindowRef, Boolean) { return errNotAvailable; }
void AdjustMenusNoWindow() {}
void AdjustMenusMain() {}
void AdjustMenusText() {}
void AdjustMenusList() {}
void AdjustMenusModeless() {}
void AdjustMenusGraph(uint8_t, int16_t) {}
void StoreManualLines(KWWindowRec*, int16_t) {}
OSErr HandleChartsMenu(FSSpec, int16_t, int16_t, WindowRef) { return errNotAvailable; }
OSErr DisplayStats(FSSpec, WindowRef) { return errNotAvailable; }
void UpdateQuoteLine(int16_t, KWWindowRec*, WindowRef) {}
void AdjustTextDocument(WindowRef) {}
void AdjustCharsDocument(WindowRef) {}
void SetBugSymbols() {}
WindowRef CreateDrawer(WindowRef) { return nullptr; }
void FillDrawer(WindowRef) {}
void HandleListEdit(WindowRef) {}
void Calculator() {}
void KWAnts(WindowRef) {}
OSErr GetPref(KWWindowRec*) { return errNotAvailable; }
void TitleChart(KWWindowRec*, WindowRef) {}
void TextScrollAction(KWControlHandle, int16_t) {}
void CharsScrollAction(KWControlHandle, int16_t) {}
void TEPinScroll(int16_t, int16_t, TEHandle) {}
void KWDisposeTextEdit(TEHandle) {}
void KWDisposeList(ListHandle) {}
void KWDisposeStyleScrap(StScrpHandle) {}
void KWUpdateList(ListHandle, WindowRef) {}
void KWMarkStudyStale(StudyRec*) {}
void ClearAPointers(StudyRec*) {}

void Graph(WindowRef chart) {
    KWWindowRec* rec = GetKWWindowPtr(chart);
    if (!rec) return;
    ++gRenders;
    SetPortWindowPort(chart);
    Rect port;
    GetPortBounds(GetWindowPort(chart), &port);
    int16_t h = int16_t(port.bottom - 20), w = int16_t(port.right - 20);
    Rect frame{0, 0, h, w};
    GetNuPict(rec);
    rec->picture = OpenPicture(&frame);
    EraseRect(&frame);
    Rect plot = frame;
    InsetRect(&plot, 4, 4);
    FrameRect(&plot);
    MoveTo(plot.left, plot.bottom);
    LineTo(plot.right - 1, plot.top);
    ClosePicture();
    rec->contentHeight = h;
    rec->contentWidth = w;
    rec->plotLeft = plot.left;
    rec->plotRight = plot.right;
    rec->plotTop = plot.top;
}

int32_t KWGraphRenderCount() { return gRenders; }
