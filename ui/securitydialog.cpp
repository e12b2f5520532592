// The security dialog: a working record of its own filled from the list entry or the quick
// quote, read back and checked, then written through the data-file routines and the list.
#include "ui/securitydialog.h"

#include <cstring>
#include <memory>

#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/listedit.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "database/notation.h"
#include "database/series.h"
#include "foundation/apptexts.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/maintdialogs.h"
#include "ui/windows.h"

namespace {
// The three buttons must keep the lowest numbers: AddOrModify takes a hit above kCancel as a
// change to a field. Item 15 serves two purposes, the contract month of a future and the earnings
// of a stock.
enum : int16_t {
    kNext = 1,
    kDone = 2,
    kCancel = 3,
    kKindPopUp = 5,
    kDisplayPopUp = 6,
    kStoredPopUp = 7,
    kKindLabel = 10,
    kName = 12,
    kSymbol = 13,
    kTick = 14,
    kMonthOrEps = 15,
    kMonthLabel = 16,
    kVolumePopUp = 17,
    kVolumeLabel = 18,
    kStoredName = 19,
    kSectorNumber = 23,
    kSectorText = 24,
    kDividend = 25,
};
// Quick-quote items the prefill reads.
enum : int16_t {
    kQuoteSymbol = 2,
    kQuoteSuffix2 = 14,
    kQuoteSuffix1 = 15,
    kQuoteName = 23,
    kQuoteSector = 29,
    kQuoteMark = 50
};
// These are the item numbers of the display pop-up. SetTick also uses 0, meaning that the pop-up
// is left as the user set it.
constexpr int16_t kFractions = 1, kDecimals = 2;
constexpr int16_t kNoSectorTextItem = 44;  // STR# 136
constexpr int kPrefillNameLength = 30, kSectorNameLength = 30;
constexpr int kEpsElement = 40, kDividendElement = 41;  // stockAlerts bytes 160 and 164

// The field needs capacity + 1 bytes, one of them for the length. A text of 20 characters put into
// a capacity of 15 keeps its first 15; bytes behind the new text are not cleared.
void SetField(uint8_t* field, int capacity, ConstStr255Param from) {
    int n = std::min<int>(from[0], capacity);
    field[0] = uint8_t(n);
    std::memcpy(field + 1, from + 1, size_t(n));
}
void SelectAll(DialogRef d, int16_t item) { SelectDialogItemText(d, item, 0, 32767); }
void ShowItems(DialogRef d, std::initializer_list<int16_t> items, bool show) {
    for (int16_t i : items) show ? ShowDialogItem(d, i) : HideDialogItem(d, i);
}

// Positions count from 1, and the length is tested first so that leftover bytes behind a short
// string are not taken for a separator.
bool SeparatorAt(ConstStr255Param s, int i) { return s[0] >= i && s[i] == uint8_t(kFuturesSeparator); }
// Changes the letters a to z in place and keeps the length, which lets SetTick put the same
// selection back afterwards.
void UpperCase(Str255 s) {
    for (int i = 1; i <= s[0]; ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = uint8_t(s[i] - 32);
}

// The text of item p of the stored-data menu, through pop-up 7's own menu.
void StoredDataName(DialogRef d, int16_t p, Str255 out) {
    // Emptied first, so a missing control or menu yields an empty name rather than old bytes.
    out[0] = 0;
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(d, kStoredPopUp, &c) != noErr || !c) return;
    if (MenuRef m = GetControlPopupMenuHandle(c)) GetMenuItemText(m, p, out);
}

void SectorText(int16_t n, Str255 out) {
    // Numbers 1 to 500 are read from the sectors file when it is open; another number, or a closed
    // file (-1), gives the application's own text instead.
    out[0] = 0;
    if (n >= 1 && n <= 500 && g.sectorsResFile != -1) LoadAnyString(g.sectorsResFile, n, out);
    else GetAppIndString(out, kAppNamesList, kNoSectorTextItem);
}

// Clears the caller's result but does not end the caller's checks, so one reading of the dialog
// can lead to more than one message. A select of 0 leaves the selection alone.
void Refuse(DialogRef d, const char* text, int16_t select, int16_t* result) {
    Str255 m;
    SetPString(m, text);
    KWStopMessage(m);
    DrawDialog(d);
    if (select) SelectAll(d, select);
    *result = 0;
}

// The comparison ignores case. These symbols are the exceptions to the two-character limit that
// GetInfoAddOrModify sets for the General Market kind.
bool IsBreadthSymbol(ConstStr255Param s) {
    for (const char* known : {"*NADV", "*OADV", "*AADV", "*BADV"}) {
        Str255 k;
        SetPString(k, known);
        if (EqualString(s, k, false, true)) return true;
    }
    return false;
}

// Item 23 typed: the stored text of that sector shown, unless nobody defined it.
void SectorNumberTyped(DialogRef d, const SecurityRec* rec) {
    int32_t n = FieldWhole(d, kSectorNumber);
    // The record is not changed here. The typed number reaches it when GetInfoAddOrModify reads
    // the fields back, where it is again compared with rec->sector.
    if (n < 1 || n > 500 || n == rec->sector) return;
    Str255 t;
    SectorText(int16_t(n), t);
    Str255 undefined;
    SetPString(undefined, "Undefined");
    // For an undefined sector the text field keeps what it holds, so that text can be stored as
    // the name of the new number.
    if (!EqualString(t, undefined, false, true)) SetDialogItemText(d, kSectorText, t);
}

// A new security from the quick-quote dialog in front: its name, sector, symbol and kind. The
// name comes from the feed, and it names the data file, so it is made safe for that.
void Prefill(DialogRef d, DialogRef quote, SecurityRec* rec) {
    Str255 name, text, symbol;
    GetDialogItemText(quote, kQuoteName, text);
    Leftstr(text, name, kPrefillNameLength);
    while (name[0] > 0 && (name[name[0]] <= ' ' || name[name[0]] == 0x7F || name[name[0]] == ':')) --name[0];
    GetDialogItemText(quote, kQuoteSector, text);
    if (text[0] > 0) {
        SetDialogItemText(d, kSectorText, text);
        rec->sector = FindSectorNum(text);
        SetFieldWhole(d, kSectorNumber, rec->sector);
    }
    GetDialogItemText(quote, kQuoteSymbol, symbol);
    // Cut to the 15 characters the record's symbol field is given below, so the separator tests
    // see the same text that is stored.
    if (symbol[0] > 15) symbol[0] = 15;
    GetDialogItemText(quote, kQuoteMark, text);
    // A mark beginning with # is taken as an option. The name is cut at its first blank and the
    // two suffixes are added: "ABC CORP" with "JAN" and "50" becomes "ABC JAN 50".
    if (text[0] > 0 && text[1] == '#') {
        rec->tick = 0.01f;
        for (int i = 1; i <= name[0]; ++i)
            if (name[i] == ' ') {
                name[0] = uint8_t(i - 1);
                break;
            }
        GetDialogItemText(quote, kQuoteSuffix1, text);
        CatDelimitPStrings(name, text, ' ');
        GetDialogItemText(quote, kQuoteSuffix2, text);
        CatDelimitPStrings(name, text, ' ');
        // A separator in second or third place, after a root of one or two letters, makes it an
        // option on a future; otherwise it is a plain option.
        rec->kind = SeparatorAt(symbol, 2) || SeparatorAt(symbol, 3) ? kKindFutureOption : kKindOption;
    } else {
        rec->priceFormat = 2;
        rec->tick = 0.01f;
        // Here the separator may also stand fourth, after a root of three letters, and that case
        // takes the finer tick of 0.001.
        if (SeparatorAt(symbol, 2) || SeparatorAt(symbol, 3) || SeparatorAt(symbol, 4)) {
            rec->kind = kKindFuture;
            if (SeparatorAt(symbol, 4)) rec->tick = 0.001f;
        }
        UpperCase(symbol);
    }
    // Done after the suffixes were added, so the complete name is made fit for a file and not just
    // its first part.
    SafeFileName(name, text);
    SetField(rec->name, kKWMaxCreatedName, text);
    SetField(rec->symbol, 15, symbol);
    // The pop-up has to be set here because SetInfoAddOrModify fills it from the record just when
    // modifying, and GetInfoAddOrModify later reads the kind back from it.
    SetItemState(d, kKindPopUp, rec->kind, nullptr);
}

// The entry's symbol back in the feed notation after a save; a changed symbol is quoted anew.
void AfterModify(WindowRef main, KWWindowRec* mainRec, SecurityRec* entry, const SecurityRec& rec) {
    // The names are compared exactly, case included, and before the transfer below writes over the
    // entry.
    if (!EqualString(rec.name, entry->name, true, true)) mainRec->modified = 1;
    Str255 before, symbol, month;
    CopyPStrings(entry->symbol, before);
    // The entry's own blocks stay its own: the feed may have started or ended a history
    // request, and charts may have come or gone, while the dialog was open.
    ChartWindowNode* charts = entry->chartWindowChain;
    uint8_t* history = entry->historyBuffer;
    XferDitlInfo(&rec, entry);
    entry->chartWindowChain = charts;
    entry->historyBuffer = history;
    CopyPStrings(entry->symbol, symbol);
    // GetInfoAddOrModify left the symbol in the stored notation. Futures need their month for the
    // way back, options have their own conversion, and of the other kinds just symbols starting
    // with an asterisk are converted.
    if (entry->kind == kKindFuture) {
        CopyPStrings(entry->contractMonth, month);
        ConvertVQFToAmbrel(symbol, month);
    } else if (entry->kind == kKindOption) {
        ConvertVQOptionToAmbrel(symbol);
    } else if (symbol[0] > 0 && symbol[1] == '*') {
        ConvertVQToAmbrel(symbol);
    }
    SetField(entry->symbol, 15, symbol);
    ListBlock* list = mainRec->listBlock;
    // A change of case alone does not count as a new symbol. Without a connection, or with the
    // same symbol, the entry's cells are simply set again.
    if (!EqualString(symbol, before, false, true) && g.feedConnected) AdjustListData(entry->dataFile, main);
    else NewSetList(entry, list->columnWidths, entry->cells);
}
}  // namespace

