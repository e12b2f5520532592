// The record every program window carries as its reference constant: its kind, its links in
// the Windows-menu chain, the platform objects and blocks it owns, and a chart's whole state.
#pragma once

#include <cstdint>

#include "records/barblock.h"
#include "records/securityrec.h"
#include "platform/toolboxrefs.h"
#include "platform/types.h"

struct ListBlock;
struct ManualLineNode;
struct DropLineNode;
struct CompareList;
struct StudyRec;
struct TradeRecord;

enum WindowKind : int16_t {
    kindNoWindow = 0,
    kindChart = 1,
    kindText = 2,
    kindMainList = 10,
    kindChartDataList = 11,
    kindListView = 12,
    kindStatistics = 15,
    kindReportViewer = 16,
    kindProgress = 1001,
    kindModeless = 1002,
    kindTicker = 1004,
};

constexpr int kPaneSlots = 25;    // paneTop / paneBottom, study slots
constexpr int kRecordRects = 25;  // columnRects
// Slots of columnRects that the code names (charts index their hit zones by number).
enum RecordRect : int {
    kRowsRect = 0,        // main list: the rows area, its bottom following contentHeight
    kFirstLabelRect = 1,  // main list: the first column label
    kTextRect = 0,        // text and report windows: the text rectangle, erased and clipped to
    kTextZoneRect = 1,    // the same rectangle, where the cursor becomes the text cursor
    kTitleBox = 0,        // analysis progress: the title
    kLineBox = 1,         // analysis progress: the line under it
};
constexpr int kStudyParamCount = 100;

// The first word of every window record: some modal dialogs keep a working record of their
// own as their reference constant, and code that looks at the front window must not read one
// of those as a window record.
constexpr uint32_t kWindowRecTag = 0x4B575752;  // 'KWWR'

// Allocated zero-filled (new KWWindowRec{}) by whoever opens the window; freed with delete.
struct KWWindowRec {
    uint32_t recordTag = kWindowRecTag;  // set by construction; see GetKWWindowPtr
    // Identity and kind.
    uint8_t modified;     // unsaved changes
    int16_t windowKind;   // WindowKind
    int16_t chartStyle;   // ChartStyle; 0 for other kinds
    int16_t periodicity;  // charts: ChartPeriod; main list 16; text 256/512/1024; dialogs: id
    int16_t tickMode;     // tick charts: pop-up value; portfolio dialog: view mode
    OSType settingsType;  // 'dprf', 'wprf' or 'mprf'
    OSType signature;     // 'KSWV' on the program's own windows

    // Chain links and platform objects.
    WindowRef nextWindow;     // Windows-menu chain; null at the tail
    WindowRef prevWindow;     // modeless dialogs: the window in front when it opened
    WindowRef drawerWindow;   // charts: the drawer of the main list's securities
    PicHandle picture;        // charts: the last rendering, replayed while the size holds
    TEHandle textEdit;        // text windows: the text; data-list views: the cell editor
    Handle charsText;         // report viewer: the whole shown text
    ListHandle listHandle;    // data-list views, the drawer's list, the portfolio list
    Str255 listHeader;        // data-list views: column header, ten characters a column
    StScrpHandle styleScrap;  // text windows: the style scrap last applied

    // Controls and window geometry.
    ControlHandle hScroll;        // horizontal bar; charts: style (600) or tick (599) pop-up
    ControlHandle vScroll;        // vertical bar
    ControlHandle zoomControl;    // charts below style 9: picture strip; others: CNTL 901
    ControlHandle folderControl;  // the drawer button
    Rect bounds;                  // the port rectangle (briefly the saved frame at creation)
    Rect drawerListRect;          // the drawer's list
    int16_t contentHeight;        // port height - 20; 0 forces a rebuild
    int16_t contentWidth;         // port width - 20; 0 forces a rebuild
    GWorldPtr offscreen;          // charts: the renderer's off-screen world

    // Chart geometry (the renderer writes it).
    float pixelsPerUnit;
    int16_t barSpacing;  // pixels a bar; 0 or over 50 reset by the renderer
    int16_t plotLeft, plotRight, plotTop;
    int16_t activeItem;  // charts: bar in the legend; dialogs: current text item
    int16_t lastTimeLabelX;
    int16_t lastBarX;
    int16_t lastCloseY;  // line charts: y of the newest close as last drawn live
    int16_t minutesPerBar;
    int16_t paneTop[kPaneSlots];
    int16_t paneBottom[kPaneSlots];
    int16_t firstBar;    // first visible bar (1-based; negative keeps that start)
    int16_t lastBar;     // last bar shown
    int16_t loadedBars;  // bars loaded

