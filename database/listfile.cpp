// Reading, saving, searching and creating list files. A list file only names data files;
// every entry is rebuilt from its data file when the list is read.
#include "database/listfile.h"
#include "database/datacreate.h"
#include "database/standardput.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listedit.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "platform/geometry.h"
#include "platform/memory.h"
#include "database/recent.h"
#include "foundation/dates.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "platform/pstring.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kRemovedSlotRowValue = 1499;
constexpr size_t kNamedLeftOut = 5;        // missing names the message spells out
constexpr int16_t kReadOnlyListText = 80;  // of the error texts: a read-only list's opening

// The list open read-only now, or an empty name: set by each opening, so that a list saved
// elsewhere (its file then another) and the next list opened are not.
FSSpec gReadOnlyList{};

void AppendC(Str255 s, const std::string& t) {
    size_t n = std::min<size_t>(t.size(), size_t(255 - s[0]));
    std::memcpy(s + 1 + s[0], t.data(), n);
    s[0] = uint8_t(s[0] + n);
}


void LoadRects(const uint8_t* raw, Rect* rects) {
    for (int i = 0; i < kColumnRectCount; ++i) {
        const uint8_t* p = raw + 8 * i;
        rects[i] = Rect{GetI16BE(p), GetI16BE(p + 2), GetI16BE(p + 4), GetI16BE(p + 6)};
    }
}

// 'wind' 2023 from the list file, else the preferences, else the application's defaults,
// else the default widths.
void ReadColumnLayout(const FSSpec& list, KWWindowRec* main) {
    Rect* rects = MainColumnRects(main);
    if (g.modifierMode == modeOption) {
        ResetMainDefaultRects(main);
        return;
    }
    uint8_t raw[kColumnLayoutSize];
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(list);
    OSErr err = resFNotFound;
    if (ref != kNoResFile) {
        err = LoadArray(ref, kWindType, kColumnLayoutSize, kColumnLayoutID, raw);
        CloseResFile(ref);
    } else {
        err = LoadArray(g.prefsResFile, kWindType, kColumnLayoutSize, kColumnLayoutID, raw);
    }
    if (err && g.appResFile > 0) err = LoadArray(g.appResFile, kWindType, kColumnLayoutSize, kColumnLayoutID, raw);
    if (!err) LoadRects(raw, rects);
    if (previous != kNoResFile) UseResFile(previous);
    // No layout anywhere, or an empty one stored by a run that had none: without columns the
    // rows get no widths and draw nothing, so lay them out from the default widths.
    if (EmptyRect(&rects[1])) ResetMainDefaultRects(main);
}

void SetTitleWithDate(KWWindowRec* main, ConstStr255Param name, int16_t day) {
    CopyPStrings(name, main->title);
    CatDateOrNone(main->title, day, ' ');
    gListServices.setWindowTitle(g.mainWindow, main->title);
}

bool InListFolder(const FSSpec& file, const FSSpec& list) {
    return file.vRefNum == list.vRefNum && file.parID == list.parID && file.parID != 0;
}

bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && EqualString(a.name, b.name, false, false);
}

void WriteRecord(std::vector<uint8_t>& out, int32_t index, const uint8_t record[kListRecordSize]) {
    size_t end = size_t(index + 1) * kListRecordSize;
    if (out.size() < end) out.resize(end, 0);
    std::memcpy(out.data() + size_t(index) * kListRecordSize, record, kListRecordSize);
}

// Writes bytes as the list's data part through the platform's safe replacement; the resource
// part goes with it.
[[nodiscard]] OSErr RewriteListFile(const FSSpec& list, const std::vector<uint8_t>& bytes) {
    KWReplacement file;
    OSErr err = KWBeginReplace(&list, kProgramSignature, kListFileType, &file);
    if (err) return err;
    int32_t n = int32_t(bytes.size());
    err = FSWrite(file.refNum, &n, bytes.data());
    std::vector<uint8_t> fork;
    if (!err && KWReadResourcePart(&list, &fork) == noErr && !fork.empty()) err = KWWriteResourcePart(&file.temp, fork);
    return KWEndReplace(&file, err);
}
}  // namespace