// AddOrModify reads an answer of 2 as a spread left undefined: it deletes the file just created
// and ends the dialog.
int16_t securitystandin::NotDefined(FSSpec) { return 2; }
SecurityDialogProcs gSecurityDialogProcs;
void ResetSecurityDialogProcs() { gSecurityDialogProcs = SecurityDialogProcs{}; }

// Arranges the fields that depend on the kind: earnings and dividend for a stock, month and volume
// choice for a future, none of them for other kinds. For a future it also parses the symbol field
// into the record, so the field must be filled before the call.
void IsFuture(int16_t kind, DialogRef d, SecurityRec* rec) {
    if (kind <= kKindStock) {
        HideDialogItem(d, kVolumePopUp);
        ShowItems(d, {kMonthOrEps, kMonthLabel, kVolumeLabel, kDividend}, true);
        SetFieldText(d, kMonthLabel, "     EPS");
        SetFieldText(d, kVolumeLabel, "Dividend");
        return;
    }
    if (kind != kKindFuture) {
        ShowItems(d, {kMonthOrEps, kMonthLabel, kVolumePopUp, kVolumeLabel, kDividend}, false);
        return;
    }
    HideDialogItem(d, kDividend);
    SetFieldText(d, kMonthLabel, "Contract Exp");
    SetFieldText(d, kVolumeLabel, "Vol & Open Interest");
    ShowItems(d, {kMonthOrEps, kMonthLabel, kVolumePopUp, kVolumeLabel}, true);
    Str255 s;
    GetDialogItemText(d, kSymbol, s);
    // A bare stored root (up to three letters) has no month in it to take: its own stays.
    if (s[0] <= 2 || (s[0] == 3 && !SeparatorAt(s, 2))) return;
    // Three characters get this far when the second is a separator, and longer symbols always do.
    // The record's symbol and month are then shown, so that fields and record agree.
    ParseFuturesSymbol(s, rec);
    SetDialogItemText(d, kSymbol, rec->symbol);
    SetDialogItemText(d, kMonthOrEps, rec->contractMonth);
}

