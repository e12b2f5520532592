// Page Setup and Print: a chart on one page with its title and a footer, a text or
// statistics window page by page, and the main list with its header on every page.
#pragma once

#include "platform/memory.h"
#include "platform/print.h"
#include "platform/types.h"

struct KWWindowRec;

constexpr int16_t kPrintJobResID = 1000;  // 'Prnt' 1000 "PrintJob" in the preferences

// Page Setup on g.pageFormat; 128 when cancelled.
[[nodiscard]] OSErr DoPageSetup();
[[nodiscard]] OSErr DoPageSetupDialog(KWPrintJob* job, Handle* pageFormat);
// The print dialog offering pages 1 to the document's count; 128 when cancelled.
[[nodiscard]] OSErr DoPrintDialog(KWPrintJob* job, Handle pageFormat, KWPrintSettings* settings, KWWindowRec* rec);
[[nodiscard]] OSErr DetermineNumberOfPagesInDoc(Handle pageFormat, int32_t* pages, KWWindowRec* rec);
// Prints the window by its kind (chart, text, statistics, main list); others print nothing.
// A cancel answers 0.
[[nodiscard]] OSErr PrintFullPage(WindowRef window);
[[nodiscard]] OSErr TEtoPrint(KWWindowRec* rec, KWPrintJob* job, Handle pageFormat, const double pageRect[4],
                              const KWPrintSettings& settings);
// The pages the text takes on pages of that rectangle; *totalHeight the text's height.
int32_t GetTotalTextPages(TEHandle text, const double pageRect[4], int16_t* totalHeight);
// One page of main-list rows from topRow on into the current port; topRow is left at the
// first row not drawn. MainPageNoPrint only moves topRow past such a page.
void MainPagePrint(KWWindowRec* main, GrafPtr port);
void MainPageNoPrint(KWWindowRec* main, GrafPtr port);
// The page format in use, or the default printer's when none was set up.
void KWCurrentPageFormat(Handle pageFormat, KWPageFormat* format);
