// Buy and sell alert systems of a security: the 302-byte record, the stage editor over the
// main list's entries, and the trading-system test's preflight and options.
#include "shell/settings/alertsystems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "database/listwindow.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/mainlist/mainlist.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/viewer.h"

namespace {
// Dialog 150 starts with 7 fixed items, and every stage then owns 13 consecutive ones. Stage 1
// takes items 8 to 20, stage 2 takes 21 to 33, so a dialog showing n stages has 7 + 13n items. The
// item arithmetic below rests on this, and a change to either count must be matched in the item
// lists.
constexpr int16_t kFixedItems = 7, kStageItems = 13;
// Each of these "none" choices sits one above the last usable one: tests are 1 to 30, comparisons
// 1 to 7 and joins 1 to 3.
constexpr int16_t kNoTest = 31, kNoCompare = 8, kNoJoin = 4;
enum : int16_t { kNextItem = 1, kDoneItem = 2, kAllItem = 3, kCancelItem = 4, kClearItem = 5, kHeadingItem = 7 };
constexpr int16_t kSpecialWidening = 240, kSuffixWidth = 24;
constexpr int16_t kTestQuestionAlert = 311;  // its buttons: set the system up, or cancel the test

// The fields of a stage k, by their item's offset from b = 13k.
int16_t Item(int16_t k, int16_t offset) { return int16_t(kStageItems * k + offset); }
// For stage 2, b is 26, so its test pop-up is item 21 and its next pop-up item 33. Taken modulo
// 13, the negative offsets come out as 8 to 12, which is how the dialog loop recognises them.
enum : int16_t {
    kTest = -5,
    kSuffix = -4,
    kParam = -3,
    kCompare = -1,
    kValue = 0,
    kJoin = 1,
    kCompare2 = 2,
    kTest2 = 3,
    kParam2 = 5,
    kNext = 7
};

// This does not clamp: a value outside the range becomes the given "none", so a stored test of 40
// turns into 31 and not into the nearest real test.
int16_t Within(int16_t v, int16_t lo, int16_t hi, int16_t none) { return v >= lo && v <= hi ? v : none; }
bool IsSpecial(int16_t test) { return test >= 9 && test <= 11; }
// With 33 items the result is (33 - 7) / 13 = 2. The dialog itself is the record of how many
// stages are on screen.
int16_t ShownStages(DialogRef d) { return int16_t((CountDITL(d) - kFixedItems) / kStageItems); }

void SetListText(DialogRef d, int16_t item, int16_t index) {
    Str255 t;
    GetIndString(t, kAlertSystemTexts, index);
    SetDialogItemText(d, item, t);
}
// The sign is dropped, so "-12" reads as 12. Widening to 64 bits first keeps the magnitude of the
// most negative 32-bit number representable.
int16_t ReadWhole(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    int32_t n = 0;
    StringToNum(t, &n);
    return int16_t(uint16_t(std::min<int64_t>(std::llabs(int64_t(n)), 0xFFFF)));
}
// A height of 0 keeps the item's present bottom edge. Type and handle are fetched and handed back
// because SetDialogItem replaces them together with the rectangle.
void Resize(DialogRef d, int16_t item, int16_t width, int16_t height) {
    DialogItemType type = 0;
    void* h = nullptr;
    Rect r;
    GetDialogItem(d, item, &type, &h, &r);
    r.right = int16_t(r.left + width);
    if (height) r.bottom = int16_t(r.top + height);
    SetDialogItem(d, item, type, h, &r);
}
// The range is cut off at the dialog's last item, so a caller may name items of a stage that is
// not there.
void ShowRange(DialogRef d, int16_t from, int16_t to, bool show) {
    for (int16_t i = from; i <= to && i <= CountDITL(d); ++i) show ? ShowDialogItem(d, i) : HideDialogItem(d, i);
}

// A special stage's long text narrowed back, and its condition fields shown again.
void PlainStage(DialogRef d, int16_t k) {
    Resize(d, Item(k, kSuffix), kSuffixWidth, 0);
    SetListText(d, Item(k, kSuffix), 1);
    ShowRange(d, Item(k, kSuffix + 1), Item(k, kNext - 1), true);
    // The line above shows the whole condition, the second half included, so that half has to be
    // hidden again when nothing is joined. For stage 1, items 10 to 19 appear and 15 to 19 go away
    // again.
    if (GetItemState(d, Item(k, kJoin)) == kNoJoin) ShowRange(d, Item(k, kJoin + 1), Item(k, kJoin + 5), false);
    DrawDialog(d);
}

void ShowValue(DialogRef d, int16_t k, int16_t test, int16_t compare, float value) {
    // Comparisons 6 and 7 take a fixed text from the string list in place of a number, and the
    // string's index equals the comparison's number.
    if (compare == 6 || compare == 7) return SetListText(d, Item(k, kValue), compare);
    char text[32];
    // Tests up to 8 show whole numbers and the later ones three decimals: 45 appears as "45" or as
    // "45.000".
    std::snprintf(text, sizeof text, test <= 8 ? "%.0f" : "%.3f", double(value));
    SetFieldText(d, Item(k, kValue), text);
}

Handle StageItems(int16_t k) {
    Handle h = GetResource(FOUR_CC("DITL"), int16_t(kAlertSystemDialogID + k));
    return h;
}

void ShowRecord(DialogRef d, const AlertSystemRec* rec) {
    // An empty record still leaves one stage on screen, with both tests at none, so that there is
    // something to fill in.
    if (rec->stageCount == 0) {
        RemoveExcessStages(d, 1);
        SetItemState(d, Item(1, kTest), kNoTest, nullptr);
        SetItemState(d, Item(1, kTest2), kNoTest, nullptr);
        SelectDialogItemText(d, Item(1, kParam), 0, 32767);
        return;
    }
    RemoveExcessStages(d, 1);
    // Stage 1 belongs to the dialog and is reused from entry to entry, so a widened special text
    // may remain from the last one. Later stages are cut off and appended afresh, and need no such
    // reset.
    PlainStage(d, 1);
    for (int16_t k = 1; k <= rec->stageCount; ++k) {
        int16_t test = rec->stageTest[k];
        SetItemState(d, Item(k, kTest), test, nullptr);
        // A special test has no parameter, comparison or joined condition to show, so just its
        // long text and its next pop-up are set.
        if (IsSpecial(test)) {
            SpecialStage(d, Item(k, kTest), test);
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%d", rec->stageParam[k]);
            SetFieldText(d, Item(k, kParam), text);
            SetItemState(d, Item(k, kCompare), rec->stageCompare[k], nullptr);
            ShowValue(d, k, test, rec->stageCompare[k], rec->stageValue[k]);
            SetItemState(d, Item(k, kJoin), rec->stageJoin[k], nullptr);
            if (rec->stageJoin[k] == kNoJoin) {
                ShowRange(d, Item(k, kJoin + 1), Item(k, kJoin + 5), false);
            } else {
                SetItemState(d, Item(k, kCompare2), rec->stageCompare2[k], nullptr);
                SetItemState(d, Item(k, kTest2), rec->stageTest2[k], nullptr);
                std::snprintf(text, sizeof text, "%d", rec->stageParam2[k]);
                SetFieldText(d, Item(k, kParam2), text);
            }
        }
        SetItemState(d, Item(k, kNext), rec->stageNext[k], nullptr);
        // The items of stage k + 1 are appended after stage k is filled and before the loop
        // reaches them. Leaving here avoids an extra blank stage after the last.
        if (k == rec->stageCount) break;
        int16_t before = CountDITL(d);
        AddANewStage(d, k);
        if (CountDITL(d) == before) break;  // no item list for further stages
    }
}

// The first comparison depends on the numeric order of the kinds: a new kind placed at or below
// kKindOption would count as having bars.
bool Bars(const SecurityRec& e) { return e.kind <= kKindOption || e.kind == kKindSpread; }

// Rows count from 1, and a row outside the list gives null. The pointer leads into the list block
// itself and follows the selection at the time of the call.
const SecurityRec* CurrentEntry() {
    ListBlock* b = MainListBlock();
    if (!b || b->currentRow < 1 || b->currentRow > b->entryCount) return nullptr;
    return &b->entries[b->currentRow];
}
// With no current entry the answer is false, so a caller that brings its own file can still go on.
bool CurrentHasNoBars() {
    const SecurityRec* e = CurrentEntry();
    return e && (e->kind == kKindGeneralMarket || e->kind == kKindNoBars);
}

// The run over the bars is not part of this program yet: done, without a report.
[[nodiscard]] OSErr EmptyTradingTest(FSSpec, float, const AlertSystemRec&, const AlertSystemRec&, Boolean, Boolean,
                                     FSSpec* report) {
    *report = FSSpec{};
    // The cleared report name tells TestAlertDialog that there is no report to open.
    return noErr;
}
// This is called without a null check, which holds because the setter puts the empty run back when
// given null.
KWTradingTestProc gRunTest = EmptyTradingTest;

// Dialog 208: the starting amount and the two options; false when cancelled.
bool AskTestOptions(float* amount, Boolean* closeAtEnd, Boolean* reverse) {
    DialogRef d = GetNewDialog(kTradingTestDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    // A dialog that cannot be opened is reported here and then counts as cancelled, so the run
    // does not start.
    if (!d) return ErrorHandler(resNotFound), false;
    (void)SetDialogDefaultItem(d, 1);
    SelectDialogItemText(d, 6, 0, 32767);
    ShowWindow(d);
    SetPortWindowPort(d);
    // The shared filter, so that a live feed goes on being read while the user decides.
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(3, [&](DialogItemIndex item) {
        if (item == 4 || item == 5) TestAndSetButton(d, item);
    }));
    *amount = FieldPrice(d, 6);
    // Writing the test as "not above zero" also catches a value that is not a number. Zero,
    // negative and infinite amounts likewise fall back to 30000.
    if (!(*amount > 0) || !std::isfinite(*amount)) *amount = kDefaultTestAmount;
    *reverse = GetItemState(d, 5) != 0;
    *closeAtEnd = *reverse || GetItemState(d, 4) != 0;
    // The fields are read before this point because the dialog's items go away with it.
    DisposeDialog(d);
    return hit == 1;
}

// A missing system offered for building: errCancelled when declined or cancelled.
[[nodiscard]] OSErr OfferSystem(FSSpec file, int16_t which, const char* text, AlertSystemRec* buy,
                                AlertSystemRec* sell) {
    Str255 first, second;
    SetPString(first, text);
    SetPString(second, "Would you like to set this up now?");
    ParamText(first, second, nullptr, nullptr);
    SysBeep(10);
    DialogItemIndex answer = StopAlert(kTestQuestionAlert, KWAppModalFilter());
    if (answer != 1) return errCancelled;
    // The editor is opened for the test, which hides Next and Apply to all, so what it stores goes
    // to this same file.
    if (SetPAlerts(file, which, 1) == kCancelItem) return errCancelled;
    // The editor writes to the file and not to the caller's records, so both systems are read
    // again. If Done was pressed without a valid stage, the count is still 0 and the caller stops
    // there.
    return PreflightTest(file, buy, sell);
}
}  // namespace