// Chooses a tick code from 1 to 24 by symbol and kind and puts its text into the tick field.
// GetInfoAddOrModify takes the value from that field, so a tick typed by the user afterwards is
// the one stored.
void SetTick(DialogRef d, SecurityRec* rec) {
    Str255 s;
    GetDialogItemText(d, kSymbol, s);
    Str255 upper;
    CopyPStrings(s, upper);
    UpperCase(upper);  // letters only: the separators keep their places
    // The field is rewritten just when a letter changed, and its selection is read before and
    // restored after, so typing in lower case does not move the insertion point.
    if (!EqualString(s, upper, true, true)) {
        int16_t start = 0, end = 0;
        bool focused = GetDialogKeyboardFocusItem(d) == kSymbol;
        KWGetDialogSelection(d, &start, &end);
        SetDialogItemText(d, kSymbol, upper);
        if (focused) SelectDialogItemText(d, kSymbol, start, end);
    }
    const int n = upper[0];
    int16_t k = GetItemState(d, kKindPopUp);
    // Applies while the asterisk stands alone. Once more characters follow, a kind the user picks
    // by hand is not switched back.
    if (n == 1 && upper[1] == '*' && k != kKindIndex) {
        SetItemState(d, kKindPopUp, kKindIndex, nullptr);
        k = kKindIndex;
    }
    int16_t code = 0;
    if (n == 0) code = 0;
    else if (k == kKindStock) code = GetItemState(d, kDisplayPopUp) == kFractions ? 8 : kDefaultTickCode;
    else if (k == kKindOption || k >= kKindIndex) code = kDefaultTickCode;
    else if (k == kKindFuture || k == kKindFutureOption) {
        // The tick of a future is looked up by the first two characters of its symbol; a single
        // character takes code 17 without a lookup.
        Str255 root;
        Leftstr(upper, root, 2);
        code = n == 1 ? int16_t(17) : LoadFInfo(rec, root);
    }
    // Catches an empty symbol, whose code is 0, as well as a lookup result outside the range.
    if (code < 1 || code > 24) code = kDefaultTickCode;
    int16_t display = 0;
    switch (code) {
        case 9:
        case 10:
        case 11:
        case 16:
        case 18:
        case 23: display = kDecimals; break;
        case 13:
        case 14: display = kFractions; break;
        default: break;
    }
    // This comes after the display was chosen, so the replaced code does not influence the display
    // pop-up.
    if (n >= 2 && ((upper[1] == 'N' && upper[2] == 'G') || (upper[1] == 'R' && upper[2] == 'B'))) code = 23;
    Str255 t;
    GetTickText(code, t);
    SetDialogItemText(d, kTick, t);
    if (display) SetItemState(d, kDisplayPopUp, display, nullptr);
}

