// File > Import: the column dialog (set up from the column map and the file's first line),
// then the security the bars go into, their writing and the note of what was left out.
#include "ui/importdialog.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "database/datacreate.h"
#include "database/listedit.h"
#include "database/listwindow.h"
#include "database/series.h"
#include "database/textimport.h"
#include "platform/alerts.h"
#include "platform/pstring.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/maintdialogs.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "platform/sound.h"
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
    kYearFirstRadio = 6,
    kMonthFirstRadio = 7,
    kFileNameItem = 10,
    kSamplesItem = 11,
    kNamesItem = 12,
    kOldestFirstBox = 13,
    kLabelsBox = 15,
};
constexpr int16_t kNameItems = 8;
constexpr int16_t kImportIntoDialogID = 1131;  // STR# 153 items 1-8 name fields 1-8, item 9 the rest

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

void SetRadios(DialogRef d, Boolean yearFirst) {
    SetItemState(d, kYearFirstRadio, yearFirst ? 1 : 0, nullptr);
    SetItemState(d, kMonthFirstRadio, yearFirst ? 0 : 1, nullptr);
}

// The second question: which security the bars go into.
enum : int16_t { kIntoImport = 1, kIntoCancel = 2, kIntoNew = 4, kIntoName = 5, kIntoSelected = 6 };
constexpr int kNamedLines = 6;  // line numbers a message names before it counts the rest

struct IntoChoice {
    bool isNew = true;
    Str255 name = {0};
};

const SecurityRec* SelectedSecurity() {
    const ListBlock* list = MainListBlock();
    if (!list || list->currentRow < 1 || list->currentRow > list->entryCount) return nullptr;
    return &list->entries[list->currentRow];
}

// The name a new security is offered: the file's, without its extension.
void OfferedName(ConstStr255Param fileName, Str255 out) {
    CopyPStrings(fileName, out);
    for (int i = out[0]; i > 1; --i)
        if (out[i] == '.') {
            out[0] = uint8_t(i - 1);
            break;
        }
    if (out[0] > kKWMaxCreatedName) out[0] = kKWMaxCreatedName;
}

std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// False when the user gave up; a new security's name is one a file can take.
bool ChooseInto(const FSSpec& file, const SecurityRec* selected, IntoChoice* c) {
    KWPortKeeper keep;
    ParamText(file.name, nullptr, nullptr, nullptr);
    DialogRef d = GetNewDialog(kImportIntoDialogID, nullptr, WindowRef(-1));
    if (!d) {
        ParamText(nullptr, nullptr, nullptr, nullptr);
        ErrorHandler(resNotFound);
        return false;
    }
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, kIntoImport);
    auto choose = [d](bool isNew) {
        SetItemState(d, kIntoNew, isNew ? 1 : 0, nullptr);
        SetItemState(d, kIntoSelected, isNew ? 0 : 1, nullptr);
    };
    choose(true);
    ControlRef button = nullptr;
    if (!selected) {
        HideDialogItem(d, kIntoSelected);
    } else if (GetDialogItemAsControl(d, kIntoSelected, &button) == noErr) {
        // A button's title takes no ParamText: the security's name goes in here.
        Str255 title;
        SetPString(title, ("The selected security, " + Text(selected->name)).c_str());
        SetControlTitle(button, title);
    }
    Str255 offered;
    OfferedName(file.name, offered);
    SetDialogItemText(d, kIntoName, offered);
    SelectDialogItemText(d, kIntoName, 0, 255);
    ShowWindow(d);
    DrawDialog(d);
    InitCursor();
    const int16_t hit = KWModalUntil(kIntoCancel, [&](DialogItemIndex item) -> int16_t {
        if (item == kIntoNew || item == kIntoName) choose(true);  // typing the name chooses it
        if (item == kIntoSelected) choose(false);
        if (item == kIntoCancel) return item;
        if (item != kIntoImport) return kModalGoOn;
        if (GetItemState(d, kIntoSelected)) return item;
        Str255 name;
        GetDialogItemText(d, kIntoName, name);
        if (KWCheckName(name, kKWMaxCreatedName) == noErr) return item;
        SysBeep(30);
        SelectDialogItemText(d, kIntoName, 0, 255);
        return kModalGoOn;
    });
    c->isNew = GetItemState(d, kIntoSelected) == 0;
    GetDialogItemText(d, kIntoName, c->name);
    DisposeDialog(d);
    ParamText(nullptr, nullptr, nullptr, nullptr);
    return hit == kIntoImport;
}

// "line 4", "lines 4 and 9", "lines 1, 4, 9 and 12", and past a few "and 20 more".
std::string LineWords(const std::vector<int32_t>& lines) {
    std::string s = lines.size() == 1 ? "line " : "lines ";
    const size_t named = std::min<size_t>(lines.size(), kNamedLines);
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) s += i + 1 == named && named == lines.size() ? " and " : ", ";
        s += std::to_string(lines[i]);
    }
    if (named < lines.size()) s += " and " + std::to_string(lines.size() - named) + " more";
    return s;
}
std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What was left out of the file, in words, after a blank; empty when every line was taken.
std::string LeftOutWords(const ImportedFile& f) {
    std::string s;
    auto add = [&s](const std::vector<int32_t>& lines, const char* why) {
        if (lines.empty()) return;
        s += " " + Count(lines.size(), "line", "lines") + " " + why + " and " + (lines.size() == 1 ? "was" : "were") +
             " left out: " + LineWords(lines) + ".";
    };
    add(f.unreadable, f.unreadable.size() == 1 ? "could not be read as a bar" : "could not be read as bars");
    add(f.repeated, f.repeated.size() == 1 ? "repeats the date of another line" : "repeat the date of another line");
    add(f.outOfRange,
        f.outOfRange.size() == 1 ? "is dated after today or long ago" : "are dated after today or long ago");
    return s;
}