// After the 2-byte count come nine arrays of 15 entries, all big-endian: eight of words at 30
// bytes each and one of 4-byte floats at 60. That gives 2 + 240 + 60 = 302 bytes, and the floats
// at 92 are why the next array starts at 152.
void KWDecodeAlertSystem(const uint8_t* bytes, size_t size, AlertSystemRec* rec) {
    // A short input is padded with zeros. Zero is outside every menu, so a missing test,
    // comparison or join decodes as none.
    uint8_t raw[kAlertSystemSize] = {};
    std::memcpy(raw, bytes, std::min<size_t>(size, kAlertSystemSize));
    // Entry k of a word array lies 2k bytes past its start: the comparison of stage 3 is at 62 + 6
    // = 68.
    auto word = [&](int offset, int k) { return GetI16BE(raw + offset + 2 * k); };
    *rec = AlertSystemRec{};
    rec->stageCount = std::clamp<int16_t>(word(0, 0), 0, kMaxAlertStages);
    for (int k = 1; k <= kMaxAlertStages; ++k) {  // entry 0 is never used: left zero
        rec->stageTest[k] = Within(word(2, k), 1, kNoTest, kNoTest);
        rec->stageParam[k] = word(32, k);
        rec->stageCompare[k] = Within(word(62, k), 1, kNoCompare, kNoCompare);
        // The float is stored as its bit pattern in big-endian order, so it is read as an integer
        // and copied over bit by bit, not converted.
        uint32_t bits = GetU32BE(raw + 92 + 4 * k);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        rec->stageValue[k] = std::isfinite(v) ? v : 0.0f;
        rec->stageJoin[k] = Within(word(152, k), 1, kNoJoin, kNoJoin);
        rec->stageTest2[k] = Within(word(182, k), 1, kNoTest, kNoTest);
        rec->stageParam2[k] = word(212, k);
        rec->stageCompare2[k] = Within(word(242, k), 1, kNoCompare, kNoCompare);
        // A next choice outside 1 to 3 becomes 1, the choice that ends the system in the editor.
        rec->stageNext[k] = Within(word(272, k), 1, 3, 1);
    }
}

