// The Find dialog (220): a chart or a main-list entry by symbol or name, the same search
// again, and the news headlines of a symbol; and the modeless-dialog dispatcher.
#pragma once

#include "feed/news.h"
#include "platform/events.h"
#include "platform/types.h"
#include "records/windowrec.h"

constexpr int16_t kFindDialogID = 220;
constexpr int32_t kFindNewsRequest = kFindNewsRequestId;

void FindRequest(Boolean news);
void DoFindForUser(KWWindowRec* dialogRecord);
void DoRequestHeadForUser(KWWindowRec* dialogRecord);
Boolean DoFindForQQ();  // true when the quick quote's symbol is empty or in no list entry
Boolean ModelessEventHandler(EventRecord* event);
