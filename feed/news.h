// News windows: the running headlines, a security's news (today's, then its history), stories,
// special stories and the headlines the Find dialog asked for, each line into its own window.
#pragma once

#include <cstdint>

#include "feed/wire.h"
#include "platform/types.h"

struct SecurityRec;
struct KWWindowRec;

constexpr int32_t kNewsHistoryBase = 6000;   // + slot: a security's news
constexpr int32_t kSpecialStoryBase = 6500;  // + slot: a special story
constexpr int32_t kNewsTextLimit = 32760;    // a window's text is cut back to stay below it
constexpr int32_t kAnyWindowId = INT32_MIN;  // FindNewsWindow: the title alone decides

// The Find dialog's headlines of a symbol.
constexpr int32_t kFindNewsRequestId = int32_t(kFindNewsId);

// The program's text window titled exactly title whose intradaySlot is id (any id with
// kAnyWindowId), brought to the front; null when none is open.
WindowRef FindNewsWindow(ConstStr255Param title, int32_t id);

void HeadlinesIn();  // type 10
// The running headlines are kept for the session as they come, window or none: the headlines
// window opened shows them all (ShowKeptHeadlines); a new session starts with none.
void ShowKeptHeadlines(WindowRef headlines);
void ForgetHeadlines();
void HeadHistoryIn(SecurityRec* entry, int16_t type, uint32_t requestId);  // 11 and 30, 6001..6500
void StoryIn();                                                            // type 11, a story's line
void SpecialStoryIn(SecurityRec* entry);                                   // type 30, 6501..7000
// Type 30 of id 1047: the headlines the Find dialog asked for, into the window it made last.
void FindNewsIn();
// Type 11 of id 6001..6500: the news of the security in that slot when its window holds the
// id, else a story of that number.
void SecurityNewsOrStoryIn(SecurityRec* entry, uint32_t requestId);

// Opens or clears the security's news window and asks for today's news. 1045 for a security
// other than a stock, 1027 for one without a slot the news ids can carry (1..500).
[[nodiscard]] OSErr StartNewsHistory(SecurityRec* entry);
// After Edit > Copy: mode 0 a story number copied from a headline window, else a code copied
// in a security's news window (record is that window's).
void CheckScrap(int16_t mode, KWWindowRec* record);
// After Edit > Copy in a text window: CheckScrap in the mode of a headline window (mode 0) or
// of a security's news window (mode 1); nothing in other windows.
void NewsCopyMade(WindowRef window);