void KWEncodeAlertSystem(const AlertSystemRec& rec, uint8_t bytes[kAlertSystemSize]) {
    std::memset(bytes, 0, kAlertSystemSize);
    PutU16BE(bytes, uint16_t(rec.stageCount));
    // The null entry marks the place of the float array, which the loop below writes with 4 bytes
    // per entry. The order here must match that of the offsets.
    const int16_t* words[] = {rec.stageTest,  rec.stageParam,  rec.stageCompare,  nullptr,      rec.stageJoin,
                              rec.stageTest2, rec.stageParam2, rec.stageCompare2, rec.stageNext};
    const int offsets[] = {2, 32, 62, 92, 152, 182, 212, 242, 272};
    for (int f = 0; f < 9; ++f)
        for (int k = 0; k <= kMaxAlertStages; ++k) {
            if (words[f]) {
                PutU16BE(bytes + offsets[f] + 2 * k, uint16_t(words[f][k]));
                continue;
            }
            uint32_t bits;
            std::memcpy(&bits, &rec.stageValue[k], sizeof bits);
            PutU32BE(bytes + 92 + 4 * k, bits);
        }
}

int16_t IsValidTest(AlertSystemRec* r, int16_t n) {
    // The range check on n comes first because the arrays are indexed with it. A stage whose first
    // test is none is invalid whatever its other fields hold.
    if (n < 1 || n > kMaxAlertStages || r->stageTest[n] < 1 || r->stageTest[n] > 30) return 0;
    if (r->stageCompare[n] >= 1 && r->stageCompare[n] <= 7) return 1;
    // Without a usable first comparison, a stage still counts if its second condition is complete:
    // a join, a comparison and a test, none of them set to none.
    if (r->stageJoin[n] >= 1 && r->stageJoin[n] <= 3 && r->stageCompare2[n] >= 1 && r->stageCompare2[n] <= 7 &&
        r->stageTest2[n] >= 1 && r->stageTest2[n] <= 30)
        return 1;
    // Special tests pass without any comparison, since the editor hides those fields for them.
    return IsSpecial(r->stageTest[n]) ? 1 : 0;
}

