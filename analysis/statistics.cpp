// Statistics window. The window computes nothing: it shows the values the last analysis saved
// in the entry's blocks, placed marker by marker into a copy of the template.
#include "analysis/statistics.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "analysis/reportfiles.h"
#include "analysis/statsreport.h"
#include "charts/opener.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "ui/errors.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kYearHighDateID = 98, kYearLowDateID = 99;
// The study-parameter words the template labels, in the Study Parameters dialog's order:
// stochastics, RSI, KSI, DMI, MACD, rate of change, CCI, %R, TRIX, volume average and the two
// moving averages of the analysis.
constexpr int16_t kShownSettings[] = {1, 50, 51, 2, 52, 3, 53, 4, 6, 55, 56, 5, 54, 7, 57, 10, 16, 62, 12, 70, 71};

bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && EqualString(a.name, b.name, false, true);
}

// The list entry the window shows: its own file's, else the current row, else entry 1.
const SecurityRec* EntryFor(const KWWindowRec* rec) {
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    if (!main || !main->listBlock || main->listBlock->entryCount < 1) return nullptr;
    const ListBlock* list = main->listBlock;
    for (int i = 1; i <= list->entryCount; ++i)
        if (SameFile(list->entries[i].dataFile, rec->fileSpec)) return &list->entries[i];
    int16_t row = list->currentRow;
    if (row < 1 || row > list->entryCount) row = 1;
    return &list->entries[row];
}

void SetTitle(KWWindowRec* rec, ConstStr255Param name) {
    std::memcpy(rec->fileName, name, size_t(name[0]) + 1);
    RSet(rec->title, "");
    RAddP(rec->title, name);
    RAdd(rec->title, " Statistics");
}

// Fills the template in the table's order; stops at the first marker it cannot find.
struct Filler {
    Handle text;
    Str255 dateMarker, numberMarker;
    int32_t offset = 0;
    bool going = true;
    void Put(ConstStr255Param value, bool date, int16_t justify = 0, int cut = 0) {
        if (!going) return;
        Str255 marker;
        std::memcpy(marker, date ? dateMarker : numberMarker, 256);
        if (cut > 0 && marker[0] > cut) marker[0] = uint8_t(cut);
        int32_t next = InsertText(value, offset, marker, text, justify);
        if (next < 0) going = false;
        else offset = next;
    }
    // The value's text made by fill, then put in place of the next marker.
    template <typename Fill>
    void Text(Fill fill, bool date, int16_t justify = 0, int cut = 0) {
        Str255 t;
        RSet(t, "");
        fill(t);
        Put(t, date, justify, cut);
    }
    void Number(double v, int decimals, int16_t justify = 0, int cut = 0) {
        Text([&](Str255 t) { RAddFixed(t, v, decimals); }, false, justify, cut);
    }
    void Integer(double v, int cut = 0) {
        Text([&](Str255 t) { RAddInt(t, TruncToLong(v)); }, false, 0, cut);
    }
    void Price(float v, int16_t pf, int16_t justify = 0, int cut = 0) {
        Text([&](Str255 t) { RAddPrice(t, v, pf); }, false, justify, cut);
    }
    // A day the entry lacks (never analysed, no bars) shows blank.
    void Date(int16_t day, int16_t justify = 0) {
        Text([&](Str255 t) { ReDateOrNone(day, t); }, true, justify);
    }
};
}  // namespace

int32_t InsertText(ConstStr255Param value, int32_t offset, ConstStr255Param marker, Handle text, int16_t justify) {
    if (!text || marker[0] == 0) return -1;
    Str255 v;
    std::memcpy(v, value, size_t(value[0]) + 1);
    if (justify == 1) AddSpaces(v, int16_t(std::max(0, marker[0] - v[0])));
    else if (justify == -1) PadLeft(v, marker[0]);
    return Munger(text, offset, marker + 1, marker[0], v + 1, v[0]);
}

