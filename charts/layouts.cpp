// Layout files: a header record and one 484-byte record per chart window with an alias of
// its security, written through a temporary file and read back into new chart windows.
#include "charts/layouts.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "charts/chartdefs.h"
#include "charts/graph.h"
#include "charts/opener.h"
#include "charts/studytables.h"
#include "database/dataload.h"
#include "database/intraday.h"
#include "database/listedit.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/aliases.h"
#include "platform/bigendian.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "database/standardput.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"

namespace {
// A Pascal string: the first byte, 0x0b, is the length of the 11 characters after it. Length and
// text together are the 12 bytes that PackLayoutHeader copies.
const uint8_t kSignature[] = "\x0bOrravel Pro";
const uint8_t kOfflineText[] =
    "\x67This Layout contained charts that require connection to the server and you are not currently connected.";
// The two bytes taken off are the length byte in front and the NUL that C++ adds. A changed text
// needs a new length byte, or the build stops here.
static_assert(sizeof kOfflineText - 2 == 0x67);

// Reads a 70-byte packed file spec: volume in bytes 0-1, directory in 2-5, name length in 6, name
// from 7. On false the name stays empty, though volume and directory are already filled in.
bool UnpackSpec(const uint8_t* p, FSSpec* s) {
    *s = FSSpec{};
    s->vRefNum = GetI16BE(p);
    s->parID = GetI32BE(p + 2);
    int n = p[6];
    // The length comes from the file, so it is tested before the copy: the name has room for 63
    // bytes after its length byte.
    if (n > 63) return false;
    s->name[0] = uint8_t(n);
    std::memcpy(s->name + 1, p + 7, size_t(n));
    return true;
}
// A name a security file can have: 1 .. 63 bytes, no "/" or NUL, not "." or "..".
bool ValidName(ConstStr255Param n) {
    if (n[0] < 1 || n[0] > 63) return false;
    if ((n[0] == 1 && n[1] == '.') || (n[0] == 2 && n[1] == '.' && n[2] == '.')) return false;
    for (int i = 1; i <= n[0]; ++i)
        if (n[i] == '/' || n[i] == 0) return false;
    return true;
}
// Only a security data file is ever opened as a chart's: closing a chart writes into it.
bool IsSecurityFile(const FSSpec& s) {
    if (!ValidName(s.name)) return false;
    FInfo info{};
    // A file whose info cannot be read, such as a missing one, is refused like one of the wrong
    // type.
    return FSpGetFInfo(&s, &info) == noErr && info.fdType == kDataFileType;
}

// Lays the settings out big-endian at fixed offsets in 132 bytes. Each array starts where the one
// before ends: 18 + 25 * 2 = 68, 68 + 50 = 118, 118 + 8 = 126, 126 + 4 = 130. UnpackSettings
// repeats these offsets, so both must change together.
void PackSettings(const LayoutChartSettings& s, uint8_t* p) {
    PutU16BE(p, uint16_t(s.chartStyle));
    PutU16BE(p + 2, uint16_t(s.periodicity));
    PutU16BE(p + 4, uint16_t(s.minutesPerBar));
    PutU32BE(p + 6, s.settingsType);
    PutU16BE(p + 10, uint16_t(s.bounds.top));
    PutU16BE(p + 12, uint16_t(s.bounds.left));
    PutU16BE(p + 14, uint16_t(s.bounds.bottom));
    PutU16BE(p + 16, uint16_t(s.bounds.right));
    for (int k = 0; k < 25; ++k) PutU16BE(p + 18 + 2 * k, uint16_t(s.overFlags[k]));
    for (int k = 0; k < 25; ++k) PutU16BE(p + 68 + 2 * k, uint16_t(s.paneFlags[k]));
    for (int k = 0; k < 4; ++k) PutU16BE(p + 118 + 2 * k, uint16_t(s.fibonacci[k]));
    for (int k = 0; k < 2; ++k) PutU16BE(p + 126 + 2 * k, uint16_t(s.gann[k]));
    // Fills the record to 132 bytes. PackSuiteRecord does not clear its buffer first, so without
    // this line the last two bytes would be left unset.
    PutU16BE(p + 130, 0);
}
void UnpackSettings(const uint8_t* p, LayoutChartSettings* s) {
    s->chartStyle = GetI16BE(p);
    s->periodicity = GetI16BE(p + 2);
    s->minutesPerBar = GetI16BE(p + 4);
    s->settingsType = GetU32BE(p + 6);
    // Rect takes top, left, bottom, right, the order in which PackSettings wrote them.
    s->bounds = Rect{GetI16BE(p + 10), GetI16BE(p + 12), GetI16BE(p + 14), GetI16BE(p + 16)};
    for (int k = 0; k < 25; ++k) s->overFlags[k] = GetI16BE(p + 18 + 2 * k);
    for (int k = 0; k < 25; ++k) s->paneFlags[k] = GetI16BE(p + 68 + 2 * k);
    for (int k = 0; k < 4; ++k) s->fibonacci[k] = GetI16BE(p + 118 + 2 * k);
    for (int k = 0; k < 2; ++k) s->gann[k] = GetI16BE(p + 126 + 2 * k);
}

// If the watch cursor cannot be had, the current cursor stays. Callers end with InitCursor.
void ShowWatch() {
    Cursor watch;
    if (KWGetCursor(watchCursor, &watch) == noErr) SetCursor(&watch);
}

// False also for a window without a program record, so callers may use the record's fields once
// this has returned true.
bool IsProgramWindow(WindowRef w) {
    KWWindowRec* r = GetKWWindowPtr(w);
    return r && r->signature == kProgramSignature;
}
}  // namespace

