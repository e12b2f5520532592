// Start-up of the settings: the program folder in the user's preferences folder, the three
// files there, the defaults copied into a new preferences file, and the blocks held in `g`.
#include "shell/settings/prefs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/application.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "foundation/apptexts.h"
#include "shell/settings/clock.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "shell/settings/stored.h"
#include "platform/pstring.h"
#include "records/elements.h"
#include "records/periodicity.h"
#include "records/resourceids.h"

const char kServerFileFailedText[] = "I am unable to create resources necessary to launch.";
const char kPrefsInUseText[] =
    "Our preference file is either in use or damaged and we can not launch without it. Please try "
    "restarting your computer and call support if the problem persists.";
const char kPrefsHeldText[] =
    "Another copy of the program is running with these settings. Switch to that copy, or quit it, "
    "then start the program again.";
const char kReadOnlyShort[] = "The program cannot keep its settings: its folder in the preferences folder";
const char kReadOnlyTail[] =
    " is read-only, or you may not change it. Make it writable for you, then start the program again.";
const char kPrefsNotCreatedText[] = "Couldn't create prefs. Please try launching again. ";
const char kPrefsDamagedText[] =
    "The preferences file was damaged. It has been kept aside as \"Orravel Preferences damaged\" "
    "and the program starts with fresh settings.";

namespace {
constexpr int16_t kSystemScript = -1;

std::string gAppFolder;
int32_t gPrefsHold = -1;  // keeps a second copy of the program off the preferences file


void FatalAlert(const char* text) {
    Str255 s;
    SetPString(s, text);
    KWStopAlertBox(s);  // alert 300's first parameter; the other three are empty
    ExitToShell();
}

// The settings cannot be kept where the item (the program's folder, its preferences file) takes
// no changes from this user: said as it is, with the item's path where the text has room.
[[nodiscard]] bool RefusedReadOnly(const FSSpec& item) {
    std::string path;
    if (KWPathFromFSSpec(&item, &path) != noErr || KWMayWrite(&item)) return false;  // no item to tell of
    std::string text = "The program cannot keep its settings: \"" + Utf8ToMacRoman(path) + "\"" + kReadOnlyTail;
    if (text.size() > 255) text = std::string(kReadOnlyShort) + kReadOnlyTail;
    FatalAlert(text.c_str());
    return true;
}

std::string Utf8(ConstStr255Param s) { return MacRomanToUtf8(s + 1, s[0]); }

// A file named by a relative path ("Folder/Name") inside folder dirID; the folders on the way
// must exist. noErr or fnfErr (spec filled) as FSMakeFSSpec gives them; bdNamErr for no name
// (the application's resources lack it), which would otherwise name the folder itself.
[[nodiscard]] OSErr SpecInFolder(int16_t vRef, int32_t dirID, ConstStr255Param relPath, FSSpec* spec) {
    if (relPath[0] == 0) return bdNamErr;
    int start = 1;
    for (int i = 1; i <= relPath[0] + 1; ++i) {
        if (i <= relPath[0] && relPath[i] != '/') continue;
        Str255 part;
        part[0] = uint8_t(i - start);
        std::memcpy(part + 1, relPath + start, part[0]);
        start = i + 1;
        OSErr err = FSMakeFSSpec(vRef, dirID, part, spec);
        if (i > relPath[0]) return err;  // the last part names the file
        if (err) return err == fnfErr ? OSErr(dirNFErr) : err;
        KWCatInfo info{};
        if ((err = FSpGetCatInfo(spec, &info))) return err;
        if (!info.isFolder) return dirNFErr;
        dirID = info.dirID;
    }
    return bdNamErr;
}

}  // namespace

// The i16 table `values` (n stored entries) from one file; the entries it does not hold keep
// their values.
OSErr LoadTable(int16_t refNum, int16_t id, int16_t* values, int n) {
    uint8_t block[2 * kStoredColorEntries];
    for (int i = 0; i < n; ++i) StoreI16(block, 2 * i, values[i]);
    OSErr err = LoadArray(refNum, kGNRLType, 2 * n, id, block);
    if (err == noErr)
        for (int i = 0; i < n; ++i) values[i] = StoredI16(block, 2 * i);
    return err;
}

