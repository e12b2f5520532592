// The items of the program's menus by name: one enum a menu, each value the item's position in
// its 'MENU' resource (resources/menus.r, resources/pulse.r). A separator keeps its position,
// so the names skip it. The menus' ids are in records/resourceids.h.
#pragma once

#include <cstdint>

#include "records/resourceids.h"

// About (128): its one item.
enum AboutMenuItem : int16_t { kAboutItem = 1 };

// File (129).
enum FileMenuItem : int16_t {
    kFileNewListItem = 1,
    kFileOpenListItem = 2,
    kFileRecentListsItem = 3,  // the Recent Lists submenu
    kFileCloseItem = 5,
    kFileSaveItem = 6,
    kFileSaveAsItem = 7,
    kFileModifyListItem = 8,
    kFileRecoverItem = 11,
    kFileImportItem = 12,
    kFileExportItem = 13,
    kFileAutoExportItem = 14,
    kFileOpenTextItem = 15,
    kFilePageSetupItem = 17,
    kFilePrintItem = 18,
    kFileQuitItem = 26,
};

// Edit (130): the edit commands, then the settings dialogs.
enum EditMenuItem : int16_t {
    kEditCutItem = 1,
    kEditCopyItem = 2,
    kEditPasteItem = 3,
    kEditClearItem = 4,
    kEditSelectAllItem = 5,
    kEditColorsItem = 7,
    kEditTemplatesItem = 8,
    kEditGeneralItem = 9,
    kEditMarketViewItem = 10,
    kEditStudyParamsItem = 12,
    kEditChartDisplayItem = 13,
};

// Charts (131): the four style submenus, then the charts of their own.
enum ChartsMenuItem : int16_t {
    kChartsBarsItem = 1,
    kChartsCandlesItem = 2,
    kChartsCloseLineItem = 3,
    kChartsPointFigureItem = 4,
    kChartsBreadthItem = 5,
    kChartsCompareItem = 6,
    kChartsRegressionItem = 7,
    kChartsTickItem = 8,
    kChartsDataListItem = 9,
    kChartsMinuteItem = 10,
    kChartsSuiteItem = 11,
    kChartsQuoteBoxItem = 12,  // retitled and checked by the front window
};

// The style submenus Bars, Candles, Close Line and Point and Figure (105-108): one item a
// periodicity, each at the position of its periodicity code.
enum ChartPeriodItem : int16_t {
    kChartDailyItem = 1,
    kChartWeeklyItem = 2,
    kChartMonthlyItem = 3,
    kChart5MinItem = 5,
    kChart15MinItem = 6,
    kChart30MinItem = 7,
    kChart60MinItem = 8,
    kChartTickItem = 10,
    kChartMinuteItem = 11,
};

// Analysis (132): the lower-pane studies, two submenus, the overlays and the calculator.
enum AnalysisMenuItem : int16_t {
    kAnalysisStochasticsItem = 1,
    kAnalysisRSIItem = 2,
    kAnalysisKSIItem = 3,
    kAnalysisDMIItem = 4,
    kAnalysisROCItem = 5,
    kAnalysisMACDItem = 6,
    kAnalysisCCIItem = 7,
    kAnalysisKMIItem = 8,
    kAnalysisWilliamsADItem = 9,
    kAnalysisTRIXItem = 10,
    kAnalysisTrueRangeItem = 11,
    kAnalysisKRAYItem = 12,
    kAnalysisATRItem = 13,
    kAnalysisBullBearItem = 14,
    kAnalysisVolumeStudiesItem = 15,
    kAnalysisOscillatorsItem = 16,  // submenus 104 and 103
    kAnalysisDrawLinesItem = 17,
    kAnalysisMovingAveragesItem = 18,
    kAnalysisFindSquaresItem = 19,
    kAnalysisFibonacciItem = 20,
    kAnalysisGannItem = 21,  // submenus 116 and 117
    kAnalysisKeysItem = 22,
    kAnalysisVBandsItem = 23,
    kAnalysisPBandsItem = 24,
    kAnalysisParabolicsItem = 25,
    kAnalysisSpeedLinesItem = 26,
    kAnalysisTridentItem = 27,
    kAnalysisKeltnerItem = 28,
    kAnalysisDonchianItem = 29,
    kAnalysisCyclesItem = 30,
    kAnalysisSpareOverlayItem = 31,
    kAnalysisCalculatorItem = 32,
};

// Oscillators (103) and Volume Studies (104), submenus of Analysis.
enum OscillatorsMenuItem : int16_t { kOscWilliamsADItem = 1, kOscPercentRItem = 2, kOscUltimateItem = 3 };
enum VolumeStudiesMenuItem : int16_t {
    kVolumeItem = 1,
    kVolumeAccumulationItem = 2,
    kVolumeOBVItem = 3,
    kVolumeForceItem = 4,
};