OSErr GetListRecordName(const uint8_t record[kListRecordSize], Str255 name) {
    int16_t length = GetI16BE(record + kLRNameLength);
    name[0] = 0;
    if (length < 1 || length > kKWMaxCreatedName) return bdNamErr;
    std::memcpy(name + 1, record + (length <= kLRShortNameBytes ? kLRShortName : kLRName), size_t(length));
    name[0] = uint8_t(length);
    if (KWCheckName(name, kKWMaxCreatedName)) {
        name[0] = 0;
        return bdNamErr;
    }
    return noErr;
}

void PutListRecordName(const uint8_t nameField[33], uint8_t record[kListRecordSize]) {
    uint8_t n = std::min<uint8_t>(nameField[0], kLRNameBytes);
    std::memcpy(record + kLRShortName, nameField + 1, kLRShortNameBytes);
    PutU16BE(record + kLRNameLength, n);
    std::memcpy(record + kLRName, nameField + 1, n);
}

void ScanListFile(const uint8_t* bytes, size_t length, std::vector<std::vector<uint8_t>>* names,
                  ListFileReport* report) {
    *report = ListFileReport{};
    names->clear();
    if (length < size_t(kListRecordSize)) {
        report->truncated = length > 0;
        return;
    }
    int32_t count = std::max<int16_t>(GetI16BE(bytes + kLRCount), 0);
    size_t end = std::min(size_t(count + 1) * kListRecordSize, length);
    report->truncated = end < size_t(count + 1) * kListRecordSize;
    for (size_t at = kListRecordSize; at + kListRecordSize <= end; at += kListRecordSize) {
        ++report->records;
        Str255 name;
        if (GetListRecordName(bytes + at, name)) {
            ++report->badNames;
            continue;
        }
        if (int32_t(names->size()) >= kListMaxSecurities) {
            ++report->beyondLimit;
            continue;
        }
        names->emplace_back(name + 1, name + 1 + name[0]);
    }
}

Boolean IsReservedListName(ConstStr255Param name) {
    Str255 reserved;
    SetPString(reserved, "Intraday");
    if (EqualString(name, reserved, false, false)) return true;
    SetPString(reserved, "Intraday1");
    if (EqualString(name, reserved, false, true)) return true;
    GetIntradayTempName(reserved);
    return EqualString(name, reserved, false, true);
}

void GetListOldStyle(KWWindowRec* main, int16_t* row, bool* barsMissing) {
    if (!main || !main->listBlock || *row >= kListMaxSecurities) return;
    // Opening the entry finds whether the file is there; FSMakeFSSpec would ask the same again.
    FSSpec file;
    std::memset(&file, 0, sizeof file);
    if (KWCheckName(g.curName, kKWMaxOpenName)) return;
    file.vRefNum = kKWVolumeRefNum;
    file.parID = main->fileSpec.parID;
    CopyPStrings(g.curName, file.name);
    ListBlock* block = main->listBlock;
    SecurityRec* e = &block->entries[*row + 1];
    // A row past every one the block has had is still as the block was made, all zero: its
    // pages (some 12 KB a row) are not even there yet, and clearing them would only make the
    // system supply each one twice, for the look and for the write.
    const bool untouched = *row + 1 > LastRowReached(*block);
    // The entry's memory, long out of the caches, is asked for while the open runs; a new
    // row's too, whose pages the read's helper supplied (a prefetch of a page not there yet is
    // dropped, and faults nothing in).
    for (size_t at = 0; at < sizeof *e; at += 64) __builtin_prefetch(reinterpret_cast<const char*>(e) + at, 1);
    int16_t ref;
    if (KWOpenEntryDF(&file, &ref)) return;  // no sidecar, pipe or link out of the folder
    // The row's charts stay on it through the reading (ReadListInto hangs them again after).
    ChartWindowNode* charts = e->chartWindowChain;
    // No history reply due finds the row read anew: neither the old list's nor one asked for
    // by a command the reading let through before the row's turn.
    if (!untouched) {
        DisposeHistoryBuffer(e);
        std::memset(static_cast<void*>(e), 0, sizeof *e);
        e->chartWindowChain = charts;
    }
    if (GetSymbolOfOpenEntry(file, ref, e, barsMissing) != noErr) {
        std::memset(static_cast<void*>(e), 0, sizeof *e);
        e->chartWindowChain = charts;
        return;
    }
    e->listIndex = int16_t(*row + 1);
    NewSetList(e, block->columnWidths, e->cells);
    if (e->kind == kKindGeneralMarket) main->hasVolume = 1;
    EmptyTickRing(e);
    *row += 1;
}

