// The record every program window carries as its reference constant. Only the fields the
// data-file routines use are here; the window module completes the record.
#pragma once

#include <cstdint>

#include "database/barblock.h"
#include "platform/types.h"

struct ListBlock;
struct ManualLineNode;
struct DropLineNode;
struct CompareList;

enum WindowKind : int16_t {
    kindNoWindow = 0, kindChart = 1, kindText = 2, kindMainList = 10, kindChartDataList = 11,
    kindListView = 12, kindStatistics = 15, kindReportViewer = 16, kindProgress = 1001,
    kindModeless = 1002, kindTicker = 1004,
};

// Allocated zero-filled by whoever opens the window.
struct KWWindowRec {
    uint8_t modified;            // unsaved changes
    int16_t windowKind;          // WindowKind
    int16_t chartStyle;          // ChartStyle
    int16_t periodicity;         // charts: ChartPeriod (1 daily, 2 weekly, 3 monthly ...)
    OSType settingsType;         // 'dprf', 'wprf' or 'mprf'
    OSType signature;            // 'KSWV' on the program's own windows
    int16_t firstBar;            // first visible bar
    int16_t lastBar;             // last bar shown
    int16_t loadedBars;          // bars loaded
    uint8_t hasVolume;
    uint8_t noSavePrompt;        // 1 = close without asking to save
    uint8_t formFlag;            // charts: symbol-form flag of the data file
    uint8_t hasFile;             // window state goes back into the file on close
    OSType fileType;             // 'KSW1' for charts
    Str255 fileName;
    Str32 symbolText;            // 'STR ' 103, in feed notation once opened
    Str32 securityName;          // 'STR ' 104
    Str255 title;
    int16_t dataRefNum;          // open data part while loading
    FSSpec fileSpec;             // the backing file
    int16_t priceFormat;         // PriceFormat
    float increment;
    float tick;
    float pointValue;
    float commission;
    int16_t securityKind;
    int32_t recordCount;         // records in the data file, header included
    int32_t firstRecord;         // first record loaded
    int32_t endRecord;           // records are loaded up to endRecord - 1
    float scaleTop;
    float scaleBottom;
    int16_t firstFileDate;       // DayNumber of the first usable bar of the file
    int16_t lastFileDate;        // DayNumber of the last one
    float pivotLevels[8];        // pivot, four levels, lower and upper alert, order price
    ManualLineNode* manualLines; // drawn lines
    DropLineNode* dropLines;     // drop lines
    BarBlock* bars;              // the chart's bars
    ListBlock* listBlock;        // main list window only
    Ptr pfBlock;                 // point-and-figure columns (new uint8_t[]; freed with delete[])
    CompareList* compareList;    // style-14 charts: the securities compared
};

// The record of a window; null when the window has none. The window module defines it.
KWWindowRec* GetKWWindowPtr(WindowRef w);