// Mode 0 shows an existing entry, and other modes a new security. For a new one the kind and
// display pop-ups keep what was set before the call.
void SetInfoAddOrModify(DialogRef d, SecurityRec* rec, int16_t mode) {
    Str255 t;
    int16_t p = 1;
    if (mode == 0) {
        SetItemState(d, kKindPopUp, rec->kind, nullptr);
        SetItemState(d, kDisplayPopUp, rec->priceFormat < 0 ? kFractions : kDecimals, nullptr);
        // The record counts periodicities from 0 and the menu from 1, so a stored 0 is item 1 and
        // appears as fixed text, while higher values show the pop-up.
        p = int16_t(rec->dataPeriodicity + 1);
    }
    if (p > 1) {
        HideDialogItem(d, kStoredName);
        SetItemState(d, kStoredPopUp, p, nullptr);
        ShowDialogItem(d, kStoredPopUp);
    } else {
        // GetInfoAddOrModify may read this pop-up even while it is hidden, so it has to hold the
        // right value.
        SetItemState(d, kStoredPopUp, 1, nullptr);  // not a value left from the entry shown before
        HideDialogItem(d, kStoredPopUp);
        StoredDataName(d, p < 1 ? int16_t(1) : p, t);
        SetDialogItemText(d, kStoredName, t);
        ShowDialogItem(d, kStoredName);
    }
    SetDialogItemText(d, kName, rec->name);
    // IsFuture reads the symbol from the dialog, so it is written before that call, then once more
    // from the record, which the parsing may have changed.
    SetDialogItemText(d, kSymbol, rec->symbol);
    IsFuture(rec->kind, d, rec);
    SetDialogItemText(d, kSymbol, rec->symbol);
    SetFieldPrice(d, kTick, rec->tick, rec->priceFormat);
    if (rec->kind == kKindStock) {
        SetFieldPrice(d, kMonthOrEps, rec->eps, rec->priceFormat);
        SetFieldPrice(d, kDividend, rec->dividend, rec->priceFormat);
    } else if (rec->kind == kKindFuture) {
        SetDialogItemText(d, kMonthOrEps, rec->contractMonth);
        SetItemState(d, kVolumePopUp, rec->volumeChoice == 'T' ? 2 : 1, nullptr);
    }
    // A sector of -1 means that the number is still to be found from the text in the dialog;
    // otherwise the number is given and the text follows from it.
    if (rec->sector == -1) {
        GetDialogItemText(d, kSectorText, t);
        if (t[0] > kSectorNameLength) t[0] = kSectorNameLength;
        rec->sector = FindSectorNum(t);
        SetFieldWhole(d, kSectorNumber, rec->sector);
    } else {
        SetFieldWhole(d, kSectorNumber, rec->sector);
        SectorText(rec->sector, t);
        SetDialogItemText(d, kSectorText, t);
    }
}