OSErr ReadListInto(FSSpec list, KWWindowRec* main, ListFileReport* report) {
    ListFileReport scratchReport;
    if (!report) report = &scratchReport;
    *report = ListFileReport{};
    if (!main || !main->listBlock) return errNoMemory;
    ListBlock* block = main->listBlock;
    main->fileSpec = list;
    main->hasFile = 1;
    main->periodicity = kListPeriodicity;
    RemoveKilledCreation(list.vRefNum, list.parID);
    ReadColumnLayout(list, main);
    Rect* rects = MainColumnRects(main);
    for (int i = 0; i < g.listColumnCount && i + 1 < kColumnRectCount; ++i)
        block->columnWidths[i] = int16_t((rects[i + 1].right - rects[i + 1].left + 1) / 6);

    int16_t ref;
    OSErr err = FSpOpenDF(&list, fsRdPerm, &ref);
    if (!err) {
        int32_t eof = 0;
        std::vector<uint8_t> bytes;
        err = GetEOF(ref, &eof);
        if (!err) {
            uint8_t header[kListRecordSize] = {0};
            int32_t n = std::min<int32_t>(eof, kListRecordSize);
            err = FSRead(ref, &n, header);
            int32_t count = std::max<int16_t>(GetI16BE(header + kLRCount), 0);
            int32_t end = std::min<int32_t>((count + 1) * kListRecordSize, eof);
            bytes.assign(size_t(std::max(end, n)), 0);
            if (n > 0) std::memcpy(bytes.data(), header, size_t(n));  // an empty file has no buffer
            if (!err && end > n) {
                int32_t rest = end - n;
                err = FSRead(ref, &rest, bytes.data() + n);
            }
            if (err == eofErr) err = noErr;
        }
        std::vector<std::vector<uint8_t>> names;
        ScanListFile(bytes.data(), bytes.size(), &names, report);
        // The rows the block never had that this read fills: their pages are supplied while
        // the first entries are read, instead of one stop at each.
        if (const int past = LastRowReached(*block) + 1, last = int(names.size()); last >= past)
            KWPrefaultZeroedBlock(block, &block->entries[past], size_t(last - past + 1) * sizeof(SecurityRec));
        g.listLoading = 1;
        block->latestDate = 0;
        const ChartHomes charts = ChartHomesOf(main);
        int16_t row = 0;
        KWBeginFolderRun(list.parID);
        // Events are let through before the first entry and then once a tick: a key or a click
        // waits at most a sixtieth of a second, and a long list is not read at the pace of the
        // event loop's passes.
        uint32_t polledAt = TickCount() - 1;  // so that the first entry polls
        for (const auto& name : names) {
            if (TickCount() != polledAt) {
                polledAt = TickCount();
                if (gListServices.progressEvent(kListReadEventMask)) {
                    report->cancelled = true;
                    break;
                }
            }
            g.curName[0] = uint8_t(name.size());
            std::memcpy(g.curName + 1, name.data(), name.size());
            int16_t before = row;
            bool cut = false;
            GetListOldStyle(main, &row, &cut);
            if (row == before) {
                ++report->missing;
                if (report->missingNames.size() < kNamedLeftOut) report->missingNames.push_back(name);
                continue;
            }
            if (cut && report->barsMissing++ < int32_t(kNamedLeftOut)) report->cutNames.push_back(name);
            block->latestDate = std::max(block->latestDate, block->entries[row].lastDate);
        }
        KWEndFolderRun();
        report->loaded = row;
        err = KeepFirstError(err, FSClose(ref));
        SetEntryCount(block, row);
        for (int r = row + 1; r <= LastRowReached(*block); ++r)
            DisposeHistoryBuffer(&block->entries[r]);  // past the list
        RehomeChartChains(main, charts);
        block->leftOut = report->LeftOut() + (report->cancelled ? 1 : 0);
        block->topRow = 1;
        block->currentRow = 0;
        g.listLoading = 0;
    }
    report->intradayStore = LoadStoredSlots(list, block);  // the last session's minutes chart without a new one
    if (!report->cancelled) {
        SetTitleWithDate(main, list.name, block->latestDate);
    } else {
        GetIndString(main->title, kCancelledTitleListID, 1);
        if (main->title[0] == 0) SetPString(main->title, "List reading stopped");
        main->modified = 1;
        gListServices.setWindowTitle(g.mainWindow, main->title);
    }
    return err;
}