// Both systems use resource ID 128 and differ by type, so storing one leaves the other in the file
// untouched.
void StorePAlerts(AlertSystemRec* rec, uint8_t isSell, FSSpec file) {
    int16_t ref = KWOpenResFile(file);
    if (ref == kNoResFile) return;
    uint8_t bytes[kAlertSystemSize];
    KWEncodeAlertSystem(*rec, bytes);
    ErrorHandler(SaveArray(ref, isSell ? kSellSystemType : kBuySystemType, 128, bytes, kAlertSystemSize));
    CloseResFile(ref);
}

namespace {
// When the read fails the record stays empty with a count of 0, so callers can go by the count
// alone. The status pointer may be null for a caller that does not need the reason.
void ReadSystem(int16_t ref, OSType type, AlertSystemRec* rec, OSErr* status) {
    uint8_t bytes[kAlertSystemSize] = {};
    *rec = AlertSystemRec{};
    OSErr err = LoadArray(ref, type, kAlertSystemSize, 128, bytes);
    if (err == noErr) KWDecodeAlertSystem(bytes, kAlertSystemSize, rec);
    if (status) *status = err;
}
}  // namespace

void LoadPAData(DialogRef d, FSSpec file, AlertSystemRec* rec, uint8_t isSell) {
    Str255 title;
    GetWTitle(d, title);
    // Next calls this again on the same dialog, whose title by then ends in the previous file's
    // name. The cut to 20 characters keeps the names from piling up.
    if (title[0] > 20) title[0] = 20;
    CatenatePStrings(title, file.name);
    SetWTitle(d, title);
    // With the count cleared first, a file that does not open is shown as an empty system, not as
    // the stages of the record passed in.
    rec->stageCount = 0;
    int16_t ref = KWOpenResFile(file);
    if (ref != kNoResFile) {
        ReadSystem(ref, isSell ? kSellSystemType : kBuySystemType, rec, nullptr);
        CloseResFile(ref);
    }
    ShowRecord(d, rec);
}

