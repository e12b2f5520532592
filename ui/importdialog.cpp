// The text import dialog: set up from the column map and the file's first line, its two
// columns drawn as user items, and its radio buttons and check boxes kept on OK.
#include "ui/importdialog.h"

#include <cstring>
#include <memory>
#include <new>

#include "database/textimport.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
enum : int16_t {
    kOK = 1,
    kCancel = 2,
    kRadio6 = 6,
    kRadio7 = 7,
    kFileNameItem = 10,
    kSamplesItem = 11,
    kNamesItem = 12,
    kCheck13 = 13,
    kCheck15 = 15,
};
constexpr int16_t kNameItems = 8;  // STR# 153 items 1-8 name fields 1-8, item 9 the rest

ImportRec* RecordOf(DialogRef d) { return d ? static_cast<ImportRec*>(GetWRefCon(d)) : nullptr; }

void FillFieldNames(ImportRec* rec) {
    for (int16_t k = 1; k <= kImportColumns; ++k) {
        Str255 name;
        GetIndString(name, kImportFieldNamesList, k <= kNameItems ? k : int16_t(kNameItems + 1));
        int n = name[0] < sizeof(Str32) ? name[0] : int(sizeof(Str32)) - 1;
        std::memcpy(rec->importFieldNames[k] + 1, name + 1, size_t(n));
        rec->importFieldNames[k][0] = uint8_t(n);
    }
}

// Entry 0 of a column is its box inset by 1; row k its box inset by 5 and 1, at 20-pixel steps.
void BuildColumn(DialogRef d, int16_t item, UserItemProcPtr proc, Rect rects[13]) {
    Rect box;
    GetDialogItem(d, item, nullptr, nullptr, &box);
    SetDialogItem(d, item, int16_t(kUserDialogItem + kItemDisableBit), reinterpret_cast<void*>(proc), &box);
    rects[0] = box;
    InsetRect(&rects[0], 1, 1);
    for (int16_t k = 1; k <= kImportColumns; ++k) {
        Rect row = box;
        InsetRect(&row, 5, 1);
        row.top = int16_t(15 + 20 * (k - 1));
        row.bottom = int16_t(30 + 20 * (k - 1));
        rects[k] = row;
    }
}

void SetRadios(DialogRef d, Boolean sixOn) {
    SetItemState(d, kRadio6, sixOn ? 1 : 0, nullptr);
    SetItemState(d, kRadio7, sixOn ? 0 : 1, nullptr);
}

// The frame both columns share: the item's box inset by 1, with a normal pen put back after.
struct ColumnPen {
    PenState saved;
    ColumnPen(DialogRef d, int16_t item) {
        GetPenState(&saved);
        PenNormal();
        Rect r;
        GetDialogItem(d, item, nullptr, nullptr, &r);
        InsetRect(&r, 1, 1);
        FrameRect(&r);
    }
    ~ColumnPen() { SetPenState(&saved); }
};
}  // namespace

void KWDrawMyImport11(DialogRef d, int16_t item) {
    ImportRec* rec = RecordOf(d);
    if (!rec) return;
    ColumnPen pen(d, item);
    int16_t count = rec->importFieldCount < kImportColumns ? rec->importFieldCount : kImportColumns;
    for (int16_t i = 1; i <= count; ++i) KWTextBox(d, rec->importSamples[i], rec->importSampleRects[i], teFlushRight);
}

void KWDrawMyImport12(DialogRef d, int16_t item) {
    ImportRec* rec = RecordOf(d);
    if (!rec) return;
    ColumnPen pen(d, item);
    for (int16_t i = 1; i <= kImportColumns; ++i) {
        // Texts 0-12 are the field names and 13-25 the samples; any other value names none.
        int16_t v = rec->ImportColumnMap[i];
        if (v < 0 || v >= kImportTextCount) continue;
        const uint8_t* text =
            v <= kImportColumns ? rec->importFieldNames[v] : rec->importSamples[v - kImportColumns - 1];
        KWTextBox(d, text, rec->importNameRects[i], teFlushLeft);
    }
}

