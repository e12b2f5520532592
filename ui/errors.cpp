// Status to text: the program's codes by number, the platform's through one table, the rest
// as the general text with the number, shown in stop alert 300 or the standard stop alert.
#include "ui/errors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/alerts.h"
#include "platform/application.h"
#include "platform/messagebox.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "foundation/apptexts.h"
#include "records/globals.h"
#include "ui/dialogkit.h"
#include "records/windowrec.h"
#include "platform/cursors.h"
#include "platform/sound.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "records/resourceids.h"


namespace {
std::function<void()> gExitHook;

// The one table of the platform's statuses and the program code whose text tells the user
// what happened and what to do; program codes are their own text number. A status in neither
// shows the general text with its number.
struct PlatformText {
    OSErr status;
    OSErr becomes;
};
const PlatformText kPlatformTexts[] = {
    {dirFulErr, errDiskFull},
    {dskFulErr, errDiskFull},
    {nsvErr, errFileNotFound},
    {ioErr, errIO},
    {bdNamErr, errBadFileName},
    {fnOpnErr, errIO},
    {eofErr, errDamagedFile},
    {posErr, errDamagedFile},
    {tmfoErr, errTooManyFiles},
    {fnfErr, errFileNotFound},
    {wPrErr, errDiskLocked},
    {fLckdErr, errFileLocked},
    {vLckdErr, errDiskLocked},
    {fBsyErr, errFileBusy},
    {dupFNErr, errDuplicateFileName},
    {permErr, errNoPermission},
    {wrPermErr, errNoPermission},
    {afpAccessDenied, errNoPermission},
    {dirNFErr, errFileNotFound},
    {notAFileErr, errNotAFile},
    {memFullErr, errNoMemory},
    {nilHandleErr, errNoMemory},
    {memWZErr, errNoMemory},
    {-151, errNoMemory},
    {-152, errNoMemory},
    {resNotFound, errNoResourceFork},
    {resFNotFound, errNoResourceFork},
    {addResFailed, errResourcesNotWritten},
    {-195, errResourcesNotWritten},
    {rmvResFailed, errResourcesNotWritten},
    {resAttrErr, errResourcesNotWritten},
    {mapReadErr, errDamagedFile},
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

int16_t AskReplaceFile(ConstStr255Param text1, ConstStr255Param text2) {
    ParamText(text1, text2, nullptr, nullptr);
    DialogItemIndex hit = CautionAlert(kReplaceAlertID, MyModalFilter);
    return hit == 1 ? 1 : 2;  // an alert that cannot be shown keeps the file
}

Boolean ErrorAlertText(OSErr status, Str255 text) {
    text[0] = 0;
    if (IsSilent(status)) return false;
    OSErr number = errOther;
    if (status >= 1000 && status <= errLastProgramCode) number = status;
    for (const PlatformText& t : kPlatformTexts)
        if (t.status == status) number = t.becomes;
    GetAppIndString(text, kErrorTextList, int16_t(number - 1000));
    if (text[0] == 0 && number != errOther) {  // a code without words of its own: the general text
        Str255 general;
        GetAppIndString(general, kErrorTextList, int16_t(errOther - 1000));
        if (general[0]) {  // (without the texts at all the alert stays empty)
            number = errOther;
            std::memcpy(text, general, size_t(general[0]) + 1);
        }
    }
    if (number == errOther) {
        Str255 digits;
        NumToString(status, digits);
        CatenatePStrings(text, digits);
    }
    return true;
}

namespace {
// The statuses met while the program was in the background, each once, in the order met:
// shown when it comes to the front, so a failure of work done meanwhile is never lost.
constexpr size_t kHeldMax = 16;
std::vector<OSErr> gHeld;

void ShowErrorAlert(ConstStr255Param text) {
    DoActivate(FrontWindow(), false);
    KWBeep();
    if (g.quoteMonitorOn) {
        // Alert 300's first parameter is the text, the other three are empty; the modal
        // filter dismisses it by itself once the dialog kit runs it.
        const uint8_t empty[1] = {0};
        ParamText(text, empty, empty, empty);
        g.alertShownTicks = TickCount();
        g.alertAutoDismiss = 1;
        StopAlert(kErrorAlertID, MyModalFilter);
    } else {
        AlertStdAlertParamRec param;
        param.filterProc = MyModalFilter;
        DialogItemIndex hit;
        (void)StandardAlert(kAlertStopAlert, text, nullptr, &param, &hit);
    }
    g.alertAutoDismiss = 0;
}
}  // namespace

void ErrorHandler(OSErr status) {
    Str255 text;
    // The arrow cursor comes back with the cursor layer; silent codes need nothing else.
    if (!ErrorAlertText(status, text)) return;
    if (g.inBackground) {
        if (gHeld.size() < kHeldMax && std::find(gHeld.begin(), gHeld.end(), status) == gHeld.end())
            gHeld.push_back(status);
        return;
    }
    ShowHeldErrors();  // what waited comes first, in the order it happened
    ShowErrorAlert(text);
}

void ShowHeldErrors() {
    while (!g.inBackground && !gHeld.empty()) {
        const OSErr status = gHeld.front();
        gHeld.erase(gHeld.begin());
        Str255 text;
        if (ErrorAlertText(status, text)) ShowErrorAlert(text);
    }
}

Boolean HasHeldErrors() { return !gHeld.empty(); }
void ForgetHeldErrors() { gHeld.clear(); }

void ExitToShell() {
    if (gExitHook) {
        gExitHook();
        return;
    }
    KWPlatformExit(EXIT_FAILURE);
}

void SetExitToShellHook(std::function<void()> hook) { gExitHook = std::move(hook); }

void KWSaveChangesText(Boolean hasFile, ConstStr255Param fileName, ConstStr255Param title, Str255 text) {
    GetIndString(text, 128, 1);
    ConstStr255Param tail = hasFile ? fileName : title;
    if (tail[0] == 0) tail = hasFile ? title : fileName;  // never "the document " and nothing after
    static const uint8_t kUntitled[] = {8, 'U', 'n', 't', 'i', 't', 'l', 'e', 'd'};
    if (tail[0] == 0) tail = kUntitled;  // a window without a name of either kind
    AppendPBytes(text, tail + 1, tail[0]);
}

int16_t KWAskSaveChanges(Boolean hasFile, ConstStr255Param fileName, ConstStr255Param title) {
    Str255 text;
    KWSaveChangesText(hasFile, fileName, title, text);
    KWBeep();
    return KWAskSaveChangesBox(text);
}

// The save-changes alert runs as the plain message box until the dialog kit's alert 306.
int16_t AskUser(KWWindowRec* rec) {
    if (!rec) return 3;
    DoActivate(FrontWindow(), false);
    InitCursor();
    const uint8_t* file = rec->fileName[0] ? rec->fileName : rec->fileSpec.name;
    return KWAskSaveChanges(rec->hasFile, file, rec->title);
}
