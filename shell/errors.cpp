// Status to text: the program's codes by number, the platform's through one table, the rest
// as the general text with the number; the alert is a plain message box for now.
#include "shell/errors.h"

#include <cstdlib>

#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/messagebox.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "shell/apptexts.h"
#include "shell/globals.h"

namespace {
std::function<void()> gExitHook;

struct PlatformText {
    OSErr status;
    OSErr becomes;
};
const PlatformText kPlatformTexts[] = {
    {dskFulErr, errDiskFull}, {ioErr, errIO},         {fnfErr, errFileNotFound},   {wPrErr, errDiskLocked},
    {fLckdErr, errFileLocked}, {memFullErr, errNoMemory}, {-151, errNoMemory}, {-152, errNoMemory},
    {resNotFound, errNoResourceFork},
};

bool IsSilent(OSErr status) {
    switch (status) {
    case noErr:
    case errNoBars:
    case errCancelled:
    case errStocksOnly:
    case opWrErr:
    case userCanceledErr:
    case errAEEventNotHandled: return true;
    default: return false;
    }
}

}  // namespace

Boolean ErrorAlertText(OSErr status, Str255 text) {
    text[0] = 0;
    if (IsSilent(status)) return false;
    OSErr number = errOther;
    if (status >= 1000 && status <= 1061) number = status;
    for (const PlatformText& t : kPlatformTexts)
        if (t.status == status) number = t.becomes;
    GetAppIndString(text, kErrorTextList, int16_t(number - 1000));
    if (number == errOther) {
        Str255 digits;
        NumToString(status, digits);
        CatenatePStrings(text, digits);
    }
    return true;
}

void ErrorHandler(OSErr status) {
    if (status == noErr || g.inBackground) return;
    Str255 text;
    // The arrow cursor comes back with the cursor layer; silent codes need nothing else.
    if (!ErrorAlertText(status, text)) return;
    DoActivate(FrontWindow(), false);
    KWBeep();
    if (g.quoteMonitorOn) {
        // Alert 300's first parameter is the text, the other three are empty; the modal
        // filter dismisses it by itself once the dialog kit runs it.
        g.alertShownTicks = TickCount();
        g.alertAutoDismiss = 1;
        KWStopAlertBox(text);
    } else {
        KWStopAlertBox(text);
    }
    g.alertAutoDismiss = 0;
}

void ExitToShell() {
    if (gExitHook) {
        gExitHook();
        return;
    }
    std::exit(EXIT_FAILURE);
}

void SetExitToShellHook(std::function<void()> hook) { gExitHook = std::move(hook); }