// OpenList reads through ReadListInto, this routine's form on a record (the lists the tests
// open have no window) that also reports what the reading left out; nothing holding only the
// main window reads a list yet.
OSErr GetListData(FSSpec list, WindowRef mainWindow) {
    KWWindowRec* main = ListRecordOf(mainWindow);
    if (main) main->fileSpec = list;
    return ReadListInto(list, main, nullptr);
}

OSErr RememberList(const FSSpec& list) {
    Handle alias = nullptr;
    OSErr err = NewAlias(nullptr, &list, &alias);
    if (err) return err;
    Str255 name;
    CopyPStrings(list.name, name);
    err = RandRResource(g.prefsResFile, kAlisType, kPrefsLastListAlias, alias, name);
    DisposeHandle(alias);
    if (err) return err;
    if (!g.alertAutoDismiss) {
        Handle top = nullptr;
        if ((err = NewAlias(nullptr, &list, &top))) return err;
        err = UpdateRecentMenu(top, list, g.recentListAliases + 1, g.menuRecentLists, kRecentListMax);
        gListServices.recentListsChanged();
    }
    return err;
}

OSErr CheckListFile(const FSSpec& list) {
    KWCatInfo info;
    OSErr err = FSpGetCatInfo(&list, &info);
    if (err == mapReadErr || err == eofErr) return errDamagedFile;
    if (err) return err;
    if (info.isFolder) return errNotAFile;
    if (info.finderInfo.fdType == kListFileType) return noErr;
    if (info.finderInfo.fdType != 0) return errNotAListFile;
    // No sidecar: whole records, a count the file can hold, and record names that are names.
    int16_t ref;
    if ((err = FSpOpenDF(&list, fsRdPerm, &ref))) return err;
    int32_t eof = info.dataLength;
    uint8_t record[kListRecordSize];
    int32_t n = kListRecordSize;
    err = eof < kListRecordSize || eof % kListRecordSize ? OSErr(errNotAListFile) : FSRead(ref, &n, record);
    int32_t count = err ? 0 : GetI16BE(record + kLRCount);
    if (!err && (count < 0 || count > eof / kListRecordSize - 1)) err = errNotAListFile;
    for (int32_t i = 1; !err && i <= std::min<int32_t>(count, 8); ++i) {
        n = kListRecordSize;
        Str255 name;
        if (FSRead(ref, &n, record) || GetListRecordName(record, name)) err = errNotAListFile;
    }
    (void)FSClose(ref);  // read only
    return err == eofErr ? OSErr(errNotAListFile) : err;
}

void ListLeftOutText(const ListFileReport& r, Str255 text) {
    text[0] = 0;
    if (r.LeftOut() == 0) return;
    AppendC(text, "Some entries of the list were left out:");
    const char* sep = " ";
    if (r.missing) {
        AppendC(text, sep + std::to_string(r.missing) + " without a data file in the list's folder (");
        for (size_t i = 0; i < r.missingNames.size(); ++i) {
            if (i) AppendC(text, ", ");
            AppendC(text, std::string(r.missingNames[i].begin(), r.missingNames[i].end()));
        }
        AppendC(text, r.missing > int32_t(r.missingNames.size()) ? ", ...)" : ")");
        sep = "; ";
    }
    if (r.badNames) {
        AppendC(text, sep + std::to_string(r.badNames) + " whose names are not file names");
        sep = "; ";
    }
    if (r.beyondLimit) {
        AppendC(text, sep + std::to_string(r.beyondLimit) + " past the 1,500 a list holds");
        sep = "; ";
    }
    if (r.truncated) AppendC(text, std::string(sep) + "the file ends before its last record");
    AppendC(text, ". The list file is not changed unless you save it.");
}

void ListBarsMissingText(const ListFileReport& r, Str255 text) {
    text[0] = 0;
    if (r.barsMissing == 0) return;
    std::string names;
    for (size_t i = 0; i < r.cutNames.size(); ++i)
        names += (i ? ", " : "") + std::string(r.cutNames[i].begin(), r.cutNames[i].end());
    if (r.barsMissing > int32_t(r.cutNames.size())) names += ", ...";
    const bool one = r.barsMissing == 1;
    AppendC(text, one ? "The data file of " + names + " is damaged: it ends before the last of its bars"
                      : std::to_string(r.barsMissing) + " data files of the list are damaged (" + names +
                            "): they end before the last of their bars");
    AppendC(text, one ? ". Its row shows the last bar the file holds, and the file is left as it is. Use a backup "
                        "copy, or Recover File in the File menu."
                      : ". Their rows show the last bar each file holds, and the files are left as they are. Use "
                        "backup copies, or Recover File in the File menu.");
}