OSErr SaveTable(int16_t refNum, int16_t id, const int16_t* values, int n) {
    uint8_t block[2 * kStoredColorEntries];
    for (int i = 0; i < n; ++i) StoreI16(block, 2 * i, values[i]);
    return SaveArray(refNum, kGNRLType, id, block, 2 * n);
}

namespace {
template <typename Prefs, typename F>
void EachGeneralField(Prefs& p, F f) {
    f(0x00, p.rightMarginBars);
    f(0x02, p.chartStyleChoice);
    f(0x04, p.textSizeChoice);
    f(0x06, p.shiftUnit);
    for (int i = 0; i < 4; ++i) f(0x08 + 2 * i, p.studyOptions[i]);
    f(0x10, p.defaultPeriodicity);
    f(0x12, p.variantMode);
    f(0x14, p.tickerPlacement);
    f(0x16, p.alertBringsChart);
    f(0x18, p.intradayDays);
    f(0x1A, p.pivotAlertsOn);
    f(0x1C, p.autoPilotOption);
    for (int i = 0; i < 4; ++i) f(0x1E + 2 * i, p.breadthPeriods[i]);
    f(0x26, p.breadthSpacing);
    f(0x28, p.listSizeChoice);
    f(0x2A, p.listFontChoice);
    f(0x2C, p.adjustForDistributions);
    f(0x2E, p.reserved);
}

[[nodiscard]] OSErr LoadGeneralPrefs(int16_t refNum, GeneralPrefs* prefs) {
    uint8_t block[kGeneralPrefsSize];
    EncodeGeneralPrefs(*prefs, block);
    OSErr err = LoadArray(refNum, kGNRLType, kGeneralPrefsSize, kGeneralPrefsID, block);
    if (err == noErr) DecodeGeneralPrefs(block, prefs);
    return err;
}

void FixRange(int16_t* v, int lo, int hi, int16_t to) {
    if (*v < lo || *v > hi) *v = to;
}

int16_t ChartTextSize(int16_t choice) {
    switch (choice) {
        case 2: return 10;
        case 3: return 12;
        case 4: return 14;
        default: return 9;
    }
}

// The folder that holds the program's own folder; 1038 when it cannot be had or made.
[[nodiscard]] OSErr ProgramFolder(int16_t* vRef, int32_t* prefsDir, int32_t* programDir) {
    if (FindFolder(kKWVolumeRefNum, kPreferencesFolderType, kCreateFolder, vRef, prefsDir)) return errNoPrefsFolder;
    Str255 maker;
    GetAppIndString(maker, kAppNamesList, 41);
    if (maker[0] == 0) return errNoPrefsFolder;
    FSSpec spec;
    OSErr err = FSMakeFSSpec(*vRef, *prefsDir, maker, &spec);
    if (err == fnfErr) return FSpDirCreate(&spec, kSystemScript, programDir) ? OSErr(errNoPrefsFolder) : OSErr(noErr);
    KWCatInfo info{};
    if (err || FSpGetCatInfo(&spec, &info) || !info.isFolder) return errNoPrefsFolder;
    *programDir = info.dirID;
    return noErr;
}

// -1 when the server file is missing and cannot be made (fatal), or exists and does not open.
// Without its name or its host among the application's resources it cannot be made either.
int16_t OpenServerFile(int16_t vRef, int32_t programDir, bool* fatal) {
    *fatal = false;
    Str255 name;
    GetAppIndString(name, kAppNamesList, 5);
    if (name[0] == 0) {
        *fatal = true;
        return kNoResFile;
    }
    OSErr err = FSMakeFSSpec(vRef, programDir, name, &g.feedSettingsSpec);
    if (err == fnfErr) {
        FSpCreateResFile(&g.feedSettingsSpec, kCreatorCode, kServerFileType, kSystemScript);
        int16_t ref = ResError() ? kNoResFile : FSpOpenResFile(&g.feedSettingsSpec, fsRdWrPerm);
        if (ref != kNoResFile && XferResource(g.appResFile, g.appResFile, ref, kSTRType, kServerHostID, 256) == noErr) {
            UpdateResFile(ref);
            return ref;
        }
        // A file left without its host would pass for a good one at the next start.
        if (ref != kNoResFile) CloseResFile(ref);
        (void)FSpDelete(&g.feedSettingsSpec);
        *fatal = true;
        return kNoResFile;
    }
    int16_t ref = err ? kNoResFile : FSpOpenResFile(&g.feedSettingsSpec, fsRdWrPerm);
    if (ref == kNoResFile) ErrorHandler(err ? err : ResError());
    return ref;
}

[[nodiscard]] OSErr CreateSectorsFile(const FSSpec* spec) {
    FSpCreateResFile(spec, kCreatorCode, kPrefsFileType, kSystemScript);
    if (OSErr err = ResError()) return err;
    g.sectorsResFile = FSpOpenResFile(spec, fsRdWrPerm);
    if (g.sectorsResFile == kNoResFile) return ResError();
    UseResFile(g.sectorsResFile);
    Str255 text, name;
    GetAppIndString(text, kAppNamesList, 44);
    SetPString(name, "Definition");
    for (int16_t id = 0; id <= kSectorCount; ++id) {
        Handle h = NewHandle(text[0] + 1);
        if (!h) return MemError();
        CopyPStrings(text, HandleBytes(h));
        AddResource(h, kSTRType, id, name);
        if (OSErr err = ResError()) {
            DisposeHandle(h);
            return err;
        }
    }
    UpdateResFile(g.sectorsResFile);
    return ResError();
}

// An old file kept the account's password as plain text: move it into the credential store
// (or drop it when there is none; logon asks again), then remove it from the file for good.
void MigrateOldPassword() {
    UseResFile(g.prefsResFile);
    Handle h = Get1Resource(kSTRType, kOldPasswordID);
    if (!h) return;
    Str255 password = {0};
    const std::vector<uint8_t>& stored = h->data;
    if (!stored.empty() && size_t(stored[0]) + 1 <= stored.size())
        std::memcpy(password, stored.data(), size_t(stored[0]) + 1);
    if (password[0] != 0 && KWCredentialsPersistent()) {
        Str255 account;
        LoadAnyString(g.prefsResFile, kAccountNameID, account);
        // a password the store refuses is dropped as with no store: logon asks again
        (void)KWSetPassword(account, password);
    }
    std::memset(password, 0, sizeof password);
    std::fill(h->data.begin(), h->data.end(), uint8_t(0));
    (void)RemoveAResource(g.prefsResFile, kSTRType, kOldPasswordID);
    UseResFile(g.prefsResFile);
}

void ApplyGeneralPrefs() {
    FixGeneralPrefs(&g.generalPrefs);
    const GeneralPrefs& p = g.generalPrefs;
    g.listSizeItem = p.listSizeChoice;
    g.listFontItem = p.listFontChoice;
    g.defaultChartStyle = int16_t(p.chartStyleChoice - 1);
    g.chartTextSize = ChartTextSize(p.textSizeChoice);
    for (int e = 85; e <= 94; ++e)
        for (int16_t* table : {g.elemPattern, g.elemColor, g.elemPenHeight, g.elemPenWidth})
            if (table[e] == 0) table[e] = 1;
    if (LoadTable(g.prefsResFile, 2015, g.alertSounds, 46))
        for (int k = 1; k <= 10; ++k)
            if (g.alertSounds[k] == 0) g.alertSounds[k] = int16_t(k);
}

void ReadServerHost(int16_t serverRef) {
    Str255 host;
    LoadAnyString(serverRef, kServerHostID, host);
    size_t n = host[0] > 31 ? 31 : host[0];
    std::memcpy(g.serverHostName, host + 1, n);
    g.serverHostName[n] = 0;
    CloseResFile(serverRef);
}
}  // namespace