    // Flags.
    uint8_t hasVolume;
    uint8_t noSavePrompt;  // 1 = close without asking to save
    uint8_t formFlag;      // charts: symbol-form flag of the data file
    uint8_t repeatQuote;
    uint8_t hideGrid;      // price scales without grid lines
    uint8_t derivedChart;  // 1 = zoomed from another chart: its drawn lines stay unstored
    uint8_t barsMissing;   // charts: the data part ends before the bars its header counts

    // Rectangle table: main list rows and labels; chart hit zones; viewer text.
    Rect columnRects[kRecordRects];
    Rect controlRect;  // charts: strip between the controls; main list: header row

    // File identity.
    uint8_t hasFile;  // window state goes back into the file on close
    OSType fileType;  // 'KSW1' for charts
    Str255 fileName;
    Str32 symbolText;    // 'STR ' 103, in feed notation once opened
    Str32 securityName;  // 'STR ' 104
    Str255 title;
    int16_t dataRefNum;    // open data part while loading; viewer: its line index
    FSSpec fileSpec;       // the backing file
    FSSpec lineIndexSpec;  // report viewer: temporary line-offset file

    // Security and load state.
    int16_t priceFormat;  // PriceFormat
    int16_t textSize;
    float increment;
    float tick;
    float pointValue;
    float commission;
    int16_t securityKind;    // kKind... (records/securityrec.h)
    int32_t recordCount;     // records in the data file; viewer: line count
    int32_t firstRecord;     // first record loaded; viewer: first line shown (1-based)
    int32_t endRecord;       // records are loaded up to endRecord - 1; viewer: last line
    int16_t pivotMode;       // 0 none, 1 levels 0-4, 2 levels 5-7; viewer: lines shown
    int16_t quoteLine;       // nonzero: a quote line is shown
    int16_t quoteLineWidth;  // 0 or less: measure again
    int32_t intradaySlot;
    int32_t auxIndex;  // viewer: the shown file's length
    int16_t studyParams[kStudyParamCount];

    // Scale, dates and levels.
    int16_t liveLastY;
    float scaleTop, scaleBottom, userTop, userBottom, scaleStep, pfBoxSize;
    int16_t pfReversal;
    int16_t firstFileDate;  // DayNumber of the first usable bar of the file
    int16_t lastFileDate;   // DayNumber of the last one
    int16_t paneCount;
    float pivotLevels[8];  // pivot, four levels, lower and upper alert, order price

    // Owned blocks.
    ManualLineNode* manualLines;  // drawn lines
    DropLineNode* dropLines;      // drop lines
    BarBlock* bars;               // the chart's bars (new BarBlock{})
    StudyRec* underStudies[kPaneSlots];
    StudyRec* overStudies[kPaneSlots];
    ListBlock* listBlock;  // main list window only
    Ptr quickQuoteBlock;
    Ptr pfBlock;                              // point-and-figure columns (new uint8_t[]; freed with delete[])
    Ptr scaleTable;                           // log-scale table (new uint8_t[]); non-null = log scale
    CompareList* compareList;                 // style-14 charts: the securities compared
    Ptr optionBlock, orderBlock, projection;  // new uint8_t[]; freed with delete[]
    TradeRecord* tradeList;                   // the security's trades, a chain of new TradeRecord
};

// The viewer keeps its line counters in the load-state slots.
inline int32_t& ViewerLineCount(KWWindowRec* r) { return r->recordCount; }
inline int32_t& ViewerFirstLine(KWWindowRec* r) { return r->firstRecord; }
inline int16_t& ViewerLinesShown(KWWindowRec* r) { return r->pivotMode; }
// The last first line: the one that shows the file's last line at the bottom.
inline int32_t ViewerLastFirstLine(KWWindowRec* r) {
    int32_t last = r->recordCount - r->pivotMode + 1;
    return last > 1 ? last : 1;
}

// The record of a window; null when the window has none (or for a null window).
KWWindowRec* GetKWWindowPtr(WindowRef w);
