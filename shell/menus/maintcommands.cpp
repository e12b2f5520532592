// Security maintenance commands: the holiday question, block delete (dialog 135), split and
// roll, and recovery of one file or the list, each reporting its status through the alert.
#include "shell/menus/maintcommands.h"

#include "shell/settings/feedsettings.h"

#include <algorithm>
#include <cstring>

#include "database/datacreate.h"
#include "database/listfile.h"
#include "database/listedit.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "database/repair.h"
#include "feed/requests.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/rankcodes.h"
#include "records/menuitems.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/menus/handlers.h"
#include "ui/dialogkit.h"
#include "ui/editdata.h"
#include "ui/errors.h"
#include "ui/maintdialogs.h"
#include "ui/securitydialog.h"
#include "ui/seriesdialogs.h"
#include "ui/windows.h"

namespace {

// Declining returns noErr, so ErrorHandler is told of no failure. Only answer 1 reaches
// AddHoliday, whose own status is then passed on.
[[nodiscard]] OSErr AddHolidayToEachFile() {
    if (WindowRef front = FrontWindow()) DoActivate(front, false);
    Str255 q;
    SetPString(q, "Are you sure you want to add a holiday to each file in this List? ");
    return KWAskStop301(q) == 1 ? AddHoliday() : OSErr(noErr);
}

// Turns a dismissed picker into errCancelled. ModifySecurities and DeleteFromOne swallow that and
// report noErr, while the split, roll and recovery paths hand it on as their status.
[[nodiscard]] OSErr PickSecurity(FSSpec* spec) {
    return FilePicker(spec, kDataFileType, 0, 0, 0) ? OSErr(noErr) : OSErr(errCancelled);
}

void DateCell(SecurityRec* e) {
    // The date belongs in the last column. With 8 columns it goes to cells[7]; a count of 0 gives
    // -1 and a count of 21 gives 20, and both leave the cells alone.
    int16_t col = int16_t(g.listColumnCount - 1);
    if (col < 0 || col >= 20) return;
    ReDate(g.feedConnected ? e->historyDate : e->lastDate, e->cells[col]);
}

// n from item 4, or 0 when the text is no count of at least 1.
int16_t CountOf(DialogRef d) {
    // The range is tested on the 32-bit value before narrowing: 40000 cast straight to int16_t
    // would turn into -25536, whereas here it counts as no number.
    int32_t n = FieldWhole(d, 4);
    return n >= 1 && n <= 32767 ? int16_t(n) : int16_t(0);
}

[[nodiscard]] OSErr DeleteFromWholeList(KWWindowRec* main, int16_t n) {
    ListBlock* list = main->listBlock;
    OSErr err = noErr;
    // Starting from zero lets the maximum be rebuilt from what remains. The old value would
    // otherwise win even after the bars it came from were deleted.
    list->latestDate = 0;
    for (int i = 1; i <= std::min<int>(list->entryCount, kListMaxSecurities); ++i) {
        SecurityRec* e = &list->entries[i];
        err = BlockDeleteEntry(e, n);
        // DateCell has to follow NewSetList, which is handed the same cells, so that its date is
        // what stays in the last column.
        NewSetList(e, list->columnWidths, e->cells);
        list->latestDate = std::max(list->latestDate, e->lastDate);
        DateCell(e);
    }
    // The title is built again from the file name, so dates do not pile up behind one another when
    // the command is repeated.
    CopyPStrings(main->fileName, main->title);
    CatDateOrNone(main->title, list->latestDate, ' ');
    if (g.mainWindow) {
        SetWTitle(g.mainWindow, main->title);
        main->contentHeight = 0;
        ForceRedraw(g.mainWindow);
    }
    return err;
}

// The picked security becomes the current entry, then the dialog steps on from it.
[[nodiscard]] OSErr ModifySecurities() {
    FSSpec spec{};
    if (PickSecurity(&spec) != noErr) return noErr;
    ListBlock* list = MainListBlock();
    int16_t row = SearchList(spec, g.mainWindow);
    // A picked file that is not in the list leaves currentRow unchanged, and the dialog still
    // opens.
    if (list && row >= 1 && row <= list->entryCount) list->currentRow = row;
    AddOrModify(g.mainWindow, 0);
    return noErr;
}

[[nodiscard]] OSErr DeleteFromOne(KWWindowRec* main, int16_t n) {
    FSSpec spec{};
    if (PickSecurity(&spec) != noErr) return noErr;
    int16_t row = SearchList(spec, g.mainWindow);
    ListBlock* list = main->listBlock;
    // Rows count from 1. A file outside the list ends the command with noErr and nothing deleted.
    if (row < 1 || row > list->entryCount) return noErr;
    SecurityRec* e = &list->entries[row];
    OSErr err = BlockDeleteEntry(e, n);
    NewSetList(e, list->columnWidths, e->cells);
    UpdateRank(e, rankDate);  // the last date may have gone with the deleted bars
    if (g.mainWindow) ForceRedraw(g.mainWindow);
    return err;
}
}  // namespace