void GetStatTemplate(KWWindowRec* rec) {
    const SecurityRec* e = EntryFor(rec);
    SecurityRec none{};
    if (!e) e = &none;
    Str255 highDate = {0}, lowDate = {0};
    const int16_t previousFile = CurResFile();
    int16_t res = KWOpenResFile(rec->fileSpec);
    if (res != kNoResFile) {
        LoadAnyString(res, kYearHighDateID, highDate);
        LoadAnyString(res, kYearLowDateID, lowDate);
    }
    // The settings the analysis computed with, as the Study Parameters dialog shows them for
    // the security's daily charts; none found anywhere leaves the record's as they were.
    (void)LoadReportParams(res, rec);
    if (res != kNoResFile) {
        CloseResFile(res);
        if (previousFile != kNoResFile && previousFile != res) UseResFile(previousFile);
    }
    const int16_t pf = e->priceFormat;
    rec->priceFormat = pf;
    TEDispose(rec->textEdit);
    rec->textEdit = nullptr;

    Rect r{5, 1, int16_t(rec->contentHeight - 20), int16_t(rec->contentWidth - 20)};
    rec->textEdit = TENew(&r, &r);
    if (!rec->textEdit) return;
    Handle text = nullptr;
    if (g.appResFile != kNoResFile) {
        const int16_t before = CurResFile();
        UseResFile(g.appResFile);
        if (Handle h = Get1Resource(kInfoTextType, kStatTemplateID)) {
            // A copy of its own: the template resource stays as it is. Without the copy the
            // window shows no text rather than filling the template in place.
            if (HandToHand(&h) == noErr) text = h;
        }
        UseResFile(before);
    }
    if (!text) return;  // no template: the window shows no text
    const int32_t size = GetHandleSize(text);

    Filler f{text, {0}, {0}};
    GetAppIndString(f.dateMarker, kAppNamesList, kMarkerDateItem);
    GetAppIndString(f.numberMarker, kAppNamesList, kMarkerNumberItem);
    const float* sa = e->stockAlerts;
    const int16_t* ae = e->alertExtras;
    f.Date(e->lastDate);
    for (float v : {e->last, e->open, e->high, e->low, e->netChange}) f.Price(v, pf);
    f.Integer(e->volume);
    f.Integer(e->openInterest);
    f.Date(ae[0], 1);
    f.Price(e->yearHigh, pf, -1);
    f.Put(highDate, true, 1);
    f.Number(sa[12], 2, -1);
    f.Price(e->yearLow, pf, -1);
    f.Put(lowDate, true, 1);
    f.Price(sa[17], pf);
    f.Integer(sa[16]);
    const int32_t afterVolume = f.offset;
    f.Integer(ae[1]);
    f.Integer(sa[1]);
    f.Integer(sa[26]);
    f.Number(sa[2], 2);
    f.Number(sa[3], 2);
    f.Integer(sa[4]);
    f.Integer(sa[27]);
    for (int k : {6, 28, 30, 5, 7}) f.Number(sa[k], 2);
    f.Integer(sa[9]);
    for (int k : {10, 29, 23, 24}) f.Number(sa[k], 2);
    // The shorter markers begin here; their search starts again after the average volume.
    if (f.going) f.offset = afterVolume;
    f.Integer(sa[13], 4);
    f.Integer(sa[14], 4);
    f.Integer(ae[14], 4);
    for (int16_t word : kShownSettings) f.Integer(rec->studyParams[word], 3);
    f.Price(sa[25], pf, 1, 9);
    Str255 verdict = {0};
    if (ae[25] > 0) GetAppIndString(verdict, kReportLinesList, ae[25]);
    f.Put(verdict, false, 1, 5);

    // Only what lies before the end of the last value placed is shown.
    const int32_t length = std::min({size, std::max<int32_t>(f.offset, 0), GetHandleSize(text)});
    TESetText(HandleBytes(text), length, rec->textEdit);
    TEAutoView(true, rec->textEdit);
    DisposeHandle(text);
}

OSErr DisplayStats(FSSpec spec, WindowRef window) {
    WindowRef w = nullptr;
    KWWindowRec* rec = nullptr;
    if (g.modifierMode == modeReplace) {
        w = window ? window : FrontWindow();
        rec = GetKWWindowPtr(w);
        if (!rec) return noErr;
        if (rec->windowKind != kindStatistics) {
            g.modifierMode = modeNone;
            w = nullptr;
            rec = nullptr;
        }
    }
    if (rec) {
        // The window moves to the new security's chain; left on the old one it would be
        // reached there after it closed.
        RemoveWindowFromList(w);
        rec->fileSpec = spec;
        CopyPStrings(spec.name, g.curName);
        SetTitle(rec, spec.name);
        rec->dataRefNum = spec.vRefNum;
        SetWTitle(w, rec->title);
        KWInvalRect(w);
    } else {
        rec = new (std::nothrow) KWWindowRec{};
        if (!rec) {
            ErrorHandler(errNoMemory);
            return noErr;
        }
        rec->windowKind = kindStatistics;
        rec->periodicity = kStatPeriodicity;
        rec->noSavePrompt = 1;
        rec->signature = kProgramSignature;
        rec->fileType = kDataFileType;
        rec->hasFile = 1;
        rec->fileSpec = spec;
        rec->dataRefNum = spec.vRefNum;
        // The security's name is its data file's name.
        CopyPStrings(spec.name, g.curName);
        SetTitle(rec, spec.name);
        w = CreateWindow(rec);
        if (!w) {
            delete rec;
            ErrorHandler(errNoTextWindow);
            InitCursor();
            return noErr;
        }
        SetPortWindowPort(w);
        TextFont(g.monacoFont);
        TextSize(10);
    }
    SetPortWindowPort(w);
    TextFont(g.monacoFont);
    TextSize(9);
    GetStatTemplate(rec);
    if (!rec->textEdit) {
        CloseAnyWindow(w);
        ErrorHandler(resNotFound);
    } else {
        KWEraseRect(w);
        if (!window && !rec->vScroll) (void)MakeScrollBar(w, 1);  // a refilled window keeps its bar
        AdjustTextDocument(w);
        ShowWindow(w);
        AddWindowToList(w);
    }
    InitCursor();
    return noErr;
}