OSErr OpenListInto(FSSpec list, KWWindowRec* main) {
    if (!main || !main->listBlock) return errNoMemory;
    // Nothing changes, and nothing is remembered, for a file that is not a list.
    if (OSErr err = CheckListFile(list)) return err;
    (void)PathNameFromDirID(list.vRefNum, list.parID, g.appFolderPath);  // only where later file dialogs start
    CopyPStrings(list.name, g.listFileName);
    main->fileSpec = list;
    main->dataRefNum = list.vRefNum;
    main->periodicity = kListPeriodicity;
    CopyPStrings(list.name, main->fileName);
    CopyPStrings(list.name, main->title);
    g.listColumnCount = kOfflineColumns;
    g.quoteMonitorOn = 0;
    FSSpec folder{};
    folder.vRefNum = list.vRefNum;
    folder.parID = list.parID;  // no name: the folder itself
    gReadOnlyList = KWMayWrite(&folder) ? FSSpec{} : list;
    ListFileReport report;
    OSErr status = ReadListInto(list, main, &report);
    NewSetMainLables(main->listBlock, MainColumnRects(main));
    main->signature = kProgramSignature;
    ResetMainScrollParameters(main);
    gListServices.applyListSizeAndFont(g.mainWindow);
    *MainContentHeight(main) = 0;
    gListServices.refreshWindow(g.mainWindow);
    gListServices.adjustMenusMain();
    if (report.LeftOut() && !report.cancelled) {
        Str255 text;
        ListLeftOutText(report, text);
        gListServices.stopAlert(text);
    }
    if (report.barsMissing) {  // said once for the list; a chart of one of them says it again
        Str255 text;
        ListBarsMissingText(report, text);
        gListServices.stopAlert(text);
    }
    if (report.intradayStore) {  // said once for the list; an intraday chart it leaves empty says it again
        Str255 text;
        GetIndString(text, kErrorTextList, int16_t(report.intradayStore - 1000));
        if (text[0]) gListServices.stopAlert(text);
    }
    if (gReadOnlyList.name[0]) {  // said once, as it opens: its saves and the columns' places
        Str255 text;
        GetIndString(text, kErrorTextList, kReadOnlyListText);
        if (text[0]) gListServices.stopAlert(text);
    }
    if (status == noErr) status = RememberList(list);
    return status;
}

Boolean ListReadOnly(const KWWindowRec* main) {
    return main && main->hasFile && gReadOnlyList.name[0] && SameFile(main->fileSpec, gReadOnlyList);
}

Boolean InReadOnlyListFolder(const FSSpec& file) { return gReadOnlyList.name[0] && InListFolder(file, gReadOnlyList); }

OSErr OpenList(FSSpec list, WindowRef mainWindow) { return OpenListInto(list, ListRecordOf(mainWindow)); }