OSErr SetupImport(DialogRef d, FSSpec file) {
    ImportRec* rec = RecordOf(d);
    if (!rec) return noErr;
    int16_t* map = rec->ImportColumnMap;
    (void)KWLoadImportMap(g.prefsResFile, map);  // a missing block leaves the defaults
    SetRadios(d, map[kImportLayoutWord] == 1);
    SetItemState(d, kCheck13, map[kImportCheck13Word], nullptr);
    SetItemState(d, kCheck15, map[kImportCheck15Word], nullptr);
    int16_t refNum = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &refNum);
    if (err != noErr) {
        ErrorHandler(err);
        return err;
    }
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[kImportScratchBytes]);
    if (!scratch) {
        (void)FSClose(refNum);
        ErrorHandler(errNoMemory);
        return errNoMemory;
    }
    err = PreFlightText(refNum, scratch.get());
    Str255 line = {0};
    if (err == noErr) {
        err = LineInput(refNum, scratch.get(), line);
        if (err == eofErr && line[0] > 0) err = noErr;  // a one-line file without a line end
    }
    int32_t mark = 0;
    if (err == noErr) err = GetFPos(refNum, &mark);
    // Only the first line is read: no part of the program goes on to the others.
    (void)FSClose(refNum);  // read only
    if (err != noErr) {
        ErrorHandler(err);
        return err;
    }
    rec->importFieldCount = PreScanALine(d, line);
    map[kImportColumnCountWord] = g.listColumnCount;
    rec->importLineCount = 0;
    rec->importRecordCount = 0;
    rec->importFirstLineLength = uint32_t(mark);
    SetDialogItemText(d, kFileNameItem, file.name);
    ShowWindow(d);
    return noErr;
}

void UTI(FSSpec file) {
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kImportDialogID, nullptr, WindowRef(-1));
    if (!d) {
        ErrorHandler(resNotFound);
        return;
    }
    std::unique_ptr<ImportRec> rec(new (std::nothrow) ImportRec{});
    if (!rec) {
        DisposeDialog(d);
        ErrorHandler(errNoMemory);
        return;
    }
    SetPortWindowPort(d);
    SetWRefCon(d, rec.get());
    FillFieldNames(rec.get());
    BuildColumn(d, kSamplesItem, KWDrawMyImport11, rec->importSampleRects);
    BuildColumn(d, kNamesItem, KWDrawMyImport12, rec->importNameRects);
    rec->importFrame = rec->importNameRects[0];
    InsetRect(&rec->importFrame, -4, -4);  // the item's box outset by 3
    pDialogID = kImportDialogID;
    (void)SetDialogDefaultItem(d, kOK);
    int16_t hit = 0;
    if (SetupImport(d, file) == noErr) {
        DrawDialog(d);
        InitCursor();
        hit = KWModalUntil(-1, KWEndOnItems(kCancel, [&](DialogItemIndex item) {
            if (item == kRadio6 || item == kRadio7) SetRadios(d, item == kRadio6);
            if (item == kCheck13 || item == kCheck15) TestAndSetButton(d, item);
        }));
    }
    if (hit == kOK) {
        int16_t* map = rec->ImportColumnMap;
        map[kImportLayoutWord] = GetItemState(d, kRadio6) ? 1 : 0;
        map[kImportCheck13Word] = GetItemState(d, kCheck13);
        map[kImportCheck15Word] = GetItemState(d, kCheck15);
    }
    SetWRefCon(d, nullptr);
    DisposeDialog(d);
    pDialogID = 0;
    InitCursor();
    if (hit != kOK) return;
    OSErr err = KWSaveImportMap(g.prefsResFile, rec->ImportColumnMap);
    if (err == noErr) {
        UpdateResFile(g.prefsResFile);
        err = ResError();
    }
    ErrorHandler(err);
}