OSErr BlockDelete(KWWindowRec* mainRec) {
    if (!mainRec || !mainRec->listBlock) return noErr;
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kBlockDeleteDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return errNoMemory;
    (void)SetDialogDefaultItem(d, 1);
    Boolean out = false;
    // Items 5 and 6 act as a pair of which one is on: 5 for the whole list, which is the starting
    // choice, and 6 for a single security.
    SetItemState(d, 5, 1, &out);
    SetItemState(d, 6, 0, &out);
    pMinField = pMaxField = pCurrentField = 4;
    ShowWindow(d);
    int16_t n = 0;
    // The loop ends on item 1, which deletes nothing, or on item 2 once CountOf accepts the text.
    // A count of 0 brings the message and keeps the dialog open. The count is stored in n because
    // the field is gone once the dialog is disposed.
    const DialogItemIndex hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == 5 || item == 6) {
            SetItemState(d, 5, item == 5, &out);
            SetItemState(d, 6, item == 6, &out);
        }
        if (item == 1) return item;
        if (item != 2) return kModalGoOn;
        if ((n = CountOf(d)) >= 1) return item;
        Str255 message;
        SetPString(message, "Please enter the number of records to delete, 1 or more.");
        KWStopMessage(message);
        return kModalGoOn;
    });
    // Read before DisposeDialog, since the dialog's items cannot be asked afterwards.
    bool wholeList = GetItemState(d, 5) != 0;
    DisposeDialog(d);
    keep.Restore();  // the deleting redraws with the caller's port
    if (hit != 2) return noErr;
    return wholeList ? DeleteFromWholeList(mainRec, n) : DeleteFromOne(mainRec, n);
}

// The result says whether the code belongs here, not whether the command succeeded. A handled code
// goes through ErrorHandler even with noErr; a foreign one returns before it.
bool HandleMaintenanceListItem(int16_t code) {
    OSErr status = noErr;
    switch (code) {
        case kListEditDataItem:
            if (g.modifierMode == modeOptionShift) status = AddHolidayToEachFile();
            else AddEditRequest();
            break;
        case kListAddItem:
            if (g.modifierMode == modeOption) AddDeleteOptions(g.mainWindow, 0);
            else if (g.modifierMode == modeOptionShift) AddFuturesContracts(g.mainWindow);
            else AddOrModify(g.mainWindow, 1);
            break;
        case kListModifyItem: status = ModifySecurities(); break;
        case kListDeleteLatestItem: status = BlockDelete(GetKWWindowPtr(g.mainWindow)); break;
        case kListDeleteOptionsItem: AddDeleteOptions(g.mainWindow, 1); break;
        default: return false;
    }
    ErrorHandler(status);
    return true;
}

bool HandleMaintenanceSpecialItem(int16_t item) {
    if (item != kSpecialSplitItem && item != kSpecialRollItem) return false;
    FSSpec spec{};
    OSErr status = PickSecurity(&spec);
    if (!status) status = HandleSplit(spec, item == kSpecialSplitItem ? kSplitDialogID : kRollDialogID);
    // The roll re-reads its list entry itself once the file holds the new history.
    ErrorHandler(status);
    return true;
}

OSErr HandleRecoverCommand() {
    // The modifier variants are settled before the picker, so neither asks for a file. Unlike the
    // two handlers above, this one returns its status and shows nothing itself.
    if (g.modifierMode == modeControl) return ChangeID12();
    if (g.modifierMode == modeOptionShift) return RecoverList(g.mainWindow);
    FSSpec spec{};
    OSErr status = PickSecurity(&spec);
    return status ? status : HandleRecover(spec, kRecoverDialogID);
}

int32_t AskQuote(uint32_t requestId, const SecurityRec* e) {
    FeedSymbolField field{};
    // Options need their own symbol builder. When the builder fails, no request is sent.
    bool built = e->kind == kKindOption ? BuildOptionSymbol(e->symbol, field) : BuildSymbol(e->symbol, field);
    if (!built) return g.feedResult;
    return fdAskForQuote(requestId, field);
}