// Stages are packed as they are read: if stage 2 of three is invalid, stage 3 is stored as entry 2
// and the count is 2. Entries beyond the count may hold leftovers of a rejected stage, so readers
// must stop at stageCount.
void GetPAlertsData(DialogRef d, AlertSystemRec* rec) {
    int16_t shown = std::min<int16_t>(ShownStages(d), kMaxAlertStages);
    int16_t n = 1;
    for (int16_t k = 1; k <= shown; ++k) {
        rec->stageTest[n] = GetItemState(d, Item(k, kTest));
        rec->stageParam[n] = ReadWhole(d, Item(k, kParam));
        rec->stageCompare[n] = GetItemState(d, Item(k, kCompare));
        Str255 t;
        GetDialogItemText(d, Item(k, kValue), t);
        float v = 0;
        StringToFloat(t, &v);
        rec->stageValue[n] = std::isfinite(v) ? v : 0.0f;
        rec->stageJoin[n] = GetItemState(d, Item(k, kJoin));
        rec->stageCompare2[n] = GetItemState(d, Item(k, kCompare2));
        rec->stageTest2[n] = GetItemState(d, Item(k, kTest2));
        rec->stageParam2[n] = ReadWhole(d, Item(k, kParam2));
        rec->stageNext[n] = GetItemState(d, Item(k, kNext));
        // The slot advances only for a valid stage, so the next stage read overwrites a rejected
        // one.
        if (IsValidTest(rec, n)) ++n;
    }
    rec->stageCount = int16_t(n - 1);
}

// The item passed in is the stage's test pop-up. For stage 1 that is item 8: items 10 to 19 are
// hidden, item 9 is widened to 264, and the next pop-up at 20 stays. Tests 9 to 11 pick strings 2
// to 4.
void SpecialStage(DialogRef d, int16_t item, int16_t test) {
    ShowRange(d, int16_t(item + 2), int16_t(item + 11), false);
    Resize(d, int16_t(item + 1), int16_t(kSuffixWidth + kSpecialWidening), 0);
    SetListText(d, int16_t(item + 1), int16_t(test - 7));
}

void AddANewStage(DialogRef d, int16_t k) {
    // The stage being added is k + 1, so 13 is the highest k allowed and yields the last stage,
    // 14.
    if (k < 1 || k >= kMaxAlertStages) return;
    Handle items = StageItems(k);
    // Without the item list the dialog stays as it was. No status is returned, so callers compare
    // CountDITL before and after.
    if (!items) return;
    AppendDITL(d, items, overlayDITL);
    // AppendDITL copies the items into the dialog's own list, so the resource can be let go here.
    ReleaseResource(items);
    const int16_t s = int16_t(k + 1);
    // A new stage starts with no test, so one that is left untouched fails IsValidTest and is not
    // stored.
    SetItemState(d, Item(s, kTest), kNoTest, nullptr);
    SetItemState(d, Item(s, kTest2), kNoTest, nullptr);
    const int16_t popUps[] = {kTest, kCompare, kJoin, kCompare2, kTest2, kNext};
    const int16_t widths[] = {85, 50, 67, 50, 85, 70};
    for (int i = 0; i < 6; ++i) Resize(d, Item(s, popUps[i]), widths[i], 20);
    SelectDialogItemText(d, Item(s, kParam), 0, 32767);
}

// Keeping k stages means keeping 7 + 13k items: with 46 items and k = 1, the last 26 are cut. A
// dialog that is already that short is left alone.
void RemoveExcessStages(DialogRef d, int16_t k) {
    int16_t extra = int16_t(CountDITL(d) - (kFixedItems + kStageItems * k));
    if (extra > 0) ShortenDITL(d, extra);
}

// Just the buy system's read decides the status. A sell system that cannot be read comes back with
// a count of 0, which TestAlertDialog answers by offering to set one up.
OSErr PreflightTest(FSSpec file, AlertSystemRec* buy, AlertSystemRec* sell) {
    int16_t ref = KWOpenResFile(file);
    if (ref == kNoResFile) return errResFileNotOpen;
    OSErr status = noErr;
    ReadSystem(ref, kSellSystemType, sell, nullptr);
    ReadSystem(ref, kBuySystemType, buy, &status);
    CloseResFile(ref);
    return status;
}

