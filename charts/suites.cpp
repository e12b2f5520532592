// Suites: the chart windows of one security saved as records in the preferences, one suite
// while connected and one while not, and opened again for any security in one step.
#include <algorithm>
#include <cstring>
#include <string>

#include "charts/chartdefs.h"
#include "charts/layouts.h"
#include "charts/opener.h"
#include "charts/studytables.h"
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/windows.h"

namespace {
constexpr ResType kSuiteOnlineType = FOUR_CC("ste1");
constexpr ResType kSuiteOfflineType = FOUR_CC("ste0");
constexpr int16_t kSuiteFirstID = 128;
constexpr int16_t kSuiteDialogID = 143;

// Looked up at each use: a suite saved while connected is not found once the feed is off, and the
// other way round.
ResType SuiteType() { return g.feedConnected ? kSuiteOnlineType : kSuiteOfflineType; }

bool IsChart(WindowRef w) {
    KWWindowRec* r = GetKWWindowPtr(w);
    return r && r->signature == kProgramSignature && r->windowKind == kindChart;
}
}  // namespace

// Answers 1 for the first button and 2 for anything else, including a dialog that could not be
// made, so nothing is saved without a clear yes.
int16_t AskUserAboutSuite(KWWindowRec* chart) {
    ParamText(chart->fileName, nullptr, nullptr, nullptr);
    DialogRef d = GetNewDialog(kSuiteDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    int16_t answer = 2;
    if (d) {
        (void)SetDialogDefaultItem(d, 1);
        DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2));
        answer = hit == 1 ? 1 : 2;
        DisposeDialog(d);
    }
    const uint8_t empty[1] = {0};
    // ParamText is shared by all dialogs, so the file name is taken out again.
    ParamText(empty, empty, empty, empty);
    return answer;
}

// Saves the open charts whose file name matches the given chart's, in window order. No chart or no
// preferences file counts as success with nothing done.
OSErr SaveSuite(KWWindowRec* chart) {
    if (!chart || g.prefsResFile == -1) return noErr;
    ResType type = SuiteType();
    // The new suite is written over ids 128 up first; only then do the old ids beyond it go,
    // so that a failed write never leaves the user without the suite they had.
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    // Counted before the writes below add to it. Count1Resources looks at the current file alone,
    // hence the switch to the preferences and back.
    int16_t oldCount = Count1Resources(type);
    if (previous != -1) UseResFile(previous);
    int16_t id = kSuiteFirstID;
    OSErr err = noErr;
    // A window without a record ends the walk, while a program window that is not a chart is just
    // skipped.
    for (WindowRef w = g.firstWindow; w && GetKWWindowPtr(w); w = GetKWWindowPtr(w)->nextWindow) {
        if (!IsChart(w)) continue;
        KWWindowRec* c = GetKWWindowPtr(w);
        // Case is ignored in the comparison, but accents count.
        if (!EqualString(c->fileSpec.name, chart->fileSpec.name, false, true)) continue;
        LayoutChartSettings s;
        SettingsOfChart(c, w, &s);
        uint8_t raw[kSuiteRecordSize];
        PackSuiteRecord(s, raw);
        // Returning here skips the removal below, so old records beyond the failed one stay.
        if ((err = SaveArray(g.prefsResFile, type, id, raw, kSuiteRecordSize))) return err;
        ++id;
    }
    previous = CurResFile();
    UseResFile(g.prefsResFile);
    // With five old records, 128 to 132, and three charts saved, id is 131 and the loop removes
    // 131 and 132.
    for (int16_t old = id; old < kSuiteFirstID + oldCount; ++old)
        if (Handle h = Get1Resource(type, old)) {
            RemoveResource(h);
            // Once removed, the handle belongs to no file and is disposed of as plain memory; if
            // removal failed it is still a resource and must be released instead.
            if (ResError()) ReleaseResource(h);
            else DisposeHandle(h);
        }
    UpdateResFile(g.prefsResFile);
    err = ResError();
    if (previous != -1) UseResFile(previous);
    return err;
}

// Opens the saved charts for the security in spec, whichever one they were saved from.
OSErr OpenSuite(FSSpec spec) {
    ResType type = SuiteType();
    int16_t count = 0;
    if (g.prefsResFile != -1) {
        int16_t previous = CurResFile();
        UseResFile(g.prefsResFile);
        count = Count1Resources(type);
        if (previous != -1) UseResFile(previous);
    }
    OSErr err = noErr;
    // With no suite saved, a standard set opens: daily, weekly and monthly offline, or four
    // intraday charts from 5 to 60 minutes when connected.
    if (count <= 0) {
        static const int16_t kOffline[] = {periodDaily, periodWeekly, periodMonthly};
        static const int16_t kOnline[] = {period5Min, period15Min, period30Min, period60Min};
        const int16_t* periods = g.feedConnected ? kOnline : kOffline;
        int n = g.feedConnected ? 4 : 3;
        for (int i = 0; i < n; ++i) err = HandleChartsMenu(spec, 0, periods[i], nullptr);
        return err;
    }
    // Relies on the ids running on without gaps from 128, as SaveSuite leaves them. A record that
    // cannot be read ends the loop, and charts opened before it stay open.
    for (int16_t id = kSuiteFirstID; id < kSuiteFirstID + count; ++id) {
        uint8_t raw[kSuiteRecordSize];
        if ((err = LoadArray(g.prefsResFile, type, kSuiteRecordSize, id, raw))) return err;
        LayoutChartSettings s;
        UnpackSuiteRecord(raw, &s);
        CopyPStrings(spec.name, g.curName);
        KWWindowRec* c = nullptr;
        WindowRef w = NewLayoutChart(s, spec, &c);
        if (!w) continue;  // no window to show it in: the record is dropped
        // The studies are made on the new record before its bars are loaded.
        MakeLayoutStudies(c, s);
        if ((err = LoadLayoutChart(w, spec, s, s.chartStyle, s.periodicity))) return err;
    }
    return err;
}

// The front window decides: a chart offers to save its suite, another of the program's windows
// opens one, and anything else does nothing.
OSErr HandleSuite() {
    WindowRef front = FrontWindow();
    KWWindowRec* r = GetKWWindowPtr(front);
    if (!r || r->signature != kProgramSignature) return noErr;
    if (r->windowKind == kindChart) {
        if (AskUserAboutSuite(r) == 1) return SaveSuite(r);
        return noErr;
    }
    // The main list's current entry, else a security data file the user chooses.
    KWWindowRec* main = MainListRecord();
    // Rows count from 1, so 0 stands for no selection. It also covers a missing list, which keeps
    // the next line from reaching through a null pointer.
    int16_t row = main && main->listBlock ? main->listBlock->currentRow : 0;
    if (row >= 1 && row <= main->listBlock->entryCount) return OpenSuite(main->listBlock->entries[row].dataFile);
    KWNavRequest ask;
    ask.types = {kDataFileType};
    std::string path;
    FSSpec spec{};
    // Cancelling the file choice is not an error, so the caller gets noErr.
    if (!KWNavChooseFile(ask, &path) || KWFSSpecFromPath(path, &spec) != noErr) return noErr;
    return OpenSuite(spec);
}