// The header fills a whole 484-byte record although few bytes are used, so chart record n, counted
// from 1, starts at byte n * 484.
void PackLayoutHeader(uint8_t out[kLayoutRecordSize], int16_t count) {
    std::memset(out, 0, kLayoutRecordSize);
    PutU16BE(out, uint16_t(kLayoutVersion));
    std::memcpy(out + 6, kSignature, 12);
    PutU16BE(out + 70, uint16_t(count));
}

OSErr ReadLayoutHeader(const uint8_t in[kLayoutRecordSize], int16_t* count) {
    *count = 0;
    Str255 text;
    // Limits the copy to what the signature needs, whatever length the file claims. A stored
    // length of 40 copies 11 bytes and is then refused by the test of in[6] below.
    int n = std::min<int>(in[6], 11);
    text[0] = uint8_t(n);
    std::memcpy(text + 1, in + 7, size_t(n));
    if (GetI16BE(in) != kLayoutVersion || in[6] != 11 || !EqualString(text, kSignature, false, true))
        return errBadLayoutFile;
    *count = GetI16BE(in + 70);
    return noErr;
}

// The parts fill the record without gaps: file at 0, settings at 70, compared files at 202, 272,
// 342 and 412, their count at 482.
void PackLayoutRecord(const LayoutChartRecord& r, uint8_t out[kLayoutRecordSize]) {
    std::memset(out, 0, kLayoutRecordSize);
    KWPackFSSpec(r.file, out);
    PackSettings(r.settings, out + 70);
    for (int s = 0; s < 4; ++s) KWPackFSSpec(r.compared[s], out + 202 + 70 * s);
    PutU16BE(out + 482, uint16_t(r.comparedCount));
}

bool UnpackLayoutRecord(const uint8_t in[kLayoutRecordSize], LayoutChartRecord* r) {
    *r = LayoutChartRecord{};
    bool ok = UnpackSpec(in, &r->file);
    UnpackSettings(in + 70, &r->settings);
    r->comparedCount = GetI16BE(in + 482);
    if (r->settings.chartStyle == styleCompare) {
        // UseLayout later walks the compared files by this count, so a count outside the four
        // slots makes the record invalid.
        if (r->comparedCount < 1 || r->comparedCount > 4) ok = false;
        // UnpackSpec stands before the && so that each slot is unpacked even after an earlier
        // failure. Unused slots have a zero length and pass.
        for (int s = 0; s < 4; ++s) ok = UnpackSpec(in + 202 + 70 * s, &r->compared[s]) && ok;
    }
    return ok;
}