int16_t SetPAlerts(FSSpec file, int16_t which, uint8_t fromTest) {
    if (CurrentHasNoBars()) {
        ErrorHandler(errNotForBreadth);
        return kCancelItem;  // nothing was done
    }
    KWPortKeeper port;
    // The preference is off while the dialog is up. Each way out after this point has to put it
    // back, as the failed-dialog branch and the end of the method do.
    const int16_t keptAlertChart = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    const uint8_t isSell = which == kSellSystem;
    DialogRef d = GetNewDialog(kAlertSystemDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        g.generalPrefs.alertBringsChart = keptAlertChart;
        ErrorHandler(resNotFound);
        return kCancelItem;
    }
    if (isSell) SetFieldText(d, kHeadingItem, "Sell if (");
    // An edit made for a test must stay on the file under test, so the two buttons that reach
    // other entries are hidden and Done becomes the default.
    if (fromTest) {
        HideDialogItem(d, kNextItem);
        HideDialogItem(d, kAllItem);
    }
    (void)SetDialogDefaultItem(d, fromTest ? kDoneItem : kNextItem);
    AlertSystemRec rec{};
    LoadPAData(d, file, &rec, isSell);
    ShowWindow(d);
    SetPortWindowPort(d);
    // This is set by Clear and by a hit on an item above 6, and it decides whether Done and Next
    // write the file.
    bool changed = false;
    const DialogItemIndex end = KWModalUntil(kCancelItem, [&](DialogItemIndex hit) -> int16_t {
        if (hit == 0) return kCancelItem;
        // Clear empties the dialog and the record in memory. The file keeps its old system until
        // Done, Next or Apply to all, so Cancel still leaves it alone.
        if (hit == kClearItem) {
            rec.stageCount = 0;
            RemoveExcessStages(d, 1);
            PlainStage(d, 1);
            SetItemState(d, Item(1, kTest), kNoTest, nullptr);
            SetItemState(d, Item(1, kTest2), kNoTest, nullptr);
            SetItemState(d, Item(1, kNext), 1, nullptr);
            SelectDialogItemText(d, Item(1, kParam), 0, 32767);
            changed = true;
            return kModalGoOn;
        }
        if (hit > 6) {
            changed = true;
            const int16_t value = GetItemState(d, hit);
            // The remainder gives the field and the division the stage: item 33 has remainder 7, a
            // next pop-up, and (33 - 7) / 13 = 2 makes it stage 2's.
            switch (hit % kStageItems) {
                case kNext: {
                    int16_t k = int16_t((hit - 7) / kStageItems);
                    // Setting a stage's next to 1 ends the system there and drops the stages after
                    // it. Any other choice adds a stage, but just when this is the last one. While
                    // editing, stageCount follows the stages on screen; GetPAlertsData later
                    // replaces it with the number of valid ones.
                    if (value == 1 && k < rec.stageCount) {
                        RemoveExcessStages(d, k);
                        rec.stageCount = k;
                    } else if (value != 1 && rec.stageCount <= k && k < kMaxAlertStages) {
                        int16_t before = CountDITL(d);
                        AddANewStage(d, k);
                        // The count grows only if items were really appended, so it cannot run
                        // ahead of the dialog.
                        if (CountDITL(d) > before) rec.stageCount = int16_t(k + 1);
                    }
                    break;
                }
                case kJoin: ShowRange(d, int16_t(hit + 1), int16_t(hit + 5), value != kNoJoin); break;
                case kStageItems + kTest: {  // remainder 8
                    int16_t k = int16_t((hit + 5) / kStageItems);
                    Rect r;
                    GetDialogItem(d, int16_t(hit + 1), nullptr, nullptr, &r);
                    // The width of the suffix item is what records that a stage was special: 24
                    // when plain, 264 when widened. Code that resizes this item must keep that
                    // difference.
                    const bool wasSpecial = r.right - r.left > kSuffixWidth;
                    if (IsSpecial(value)) SpecialStage(d, hit, value);
                    else if (wasSpecial) PlainStage(d, k);
                    break;
                }
                case kStageItems + kCompare:  // remainder 12
                    if (value > 5 && value <= 7) SetListText(d, int16_t(hit + 1), value);
                    break;
                default: break;
            }
            return kModalGoOn;
        }
        if (hit > kCancelItem) return kModalGoOn;
        // Cancel leaves before the fields are read, so nothing is stored for the entry shown.
        // Systems already written by an earlier Next stay written.
        if (hit == kCancelItem) return hit;
        GetPAlertsData(d, &rec);
        if (hit == kAllItem) {
            ListBlock* b = MainListBlock();
            KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
            // Apply to all writes without looking at the changed flag, and passes over entries
            // that have no bars.
            for (int16_t i = 1; b && i <= b->entryCount; ++i) {
                if (!Bars(b->entries[i])) continue;
                StorePAlerts(&rec, isSell, b->entries[i].dataFile);
                if (main) StorePAlerts(&rec, isSell, main->fileSpec);
            }
            return hit;
        }
        if (changed) StorePAlerts(&rec, isSell, file);
        if (hit == kDoneItem) return hit;
        // Next: the following entry that has bars, with its own system.
        KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
        ListBlock* b = MainListBlock();
        if (!main || !b || b->entryCount < 1) return hit;
        // The number of tries is limited to the number of entries, so a list in which no entry has
        // bars cannot keep this loop going.
        for (int16_t tries = 0; tries < b->entryCount; ++tries) {
            int16_t row = BumpSelectforNext(main, d);
            if (row < 1 || Bars(b->entries[row])) break;
        }
        // The entry is taken from the list's current row after the move. The file variable changes
        // with it, so a later Done or Next stores into the entry now shown.
        if (const SecurityRec* e = CurrentEntry()) file = e->dataFile;
        rec = AlertSystemRec{};
        LoadPAData(d, file, &rec, isSell);
        // The flag is cleared after loading, so stepping through entries without editing them does
        // not rewrite their files.
        changed = false;
        SetPortWindowPort(d);
        return kModalGoOn;
    });
    DisposeDialog(d);
    g.generalPrefs.alertBringsChart = keptAlertChart;
    return end;
}

