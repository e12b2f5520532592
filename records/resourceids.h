// The program's resource catalogue: every resource type, file type and creator, and every id of
// a settings block, string, string list, menu, dialog and alert that more than one module names.
// One name each; a module keeps a local id only when no other module reads that resource.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Resource types.
constexpr ResType kGNRLType = FOUR_CC("GNRL");     // settings blocks
constexpr ResType kSTRType = FOUR_CC("STR ");      // one string
constexpr ResType kSTRListType = FOUR_CC("STR#");  // string lists
constexpr ResType kWindType = FOUR_CC("wind");     // window frames and column layouts
constexpr ResType kAlisType = FOUR_CC("alis");     // aliases (recent lists, layouts)
constexpr ResType kTdatType = FOUR_CC("tdat");     // a security's tick ring
constexpr ResType kAprfType = FOUR_CC("aprf");     // a stock's alert and fundamentals block
constexpr ResType kDprfType = FOUR_CC("dprf");     // daily, weekly and monthly chart settings
constexpr ResType kWprfType = FOUR_CC("wprf");
constexpr ResType kMprfType = FOUR_CC("mprf");
constexpr ResType kTrabType = FOUR_CC("trab");  // trading-test blocks
constexpr ResType kTrasType = FOUR_CC("tras");
constexpr ResType kOtimType = FOUR_CC("otim");  // market hours
constexpr ResType kVersType = FOUR_CC("vers");
constexpr ResType kUpperLinesType = FOUR_CC("utl?");   // drawn lines of the price pane
constexpr ResType kLowerLinesType = FOUR_CC("udl?");   // drawn lines of the lower panes
constexpr ResType kStyleScrapType = FOUR_CC("styl");   // styles of a text; the viewer's index file type
constexpr ResType kInfoTextType = FOUR_CC("TEXT");     // information texts of the application
constexpr ResType kJournalTextType = FOUR_CC("text");  // a security's journal, 'styl' 0 its styles

// File types and creators.
constexpr OSType kProgramSignature = FOUR_CC("KSWV");  // creator of every file the program makes
constexpr OSType kHelpCreator = FOUR_CC("KSWh");
constexpr OSType kDataFileType = FOUR_CC("KSW1");
constexpr OSType kListFileType = FOUR_CC("KSW3");
constexpr OSType kLayoutFileType = FOUR_CC("ksw4");
constexpr OSType kIntradayFileType = FOUR_CC("KSW6");
constexpr OSType kTextFileType = FOUR_CC("TEXT");
constexpr OSType kFuturesFileType = FOUR_CC("futu");

// Menus ('MENU' ids) and the menu bar; their items are named in records/menuitems.h.
constexpr int16_t kMenuBarID = 128;  // 'MBAR' "MenuBar"
enum : int16_t {
    kAppleMenuID = 128,
    kFileMenuID = 129,
    kEditMenuID = 130,
    kChartsMenuID = 131,
    kAnalysisMenuID = 132,
    kWindowsMenuID = 133,
    kListMenuID = 134,
    kSpecialMenuID = 135,
    kInfoMenuID = 136,
    kLiveMenuID = 137,
    kAnalysisSub1ID = 103,
    kAnalysisSub2ID = 104,  // Oscillators and Volume Studies
    kBarsMenuID = 105,
    kCandlesMenuID = 106,
    kCloseLineMenuID = 107,
    kPointFigureMenuID = 108,
    kRecentLayoutsID = 110,
    kRecentListsID = 111,
    kSortFirstID = 112,
    kSortSecondID = 113,
    kRankPopUpID = 114,
    kFibonacciID = 116,
    kGannID = 117,
    kSizeMenuID = 122,
    kStyleMenuID = 123,
    kFontMenuID = 124,
    kGeneralMarketID = 125,
    kSpareMenuID = 127,
    kHelpMenuID = -16490,
    kApplicationMenuID = -20213,
    kPatternMenuID = 151,
    kPenMenuID = 152,
    kColorMenuID = 153,   // the graphic pop-ups
    kPeriodMenuID = 605,  // the periodicity pop-up of dialogs 132 and 137; STR# 605 its display names
    kMarketPulseMenuID = 138,
    kPulseGroupMenuID = 598,  // the Live menu's page groups; dialog 602's pop-up
};

