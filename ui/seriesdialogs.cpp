// Option series and futures contracts: the choices read and checked, then one security per
// month, strike and side made, its data file created and the entry appended (or removed).
#include "ui/seriesdialogs.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "database/datacreate.h"
#include "database/listedit.h"
#include "database/listwindow.h"
#include "database/series.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/pstring.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/maintdialogs.h"
#include "ui/windows.h"

namespace {
// Turns the ticks of a dialog into a run of securities. Both entry points need a list window with
// a list block, keep the dialog open until the choices pass their checks, and copy the ticks into
// arrays that the loops then walk. One SecurityRec is refilled for each combination by MakeOptions
// or MakeContract and handed on to AddOne, which creates the file and appends the entry, or to
// RemoveOne, which finds the file again from the name. A full list ends the run, and what was
// added before it stays.
constexpr int kMonths = 12, kStrikes = 24;

void Message(const char* text) {
    Str255 s;
    SetPString(s, text);
    KWStopMessage(s);
}

// Works on a Pascal string in place: byte 0 is the length, so the characters run from 1 to s[0]
// and an empty string is left as it is.
void UpperCase(Str255 s) {
    for (int i = 1; i <= s[0]; ++i) s[i] = uint8_t(std::toupper(s[i]));
}

// A sector number typed into `numberItem`: its text shown and the number taken.
void SectorTyped(DialogRef d, int16_t numberItem, SecurityRec* rec) {
    int32_t n = FieldWhole(d, numberItem);
    // An empty, out-of-range or unchanged number leaves both the shown text and rec->sector alone,
    // so the record holds the last valid number typed.
    if (n < 1 || n > 500 || n == rec->sector) return;
    Str255 text;
    LoadAnyString(g.sectorsResFile, int16_t(n), text);
    SetDialogItemText(d, int16_t(numberItem + 1), text);
    rec->sector = int16_t(n);
}

// Saves the text beside the number under that sector's number, so an edited name replaces the
// stored one. Without a chosen sector or an open sectors file (-1) there is nowhere to put it.
void StoreSectorText(DialogRef d, int16_t textItem, const SecurityRec& rec) {
    if (rec.sector < 1 || rec.sector > 500 || g.sectorsResFile == -1) return;
    Str255 text;
    GetDialogItemText(d, textItem, text);
    if (OSErr err = SaveAnyString(g.sectorsResFile, rec.sector, text)) ErrorHandler(err);
}

int ListLimit() { return g.feedConnected ? kListMaxWhileConnected : kListMaxSecurities; }

// Creates the security's file and appends it; false once the list is full (nothing made).
bool AddOne(WindowRef main, KWWindowRec* mainRec, SecurityRec* rec) {
    // Only a full list gives false. A security whose file could not be made is reported, or passed
    // over silently when cancelled, and still gives true, so the rest of the series goes on.
    ListBlock* list = mainRec->listBlock;
    if (list && list->entryCount >= ListLimit()) {
        ErrorHandler(errListFull);
        return false;
    }
    OSErr err = CreateOrModifyDataFile(mainRec, rec, true);
    // The entry is appended only after the file exists, because rec->dataFile is what the list is
    // given.
    if (err == noErr) AddToList(rec->dataFile, main);
    else if (err != errCancelled) ErrorHandler(err);
    return true;
}

struct OptionChoice {
    Str255 base;
    bool calls, puts, months[kMonths], strikes[kStrikes];
};

// Items 7 to 18 are the months and 19 to 42 the strikes, in array order: item 21 is strikes[2].
// The arrays are refilled on each attempt, so ticks from a refused one do not linger.
bool ReadOptionChoice(DialogRef d, OptionChoice* c) {
    GetDialogItemText(d, 4, c->base);
    c->calls = GetItemState(d, 5) != 0;
    c->puts = GetItemState(d, 6) != 0;
    bool anyMonth = false, anyStrike = false;
    for (int m = 0; m < kMonths; ++m) anyMonth |= (c->months[m] = GetItemState(d, int16_t(7 + m)) != 0);
    for (int s = 0; s < kStrikes; ++s) anyStrike |= (c->strikes[s] = GetItemState(d, int16_t(19 + s)) != 0);
    bool ok = true;
    auto check = [&](bool good, const char* text) {
        // Once one check has failed the later ones stay silent, so the user sees one message at a
        // time, in the order of the calls below.
        if (ok && !good) {
            Message(text);
            ok = false;
        }
    };
    check(c->base[0] >= 1 && c->base[0] <= 3, "Base Symbol must be 1 to 3 characters");
    check(c->calls || c->puts, "You must select puts, calls or both");
    check(anyMonth, "Please select 1 or more months");
    check(anyStrike, "Please select 1 or more strike prices");
    return ok;
}

// Builds the file's place just from the record's name and the folder for new files. If that gives
// no existing file, neither the file nor the list is touched.
void RemoveOne(WindowRef main, KWWindowRec* mainRec, const SecurityRec& rec, bool deleteFile) {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    FolderForNewFile(mainRec, &vRefNum, &dirID);
    Str255 name;
    SafeFileName(rec.name, name);
    FSSpec spec{};
    if (name[0] == 0 || FSMakeFSSpec(vRefNum, dirID, name, &spec) != noErr) return;
    if (deleteFile) (void)FSpDelete(&spec);  // best effort: the row goes all the same
    RemoveFromList(spec, main);
}
}  // namespace