void PackSuiteRecord(const LayoutChartSettings& s, uint8_t out[kSuiteRecordSize]) { PackSettings(s, out); }
void UnpackSuiteRecord(const uint8_t in[kSuiteRecordSize], LayoutChartSettings* s) {
    *s = LayoutChartSettings{};
    UnpackSettings(in, s);
}

void SettingsOfChart(const KWWindowRec* c, WindowRef window, LayoutChartSettings* s) {
    *s = LayoutChartSettings{};
    s->chartStyle = c->chartStyle;
    s->periodicity = c->periodicity;
    s->minutesPerBar = c->minutesPerBar;
    s->settingsType = c->settingsType;
    // Without a window the bounds stay all zero.
    if (window) GetWindowStructureRect(&s->bounds, window, false);
    for (int k = 0; k < 25; ++k) {
        s->overFlags[k] = c->overStudies[k] ? 1 : 0;
        // Entry 0 is forced to 0 here, and MakeLayoutStudies skips pane study 0 when it reads the
        // flags back.
        s->paneFlags[k] = k > 0 && c->underStudies[k] ? 1 : 0;
    }
    if (const StudyRec* f = c->overStudies[overFibonacci])
        s->fibonacci[0] = f->lineOn[1], s->fibonacci[1] = f->lineOn[2], s->fibonacci[2] = f->lineOn[3],
        s->fibonacci[3] = f->drawn;
    if (const StudyRec* gs = c->overStudies[overGann]) s->gann[0] = gs->lineOn[1], s->gann[1] = gs->lineOn[2];
}

// Writes through the platform's safe replacement: spec is replaced only when all is written.
OSErr SaveLayoutTo(const FSSpec& spec) {
    KWReplacement file;
    OSErr err = KWBeginReplace(&spec, kProgramSignature, kLayoutFileType, &file);
    if (err) return err;
    FSpCreateResFile(&file.temp, kProgramSignature, kLayoutFileType, 0);
    // Noted before the new resource file is opened, since opening one makes it current. It is
    // selected again at the end.
    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(file.temp);
    const int16_t ref = file.refNum;
    ShowWatch();
    uint8_t raw[kLayoutRecordSize];
    // Written with a count of 0 to hold the place. The number of charts is known only after the
    // window walk, and the header is then rewritten.
    PackLayoutHeader(raw, 0);
    int32_t bytes = kLayoutRecordSize;
    err = FSWrite(ref, &bytes, raw);
    int16_t n = 0;
    // The walk ends at the first write error or at the first window that is not the program's.
    // Other program windows are passed over by the kind test.
    for (WindowRef w = g.firstWindow; w && !err && IsProgramWindow(w); w = GetKWWindowPtr(w)->nextWindow) {
        KWWindowRec* c = GetKWWindowPtr(w);
        if (c->windowKind != kindChart) continue;
        LayoutChartRecord r{};
        r.file = c->fileSpec;
        SettingsOfChart(c, w, &r.settings);
        if (c->chartStyle == styleCompare && c->compareList) {
            r.comparedCount = c->compareList->count;
            for (int s = 0; s < kCompareMax; ++s) r.compared[s] = c->compareList->specs[s];
        }
        // Counted before the alias is stored, so the alias's resource ID equals the record's
        // position from 1. UseLayout looks aliases up by that number.
        ++n;
        Handle alias = nullptr;
        if (res != -1 && NewAlias(nullptr, &c->fileSpec, &alias) == noErr) {
            Str255 name;
            CopyPStrings(c->fileSpec.name, name);
            // The alias only helps find a moved file; the record names the file itself.
            (void)RandRResource(res, kAlisType, n, alias, name);
            DisposeHandle(alias);
        }
        PackLayoutRecord(r, raw);
        // FSWrite puts the number of bytes written back into this variable, so it is set again
        // before each call.
        bytes = kLayoutRecordSize;
        err = FSWrite(ref, &bytes, raw);
    }
    if (!err) {
        PackLayoutHeader(raw, n);
        bytes = kLayoutRecordSize;
        // The real header has the size of the placeholder and overwrites it exactly, leaving the
        // chart records untouched.
        err = SetFPos(ref, fsFromStart, 0);
        if (!err) err = FSWrite(ref, &bytes, raw);
    }
    // The aliases must be written out and the resource file closed before KWEndReplace finishes
    // with the temporary file.
    if (res != -1) {
        UpdateResFile(res);
        CloseResFile(res);
    }
    if (previous != -1 && previous != res) UseResFile(previous);
    // Called after a failure too: it is given the error so far, and its answer becomes the result.
    err = KWEndReplace(&file, err);
    InitCursor();
    return err;
}