void LoadSettingsBlocks() {
    int16_t prefs = g.prefsResFile, app = g.appResFile;
    if (LoadTable(prefs, 1998, g.listColors, 10) && LoadTable(app, 1998, g.listColors, 10)) {
        const int16_t defaults[4] = {0, 0, 1, 35};
        std::memcpy(g.listColors, defaults, sizeof defaults);
    }
    if (LoadTable(prefs, 2021, g.elemColor, kStoredColorEntries))
        (void)LoadTable(app, 2021, g.elemColor, kStoredColorEntries);
    if (g.elemColor[elemCloseLine] == 0) g.elemColor[elemCloseLine] = 1;
    struct PenTable {
        int16_t id;
        int16_t* values;
    };
    const PenTable pens[] = {{2020, g.elemPattern}, {2019, g.elemPenHeight}, {2018, g.elemPenWidth}};
    for (const PenTable& t : pens)
        if (LoadTable(prefs, t.id, t.values, kStoredPenEntries)) {
            for (int i = 0; i < kElementCount; ++i) t.values[i] = 1;
            // the defaults are in use; a failed store derives them again next start
            (void)SaveTable(prefs, t.id, t.values, kStoredPenEntries);
        }
    // A pen no larger than the pen menu offers: every line of a chart is drawn with one, and a
    // stored 32,767 would sweep a screen-sized pen along each.
    for (int16_t* sizes : {g.elemPenHeight, g.elemPenWidth})
        for (int i = 0; i < kElementCount; ++i) sizes[i] = std::clamp<int16_t>(sizes[i], 1, kMaxPenSize);
    uint8_t ticker[54];
    const int32_t tickerDefaults[13] = {0, 5, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    if (LoadArray(prefs, kGNRLType, 54, 4610, std::memset(ticker, 0, sizeof ticker)) == noErr) {
        for (int i = 0; i < 13; ++i) g.tickerPrefs[i] = StoredI32(ticker, 4 * i);
    } else {
        std::memcpy(g.tickerPrefs, tickerDefaults, sizeof tickerDefaults);
    }
    (void)LoadGeneralPrefs(prefs, &g.generalPrefs);  // no fallback: a missing block stays zero
}

void SetApplicationFolder(const char* posixPath) { gAppFolder = posixPath ? posixPath : ""; }
OSErr KWProgramFolder(int16_t* vRef, int32_t* prefsDir, int32_t* programDir) {
    return ProgramFolder(vRef, prefsDir, programDir);
}
std::string KWApplicationFolder() { return gAppFolder.empty() ? std::string(KWPlatformAppFolder()) : gAppFolder; }

void EncodeGeneralPrefs(const GeneralPrefs& prefs, uint8_t block[kGeneralPrefsSize]) {
    EachGeneralField(prefs, [&](int offset, const int16_t& v) { StoreI16(block, offset, v); });
}

void DecodeGeneralPrefs(const uint8_t block[kGeneralPrefsSize], GeneralPrefs* prefs) {
    EachGeneralField(*prefs, [&](int offset, int16_t& v) { v = StoredI16(block, offset); });
}

void FixGeneralPrefs(GeneralPrefs* p) {
    FixRange(&p->chartStyleChoice, 1, 4, 1);  // a missing block must not leave the style at 0
    FixRange(&p->studyOptions[2], 1, INT16_MAX, 1);
    FixRange(&p->studyOptions[3], 1, 3, 2);
    FixRange(&p->defaultPeriodicity, 1, INT16_MAX, 1);
    FixRange(&p->intradayDays, 1, 20, 5);
    for (int i = 0; i < 3; ++i) FixRange(&p->breadthPeriods[i], 1, INT16_MAX, 10);
    FixRange(&p->breadthSpacing, 1, INT16_MAX, 2);
    FixRange(&p->listSizeChoice, 1, 7, 2);
    FixRange(&p->listFontChoice, 1, 14, 7);
}

OSErr SaveGeneralPrefs() {
    uint8_t block[kGeneralPrefsSize];
    EncodeGeneralPrefs(g.generalPrefs, block);
    return SaveArray(g.prefsResFile, kGNRLType, kGeneralPrefsID, block, kGeneralPrefsSize);
}

OSErr XferFromApp() {
    int16_t app = g.appResFile, prefs = g.prefsResFile;
    if (SaveMarketHours(kDefaultSessionTimes)) return errDefaultsNotCopied;
    (void)XferResource(app, app, prefs, kWindType, 128, 8);        // a missing layout falls back to the program's own
    (void)LoadTable(app, 2021, g.elemColor, kStoredColorEntries);  // else the table keeps what it held
    if (SaveTable(prefs, 2021, g.elemColor, kStoredColorEntries)) return errDefaultsNotCopied;
    if (XferResource(app, app, prefs, kGNRLType, 2023, 40)) return errDefaultsNotCopied;
    if (XferResource(app, app, prefs, kGNRLType, 2500, 30)) return errDefaultsNotCopied;
    if (LoadGeneralPrefs(app, &g.generalPrefs) || SaveGeneralPrefs()) return errDefaultsNotCopied;
    for (int16_t style = 0; style < 3; ++style)
        for (int16_t period = periodDaily; period <= periodMonthly; ++period) {
            int16_t id = int16_t(2999 + 100 * style + period);
            if (XferResource(app, app, prefs, kGNRLType, id, 200) && id == 3202) return errDefaultsNotCopied;
        }
    for (int16_t id = 5587; id <= 5595; ++id)
        if (XferResource(app, app, prefs, kGNRLType, id, 100)) return errDefaultsNotCopied;
    return noErr;
}

// Renames a preferences file that would not open as a resource file (why: its status), or what
// is no file in its place, to "<name> damaged" (a number after it when that is taken), its
// sidecar with it. False when it could not be moved.
static bool SetDamagedPrefsAside(const FSSpec* prefs, OSErr why) {
    if (why == permErr || why == vLckdErr || why == wrPermErr || why == fBsyErr || why == fnfErr) return false;
    KWReleaseFile(&gPrefsHold);
    for (int n = 1; n <= 9; ++n) {
        std::string aside = std::string(reinterpret_cast<const char*>(prefs->name + 1), prefs->name[0]) + " damaged";
        if (n > 1) aside += " " + std::to_string(n);
        Str255 name;
        SetPString(name, aside.c_str());
        OSErr err = FSpRename(prefs, name);
        if (err == noErr) return true;
        if (err != dupFNErr) return false;
    }
    return false;
}

OSErr SetupPrefs() {
    // The sample list beside the program: "<program folder>/Demo Data/A Tour List".
    std::string sample = KWApplicationFolder() + "/Demo Data/A Tour List";
    std::string mac = Utf8ToMacRoman(sample);
    SetPString(g.appFolderPath, mac.c_str());

    g.prefsResFile = kNoResFile;
    g.sectorsResFile = kNoResFile;
    int16_t vRef = 0;
    int32_t prefsDir = 0, programDir = 0;
    if (OSErr err = ProgramFolder(&vRef, &prefsDir, &programDir)) return err;
    const FSSpec programFolder{vRef, programDir, {0}};
    if (RefusedReadOnly(programFolder)) return permErr;
    KWRemoveLeftoversIn(programDir);  // what a killed run's rewrites left beside the settings

    // The server file sits in the program's preferences folder: the server dialog rewrites
    // it, and the folder that holds an installed program is not writable.
    bool fatal = false;
    int16_t serverRef = OpenServerFile(vRef, programDir, &fatal);
    if (fatal) {
        FatalAlert(kServerFileFailedText);
        return ioErr;
    }

    Str255 name;
    GetAppIndString(name, kAppNamesList, 42);
    FSSpec prefsSpec;
    OSErr err = SpecInFolder(vRef, prefsDir, name, &prefsSpec);
    bool isNew = err == fnfErr;
    if (isNew) FSpCreateResFile(&prefsSpec, kCreatorCode, kPrefsFileType, kSystemScript);
    OSErr held = (err && !isNew) ? err : KWHoldFile(&prefsSpec, &gPrefsHold);
    g.prefsResFile = held ? kNoResFile : KWOpenResFile(prefsSpec);
    const bool noFile = held == notAFileErr;  // a folder, a pipe, a link that loops
    if (!isNew && (noFile || (!held && g.prefsResFile == kNoResFile)) &&
        SetDamagedPrefsAside(&prefsSpec, noFile ? held : ResError())) {
        // A damaged file that no other copy holds: kept aside, said once, fresh defaults.
        Str255 text;
        SetPString(text, kPrefsDamagedText);
        KWStopAlertBox(text);
        isNew = true;
        FSpCreateResFile(&prefsSpec, kCreatorCode, kPrefsFileType, kSystemScript);
        held = KWHoldFile(&prefsSpec, &gPrefsHold);
        g.prefsResFile = held ? kNoResFile : KWOpenResFile(prefsSpec);
    }
    if (g.prefsResFile != kNoResFile && !KWResFileWritable(g.prefsResFile)) {
        CloseResFile(g.prefsResFile);  // settings could not be kept: treat it as in use
        g.prefsResFile = kNoResFile;
    }
    if (g.prefsResFile == kNoResFile) {
        KWReleaseFile(&gPrefsHold);
        if (serverRef != kNoResFile) CloseResFile(serverRef);
        // Not in use, nor damaged: a file this user may not change is said to be that.
        if (RefusedReadOnly(prefsSpec)) return permErr;
        FatalAlert(held == fBsyErr ? kPrefsHeldText : kPrefsInUseText);  // fBsyErr: another copy holds it
        return held ? held : OSErr(mapReadErr);
    }
    if (isNew) {
        if (OSErr xfer = XferFromApp()) {
            CloseResFile(g.prefsResFile);
            g.prefsResFile = kNoResFile;
            KWReleaseFile(&gPrefsHold);
            (void)FSpDelete(&prefsSpec);
            if (serverRef != kNoResFile) CloseResFile(serverRef);
            FatalAlert(kPrefsNotCreatedText);
            return xfer;
        }
        UpdateResFile(g.prefsResFile);
    } else {
        MigrateOldPassword();
    }

    GetAppIndString(name, kAppNamesList, 43);
    FSSpec sectorsSpec;
    err = SpecInFolder(vRef, prefsDir, name, &sectorsSpec);
    // sectors are optional: a file that cannot be made is as none
    if (err == fnfErr) (void)CreateSectorsFile(&sectorsSpec);
    else if (err == noErr) g.sectorsResFile = FSpOpenResFile(&sectorsSpec, fsRdWrPerm);
    else g.sectorsResFile = kNoResFile;

    UpdateResFile(g.prefsResFile);
    UseResFile(g.prefsResFile);
    LoadSettingsBlocks();
    ApplyGeneralPrefs();
    if (serverRef != kNoResFile) ReadServerHost(serverRef);
    UseResFile(g.prefsResFile);
    return noErr;
}

OSErr SetupStartList() {
    Str255 account;
    LoadAnyString(g.prefsResFile, kAccountNameID, account);
    g.autoPilotOn = 1;
    g.startListSpec.name[0] = 0;
    std::string sample = Utf8(g.appFolderPath);
    if (account[0] == 0) {
        g.autoPilotOn = 0;
        OSErr err = KWFSSpecFromPath(sample, &g.startListSpec);
        if (err == noErr || err == fnfErr) {
            Handle alias = nullptr;
            if (NewAlias(nullptr, &g.startListSpec, &alias) == noErr) {
                Str255 aliasName;
                CopyPStrings(g.startListSpec.name, aliasName);
                // best-effort: without the alias the sample list is taken again next start
                (void)RandRResource(g.prefsResFile, kAlisType, 128, alias, aliasName);
                DisposeHandle(alias);
                UpdateResFile(g.prefsResFile);
            }
        }
    }
    UseResFile(g.prefsResFile);
    int16_t id = g.generalPrefs.variantMode ? 128 : 129;
    Handle alias = Get1Resource(kAlisType, id);
    if (!alias) {
        (void)KWFSSpecFromPath(sample, &g.startListSpec);  // a missing file still gives its spec
        return noErr;
    }
    Boolean changed = false;
    OSErr err = ResolveAlias(nullptr, alias, &g.startListSpec, &changed);
    if (err == noErr && changed) {
        ChangedResource(alias);
        WriteResource(alias);
    }
    ReleaseResource(alias);
    if (err) (void)KWFSSpecFromPath(sample, &g.startListSpec);  // a missing file still gives its spec
    return noErr;
}

OSErr ClosePrefsFiles() {
    OSErr result = noErr;
    if (g.prefsResFile != kNoResFile) {
        result = SaveGeneralPrefs();
        UpdateResFile(g.prefsResFile);
        CloseResFile(g.prefsResFile);
        if (!result) result = ResError();
        g.prefsResFile = kNoResFile;
    }
    if (g.sectorsResFile != kNoResFile) {
        UpdateResFile(g.sectorsResFile);
        CloseResFile(g.sectorsResFile);
        if (!result) result = ResError();
        g.sectorsResFile = kNoResFile;
    }
    KWReleaseFile(&gPrefsHold);
    return result;
}