void AddDeleteOptions(WindowRef main, int16_t mode) {
    KWWindowRec* mainRec = ListRecordOf(main);
    if (!mainRec || !mainRec->listBlock) return;
    auto rec = std::make_unique<SecurityRec>();
    DialogRef d = GetNewDialog(kOptionSeriesDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return;
    (void)SetDialogDefaultItem(d, 1);
    g.dialogChanged = 0;
    SetFieldWhole(d, 50, mainRec->listBlock->entryCount);
    pMinField = 4;
    pMaxField = 4;
    pCurrentField = 4;
    ShowWindow(d);
    OptionChoice c{};
    // Cancel (2) ends the dialog at once, while OK (1) ends it only when ReadOptionChoice accepts
    // the choices; otherwise the dialog stays open. The choices live outside the lambda so that
    // the loops below can use them.
    const DialogItemIndex hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == 2) return item;
        if (item >= 5 && item <= 42) (void)TestAndSetButton(d, item);
        else if (item == 48) SectorTyped(d, 48, rec.get());
        else if (item == 1 && ReadOptionChoice(d, &c)) return item;
        return kModalGoOn;
    });
    if (hit == 1) {
        UpperCase(c.base);
        int16_t answer = 0;
        if (mode != 0) {
            SysBeep(30);
            // The answer decides only about the files: 2 deletes them with the rows, while another
            // answer takes just the rows off the list.
            answer = CautionAlert(kDeleteSeriesAlertID, MyModalFilter);
        } else {
            StoreSectorText(d, 49, *rec);
        }
        // Tested in each of the three loops, so a full list stops the whole series and not just
        // the innermost loop.
        bool going = true;
        for (int16_t m = 0; m < kMonths && going; ++m) {
            for (int16_t s = 0; s < kStrikes && going; ++s) {
                if (!c.months[m] || !c.strikes[s]) continue;
                // Option month codes run from A to L for calls and from M to X for puts, so each
                // side is named by the first letter of its run. Two months, three strikes and both
                // sides give 2 * 3 * 2 = 12 securities, the call before the put at each strike.
                for (char side : {'A', 'M'}) {
                    if ((side == 'A' && !c.calls) || (side == 'M' && !c.puts) || !going) continue;
                    MakeOptions(rec.get(), c.base, side, m, s);
                    if (mode == 0) going = AddOne(main, mainRec, rec.get());
                    else RemoveOne(main, mainRec, *rec, answer == 2);
                }
            }
        }
        if (mode != 0) {  // fewer rows: the scroll range and every row shown follow
            mainRec->contentHeight = 0;
            ForceRedraw(main);
        }
    }
    DisposeDialog(d);
}

void AddFuturesContracts(WindowRef main) {
    KWWindowRec* mainRec = ListRecordOf(main);
    if (!mainRec || !mainRec->listBlock) return;
    pMinField = 4;
    pMaxField = 7;
    pCurrentField = 4;
    auto rec = std::make_unique<SecurityRec>();
    rec->kind = kKindFuture;
    DialogRef d = GetNewDialog(kFuturesDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return;
    (void)SetDialogDefaultItem(d, 1);
    g.dialogChanged = 0;
    // The twelve months take items 8 to 19; these two lie beyond them and are not read here.
    HideDialogItem(d, 20);
    HideDialogItem(d, 21);
    ShowWindow(d);
    // Filled by the lambda. It is read after the loop only for hit 1, which the OK branch returns
    // after reading the field into it.
    Str255 root;
    bool months[kMonths] = {};
    const DialogItemIndex hit = KWModalUntil(-1, [&](DialogItemIndex item) -> int16_t {
        if (item == 2) return item;
        if (item >= 8 && item <= 21) (void)TestAndSetButton(d, item);
        else if (item == 4) {
            GetDialogItemText(d, 4, root);
            UpperCase(root);
            int16_t code = LoadFInfo(rec.get(), root);
            // A root without a tick code from 1 to 18 gets the default, so GetTickText is asked
            // only for a usable one.
            if (code < 1 || code > 18) code = kDefaultTickCode;
            Str255 tick;
            GetTickText(code, tick);
            SetDialogItemText(d, 5, tick);
        } else if (item == 6) {
            SectorTyped(d, 6, rec.get());
        } else if (item == 1) {
            GetDialogItemText(d, 4, root);
            bool any = false;
            for (int m = 0; m < kMonths; ++m) any |= (months[m] = GetItemState(d, int16_t(8 + m)) != 0);
            if (root[0] < 1 || root[0] > 2) Message("Base Symbol must be 1 or 2 characters");
            else if (!any) Message("Please select 1 or more months");
            else return item;
        }
        return kModalGoOn;
    });
    if (hit == 1) {
        // OK read the field again as typed, so the capitals made while typing are not in root and
        // must be made again.
        UpperCase(root);
        LoadFInfo(rec.get(), root);
        CopyPStrings(root, rec->symbol);
        Str255 display;
        // Copied before the loop so that each month starts from the same name, whatever
        // MakeContract writes into the record.
        CopyPStrings(rec->name, display);
        // Taken after LoadFInfo, so the price in the field, which the user may have changed, is
        // the one that counts.
        rec->tick = FieldPrice(d, 5);
        StoreSectorText(d, 7, *rec);
        for (int16_t m = 0; m < kMonths; ++m) {
            if (!months[m]) continue;
            MakeContract(rec.get(), display, m);
            if (!AddOne(main, mainRec, rec.get())) break;
        }
    }
    ParamText(nullptr, nullptr, nullptr, nullptr);
    DisposeDialog(d);
}