OSErr SaveLayout(FSSpec* saved) {
    Str255 name;
    name[0] = 0;
    WindowRef front = FrontWindow();
    // With no program window in front, the suggested name is just " Layout".
    if (IsProgramWindow(front)) CopyPStrings(GetKWWindowPtr(front)->fileName, name);
    CatenatePStrings(name, reinterpret_cast<const uint8_t*>("\x07 Layout"));
    // The cut falls on the end of the suffix: a 28-byte file name plus 7 bytes makes 35, and the
    // 31 kept end in " La".
    if (name[0] > 31) name[0] = 31;  // the program's own names have at most 31 bytes
    FSSpec spec{};
    Boolean replacing = false;
    OSErr err = OurStandardPut(name, &spec, kLayoutFileType, &replacing);
    // Cancelling counts as success, so only an unchanged saved tells the caller that nothing was
    // written.
    if (err == errCancelled) return noErr;
    if (err) return err;
    err = SaveLayoutTo(spec);
    if (!err && saved) *saved = spec;
    return err;
}

// A new chart record of a layout or suite record, its window placed.
WindowRef NewLayoutChart(const LayoutChartSettings& s, const FSSpec& file, KWWindowRec** out) {
    *out = nullptr;
    // The braces zero each field not set below. With nothrow, lack of memory gives null instead of
    // an exception.
    auto* c = new (std::nothrow) KWWindowRec{};
    if (!c) return nullptr;
    c->windowKind = kindChart;
    c->chartStyle = s.chartStyle;
    c->periodicity = s.periodicity;
    c->settingsType = s.settingsType;
    c->minutesPerBar = s.minutesPerBar;
    c->fileType = kDataFileType;
    c->signature = kProgramSignature;
    c->hasFile = 1;
    CopyPStrings(file.name, c->title);
    CopyPStrings(file.name, c->fileName);
    c->fileSpec = file;
    c->dataRefNum = -1;  // no data part is open yet; the opener opens its own
    // Until a window exists the record belongs to this function, which is why the failure branch
    // deletes it.
    WindowRef w = CreateWindow(c);
    if (!w) {
        delete c;
        return nullptr;
    }
    SetNewWindowBounds(w, s.bounds);
    if (!c->bars) c->bars = new (std::nothrow) BarBlock{};
    *out = c;
    return w;
}

