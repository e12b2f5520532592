// The program's one global record `g`: all state that no window owns, zero at start.
// Start-up and the preferences loader fill it; it is never copied or saved whole.
#pragma once

#include <cstdint>

#include "platform/toolboxrefs.h"
#include "platform/types.h"
#include "records/studyproc.h"

// Toolbox objects the record only points at come from platform/toolboxrefs.h.
struct GDevice;      // a screen device
struct KWWindowRec;  // the window record (window layer)
struct TCPEndpoint;  // the feed's connection endpoint (feed transport)


constexpr int kFeedRingSlots = 301;    // receive buffers of the feed client
constexpr int kFeedReplySize = 1932;   // bytes of one receive buffer (`FeedReplyBuffer`)
constexpr int kQuoteSlotCount = 1001;  // quote slots 1..1000 (index 0 unused)
constexpr int kWindowPoolSize = 100;   // hidden windows kept for new charts
constexpr int kElementCount = 102;     // chart and study elements; only 99 or 100 are stored
// Slots of g.listMetrics: the main list's geometry in pixels.
enum ListMetric : int {
    kListHeaderHeight,  // the header above the rows
    kListLabelRule,     // the label band's bottom rule
    kListBodyTop,       // top of the list body
    kListRowHeight,
    kListBaseline,  // text baseline within a row
    kListMetricCount,
};
// Slots of g.listColors: palette entries of the main list (10 stored, 4 used).
enum ListColor : int {
    kListOddRowBack,   // odd rows and the list window
    kListEvenRowBack,  // even rows
    kListRisingText,   // rows with a net change of zero or more
    kListFallingText,  // rows with a negative net change
    kListColorCount = 10,
};
constexpr int kFileTypeListMax = 16;  // types the open-file dialog can be offered at once

// The modifier mode (g.modifierMode): the modifier keys held, as the main loop reads them.
// Control with Option and Shift, and any combination with Command, count as none; Caps Lock
// is ignored. Commands store two modes of their own, which the chart opener consumes.
enum ModifierMode : int16_t {
    modeNone = 0,
    modeShift = 1,
    modeOption = 4,
    modeOptionShift = 5,
    modeControl = 8,
    modeControlShift = 9,
    modeControlOption = 12,
    modeReplace = 1,   // the chart opener (and the statistics window) re-point a window to another security
    modeReload = 100,  // the chart opener refills g.targetWindow, a window a layout prepared
};

// General preferences: 24 big-endian i16 words stored as 'GNRL' 3900 (48 bytes). The stored
// form is written field by field (shell/settings/prefs.cpp); this is only the in-memory record.
struct GeneralPrefs {
    int16_t rightMarginBars;         // 0x00 bars left empty right of the last bar
    int16_t chartStyleChoice;        // 0x02 default chart style + 1, 1..4
    int16_t textSizeChoice;          // 0x04 2 → 10, 3 → 12, 4 → 14, else 9 pt
    int16_t shiftUnit;               // 0x06 step of the chart shift commands
    int16_t studyOptions[4];         // 0x08 MACD, rate of change, stochastics, MACD second (1..3)
    int16_t defaultPeriodicity;      // 0x10 ChartPeriod of a new chart, 1 up
    int16_t variantMode;             // 0x12 forced to 0 after start-up
    int16_t tickerPlacement;         // 0x14 2 top, 3 bottom of the usable bounds, else bottom
    int16_t alertBringsChart;        // 0x16 an alert brings its chart to the front
    int16_t intradayDays;            // 0x18 days of intraday data kept, 1..20
    int16_t pivotAlertsOn;           // 0x1A pivot levels shown and tested
    int16_t autoPilotOption;         // 0x1C AutoPilot setting of the server dialog
    int16_t breadthPeriods[4];       // 0x1E periods of the four breadth studies
    int16_t breadthSpacing;          // 0x26 bar spacing of breadth charts
    int16_t listSizeChoice;          // 0x28 Size-menu item of the main list, 1..7
    int16_t listFontChoice;          // 0x2A Font-menu item of the main list, 1..14
    int16_t adjustForDistributions;  // 0x2C fund prices adjusted for distributions
    int16_t reserved;                // 0x2E kept as loaded
};
constexpr int kGeneralPrefsSize = 48;

// The file types offered by the open-file dialog: creator, count, then the types.
struct FileTypeList {
    OSType creator;
    int16_t count;
    OSType types[kFileTypeListMax];
};

