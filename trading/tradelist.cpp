// The trade list view: a security's closed trades one to a row, a click on a row edits that
// trade, and saving stores the list back as the security's trades.
#include "trading/tradelist.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "database/listfile.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/lists.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "trading/portfolio.h"
#include "trading/tradeedit.h"
#include "ui/errors.h"
#include "ui/save.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kColumns = 10;
constexpr Point kCellSize{16, 82};
constexpr Rect kWindowSize{0, 0, 420, 880};
constexpr int16_t kListTop = 50, kListLeft = 17;
// The header line gives each column ten characters, as the view draws it over the columns;
// a label of eight at most keeps the two blanks that end it.
constexpr int kHeaderPitch = 10;
constexpr const char* kColumnLabels[kColumns] = {"Quantity", "Side",   "Entered", "Entry", "Exit",
                                                 "Exited",   "Amount", "Profit",  "Total", "Drawdown"};

bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.name[0] != 0 && a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

WindowRef ListViewOf(const FSSpec& file) {
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* r = GetKWWindowPtr(w);
        if (!r) break;
        if (r->windowKind == kindListView && SameFile(r->fileSpec, file)) return w;
        w = r->nextWindow;
    }
    return nullptr;
}

// The closed trades of the file in the order of their ids, a chain of new records; 1044 when
// the resource part does not open.
OSErr ReadTrades(const FSSpec& file, TradeRecord** list) {
    *list = nullptr;
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(file);
    if (ref == kNoResFile) return errResFileNotOpen;
    UseResFile(ref);
    std::vector<int16_t> ids;
    for (int16_t i = 1; i <= Count1Resources(kTradeType); ++i) {
        Handle h = Get1IndResource(kTradeType, i);
        if (!h) continue;
        int16_t id = 0;
        GetResInfo(h, &id, nullptr, nullptr);
        ReleaseResource(h);
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    TradeRecord** end = list;
    for (int16_t id : ids) {
        uint8_t bytes[kTradeRecordSize] = {};
        if (LoadArray(ref, kTradeType, kTradeRecordSize, id, bytes) != noErr) continue;
        auto* t = new TradeRecord{};
        UnpackTrade(bytes, t);
        *end = t;
        end = &t->next;
    }
    CloseResFile(ref);
    if (previous != kNoResFile && previous != ref) UseResFile(previous);
    return noErr;
}

void Put(ListHandle list, int16_t row, int16_t column, Str255 text, int16_t width) {
    PadLeft(text, width);
    LSetCell(text + 1, text[0], Cell{row, column}, list);
}

// One trade in the columns the trade editor reads back: the quantity padded to 6, the rest
// to 8 characters.
void FillRow(ListHandle list, int16_t row, const TradeRecord& t, int16_t format) {
    Str255 s;
    NumToString(t.quantity, s);
    Put(list, row, 0, s, 6);
    if (t.state == kTradeLong) GetAppIndString(s, kTradeReportTexts, 33);
    else if (t.state == kTradeShort) GetAppIndString(s, kTradeReportTexts, 34);
    else GetAppIndString(s, kTradeTexts, 18);
    Put(list, row, 1, s, 8);
    ReDateOrNone(t.entryDay, s);
    Put(list, row, 2, s, 8);
    FloatToString(float(t.entryPrice), format, s);
    Put(list, row, 3, s, 8);
    FloatToString(float(t.exitPrice), format, s);
    Put(list, row, 4, s, 8);
    ReDateOrNone(t.exitDay, s);
    Put(list, row, 5, s, 8);
    FloatToString(float(t.thirdPrice), 2, s);
    Put(list, row, 6, s, 8);
}

// The security's price format: its list entry's, else two decimals.
int16_t PriceFormatOf(const FSSpec& file) {
    const int16_t row = g.mainWindow ? SearchList(file, g.mainWindow) : 0;
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    if (row < 1 || !main || !main->listBlock || row >= kListEntryCount) return 2;
    const SecurityRec& e = main->listBlock->entries[row];
    return DetermineFormat(e.priceFormat, e.kind, e.tick);
}

void Retitle(WindowRef w, KWWindowRec* rec, const FSSpec& file) {
    SetPString(rec->title, "Trades: ");
    CatenatePStrings(rec->title, file.name);
    SetWTitle(w, rec->title);
    KWRenameWindowItem(w);
}

// The list in the window's port, with the pop-up the view chooses its trades by.
OSErr MakeTradeList(WindowRef w, KWWindowRec* rec) {
    KWPortKeeper keep(w);
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    rec->contentHeight = int16_t(port.bottom - port.top - 20);
    rec->contentWidth = int16_t(port.right - port.left - 20);
    TextFont(g.monacoFont);
    TextSize(10);
    Rect view{kListTop, kListLeft, rec->contentHeight, rec->contentWidth};
    Rect data{0, 0, 0, kColumns};
    rec->listHandle = LNew(&view, &data, kCellSize, 0, w, false, true, true, true);
    if (!rec->listHandle) return errNoMemory;
    SetListSelectionFlags(rec->listHandle, lOnlyOne);
    rec->listHeader[0] = 0;
    for (const char* label : kColumnLabels) {
        Str255 column;
        SetPString(column, label);
        while (column[0] < kHeaderPitch) column[++column[0]] = ' ';
        CatenatePStrings(rec->listHeader, column);
    }
    // A list view's one control is its pop-up, laid out as the graph controls are; the pop-up
    // shows the choice it stands at.
    rec->hScroll = GetNewControl(kTradeListPopUp, w);
    if (rec->hScroll) SetControlValue(rec->hScroll, kClosedTradesChoice);
    AdjustGraphControl(w, rec);
    return noErr;
}
}  // namespace