OSErr SaveListFrom(KWWindowRec* main) {
    if (!main || !main->listBlock) return errNoMemory;
    ListBlock* block = main->listBlock;
    const FSSpec list = main->fileSpec;
    if (block->leftOut > 0) {
        // The list did not load whole: writing it now drops what was left out for good.
        Str255 text;
        SetPString(text,
                   "This list did not load whole. Saving it keeps only the entries shown and drops the rest "
                   "from the list file.");
        if (gListServices.askSaveLeftOut(text) != 1) return errCancelled;
    }
    {  // the file must be there and writable before anything changes
        int16_t ref;
        OSErr err = FSpOpenDF(&list, fsRdWrPerm, &ref);
        if (err) return err;
        (void)FSClose(ref);  // opened only to try it
    }
    // What the file will hold is settled first, and the block follows it only once the file is
    // written: a save that fails leaves the rows, their charts and their slots as they were.
    struct KeptRow {
        int16_t row;
        FSSpec dataFile;     // in the list's folder, a copy where the entry's lay elsewhere
        bool moved = false;  // the file elsewhere goes once the list names the copy
    };
    std::vector<KeptRow> keptRows;
    std::vector<uint8_t> out;
    uint8_t record[kListRecordSize] = {0};
    WriteRecord(out, 0, record);
    int16_t answer = 0;
    Str255 previousName;
    CopyPStrings(block->entries[0].name, previousName);
    int16_t n = std::min<int16_t>(block->entryCount, kListMaxSecurities);
    for (int16_t i = 1; i <= n; ++i) {
        const SecurityRec& e = block->entries[i];
        bool duplicate = EqualString(e.name, previousName, false, false);
        CopyPStrings(e.name, previousName);
        if (duplicate) continue;
        KeptRow kept{i, e.dataFile};
        if (!InListFolder(e.dataFile, list)) {
            // The flag means copies are made without a caution, not that the entries go.
            if (answer == 0) answer = g.quietListCopy ? 1 : gListServices.askCopyDataFiles();
            if (answer != 1 && answer != 2) continue;
            OSErr err = CopyFile(e.dataFile, list.vRefNum, list.parID);
            FSSpec copy;
            if (!err) err = FSMakeFSSpec(list.vRefNum, list.parID, e.dataFile.name, &copy);
            if (err) {
                CreateErrorReport(e.dataFile, list.parID, err);
            } else {
                kept.dataFile = copy;
                kept.moved = answer == 2;
            }
        }
        keptRows.push_back(kept);
        PutListRecordName(e.name, record);
        WriteRecord(out, int32_t(keptRows.size()), record);
    }
    const int16_t kept = int16_t(keptRows.size());
    std::memset(record, 0, sizeof record);
    PutU16BE(record + kLRCount, uint16_t(kept));
    std::memcpy(out.data(), record, kListRecordSize);
    OSErr err = RewriteListFile(list, out);
    if (err) return err;

    size_t next = 0;  // the next kept row
    for (int16_t i = 1; i <= n; ++i) {
        SecurityRec& e = block->entries[i];
        if (next == keptRows.size() || keptRows[next].row != i) {
            if (e.slot >= 1 && e.slot < kQuoteSlotCount) g.slotToRow[e.slot] = kRemovedSlotRowValue;
            DisposeChartChain(&e);  // a later entry moves over this row
            DisposeHistoryBuffer(&e);
            continue;
        }
        const KeptRow& k = keptRows[next++];
        if (k.moved) {
            if (OSErr del = FSpDelete(&e.dataFile)) CreateErrorReport(e.dataFile, list.parID, del);
        }
        e.dataFile = k.dataFile;
        const int16_t to = int16_t(next);
        if (to != i) MoveListEntry(&block->entries[to], &e);
        block->entries[to].listIndex = to;
        int32_t slot = block->entries[to].slot;
        if (slot >= 1 && slot < kQuoteSlotCount) g.slotToRow[slot] = to;
    }
    main->hasFile = 1;
    main->modified = 0;
    block->leftOut = 0;
    if (kept != block->entryCount) *MainContentHeight(main) = 0;
    SetEntryCount(block, kept);
    block->topRow = 1;
    if (block->currentRow > kept) block->currentRow = kept;
    return noErr;
}

OSErr SaveListData(WindowRef mainWindow) { return SaveListFrom(ListRecordOf(mainWindow)); }

Boolean CheckCurrentListStatus() {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->modified) return true;
    int16_t answer = gListServices.askSaveList();
    if (answer == 1) {
        if (gListServices.doSave(g.mainWindow) != noErr) answer = 3;
    } else if (answer == 2) {
        main->modified = 0;
    }
    return answer != 3;
}

int16_t SearchListIn(FSSpec file, KWWindowRec* main) {
    if (!main || !main->listBlock) return 0;
    ListBlock* block = main->listBlock;
    int16_t n = std::min<int16_t>(block->entryCount, kListMaxSecurities);
    auto matches = [&](int16_t r) {
        const FSSpec& d = block->entries[r].dataFile;
        return d.vRefNum == file.vRefNum && d.parID == file.parID && EqualString(d.name, file.name, false, true);
    };
    int16_t from = block->currentRow <= 0 ? 1 : block->currentRow;
    for (int16_t r = from; r <= n; ++r)
        if (matches(r)) return r;
    if (block->currentRow != 0)
        for (int16_t r = 1; r < std::min<int16_t>(block->currentRow, int16_t(n + 1)); ++r)
            if (matches(r)) return r;
    return 0;
}

int16_t SearchList(FSSpec file, WindowRef mainWindow) { return SearchListIn(file, ListRecordOf(mainWindow)); }