struct GlobalRec {
    // Menus (built by main; written there only).
    MenuHandle menuFile;            // ID 129; recent lists hang on item 3
    MenuHandle menuEdit;            // ID 130
    MenuHandle menuFont;            // ID 124
    MenuHandle menuStyle;           // ID 123
    MenuHandle menuSize;            // ID 122
    MenuHandle menuCharts;          // ID 131
    MenuHandle menuAnalysis;        // ID 132
    MenuHandle menuWindows;         // ID 133
    MenuHandle menuListManagement;  // ID 134
    MenuHandle menuSpecial;         // ID 135
    MenuHandle menuAutoPilot;       // menu whose item 11 toggles AutoPilot
    MenuHandle menuRecentLists;     // ID 111, up to 20 items
    MenuHandle menuRecentLayouts;   // ID 110, up to 15 items
    MenuHandle menuSortSecond;      // ID 113
    MenuHandle menuRankPopUp;       // ID 114

    // Shell state and the window pool.
    int16_t historiesPending;       // history replies still expected
    int16_t prefsTab;               // current tab of the tabbed preferences pane
    int16_t windowsMenuFixedItems;  // fixed items at the top of the Windows menu
    WindowRef windowPool[kWindowPoolSize];
    int16_t windowPoolTop;  // top pooled window; -1 = pool empty

    // System, AutoPilot and screen.
    uint8_t hasColorQD;
    uint8_t hasDragManager;
    int16_t updateAnswer;  // answer to the ask-before-update question
    uint8_t autoPilotOn;
    uint8_t autoPilotDue;    // an AutoPilot run is due
    uint8_t listShowsNames;  // live column set shows names (1) or symbols (0)
    uint8_t rebuildFlag;
    uint8_t recoveryFlag;
    int32_t hoursFromEastern;       // local clock minus US Eastern, whole hours
    GDevice* deviceList;            // screen of the current per-screen window walk
    Rect screenRect;                // usable rectangle of the current screen
    int16_t areaWidth, areaHeight;  // area being tiled or stacked
    int16_t tileWidth, tileHeight;

    // Dates, windows and dialogs.
    int16_t today;                      // today's DayNumber, US Eastern time
    int16_t tradingDay;                 // today moved off the weekend
    WindowRef firstWindow, lastWindow;  // head and tail of the Windows-menu chain
    WindowRef targetWindow;             // window handed to the next step
    WindowRef windowChainMark;
    WindowRef mainWindow;  // the main list window
    WindowRef infoTextWindow;
    WindowRef newsWindow;
    WindowRef tickerWindow;
    WindowRef suiteWindow;
    WindowRef prefsWindow;
    WindowRef tickerBugWindow;
    DialogRef findDialog;          // ID 220
    DialogRef editDataDialog;      // ID 401
    DialogRef calculatorDialog;    // ID 402
    DialogRef quickQuoteDialog;    // ID 407
    DialogRef optionChainsDialog;  // ID 403
    DialogRef pmDialog;            // ID 408
    DialogRef quoteBugDialog;
    Rect tickerBounds;

    // Files and paths.
    FileTypeList navTypeList;
    FSSpec appSpec;           // the application's own file
    FSSpec feedSettingsSpec;  // the server file
    FSSpec companionAppSpec;
    FSSpec intradayFileSpec;
    FSSpec startListSpec;
    uint8_t* zeroSeries;  // 8,004 zeroed bytes
    KWWindowRec* windowRecordTemplate;
    Str255 listFileName;
    Str255 curName;
    Str255 appFolderPath;  // sample list's path at start-up; then the list's folder
    Str255 lastTickerMessage;

    // Main list, element tables and general preferences.
    int16_t barsToLoad;
    int16_t listMetrics[kListMetricCount];  // by ListMetric
    int16_t listFontItem;
    int16_t listSizeItem;
    int16_t listColors[kListColorCount];   // 'GNRL' 1998, by ListColor
    int16_t elemColor[kElementCount];      // 'GNRL' 2021
    int16_t elemPattern[kElementCount];    // 'GNRL' 2020
    int16_t elemPenHeight[kElementCount];  // 'GNRL' 2019
    int16_t elemPenWidth[kElementCount];   // 'GNRL' 2018
    GeneralPrefs generalPrefs;             // 'GNRL' 3900

    // Alerts and recent menus.
    int16_t alertSounds[46];         // 'GNRL' 2015; kinds 1..10 used
    Handle recentListAliases[21];    // [0] unused
    Handle recentLayoutAliases[16];  // [0] unused

    // Analysis values and the live session's settings.
    float ratioTable[12];
    int16_t dialogChanged;
    int16_t listColumnCount;  // 13, or 15 while quoteMonitorOn
    uint8_t quoteMonitorOn;   // a live quote session runs
    uint8_t alertAutoDismiss;
    uint32_t alertShownTicks;
    int32_t tickerPrefs[13];   // 'GNRL' 4610
    char serverHostName[32];   // host name of the market-data server, terminated text
    int16_t sessionTimes[4];   // collect start, collect end, chart start, chart end (minutes)
    int16_t scheduleDates[3];  // DayNumbers skipped as holidays when counting missing days
    int16_t nowMinute;         // current minute of the day, US Eastern time
    uint8_t quietListCopy;

