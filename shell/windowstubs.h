// Routines of later subsystems that the window services call: charts, menus, text windows,
// the main list's drawing, the feed. Until their modules land each does nothing or answers
// "not available" (1027); Graph is a stand-in that draws the chart's frame.
#pragma once

#include "platform/types.h"
#include "shell/drawer.h"
#include "shell/mainlist.h"
#include "shell/menubar.h"
#include "records/windowrec.h"

OSErr DoSave(WindowRef w, Boolean saveAs);                      // 1027 until saving exists
void StoreManualLines(KWWindowRec* chart, int16_t refNum);
OSErr HandleChartsMenu(FSSpec file, int16_t code, int16_t item, WindowRef window);  // 1027
OSErr DisplayStats(FSSpec file, WindowRef window);              // 1027
void UpdateQuoteLine(int16_t mode, KWWindowRec* chart, WindowRef window);
void SetBugSymbols();
void HandleListEdit(WindowRef window);
void Calculator();
void KWAnts(WindowRef chart);
OSErr GetPref(KWWindowRec* chart);                              // 1027
void TitleChart(KWWindowRec* chart, WindowRef window);
// Stand-in renderer: records a picture of the chart's frame and stores the content size.
// Each call counts, so that callers can tell a rendering from a replay.
void Graph(WindowRef chart);
int32_t KWGraphRenderCount();
// Marks a study record for recomputation (its computed-from mark := 0).
void KWMarkStudyStale(StudyRec* study);
