// Split and roll (dialogs 204, 205), recovery of one file (296) and of the list, with the
// five-line progress window that the database's rewrites draw into.
#include "ui/maintdialogs.h"

#include <cstring>
#include <new>

#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listedit.h"
#include "database/repair.h"
#include "database/split.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kProgressSize = 1001;
constexpr int16_t kLineTop[5] = {20, 50, 80, 110, 140};

// The file's header through a window record of its own; the data part is closed again.
[[nodiscard]] OSErr OpenForDialog(FSSpec security, bool quiet, int16_t* first, int16_t* last) {
    KWWindowRec* rec = NonWindowData(security);
    if (!rec) return errNoMemory;
    rec->noSavePrompt = quiet ? 1 : 0;
    OSErr err = OpnDF(security, rec);
    if (err == noErr) (void)FSClose(rec->dataRefNum);  // only the header was read
    *first = rec->firstFileDate;
    *last = rec->lastFileDate;
    KWFreeRecordBlocks(rec);
    delete rec;
    return err;
}

int16_t RunUntilOKOrCancel(DialogRef d, int16_t box) {
    return KWModalUntil(2, [&](DialogItemIndex hit) -> int16_t {
        if (hit == 1 || hit == 2) return hit;
        if (hit == box) (void)TestAndSetButton(d, box);
        else if (hit >= pMinField && hit <= pMaxField) pCurrentField = hit;
        return kModalGoOn;
    });
}

struct SplitAnswers {
    int16_t hit;
    Str255 date, value, third;
    bool intradayOnly;
};

SplitAnswers RunSplitDialog(FSSpec security, int16_t dialogId, int16_t lastDate) {
    bool split = dialogId == kSplitDialogID;
    int16_t box = split ? 13 : 14;
    ParamText(security.name, nullptr, nullptr, nullptr);
    DialogRef d = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowRef>(-1));
    SplitAnswers a{};
    if (!d) {
        a.hit = 2;
        return a;
    }
    (void)SetDialogDefaultItem(d, 1);
    SetFieldDate(d, 5, lastDate);
    decimalNotAllowed = split ? 1 : 0;
    if (!split) {
        Str255 month = {0};
        int16_t previous = CurResFile();
        int16_t res = FSpOpenResFile(&security, fsRdPerm);
        if (res != kNoResFile) {
            LoadAnyString(res, kContractStringID, month);
            CloseResFile(res);
            if (previous != kNoResFile && previous != res) UseResFile(previous);
        }
        SetDialogItemText(d, 7, month);
    }
    if (!g.feedConnected) HideDialogItem(d, box);
    pMinField = 5;
    pMaxField = 7;
    pCurrentField = 5;
    SelectDialogItemText(d, 5, 0, 255);
    ShowWindow(d);
    a.hit = RunUntilOKOrCancel(d, box);
    GetDialogItemText(d, 5, a.date);
    GetDialogItemText(d, 6, a.value);
    GetDialogItemText(d, 7, a.third);
    a.intradayOnly = g.feedConnected && GetItemState(d, box) != 0;
    DisposeDialog(d);
    return a;
}

// The intraday store is charted while the feed is stopped as well, so its minutes follow the
// new history then too; without a session, a security the store holds nothing of has nothing
// to follow.
OSErr FollowInStore(FSSpec security, float value, int16_t date, uint8_t split) {
    const OSErr err = Split5Min(security, value, date, split);
    return !g.feedConnected && err == errNoIntradaySlot ? OSErr(noErr) : err;
}
}  // namespace

// After the history was rewritten, what a chart's open would find in it: the 52-week figures
// stored again from the new bars, and the list's row read again from the file. Left to the
// next chart, the row would show a 52-week low above the split price.
void FollowNewHistory(FSSpec security) {
    if (KWWindowRec* rec = NonWindowData(security)) {
        rec->bars = new (std::nothrow) BarBlock{};
        if (rec->bars && OpnDF(security, rec) == noErr) {
            rec->priceFormat = DetermineFormat(rec->priceFormat, rec->securityKind, rec->tick);
            (void)GetDailyData(rec);  // a file that will not load keeps its figures; the row is read all the same
        }
        DisposeWindowData(rec);  // the bars and the drawn lines the load read
        KWFreeRecordBlocks(rec);
        delete rec;
    }
    AdjustListData(security, g.mainWindow);
}

WindowRef KWOpenProgress() {
    WindowRef w = CreateProgressWindow(kProgressSize);
    if (w) ShowWindow(w);
    return w;
}