// Fibonacci (116) and Gann (117), submenus of Analysis: the lines, then all of them.
enum FibonacciMenuItem : int16_t {
    kFibFansItem = 1,
    kFibTimeZonesItem = 2,
    kFibArcsItem = 3,
    kFibRetracementsItem = 4,
    kFibAllItem = 5,
};
enum GannMenuItem : int16_t { kGannFanItem = 1, kGannRangeItem = 2, kGannAllItem = 3 };

// Windows (133). The open windows' items go in before Main List, which moves down by one for
// each. The key commands that widen and narrow a chart's bars come as the positions of the
// Font and Size submenus, which the menu itself never reports as chosen.
enum WindowsMenuItem : int16_t {
    kWindowsTileItem = 1,
    kWindowsStackItem = 2,
    kWindowsSaveLayoutItem = 3,
    kWindowsOpenLayoutItem = 4,
    kWindowsRecentLayoutsItem = 5,
    kWindowsFontItem = 7,
    kWindowsSizeItem = 8,
    kWindowsStyleItem = 9,
    kWindowsMainListItem = 17,  // while no window is listed
    kWindowsWiderCode = kWindowsFontItem,
    kWindowsNarrowerCode = kWindowsSizeItem,
};

// List (134). Its handler takes two codes no item has: 99 re-points the front chart (F8), and
// 100 + n and 200 + n sort by item n of Sort By and Then By.
enum ListMenuItem : int16_t {
    kListFindItem = 3,
    kListAddItem = 4,
    kListModifyItem = 5,
    kListRemoveItem = 6,
    kListEditDataItem = 8,
    kListDeleteLatestItem = 9,
    kListDeleteOptionsItem = 10,
    kListNextItem = 12,
    kListPreviousItem = 13,
    kListTimedItem = 14,
    kListScreeningItem = 16,
    kListSortByItem = 17,
    kListThenByItem = 18,  // submenus 112 and 113
    kListAutoAuditItem = 19,
    kListAuditItem = 20,  // the audit settings of the current security
    kListRepointCode = 99,
    kSortByCodeBase = 100,
    kThenByCodeBase = 200,
};

// Special (135).
enum SpecialMenuItem : int16_t {
    kSpecialSplitItem = 1,
    kSpecialRollItem = 2,
    kSpecialJournalItem = 4,
    kSpecialStatisticsItem = 5,
    kSpecialMasterItem = 6,
    kSpecialSummaryItem = 7,
    kSpecialOptionChainsItem = 8,
    kSpecialReportsRuleItem = 9,     // the separator above General Market
    kSpecialGeneralMarketItem = 10,  // submenu 125
    kSpecialPivotItem = 11,
    kSpecialTradeReportItem = 12,
    kSpecialPositionsItem = 13,
    kSpecialTradeListItem = 14,  // the current security's closed trades
};

// General Market (125), submenu of Special: the breadth charts.
enum GeneralMarketMenuItem : int16_t {
    kGMAdvanceDeclineItem = 1,
    kGMHighsLowsItem = 2,
    kGMUpDownVolumeItem = 3,
    kGMTRINItem = 4,
};

// Info (136).
enum InfoMenuItem : int16_t { kInfoGettingStartedItem = 1, kInfoShortcutsItem = 2 };

// Live (137).
enum LiveMenuItem : int16_t {
    kLiveStartItem = 1,
    kLiveStopItem = 2,
    kLiveRebuildItem = 3,
    kLiveHeadlinesItem = 5,
    kLiveSecurityNewsItem = 6,
    kLivePulseItem = 7,  // submenu 138
    kLivePulsePagesItem = 8,
    kLiveServerItem = 10,
    kLiveAutoPilotItem = 11,
    kLiveServerNameItem = 12,
    kLiveTickerItem = 13,
    kLiveAlertSoundsItem = 14,
    kLiveQuickQuoteItem = 16,
    kLivePortfolioItem = 17,
    kLiveTradeItem = 18,
    kLiveIntradayDaysItem = 20,
    kLiveAlertSystemItem = 21,
    kLiveTestSystemsItem = 22,
};

// Help (-16490).
enum HelpMenuItem : int16_t { kHelpProgramItem = 1 };

// Size (122): seven sizes, then the steps from the size in use.
enum SizeMenuItem : int16_t { kSizeFirstItem = 1, kSizeLastItem = 7, kSizeSmallerItem = 8, kSizeLargerItem = 9 };

// Style (123): plain, then one item a face bit from bold on.
enum StyleMenuItem : int16_t {
    kStylePlainItem = 1,
    kStyleBoldItem = 3,
    kStyleItalicItem = 4,
    kStyleUnderlineItem = 5,
    kStyleOutlineItem = 6,
    kStyleShadowItem = 7,
    kStyleCondenseItem = 8,
    kStyleExtendItem = 9,
};

// Menus without names for their items. Font (124): one item a font. Recent Lists (111) and
// Recent Layouts (110): the recent files, a separator and the clearing item, made at run time.
// Market Pulse (138) and its dialog pop-up (598): page group n as item n. Sort By (112), Then
// By (113) and Rank (114): one item a field, item n read as the List codes above. The
// application menu (-20213): every item quits.