OSErr NewListAt(const FSSpec& spec, Boolean replacing) {
    if (IsReservedListName(spec.name)) return errReservedListName;
    if (replacing) {
        if (OSErr err = FSpDelete(&spec)) return err;
    }
    g.listColumnCount = kOfflineColumns;
    g.quoteMonitorOn = 0;
    OSErr err = FSpCreate(&spec, kProgramSignature, kListFileType, 0);
    if (err) return err;
    FSpCreateResFile(&spec, kProgramSignature, kListFileType, 0);
    int16_t ref;
    if ((err = FSpOpenDF(&spec, fsRdWrPerm, &ref))) return err;
    Str255 folderBefore;
    std::memcpy(folderBefore, g.appFolderPath, sizeof folderBefore);
    (void)PathNameFromDirID(spec.vRefNum, spec.parID, g.appFolderPath);  // only where later file dialogs start
    uint8_t record[kListRecordSize] = {0};
    int32_t n = kListRecordSize;
    err = FSWrite(ref, &n, record);
    err = KeepFirstError(err, FSClose(ref));
    if (err) return err;
    err = ModifyListDialog(spec);
    if (err == errCancelled) {
        // A new list given up in its dialog is not made at all: it neither becomes the next
        // start list nor stays behind as an empty file.
        (void)FSpDelete(&spec);
        std::memcpy(g.appFolderPath, folderBefore, sizeof folderBefore);
        gListServices.forceRedraw(g.mainWindow);
        return noErr;
    }
    if (!g.generalPrefs.variantMode) err = KeepFirstError(err, RememberList(spec));
    gListServices.forceRedraw(g.mainWindow);
    return err;
}

OSErr NewList() {
    g.navTypeList.types[0] = kListFileType;
    Str255 name;
    SetPString(name, " Untitled");
    FSSpec spec{};
    Boolean replacing = false;
    OSErr err = OurStandardPut(name, &spec, kListFileType, &replacing);
    if (err == errCancelled) return noErr;
    if (err) return err;
    return NewListAt(spec, replacing);
}

// No caller yet: kept for the callers the program's design gives it.
OSErr CompareAutoList() {
    KWWindowRec* main = MainListRecord();
    if (!main) return errAutoListUnavailable;
    if (!main->hasFile) {
        if (g.startListSpec.name[0] == 0) return errAutoListUnavailable;
    } else if (g.startListSpec.name[0] == 0) {
        g.startListSpec = main->fileSpec;
        Handle alias = nullptr;
        if (NewAlias(nullptr, &g.startListSpec, &alias) == noErr) {
            Str255 name;
            CopyPStrings(g.startListSpec.name, name);
            (void)RandRResource(g.prefsResFile, kAlisType, kPrefsAutoListAlias, alias,
                                name);  // a preference: the list is open whatever
            DisposeHandle(alias);
            if (g.prefsResFile != kNoResFile) UpdateResFile(g.prefsResFile);
        }
        return noErr;
    } else if (SameFile(main->fileSpec, g.startListSpec)) {
        return noErr;
    } else {
        g.alertShownTicks = TickCount();
        g.alertAutoDismiss = 1;
        Boolean goOn = CheckCurrentListStatus();
        g.alertAutoDismiss = 0;
        if (!goOn) {
            g.autoPilotOn = 0;
            return errAutoListUnavailable;
        }
        gListServices.closeAllWindows();
    }
    return OpenListInto(g.startListSpec, main) ? errAutoListUnavailable : OSErr(noErr);
}

OSErr SaveColumnLayout(int16_t refNum, int16_t id, const Rect* rects) {
    if (refNum == kNoResFile || refNum == 0) return errResFileNotOpen;
    uint8_t raw[kColumnLayoutSize];
    for (int i = 0; i < kColumnLayoutSize / 8; ++i) {
        PutU16BE(raw + 8 * i, uint16_t(rects[i].top));
        PutU16BE(raw + 8 * i + 2, uint16_t(rects[i].left));
        PutU16BE(raw + 8 * i + 4, uint16_t(rects[i].bottom));
        PutU16BE(raw + 8 * i + 6, uint16_t(rects[i].right));
    }
    return SaveArray(refNum, kWindType, id, raw, kColumnLayoutSize);
}

bool LoadColumnLayout(int16_t refNum, int16_t id, Rect* rects) {
    uint8_t raw[kColumnLayoutSize];
    if (refNum == kNoResFile || LoadArray(refNum, kWindType, kColumnLayoutSize, id, raw) != noErr) return false;
    LoadRects(raw, rects);
    return true;
}
