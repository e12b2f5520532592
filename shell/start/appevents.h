// The handlers of the four required high-level events: open application, open documents,
// print documents and quit, installed once at start-up.
#pragma once

#include "platform/appevents.h"

[[nodiscard]] OSErr InstallAEHandlers();
[[nodiscard]] OSErr QVHasUnusedParameters(const AppleEvent* event);
[[nodiscard]] OSErr QVHandleOAppAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
[[nodiscard]] OSErr QVHandleODocAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
[[nodiscard]] OSErr QVHandlePDocAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
[[nodiscard]] OSErr QVHandleQuitAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
[[nodiscard]] OSErr UpdateFutures(FSSpec file);  // 0; futures files need nothing yet