// One note of the import's outcome (the program's notes show one text, cut at 255 bytes).
void Note(const std::string& text) {
    Str255 t;
    SetPString(t, text.c_str());
    DialogItemIndex hit = 0;
    (void)StandardAlert(kAlertNoteAlert, t, nullptr, nullptr, &hit);
}

// The new security's file, made as the security dialog makes a stock and added to the list,
// with the tick that shows the prices the file gives.
[[nodiscard]] OSErr NewSecurity(ConstStr255Param name, const std::vector<ImportedBar>& bars, FSSpec* made) {
    KWWindowRec* main = MainListRecord();
    ListBlock* list = main ? main->listBlock : nullptr;
    if (!list) return errNoMainWindow;
    if (list->entryCount >= (g.feedConnected ? kListMaxWhileConnected : kListMaxSecurities)) return errListFull;
    SecurityRec rec{};
    CopyPStrings(name, rec.name);
    Leftstr(name, rec.symbol, 15);  // as the security dialog names a security given no symbol
    rec.volumeChoice = 'Y';
    rec.kind = kKindStock;
    bool fractions = false;
    Str255 tick;
    GetTickText(KWImportTickCode(bars, &fractions), tick);
    TakeTickText(tick, fractions, &rec);
    rec.increment = rec.tick;
    OSErr err = CreateOrModifyDataFile(main, &rec, true);
    if (err) return err;
    AddToList(rec.dataFile, g.mainWindow);
    *made = rec.dataFile;
    return noErr;
}

// Every line of the file read under the map and written as bars into the security the user
// chooses; a stored day is replaced only when the user agrees.
void ImportBars(const FSSpec& file, const int16_t map[kImportMapWords]) {
    ImportedFile read;
    OSErr err = KWReadImportFile(file, map, &read);
    if (err) {
        ErrorHandler(err);
        return;
    }
    if (read.bars.empty()) {
        const std::string left = LeftOutWords(read);
        const char* none = read.outOfRange.empty() ? " could be read as a bar." : " gave a bar to import.";
        Note("No line of " + Text(file.name) + none +
             (left.empty() ? " It holds no line but the labels and blank ones." : left));
        return;
    }
    const SecurityRec* selected = SelectedSecurity();
    IntoChoice into;
    if (!ChooseInto(file, selected, &into)) return;
    FSSpec security{};
    if (into.isNew) {
        err = NewSecurity(into.name, read.bars, &security);
    } else {
        security = selected->dataFile;
        int32_t stored = 0;
        err = KWCountStoredDays(security, read.bars, &stored);
        if (!err && stored > 0) {
            Str255 q;
            const std::string asked = Count(size_t(stored), "bar", "bars") + " of the file " +
                                      (stored == 1 ? "falls on a day " : "fall on days ") + Text(selected->name) +
                                      " already holds. Replace the stored " +
                                      (stored == 1 ? "bar of that day?" : "bars of those days?");
            SetPString(q, asked.c_str());
            if (KWAskStop301(q) != 1) return;
        }
    }
    if (!err) err = KWWriteImportedBars(security, read.bars);
    if (err) {
        if (err != errCancelled) ErrorHandler(err);
        return;
    }
    FollowNewHistory(security);
    if (g.mainWindow) ForceRedraw(g.mainWindow);
    Note(Count(read.bars.size(), "bar", "bars") + " imported into " + Text(security.name) + "." + LeftOutWords(read));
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
        if (v < kImportNoField || v >= kImportTextCount) continue;
        const uint8_t* text =
            v < kImportSampleValue ? rec->importFieldNames[v] : rec->importSamples[v - kImportSampleValue];
        KWTextBox(d, text, rec->importNameRects[i], teFlushLeft);
    }
}

OSErr SetupImport(DialogRef d, FSSpec file) {
    ImportRec* rec = RecordOf(d);
    if (!rec) return noErr;
    int16_t* map = rec->ImportColumnMap;
    (void)KWLoadImportMap(g.prefsResFile, map);  // a missing block leaves the defaults
    SetRadios(d, map[kImportLayoutWord] == kImportYearFirst);
    SetItemState(d, kOldestFirstBox, map[kImportOldestFirstWord], nullptr);
    SetItemState(d, kLabelsBox, map[kImportLabelsWord], nullptr);
    int16_t refNum = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &refNum);
    if (err != noErr) {
        ErrorHandler(err);
        return err;
    }
    err = PreFlightText(refNum);
    Str255 line = {0};
    if (err == noErr) {
        err = LineInput(refNum, line);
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
            if (item == kYearFirstRadio || item == kMonthFirstRadio) SetRadios(d, item == kYearFirstRadio);
            if (item == kOldestFirstBox || item == kLabelsBox) TestAndSetButton(d, item);
        }));
    }
    if (hit == kOK) {
        int16_t* map = rec->ImportColumnMap;
        map[kImportLayoutWord] = GetItemState(d, kYearFirstRadio) ? kImportYearFirst : kImportMonthFirst;
        map[kImportOldestFirstWord] = GetItemState(d, kOldestFirstBox);
        map[kImportLabelsWord] = GetItemState(d, kLabelsBox);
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
    ImportBars(file, rec->ImportColumnMap);
}