    // Feed client. The endpoint's state is read by polling it, so only the transport's own
    // routines write feedConnected and otEndpoint.
    int32_t feedResult;                      // FeedResult of the last feed call, kept by the callers
    uint8_t feedStarted;                     // the client is started (ring allocated)
    uint8_t feedConnected;                   // connected to the data server
    uint8_t updateReady;                     // the automatic update may send its next request
    int16_t updateIndex;                     // quote slot of the current automatic-update step
    void* otConfiguration;                   // the transport configuration
    TCPEndpoint* otEndpoint;                 // the connection's endpoint; nullptr when none
    uint8_t serverAddress[16];               // address type 2, port, IPv4 host (big-endian), 8 zero bytes
    uint8_t connectCall[40];                 // the connection request record
    uint32_t lastSendTicks;                  // tick count of the last keep-alive sent
    uint32_t lastEchoTicks;                  // tick count of the last keep-alive echo heard
    uint16_t requestSequence;                // sequence number of the next request, 1..32767
    uint8_t* responseRing[kFeedRingSlots];   // receive buffers of kFeedReplySize bytes
    int16_t responseLength[kFeedRingSlots];  // message length (header + body) of each slot
    int32_t ringRead;                        // slot of the oldest queued message
    int32_t ringWrite;                       // slot being filled
    int32_t ringCount;                       // queued messages, 0..301
    int32_t oddResponses;                    // replies discarded as unexpected since the last good quote
    int16_t pendingRequestType;              // 29 while a one-minute rebuild runs, else 0
    uint8_t quoteOnlyMode;                   // quote replies do not arm tick subscriptions
    int16_t resumeRebuild;                   // 1 = a rebuild resumes from the entry's last stored minute
    int16_t pendingLength;                   // bytes of the current message still to come; 0 = length next
    uint8_t* receivePointer;                 // where the next received bytes go in slot ringWrite

    // Quote slots of the live session (index 1..1000).
    int16_t slotToRow[kQuoteSlotCount];
    int32_t slotFirstRecord[kQuoteSlotCount];  // 'GNRL' 128
    int32_t slotRecordCount[kQuoteSlotCount];  // 'GNRL' 129
    int32_t savedUpTo;
    int32_t quoteSlotCount;

    // Input, files and drawing state.
    Handle icons[4];       // 'ICON' 128, 129, 132 and the ticker icon
    int16_t modifierMode;  // ModifierMode
    int16_t selectedOverlay;
    KeyMap keyMap;
    PaletteHandle palette;
    int16_t appResFile;        // the application's resources
    int16_t prefsResFile;      // the preferences file
    int16_t sectorsResFile;    // the sectors file
    int16_t intradayFileRef;   // data part of the intraday store; -1 = none
    Cursor* cursors[3];        // watch, cross, text
    int16_t progressCursorId;  // 6500..6506
    uint32_t progressCursorTicks;
    int16_t windowCounter, windowIndex, windowCount;
    uint8_t quitRequested;
    uint8_t inBackground;
    uint8_t windowFound;
    char cancelKey;         // 27, Escape
    char commandCancelKey;  // '.', with Command
    Handle pageFormat;      // none until the first page set-up
    int32_t sleepTicks;
    Rect legendRect;
    RgnHandle mouseRegion;
    RgnHandle savedClipRgn;
    Str255 typedPrefix;
    uint32_t typedPrefixTicks;
    uint32_t typeSelectInterval;
    int16_t studyComputeOnly;
    uint8_t listLoading;
    uint8_t autoAdvance;
    uint8_t auditOption;
    int16_t defaultChartStyle;  // 0 bars, 1 candles, 2 line, 3 point and figure
    int16_t chartTextSize;      // 9, 10, 12 or 14
    uint32_t lastMouseUpTicks;
    Point lastClickPoint;
    uint8_t doubleClick;
    uint32_t lastRebuildTick;
    int16_t genevaFont, monacoFont;
    uint8_t progressWindowOpen;
    uint8_t printingChart;
    uint8_t* rebuildBlock;
    int32_t companionPSN;  // process id of the companion launched last; 0 none

    // The study procedure tables.
    StudyProc overStudyProcs[kStudyKindCount];   // by overlay kind; InstallStudyProcs fills both
    StudyProc underStudyProcs[kStudyKindCount];  // by pane kind
};

extern GlobalRec g;