// Returns 1 when the fields were accepted and 0 when a check refused them. The record is
// overwritten in both cases, so callers pass a working copy, and on success its symbol is left in
// the stored notation.
int16_t GetInfoAddOrModify(DialogRef d, SecurityRec* rec, int16_t mode) {
    int16_t result = 1;
    rec->kind = GetItemState(d, kKindPopUp);
    rec->volumeChoice = GetItemState(d, kVolumePopUp) == 1 ? 'Y' : 'T';
    Str255 name, symbol, t;
    GetDialogItemText(d, kName, name);
    GetDialogItemText(d, kSymbol, symbol);
    GetDialogItemText(d, kTick, t);
    TakeTickText(t, GetItemState(d, kDisplayPopUp) == kFractions, rec);
    // Emptied for each kind and filled again for a future alone, so a security changed from a
    // future to a stock keeps no month.
    rec->contractMonth[0] = 0;
    if (rec->kind == kKindFuture) {
        GetDialogItemText(d, kMonthOrEps, t);
        SetField(rec->contractMonth, 15, t);
    } else if (rec->kind == kKindStock) {
        rec->eps = FieldPrice(d, kMonthOrEps);
        rec->dividend = FieldPrice(d, kDividend);
        rec->stockAlerts[kEpsElement] = rec->eps;
        rec->stockAlerts[kDividendElement] = rec->dividend;
    }
    if (mode != 0 || rec->barCount <= 1 || rec->dataPeriodicity != storedDaily)
        rec->dataPeriodicity = int16_t(GetItemState(d, kStoredPopUp) - 1);
    // One of the two is enough: a symbol "ABC" without a name also becomes the name, and a name
    // without a symbol supplies its first 15 characters.
    if (name[0] == 0 && symbol[0] == 0) {
        Refuse(d, "Please enter the security name and/or symbol.", kName, &result);
    } else if (name[0] == 0) {
        CopyPStrings(symbol, name);
    } else if (symbol[0] == 0) {
        Leftstr(name, symbol, 15);
    }
    SetField(rec->name, kKWMaxCreatedName, name);  // the name is the data file's name too
    SetField(rec->symbol, 15, symbol);
    // With the month in its own field the symbol should be the bare root, so more than three
    // characters are refused. When the month is empty the symbol may be longer.
    if (name[0] > 0 && rec->kind == kKindFuture && rec->symbol[0] > 3 && rec->contractMonth[0] > 0)
        Refuse(d, "Please enter 1,2 or 3 characters for futures symbol", kSymbol, &result);
    if (rec->kind == kKindGeneralMarket && rec->symbol[0] > 2 && !IsBreadthSymbol(rec->symbol))
        Refuse(d, "General Market is a special security type, perhaps you mean Index?", kSymbol, &result);
    if (rec->kind == kKindSpread && g.feedConnected)
        Refuse(d, "Sorry, you can not add spreads to your streaming list.", 0, &result);
    if (!result) return 0;
    // The conversion works on copies taken from the record, after its fields have been cut to
    // their capacities.
    CopyPStrings(rec->symbol, symbol);
    CopyPStrings(rec->contractMonth, t);
    ConvertAmbrelToVQ(symbol, t, rec->kind);
    SetField(rec->symbol, 15, symbol);
    int32_t n = FieldWhole(d, kSectorNumber);
    // Typing a sector text sets rec->sector to 0, so an unchanged number still differs here: with
    // 12 in the field, 12 is not 0 and the new text is saved for sector 12. A typed 0 is taken
    // over without storing a text.
    if (n >= 0 && n <= 500 && n != rec->sector) {
        rec->sector = int16_t(n);
        if (n >= 1) {
            GetDialogItemText(d, kSectorText, t);
            SaveSector(int16_t(n), t);
        }
    }
    return 1;
}

