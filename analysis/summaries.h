// The summary file of a complete report: the top-ten tables and the short lists of symbols
// whose stored analysis values pass a threshold.
#pragma once

#include <cstdint>

#include "records/securityrec.h"
#include "records/windowrec.h"

void DoSummary(double threshold, int16_t refNum, ListBlock* list, int16_t item, int16_t k);
void DoSummaryS(int16_t refNum, ListBlock* list, int16_t item, int16_t k, int16_t v);
// Reorders the list while it works and puts it back in its own order before it returns.
void DoTopTen(int16_t refNum, KWWindowRec* mainRecord);
// The fifteen summaries of a complete report in their fixed order.
void WriteReportSummaries(int16_t refNum, ListBlock* list);