// Dialogs and alerts.
constexpr int16_t kMembershipDialogID = 298;
constexpr int16_t kErrorAlertID = 300;    // stop alert with four parameters, used while live
constexpr int16_t kReplaceAlertID = 301;  // replace an existing file or store
constexpr int16_t kListLimitAlertID = 307;
constexpr int16_t kOtherFolderAlertID = 309;  // a list's data file elsewhere: copy, move, leave out
constexpr int16_t kNoStartListAlert = 311;
constexpr int16_t kPortfolioDialogID = 408;
constexpr int16_t kStudyPrefsDialogID = 132;
constexpr int16_t kDisplayPrefsDialogID = 137;
constexpr int16_t kMarketViewDialogID = 142;
constexpr int16_t kGeneralDialogID = 335;
constexpr int16_t kColorsDialogID = 500;
constexpr int16_t kQuoteBugDialogID = 800;  // the ticker's side window

// 'STR#' lists.
constexpr int16_t kCancelledTitleListID = 129;
constexpr int16_t kNumberTextsList = 130;  // item 8 the currency format
constexpr int16_t kOfflineLabelsID = 132;  // 13 labels of the offline column set
constexpr int16_t kTickTextList = 133;
constexpr int16_t kStartTextList = 144;    // the start's progress lines; 5 a new intraday store, 6 its rebuild
constexpr int16_t kAppNamesList = 136;     // file and folder names, the default sector text;
                                           // item 1 the main list's blank template line,
                                           // item 17 the intraday store's temporary name
constexpr int16_t kStyleNamesList = 140;   // style names, 15 compare, 18 data list
constexpr int16_t kPeriodNamesList = 141;  // 1-3 periods, 4 minutes suffix, 6 tick
constexpr int16_t kLiveLabelsID = 142;     // 15 labels of the live column set
constexpr int16_t kFeedSymbolListID = 146;
constexpr int16_t kImportFieldNamesList = 153;  // the bar fields an import maps columns to
constexpr int16_t kProgressTextList = 200;      // progress messages; item 82 the bar export's
constexpr int16_t kExportProgressItem = 82;
constexpr int16_t kExportLabelsList = 201;    // export column labels; 9 holiday, 10 missing figure
constexpr int16_t kDataListLabelsList = 202;  // the feed's index and indicator symbols
constexpr int16_t kGMTemplateListId = 152;
constexpr int16_t kReplaceTextsListID = 301;  // the two texts of the replace alert
constexpr int16_t kErrorTextList = 1000;      // error texts, item = status - 1000
constexpr int16_t kTitleList = 1001;          // titles that follow the modifier keys

// 'PAT#'.
constexpr int16_t kPatternList = 128;  // entry 1 black (the highlight pen), 3 the dotted grid

// 'PICT' and 'pltt'.
constexpr int16_t kPenPictureID = 128;  // the pen pop-up's 11 x 11 cells
constexpr int16_t kProgramPaletteID = 0;

// 'STR ' ids.
constexpr int16_t kServerHostID = 128;    // of the server file
constexpr int16_t kSymbolStringID = 103;  // of a data file
constexpr int16_t kContractStringID = 104;
constexpr int16_t kAccountNameID = 1000;  // the market-data account name
constexpr int16_t kOldPasswordID = 1001;  // where a password was once kept

// 'GNRL' ids.
constexpr int16_t kColumnWidthsID = 2023;    // 20 big-endian widths in characters
constexpr int16_t kExportSettingsID = 2500;  // 30 bytes
constexpr int16_t kImportMapID = 5523;       // 32 bytes
constexpr int16_t kGeneralPrefsID = 3900;
constexpr int16_t kElementColorsID = 2021;  // elemColor 0..99
constexpr int16_t kListColorsID = 1998;     // the four list colours and six more words

// 'wind' ids.
constexpr int16_t kWindBase = 128;             // 128 + periodicity: a chart's frame
constexpr int16_t kMainBoundsID = 128;         // the main list window: top, left, bottom, right
constexpr int16_t kColumnLayoutID = 2023;      // the main list's column rectangles
constexpr int16_t kLiveColumnLayoutID = 2024;  // the same while live

// 'otim', 'tdat' and 'alis' ids.
constexpr int16_t kMarketHoursID = 1028;
constexpr int16_t kTickRingBaseID = 127;                                 // 'tdat' 127 + slot
constexpr int16_t kPrefsAutoListAlias = 128, kPrefsLastListAlias = 129;  // in the preferences
constexpr int16_t kCompanionAlias = 130, kSharedCompanionAlias = 131;    // companions in the preferences
constexpr int16_t kFirstRecentID = 132;  // recent lists and layouts: above the companions
