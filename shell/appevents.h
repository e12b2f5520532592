// The handlers of the four required high-level events: open application, open documents,
// print documents and quit, installed once at start-up.
#pragma once

#include "platform/appevents.h"

OSErr InstallAEHandlers();
OSErr QVHasUnusedParameters(const AppleEvent* event);
OSErr QVHandleOAppAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
OSErr QVHandleODocAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
OSErr QVHandlePDocAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
OSErr QVHandleQuitAE(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);
OSErr UpdateFutures(FSSpec file);  // 0; futures files need nothing yet