OSErr ShowTrades(FSSpec file, int16_t choice, WindowRef window) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || rec->windowKind != kindListView || !rec->listHandle || choice != kClosedTradesChoice) return noErr;
    // Edited trades are saved, or dropped, as the user says before others take their place.
    if (rec->modified && !rec->noSavePrompt) {
        switch (AskUser(rec)) {
            case 1:
                if (OSErr err = DoSave(window, false)) return err;
                break;
            case 2: rec->modified = 0; break;
            default: return errCancelled;
        }
    }
    TradeRecord* trades = nullptr;
    const OSErr err = ReadTrades(file, &trades);
    if (err) return err;
    DisposeTradeList(rec->tradeList);
    rec->tradeList = trades;
    rec->fileSpec = file;
    CopyPStrings(file.name, rec->fileName);
    // The day the stored trades were closed by: none of them lies after today, so none is
    // taken for an open position when the list is saved.
    rec->lastFileDate = std::max(g.today, g.tradingDay);
    rec->modified = 0;
    Retitle(window, rec, file);

    KWPortKeeper keep(window);
    TextFont(g.monacoFont);
    TextSize(10);
    ListHandle list = rec->listHandle;
    LSetDrawingMode(false, list);
    LDelRow(0, 0, list);
    int16_t rows = 0;
    for (const TradeRecord* t = trades; t; t = t->next) ++rows;
    if (rows > 0) {
        LAddRow(rows, 0, list);
        const int16_t format = PriceFormatOf(file);
        int16_t row = 0;
        for (const TradeRecord* t = trades; t; t = t->next) FillRow(list, row++, *t, format);
        TradeListFigures(rec);
    }
    LSetDrawingMode(true, list);
    ForceRedraw(window);
    return noErr;
}

OSErr OpenTradeList(FSSpec file) {
    if (WindowRef shown = ListViewOf(file)) {
        SelectWindow(shown);
        return noErr;
    }
    auto* rec = new (std::nothrow) KWWindowRec{};
    if (!rec) return errNoMemory;
    rec->windowKind = kindListView;
    rec->signature = kProgramSignature;
    rec->fileType = kDataFileType;
    rec->fileSpec = file;
    rec->dataRefNum = file.vRefNum;
    SetPString(rec->title, "Trades: ");
    CatenatePStrings(rec->title, file.name);
    WindowRef w = CreateCenteredWindow(rec, kWindowSize);
    if (!w) {
        delete rec;
        return errNoMemory;
    }
    OSErr err = MakeTradeList(w, rec);
    if (!err) err = ShowTrades(file, kClosedTradesChoice, w);
    if (err) {
        CloseAnyWindow(w);
        return err;
    }
    ShowWindow(w);
    SelectWindow(w);
    return noErr;
}