OSErr TestAlertDialog(FSSpec file) {
    if (CurrentHasNoBars()) return errNotForBreadth;
    AlertSystemRec buy{}, sell{};
    OSErr status = PreflightTest(file, &buy, &sell);
    if (status == noErr && buy.stageCount == 0)
        status = OfferSystem(file, kBuySystem, "Testing requires a valid BUY alert system. ", &buy, &sell);
    // The sell system is asked for only once a buy system stands: a buy left empty ends here.
    if (status == noErr && buy.stageCount > 0 && sell.stageCount == 0)
        status = OfferSystem(file, kSellSystem, "Testing requires a valid SELL alert system. ", &buy, &sell);
    // The texts set for the question alert are shared by later alerts, so they are cleared once no
    // more questions can follow.
    ParamText(nullptr, nullptr, nullptr, nullptr);
    if (status == noErr && buy.stageCount && sell.stageCount) {
        float amount = kDefaultTestAmount;
        Boolean closeAtEnd = false, reverse = false;
        if (AskTestOptions(&amount, &closeAtEnd, &reverse)) {
            FSSpec report{};
            OSErr run = gRunTest(file, amount, buy, sell, closeAtEnd, reverse, &report);
            // A report is opened only when the run succeeded and gave it a name. A run's own error
            // is reported here and does not alter the status returned below.
            if (run == noErr && report.name[0]) (void)HandleTextViewer(report);
            else if (run != noErr && run != errCancelled) ErrorHandler(run);
        }
        g.studyComputeOnly = 0;
    }
    // Declining or cancelling is a normal end. Other failures up to this point, such as a buy
    // system that cannot be read, are merged into one error code.
    if (status == errCancelled) return noErr;
    return status == noErr ? noErr : errAlertTestFailed;
}

void KWSetTradingTestProc(KWTradingTestProc proc) { gRunTest = proc ? proc : EmptyTradingTest; }

OSErr KWEditCurrentAlertSystem(int16_t which) {
    const SecurityRec* e = CurrentEntry();
    if (!e) return noErr;
    // The file is passed by value, so the editor can step on to other entries without touching
    // this one's record. Its result is dropped because here it tells just which button ended the
    // dialog.
    SetPAlerts(e->dataFile, which, 0);
    return noErr;
}

OSErr KWTestCurrentAlertSystem() {
    const SecurityRec* e = CurrentEntry();
    // Having no current entry is not an error: the command then does nothing.
    return e ? TestAlertDialog(e->dataFile) : noErr;
}