// Studies the chart already has are kept, not made twice. UseLayout calls this before the chart's
// data is loaded.
void MakeLayoutStudies(KWWindowRec* c, const LayoutChartSettings& s) {
    for (int16_t k = 0; k < 25; ++k) {
        // A study that cannot be made is left off.
        if (k > 0 && s.paneFlags[k] == 1 && !c->underStudies[k]) (void)MakeUnderStudy(c, k);
        if (s.overFlags[k] == 1 && !c->overStudies[k]) (void)MakeOverStudy(c, k);
    }
    // Line switches go back in the order SettingsOfChart stored them. They are applied to whatever
    // overlay is there now, and skipped if it could not be made.
    if (StudyRec* f = c->overStudies[overFibonacci])
        f->lineOn[1] = uint8_t(s.fibonacci[0]), f->lineOn[2] = uint8_t(s.fibonacci[1]),
        f->lineOn[3] = uint8_t(s.fibonacci[2]), f->drawn = uint8_t(s.fibonacci[3]);
    if (StudyRec* gs = c->overStudies[overGann]) gs->lineOn[1] = uint8_t(s.gann[0]), gs->lineOn[2] = uint8_t(s.gann[1]);
}

OSErr LoadLayoutChart(WindowRef w, const FSSpec& file, const LayoutChartSettings& s, int16_t style, int16_t period) {
    // The mode and target window reach the opener through globals, so both are set before the
    // call. The mode is cleared on success and failure alike, or the next chart opened would still
    // run as a reload.
    g.modifierMode = modeReload;
    g.targetWindow = w;
    OSErr err = HandleChartsMenu(file, style, period, w);
    g.modifierMode = modeNone;
    if (err) {
        // Cleared before the window closes so that the global does not keep pointing at it. If the
        // opener chose another target, that one is left.
        if (g.targetWindow == w) g.targetWindow = nullptr;
        CloseAnyWindow(w);
    } else {
        SetNewWindowBounds(w, s.bounds);  // shown now: its frame's margins are known
    }
    return err;
}

namespace {
// The security in the main list: added when missing, else made the current entry.
void ListSecurity(const FSSpec& file) {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return;
    int16_t row = SearchListIn(file, main);
    // A row above 0 means the security was found; rows count from 1.
    if (row > 0) main->listBlock->currentRow = row;
    else AddToListIn(file, main);
}

// Unlike LoadLayoutChart, this leaves the window open on failure, and UseLayout closes it.
[[nodiscard]] OSErr OpenCompare(WindowRef w, KWWindowRec* c, const LayoutChartRecord& r) {
    c->compareList = new (std::nothrow) CompareList{};
    if (!c->compareList) return memFullErr;
    c->compareList->count = r.comparedCount;
    for (int s = 0; s < kCompareMax; ++s) c->compareList->specs[s] = r.compared[s];
    // Replaces the security's name that NewLayoutChart put in the title.
    GetIndString(c->title, kStyleNamesList, 15);
    c->hasFile = 0;  // closing a compare chart writes into none of its securities
    OSErr err = LoadMVData(c);
    if (err) return err;
    Graph(w);
    ShowWindow(w);
    SetWTitle(w, c->title);
    KWRenameWindowItem(w);
    c->noSavePrompt = 1;
    return noErr;
}
}  // namespace