namespace {
// Appends the file to the list; the new entry's row, or `was` when the list did not take it.
int16_t AddedRow(const ListBlock* list, const FSSpec& file, WindowRef main, int16_t was) {
    // Success is seen from the growing count. A new entry is last, so the count is also its row: 7
    // entries becoming 8 gives row 8.
    const int16_t before = list->entryCount;
    AddToList(file, main);
    return list->entryCount > before ? list->entryCount : was;
}
}  // namespace

// Edits a copy of the security and writes it on Next or Done, the data file first and the list
// after it. Mode 0 steps through existing entries, and other modes add one security after another
// until the user stops or the list is full.
void AddOrModify(WindowRef main, int16_t mode) {
    KWWindowRec* mainRec = ListRecordOf(main);
    if (!mainRec || !mainRec->listBlock) return;
    ListBlock* list = mainRec->listBlock;
    const int16_t startRow = list->currentRow;
    const int limit = g.feedConnected ? kListMaxWhileConnected : kListMaxSecurities;
    // Entries are numbered from 1, so modifying needs a current row between 1 and the count.
    if (mode == 0 && (startRow < 1 || startRow > list->entryCount)) return;
    KWPortKeeper port;
    DialogRef quote = g.quickQuoteDialog;
    // The port saved on entry tells whether the quote dialog was the current one, so the keeper
    // has to be made before the new dialog can change the port.
    const bool fromQuote = mode != 0 && quote && IsWindowVisible(quote) && port.saved == GetDialogPort(quote);
    // Keeping the edits in a separate record means that Cancel leaves the list entry as it was.
    auto rec = std::make_unique<SecurityRec>();
    DialogRef d = GetNewDialog(kSecurityDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) {
        ErrorHandler(ResError() ? ResError() : OSErr(resNotFound));
        return;
    }
    (void)SetDialogDefaultItem(d, kNext);
    SetItemState(d, kDisplayPopUp, kDecimals, nullptr);
    bool changed = false;
    int16_t added = 0;  // the row of the security added last
    if (mode == 0) {
        XferDitlInfo(&list->entries[startRow], rec.get());
    } else if (fromQuote) {
        Prefill(d, quote, rec.get());
        // A prefilled security counts as changed, so Next or Done saves it even when nothing is
        // typed.
        changed = true;
    } else {
        rec->priceFormat = 2;
        rec->tick = 0.01f;
    }
    SetInfoAddOrModify(d, rec.get(), mode);
    if (mode != 0 && changed) SetTick(d, rec.get());
    pMinField = pCurrentField = kName;
    pMaxField = kDividend;
    decimalNotAllowed = 0;
    SelectAll(d, kName);
    ShowWindow(d);
    DrawDialog(d);
    // -1, the end of the program, counts as Cancel.
    (void)KWModalUntil(kCancel, [&](DialogItemIndex hit) -> int16_t {
        if (hit > kCancel) changed = true;
        if (hit == kSymbol) {
            SetTick(d, rec.get());
        } else if (hit == kKindPopUp || hit == kKindLabel) {
            rec->kind = GetItemState(d, kKindPopUp);
            // This goes before SetTick because it may rewrite the symbol field, from which SetTick
            // then works out the tick.
            IsFuture(rec->kind, d, rec.get());
            SetTick(d, rec.get());
        } else if (hit == kSectorNumber) {
            SectorNumberTyped(d, rec.get());
        } else if (hit == kSectorText) {
            rec->sector = 0;  // the typed text is stored under the number in item 23
        }
        if (hit > kCancel) return kModalGoOn;
        bool ends = false;
        // Without a change nothing is checked or written, yet Next still moves on. Once set, the
        // flag stays set until the dialog closes.
        if (hit != kCancel && changed) {
            if (!GetInfoAddOrModify(d, rec.get(), mode)) return kModalGoOn;
            // A file for a security the list cannot take would stay outside it.
            if (mode != 0 && list->entryCount >= limit) {
                ErrorHandler(errListFull);
                return hit;
            }
            OSErr err = CreateOrModifyDataFile(mainRec, rec.get(), mode != 0);
            if (!err) {
                if (mode == 0) {
                    // The current row is used instead of startRow because Next moves it from entry
                    // to entry.
                    AfterModify(main, mainRec, &list->entries[list->currentRow], *rec);
                } else if (rec->kind == kKindSpread) {
                    // The security dialog is out of sight while the spread is defined, and returns
                    // when the spread was accepted.
                    HideWindow(d);
                    if (gSecurityDialogProcs.defineSpread(rec->dataFile) == 2) {
                        (void)FSpDelete(&rec->dataFile);  // best effort
                        ends = true;
                    } else {
                        added = AddedRow(list, rec->dataFile, main, added);
                        ShowWindow(d);
                    }
                } else {
                    added = AddedRow(list, rec->dataFile, main, added);
                }
                if (main) ForceRedraw(main);
            }
            // A cancelled write is the user's own choice and brings no message.
            if (err && err != errCancelled) ErrorHandler(err);
        }
        if (ends || hit != kNext) return hit;
        if (mode == 0) {
            // Wraps around at the end: with 12 entries, row 12 is followed by row 1.
            int16_t row = int16_t(list->currentRow + 1);
            list->currentRow = row > list->entryCount ? int16_t(1) : row;
            XferDitlInfo(&list->entries[list->currentRow], rec.get());
            SetInfoAddOrModify(d, rec.get(), 0);
            return kModalGoOn;
        }
        // The name and symbol alone are cleared; kind, tick and sector stay for a series of
        // similar securities.
        SetFieldText(d, kName, "");
        SetFieldText(d, kSymbol, "");
        SelectAll(d, kName);
        // The limit is tested again after the addition, so the dialog closes at once when the last
        // free place was taken.
        if (list->entryCount < limit) return kModalGoOn;
        ErrorHandler(errListFull);
        return hit;
    });
    DisposeDialog(d);
    // The highlighted row is the current entry: the security added last stays current, as the
    // list shows it; otherwise the entry current before the dialog is again, and the band
    // goes back to it.
    const int16_t endRow = added ? added : startRow;
    // After starting at row 5 and pressing Next twice the current row is 7, and closing the dialog
    // brings it back to 5. If nothing moved, the redraw is spared.
    if (list->currentRow != endRow) {
        list->currentRow = endRow;
        if (main) ForceRedraw(main);
    }
}