void KWProgressLine(WindowRef w, int16_t line, ConstStr255Param text) {
    if (!w || line < 1 || line > 5) return;
    KWPortKeeper keep(w);
    TextFont(systemFont);
    TextSize(12);
    Rect r;
    SetRect(&r, 5, kLineTop[line - 1], 341, int16_t(kLineTop[line - 1] + 18));
    EraseRect(&r);
    TETextBox(text + 1, text[0], &r, teCenter);
}

void KWStopMessage(ConstStr255Param message) {
    ParamText(message, nullptr, nullptr, nullptr);
    SysBeep(30);
    StopAlert(kListLimitAlertID, MyModalFilter);
    ParamText(nullptr, nullptr, nullptr, nullptr);
}

int16_t KWAskStop301(ConstStr255Param question) {
    ParamText(question, nullptr, nullptr, nullptr);
    SysBeep(30);
    int16_t hit = StopAlert(kReplaceAlertID, MyModalFilter);
    ParamText(nullptr, nullptr, nullptr, nullptr);
    return hit;
}

OSErr HandleSplit(FSSpec security, int16_t dialogId) {
    int16_t first = 0, last = 0;
    OSErr err = noErr;
    SplitAnswers a{};
    {
        KWPortKeeper keep;
        err = OpenForDialog(security, false, &first, &last);
        if (err) return err;  // the reason the file did not open, not a silent cancel
        a = RunSplitDialog(security, dialogId, last);
        decimalNotAllowed = 0;
    }
    if (a.hit != 1) return errCancelled;
    int16_t date = MakeJulian(a.date);
    if (dialogId == kSplitDialogID) {
        int32_t shares = StringToLong(a.value), old = StringToLong(a.third);
        if (shares <= 0 || old <= 0) return errCancelled;
        float factor = float(shares) / float(old);
        if (!a.intradayOnly) err = SplitFile(security, factor, date, a.third, 1);
        if (!err && !a.intradayOnly) FollowNewHistory(security);
        if (!err) err = FollowInStore(security, factor, date, 1);
        return err;
    }
    float adjustment = 0.0f;
    StringToFloat(a.value, &adjustment);
    if (adjustment == 0.0f) return StoreContractMonth(security, a.third);
    if (!a.intradayOnly) {
        err = SplitFile(security, adjustment, date, a.third, 0);
        if (!err) FollowNewHistory(security);
    }
    return KeepFirstError(err, FollowInStore(security, adjustment, date, 0));
}

OSErr HandleRecover(FSSpec security, int16_t dialogId) {
    KWPortKeeper keep;
    int16_t firstDate = 0, lastDate = 0;
    OSErr err = OpenForDialog(security, true, &firstDate, &lastDate);
    if (err && err != errNoResourceFork) return err;
    ParamText(security.name, nullptr, nullptr, nullptr);
    DialogRef d = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return errNoMemory;
    (void)SetDialogDefaultItem(d, 1);
    SetFieldDate(d, 5, firstDate);
    SetFieldDate(d, 6, lastDate);
    Boolean out = false;
    SetItemState(d, 7, 1, &out);
    pMinField = 5;
    pMaxField = 6;
    pCurrentField = 5;
    decimalNotAllowed = 1;
    SelectDialogItemText(d, 5, 0, 255);
    ShowWindow(d);
    int16_t hit = 0;
    int16_t from = firstDate, to = lastDate;
    for (;;) {
        hit = RunUntilOKOrCancel(d, 7);
        if (hit != 1) break;
        // Dates are read when OK is pressed, so a date typed last is not lost.
        Str255 text;
        GetDialogItemText(d, 5, text);
        from = MakeJulian(text);
        GetDialogItemText(d, 6, text);
        to = MakeJulian(text);
        if (from != kUnreadableDate && to != kUnreadableDate && to >= from) break;
        Str255 message;
        SetPString(message, "Please enter a first and a last date, the last not before the first.");
        KWStopMessage(message);
    }
    uint8_t holidays = GetItemState(d, 7) ? 1 : 0;
    DisposeDialog(d);
    if (hit == 1) err = RecoverFile(nullptr, security, from, to, 0, holidays);
    else err = noErr;
    decimalNotAllowed = 0;
    return err;
}

OSErr RecoverList(WindowRef main) {
    Str255 q;
    SetPString(q, "Are you sure you want to Recover each item in the list?");
    if (KWAskStop301(q) != 1) return noErr;
    SetPString(q, "Do you want me to insert holidays as I recover?");
    uint8_t holidays = KWAskStop301(q) == 1 ? 1 : 0;
    return RecoverListFiles(GetKWWindowPtr(main), holidays);
}
