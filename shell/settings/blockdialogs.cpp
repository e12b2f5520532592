// The walk of the per-security settings dialogs: the chart kind the front window gives, one
// data file's resource part open at a time, saving on leaving a block, Next and All.
#include <cstring>

#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "records/securityrec.h"
#include "shell/mainlist/mainlist.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"

namespace {
enum : int16_t { kNextItem = 1, kDoneItem = 2, kAllItem = 3, kPeriodItem = 4, kStyleItem = 5, kCancelItem = 6 };

bool NoBars(int16_t kind) { return kind == kKindGeneralMarket || kind == kKindNoBars; }

const SecurityRec* CurrentEntry() {
    ListBlock* list = MainListBlock();
    if (!list || list->currentRow < 1 || list->currentRow > list->entryCount) return nullptr;
    return &list->entries[list->currentRow];
}

// The dialog's own title cut to its length, then the file's name.
void TitleFor(DialogRef dialog, ConstStr255Param own, int16_t length, ConstStr255Param fileName) {
    Str255 title;
    title[0] = uint8_t(own[0] < length ? own[0] : length);
    std::memcpy(title + 1, own + 1, title[0]);
    CatenatePStrings(title, fileName);
    SetWTitle(dialog, title);
}

// Saves the block into an open resource part and writes the part out; the open charts of
// the security take it once it is stored.
[[nodiscard]] OSErr StoreBlock(KWBlockDialog* d, int16_t refNum, int16_t id, ConstStr255Param fileName) {
    if (refNum == kNoResFile) return errResFileNotOpen;
    OSErr err = d->save(d, refNum, id);
    if (err == noErr) {
        UpdateResFile(refNum);
        err = ResError();
    }
    if (err == noErr && fileName) d->apply(d, fileName, id);
    return err;
}

// All: the list file once, then every entry's data file; the first failure is reported.
int16_t StoreInEveryEntry(KWBlockDialog* d, DialogRef dialog, ConstStr255Param own, int16_t id) {
    int16_t written = 0;
    OSErr first = noErr;
    auto note = [&](OSErr err) {
        if (err == noErr) ++written;
        else first = KeepFirstError(first, err);
    };
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    ListBlock* list = MainListBlock();
    if (main && main->hasFile) {
        int16_t ref = KWOpenResFile(main->fileSpec);
        note(StoreBlock(d, ref, id, nullptr));
        if (ref != kNoResFile) CloseResFile(ref);
    }
    for (int16_t i = 1; list && i <= list->entryCount; ++i) {
        const SecurityRec& e = list->entries[i];
        TitleFor(dialog, own, d->titleLength, e.dataFile.name);
        int16_t ref = KWOpenResFile(e.dataFile);
        note(StoreBlock(d, ref, id, e.dataFile.name));
        if (ref != kNoResFile) CloseResFile(ref);
    }
    ErrorHandler(first);
    return written;
}
}  // namespace

Boolean KWRunBlockDialog(KWBlockDialog* d, FSSpec file) {
    int16_t style = g.defaultChartStyle, period = g.generalPrefs.defaultPeriodicity;
    WindowRef front = FrontWindow();
    KWWindowRec* frontRec = GetKWWindowPtr(front);
    const SecurityRec* entry = CurrentEntry();
    if (frontRec && frontRec->windowKind == kindChart) {
        if (NoBars(frontRec->securityKind)) return ErrorHandler(errNotForBreadth), false;
        style = frontRec->chartStyle;
        period = frontRec->periodicity;
        d->priceFormat = frontRec->priceFormat;
    } else {
        bool listDecides = d->mainListDecides || (frontRec && frontRec->windowKind == kindMainList);
        if (listDecides && entry && NoBars(entry->kind)) return ErrorHandler(errNotForBreadth), false;
        d->priceFormat = entry ? entry->priceFormat : 2;
    }
    int16_t id = int16_t(d->idBase + 100 * style + period);

    KWPortKeeper keep;
    int16_t savedRes = CurResFile();
    DialogRef dialog = GetNewDialog(d->dialogID, nullptr, WindowRef(-1));
    if (!dialog) {
        keep.Restore();  // the alert may leave another port current, and it stays so
        return ErrorHandler(resNotFound), false;
    }
    if (d->prepare) d->prepare(dialog);
    Str255 own;
    GetWTitle(dialog, own);
    TitleFor(dialog, own, d->titleLength, file.name);
    SetItemState(dialog, kPeriodItem, period, nullptr);
    SetItemState(dialog, kStyleItem, int16_t(style + 1), nullptr);

    int16_t dataRef = KWOpenResFile(file);
    Boolean changed = d->load(d, dialog, dataRef, id);
    Boolean saved = false;
    ShowWindow(dialog);
    SetPortWindowPort(dialog);

    (void)KWModalUntil(-1, [&](DialogItemIndex hit) -> int16_t {
        if (hit == kCancelItem || hit == 0) return hit;
        if (d->defaultsItem && hit == d->defaultsItem) {
            d->load(d, dialog, g.appResFile, id);
            changed = true;
            return kModalGoOn;
        }
        if (hit > kCancelItem) {
            changed = true;
            return kModalGoOn;
        }
        // Next, Done, All and the two pop-ups leave the block: it is saved under the id it was
        // shown for before the new id is worked out.
        int16_t newPeriod = GetItemState(dialog, kPeriodItem), newStyle = int16_t(GetItemState(dialog, kStyleItem) - 1);
        if (changed || hit == kAllItem) {
            if (!d->read(d, dialog)) return kModalGoOn;
            OSErr err = StoreBlock(d, dataRef, id, file.name);
            if (err == noErr) saved = true;
            else ErrorHandler(err);
            if (hit == kAllItem) {
                if (dataRef != kNoResFile) CloseResFile(dataRef);
                dataRef = kNoResFile;
                if (StoreInEveryEntry(d, dialog, own, id) > 0) saved = true;
                return hit;
            }
            changed = false;
        }
        if (hit == kDoneItem) return hit;
        if (hit == kPeriodItem || hit == kStyleItem) {
            id = int16_t(d->idBase + 100 * newStyle + newPeriod);
            changed = d->load(d, dialog, dataRef, id);
        } else if (hit == kNextItem) {
            KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
            int16_t row = BumpSelectforNext(main, dialog);
            if (row < 1) return kModalGoOn;
            const SecurityRec& next = main->listBlock->entries[row];
            file = next.dataFile;
            d->priceFormat = next.priceFormat;
            TitleFor(dialog, own, d->titleLength, file.name);
            if (dataRef != kNoResFile) CloseResFile(dataRef);
            dataRef = KWOpenResFile(file);
            changed = d->load(d, dialog, dataRef, id);
        }
        return kModalGoOn;
    });
    if (dataRef != kNoResFile) CloseResFile(dataRef);
    DeleteMenu(kPeriodMenuID);
    DisposeDialog(dialog);
    if (savedRes != kNoResFile) UseResFile(savedRes);
    return saved;
}