OSErr UseLayout(FSSpec spec) {
    int16_t ref = -1;
    OSErr err = FSpOpenDF(&spec, fsRdPerm, &ref);
    if (err) return err;
    int16_t previous = CurResFile();
    // A result of -1 is accepted: the charts are then found by their stored file specs alone.
    int16_t res = KWOpenResFile(spec);
    ShowWatch();
    uint8_t raw[kLayoutRecordSize];
    int32_t bytes = kLayoutRecordSize, size = 0;
    OSErr result = FSRead(ref, &bytes, raw);
    int16_t count = 0;
    if (result == noErr) result = ReadLayoutHeader(raw, &count);
    else if (result == eofErr) result = errBadLayoutFile;
    // The size limits the count below. A file of 1500 bytes holds 1500 / 484 = 3 whole records,
    // one of them the header, so at most 2 charts are read.
    result = KeepFirstError(result, GetEOF(ref, &size));
    // No more records are read than the file holds, whatever its header says.
    count = int16_t(std::clamp<int32_t>(count, 0, std::max<int32_t>(0, size / kLayoutRecordSize - 1)));
    int failed = 0, tried = 0;
    bool skipped = false;
    // Only a read error ends the loop early. A chart that fails to open is counted and the next
    // one is tried.
    for (int16_t n = 1; result == noErr && n <= count; ++n) {
        bytes = kLayoutRecordSize;
        if (OSErr e = FSRead(ref, &bytes, raw)) {
            result = e;
            break;
        }
        LayoutChartRecord r{};
        // Kept for the file test further down. An alias that resolves does not make an invalid
        // record valid.
        bool valid = UnpackLayoutRecord(raw, &r);
        if (res != -1) {
            // Selected again in each round, because Get1Resource looks only in the current
            // resource file and opening a chart may have changed it.
            UseResFile(res);
            if (Handle alias = Get1Resource(kAlisType, n)) {
                FSSpec target{};
                Boolean changed = false;
                // A resolved alias overrides the stored spec; if it does not resolve, the stored
                // spec is used.
                if (ResolveAlias(nullptr, alias, &target, &changed) == noErr) {
                    r.file = target;
                    if (changed) ChangedResource(alias), WriteResource(alias);
                }
                ReleaseResource(alias);
            }
        }
        // Minutes charts open from the list's store while the feed is stopped, as they do
        // from the keys; only without a store to chart from is such a chart left out.
        if (IsIntraday(r.settings.periodicity) && !g.feedConnected && !IntradayStoreKnown()) {
            // Such a chart enters neither tried nor failed. If all are left out this way, the
            // result is noErr and only the alert tells the user.
            skipped = true;
            continue;
        }
        ++tried;
        bool filesOk = valid && IsSecurityFile(r.file);
        if (r.settings.chartStyle == styleCompare)
            for (int s = 0; s < r.comparedCount && s < kCompareMax && filesOk; ++s)
                filesOk = IsSecurityFile(r.compared[s]);
        // Tested before the list or any window is touched, so a refused record leaves no trace in
        // either. One bad compared file refuses the whole chart.
        if (!filesOk) {
            ++failed;
            continue;
        }
        CopyPStrings(r.file.name, g.curName);
        ListSecurity(r.file);
        if (r.settings.chartStyle == styleCompare)
            for (int s = 0; s < r.comparedCount; ++s) ListSecurity(r.compared[s]);
        KWWindowRec* c = nullptr;
        WindowRef w = NewLayoutChart(r.settings, r.file, &c);
        if (!w) {
            --tried;  // no window to show it in: dropped, not counted
            continue;
        }
        OSErr opened;
        if (r.settings.chartStyle == styleCompare) {
            opened = OpenCompare(w, c, r);
            // Only this branch closes the window, since LoadLayoutChart has already closed its own
            // when it fails.
            if (opened) CloseAnyWindow(w);
            else SetNewWindowBounds(w, r.settings.bounds);
        } else {
            MakeLayoutStudies(c, r.settings);
            opened = LoadLayoutChart(w, r.file, r.settings, 0, 0);
        }
        if (opened) ++failed;
    }
    (void)FSClose(ref);  // read only
    if (res != -1) CloseResFile(res);
    if (previous != -1 && previous != res) UseResFile(previous);
    // The charts made their securities current in the list; show the last of them.
    if (KWWindowRec* main = MainListRecord()) gWindowProcs.autoAdjustMainScroll(main);
    // An earlier read error keeps its code. Otherwise 3 failures in 3 tries give
    // errNoChartsOpened, as does an empty layout, and 1 in 3 gives errFilesMissing.
    if (result == noErr) {
        if (failed > 0 && failed == tried) result = errNoChartsOpened;
        else if (count == 0) result = errNoChartsOpened;
        else if (failed > 0) result = errFilesMissing;
    }
    // Shown once, however many charts were left out, and whatever the result is.
    if (skipped) {
        DialogItemIndex hit;
        (void)StandardAlert(kAlertStopAlert, kOfflineText, nullptr, nullptr, &hit);
    }
    InitCursor();
    return result;
}
