// Whole-file changes of security data files. Every step's failure is kept: a later success
// (a rename, a flush) never hides an earlier failure.
#include "database/datacreate.h"
#include "database/listwindow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "database/datafile.h"
#include "database/series.h"
#include "records/securityrec.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "platform/pstring.h"
#include "records/resourceids.h"

namespace {


// Item k of the replace alert's texts, from the resources or built in.
void ReplaceText(int16_t k, Str255 out) {
    GetIndString(out, kReplaceTextsListID, k);
    if (out[0] == 0) SetPString(out, k == 1 ? "A file with the same name exists." : " Do you want to replace it?");
}


KWWindowRec* MainRecord() { return GetKWWindowPtr(g.mainWindow); }

// What a file of the folder is, for the user, when it is no security's data file; null for one.
const char* OtherKindOf(const FSSpec& file) {
    KWCatInfo info;
    if (FSpGetCatInfo(&file, &info) != noErr) return nullptr;  // unreadable: the replace question stands
    if (info.isFolder) return "a folder";
    switch (info.finderInfo.fdType) {
        case kListFileType: return "a list";
        case kIntradayFileType: return "the intraday store";
        case kLayoutFileType: return "a layout";
        default: return IsDataFileKind(info.finderInfo.fdType) ? nullptr : "a file of another kind";
    }
}

// Whether a new security may be offered the existing file's place. A list, the store, a layout
// or any other kind of file never is: the user is told what holds the name, and nothing more
// is asked.
bool ReplaceableByData(const FSSpec& file) {
    const char* kind = OtherKindOf(file);
    if (!kind) return true;
    KWBeep();
    const std::string name(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
    const std::string said = "\"" + name + "\" in the list's folder is " + kind +
                             ", not a security's data file, and a new security cannot take its name. "
                             "Choose another name.";
    Str255 text;
    SetPString(text, said.c_str());
    gListServices.stopAlert(text);
    return false;
}


// A new file is built whole under this name in its folder, then given its own: a kill midway
// leaves only the scratch, which the next creation or list open there removes.
constexpr const char* kNewFileScratch = "~Orravel new file";

// The scratch of a new file for rec in its folder, its parts made (rec->dataFile names it), and
// the file it becomes in *target; *replace when that exists and the user agreed to replace it.
[[nodiscard]] OSErr CreateParts(KWWindowRec* listRec, SecurityRec* rec, FSSpec* target, bool* replace) {
    int16_t vRefNum;
    int32_t dirID;
    FolderForNewFile(listRec, &vRefNum, &dirID);
    *replace = false;
    OSErr err = FSMakeFSSpec(vRefNum, dirID, rec->name, target);
    if (err && err != fnfErr) return err;
    if (err == noErr && !ReplaceableByData(*target)) return errCancelled;
    if (err == noErr) {
        KWBeep();
        Str255 t1, t2;
        ReplaceText(1, t1);
        ReplaceText(2, t2);
        if (gListServices.askReplaceFile(t1, t2) != 1) return errCancelled;
        *replace = true;
    }
    RemoveKilledCreation(vRefNum, dirID);
    Str255 name;
    SetPString(name, kNewFileScratch);
    FSSpec scratch;
    err = FSMakeFSSpec(vRefNum, dirID, name, &scratch);
    if (err && err != fnfErr) return err;
    if ((err = FSpCreate(&scratch, kProgramSignature, kDataFileType, 0))) return err;
    FSpCreateResFile(&scratch, kProgramSignature, kDataFileType, 0);
    if ((err = ResError())) {
        (void)FSpDelete(&scratch);
        return err;
    }
    rec->dataFile = scratch;
    return noErr;
}

[[nodiscard]] OSErr WriteHeaderFromRecord(SecurityRec* rec) {
    int16_t ref;
    OSErr err = OpenDataFileToWrite(rec->dataFile, &ref);
    if (err) return err;
    if (rec->increment < rec->tick) rec->increment = rec->tick;
    DataFileHeader h{int16_t(rec->barCount), rec->increment, rec->tick, rec->priceFormat, rec->kind,
                     rec->pointValue,        rec->commission};
    uint8_t bytes[kDataRecordSize];
    PackHeader(h, bytes);
    err = WriteDataRecord(ref, 0, bytes);
    return KeepFirstError(err, FSClose(ref));
}

// Starting resources of a new file, from the list file's resources where it has them.
[[nodiscard]] OSErr CopyStartingResources(int16_t target) {
    int16_t app = g.appResFile;
    KWWindowRec* main = MainRecord();
    int16_t source = main && main->hasFile ? KWOpenResFile(main->fileSpec) : kNoResFile;
    if (source == kNoResFile) source = app;
    // A starting resource neither file holds is left out; the file works without it.
    (void)XferResource(app, app, target, kGNRLType, 1, 200);
    (void)XferResource(app, app, target, kGNRLType, 2, 172);
    (void)XferResource(app, app, target, kGNRLType, 1091, 14);
    (void)XferResource(app, app, target, kSTRType, 106, 255);
    static const uint8_t kZero[] = {1, '0'};
    OSErr err = noErr;
    for (int16_t id : {999, 98, 99, 100, 101}) err = KeepFirstError(err, SaveAnyString(target, id, kZero));
    for (int16_t id = 2000; id <= 2030; ++id) err = KeepFirstError(err, SaveAnyString(target, id, kZero));
    for (int16_t s = 0; s <= 2; ++s) {
        for (int16_t p : {1, 2, 3, 5, 6, 7, 8, 11}) {
            int16_t fallback = p == 11 ? g.prefsResFile : app;
            (void)XferResource(fallback, source, target, kGNRLType, int16_t(2999 + 100 * s + p), 200);
            (void)XferResource(app, source, target, kGNRLType, int16_t(3049 + 100 * s + p), 24);
        }
    }
    (void)XferResource(app, source, target, kTrasType, 128, 302);
    (void)XferResource(app, source, target, kTrabType, 128, 302);
    UpdateResFile(target);
    err = KeepFirstError(err, ResError());
    if (source != app) CloseResFile(source);
    UseResFile(target);
    return err;
}

[[nodiscard]] OSErr StoreDescriptiveResources(int16_t res, SecurityRec* rec) {
    OSErr err = SaveAnyString(res, 103, rec->symbol);
    if (rec->kind == kKindFuture) {
        err = KeepFirstError(err, SaveAnyString(res, 104, rec->contractMonth));
        uint8_t choice[2] = {1, uint8_t(rec->volumeChoice)};
        err = KeepFirstError(err, SaveAnyString(res, 106, choice));
    }
    if (uint16_t(rec->sector) <= 500) {
        Str255 text;
        NumToString(uint16_t(rec->sector), text);
        err = KeepFirstError(err, SaveAnyString(res, 999, text));
    }
    uint8_t extras[100], alerts[200];
    for (int k = 0; k < 50; ++k) PutU16BE(extras + 2 * k, uint16_t(rec->alertExtras[k]));
    for (int k = 0; k < 50; ++k) PutF32BE(alerts + 4 * k, rec->stockAlerts[k]);
    err = KeepFirstError(err, SaveArray(res, kAprfType, 129, extras, 100));
    return KeepFirstError(err, SaveArray(res, kAprfType, 128, alerts, 200));
}

// The header and the resources of rec's file (a new one gets its starting resources).
[[nodiscard]] OSErr FillDataFile(SecurityRec* rec, Boolean create);

ListBlock* MainList() {
    KWWindowRec* main = MainRecord();
    return main ? main->listBlock : nullptr;
}
}  // namespace


void RemoveKilledCreation(int16_t vRefNum, int32_t dirID) {
    Str255 name;
    SetPString(name, kNewFileScratch);
    FSSpec scratch;
    if (FSMakeFSSpec(vRefNum, dirID, name, &scratch) == noErr) (void)FSpDelete(&scratch);
}

void FolderForNewFile(KWWindowRec* listRec, int16_t* vRefNum, int32_t* dirID) {
    KWWindowRec* main = MainRecord();
    const FSSpec* where = &g.appSpec;
    if ((main && main->hasFile) || (listRec && listRec->hasFile)) where = &listRec->fileSpec;
    else if (g.startListSpec.name[0] > 0) where = &g.startListSpec;
    *vRefNum = where->vRefNum;
    *dirID = where->parID;
}

OSErr CreateOrModifyDataFile(KWWindowRec* listRec, SecurityRec* rec, Boolean create) {
    OSErr err = noErr;
    FSSpec target{};
    bool replace = false;
    if (create) {
        if ((err = CreateParts(listRec, rec, &target, &replace))) return err;
        // A security given no point value would store 0, which the list reads as 1 and a
        // chart as 100: it starts with its kind's.
        if (!(rec->pointValue > 0.0f)) rec->pointValue = NewSecurityPointValue(rec->kind);
    }
    err = FillDataFile(rec, create);
    if (create) {
        // Whole, header, resources and counts, before it takes its name.
        if (!err) err = UpdateHeader(rec, -1);
        if (!err) err = replace ? KWRenameOver(&rec->dataFile, &target) : KWRenameIn(&rec->dataFile, &target);
        if (err) {
            (void)FSpDelete(&rec->dataFile);
            return err == dupFNErr ? OSErr(errDuplicateFileName) : err;
        }
        rec->dataFile = target;
        return noErr;
    }
    if (!EqualString(rec->name, rec->dataFile.name, true, true)) {
        OSErr renamed = FSpRename(&rec->dataFile, rec->name);
        if (!renamed) CopyPStrings(rec->name, rec->dataFile.name);
        err = KeepFirstError(err, renamed);
    }
    if (err == dupFNErr) return errDuplicateFileName;
    return err;
}

namespace {
[[nodiscard]] OSErr FillDataFile(SecurityRec* rec, Boolean create) {
    OSErr err = WriteHeaderFromRecord(rec);
    if (!err) {
        int16_t previous = CurResFile();
        int16_t res = FSpOpenResFile(&rec->dataFile, fsRdWrPerm);
        if (res == -1) res = kNoResFile;
        if (create && res != kNoResFile) err = CopyStartingResources(res);
        if (res != kNoResFile && (create || rec->barCount <= 1 || g.modifierMode == modeOptionShift)) {
            UseResFile(res);
            uint8_t period[2];
            PutU16BE(period, uint16_t(rec->dataPeriodicity));
            SaveAByte(period, kPeriodicityOffset, 2);
            UpdateResFile(res);
        }
        err = KeepFirstError(err, StoreDescriptiveResources(res, rec));
        if (res != kNoResFile) CloseResFile(res);
        if (previous != kNoResFile && previous != res) UseResFile(previous);
    }
    return err;
}
}  // namespace

OSErr UpdateHeader(SecurityRec* rec, int16_t dataRef) {
    int16_t ref = dataRef;
    if (ref == -1) {
        OSErr err = OpenDataFileToWrite(rec->dataFile, &ref);
        if (err) return err;
    }
    int32_t records = 0;
    uint8_t bytes[kDataRecordSize];
    OSErr err = CountDataRecords(ref, &records);
    if (!err) err = ReadDataRecord(ref, 0, bytes);
    if (err) return KeepFirstError(err, FSClose(ref));
    records -= 1;
    rec->barCount = std::clamp<int32_t>(rec->barCount, 0, records);
    DataFileHeader h;
    UnpackHeader(bytes, &h);
    h.barCount = int16_t(rec->barCount);
    if (rec->pointValue > 0.0f) {
        h.increment = rec->increment;
        h.pointValue = rec->pointValue;
        h.commission = rec->commission;
    }
    PackHeader(h, bytes);
    err = WriteDataRecord(ref, 0, bytes);
    err = KeepFirstError(err, FSClose(ref));  // closed also when the caller passed it in
    if (err) return err;

    int16_t previous = CurResFile();
    int16_t res = KWOpenResFile(rec->dataFile);
    if (res == kNoResFile) return noErr;
    Str255 text, date;
    float stored = 0.0f;
    LoadAnyString(res, 100, text);
    StringToFloat(text, &stored);
    if (stored < rec->yearHigh) {
        FloatToString(rec->yearHigh, rec->priceFormat, text);
        // The 52-week texts go with the header as a part without them goes: the bars do not need them.
        (void)SaveAnyString(res, 100, text);
        ReDate(g.tradingDay, date);
        (void)SaveAnyString(res, 98, date);
    }
    LoadAnyString(res, 101, text);
    StringToFloat(text, &stored);
    if (rec->yearLow > 0.0f && stored > rec->yearLow) {
        FloatToString(rec->yearLow, rec->priceFormat, text);
        (void)SaveAnyString(res, 101, text);
        ReDate(g.tradingDay, date);
        (void)SaveAnyString(res, 99, date);
    }
    CloseResFile(res);
    if (previous != kNoResFile && previous != res) UseResFile(previous);
    return noErr;
}

OSErr AddHolidayBar(const FSSpec& file, int16_t day, bool* written) {
    *written = false;
    int16_t ref;
    OSErr err = OpenDataFileToWrite(file, &ref);
    if (err) return err;
    int32_t records = 0;
    uint8_t header[kDataRecordSize], bar[kDataRecordSize];
    err = CountDataRecords(ref, &records);
    if (!err) err = ReadDataRecord(ref, 0, header);
    int32_t bars = err ? 0 : std::min<int32_t>(GetI16BE(header + kDHBarCount), records - 1);
    if (!err && bars > 0 && bars < INT16_MAX) {
        err = ReadDataRecord(ref, bars, bar);
        if (!err) {
            PutU16BE(bar + kBRDate, uint16_t(day));
            PutF32BE(bar + kBRVolume, kHolidayVolume);
            PutU32BE(bar + kBROpenInterest, uint32_t(kHolidayOpenInterest));
            err = WriteDataRecord(ref, bars + 1, bar);  // the bar before the header
        }
        if (!err) {
            PutU16BE(header + kDHBarCount, uint16_t(bars + 1));
            err = WriteDataRecord(ref, 0, header);
            *written = err == noErr;
        }
    }
    return KeepFirstError(err, FSClose(ref));
}

OSErr AddHoliday() {
    ListBlock* list = MainList();
    if (!list) return noErr;
    int16_t day = int16_t(list->latestDate + 1);
    if (WeekdayIndex(day) == 5) day = int16_t(day + 2);
    OSErr last = noErr;
    for (int i = 1; i <= std::min<int>(list->entryCount, kListMaxSecurities); ++i) {
        SecurityRec& e = list->entries[i];
        if (e.kind > kKindOption) continue;
        bool written = false;
        last = AddHolidayBar(e.dataFile, day, &written);
        if (written) e.barCount += 1;
    }
    list->latestDate = day;
    KWWindowRec* main = MainRecord();
    if (main) {
        Str255 date;
        ReDate(day, date);
        CopyPStrings(main->fileName, main->title);
        CatDelimitPStrings(main->title, date, ' ');
    }
    return last;
}
