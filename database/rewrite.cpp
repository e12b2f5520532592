// Rewriting a security data file through a temporary copy and an exchange, so a failure or a
// cancel before the exchange leaves the file as it was; the progress lines of that work.
#include "database/rewrite.h"

#include <cstring>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/exchange.h"
#include "platform/files.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "records/resourceids.h"

namespace {
// Swaps a changed security file in from a copy in the same folder. On one path MakeRewriteCopy
// creates the copy, the caller fills both its parts and PutCopyInPlace finishes; PutBytesInPlace
// does the same from two byte vectors. Both keep the old contents under the name BackupName forms,
// while ReplaceDataPart carries the resource part over itself and keeps no backup. Progress text
// goes through the hooks of gRewriteProgress.
constexpr int16_t kCopyNameItem = 17, kBackupSuffixItem = 23;
constexpr int kBackupStemLength = 26;  // with the suffix the name stays within 31 bytes

constexpr int32_t kFeedOffline = 3;  // the feed's "not connected" result

// An empty list item gives the fallback. With an empty suffix, a security name of up to 26 bytes
// would come out of BackupName unchanged, and RecoverInto passes the data file's own name there.
void AppNameOr(int16_t item, const char* fallback, Str255 out) {
    GetAppIndString(out, kAppNamesList, item);
    if (out[0] == 0) SetPString(out, fallback);
}
}  // namespace

namespace rewritestandin {
WindowRef NoWindow() { return nullptr; }
void Nothing(WindowRef, int16_t, ConstStr255Param) {}
void Nothing(WindowRef) {}
int32_t NotConnected(uint32_t, const SecurityRec*) { return kFeedOffline; }
}  // namespace rewritestandin

RewriteProgress gRewriteProgress;
void ResetRewriteProgress() { gRewriteProgress = RewriteProgress{}; }

void RewriteLine(WindowRef w, int16_t line, ConstStr255Param text) {
    if (w) gRewriteProgress.setLine(w, line, text);
}
void RewriteLineText(WindowRef w, int16_t line, int16_t appNamesItem) {
    Str255 text;
    GetAppIndString(text, kAppNamesList, appNamesItem);
    RewriteLine(w, line, text);
}
void RewriteLineNumber(WindowRef w, int16_t line, int32_t n) {
    if (!w) return;
    Str255 text;
    NumToString(n, text);
    RewriteLine(w, line, text);
}
void RewriteLineDate(WindowRef w, int16_t line, ConstStr255Param prefix, int16_t day) {
    if (!w) return;
    Str255 text, date;
    CopyPStrings(prefix, text);
    ReDate(day, date);
    // An empty prefix gives the date alone, without a leading blank.
    if (text[0]) CatDelimitPStrings(text, date, ' ');
    else CopyPStrings(date, text);
    RewriteLine(w, line, text);
}

// Recovery asks this before it reads and again on each weekday it rebuilds, so a cancel ends it
// with errStopped before anything is written.
bool RewriteCancelled() { return gListServices.progressEvent(0xFFFF) != 0; }

namespace {
// The copy's place beside the file: fnfErr while there is none, which is the rule.
[[nodiscard]] OSErr CopySpec(const FSSpec& file, FSSpec* copy) {
    Str255 name;
    AppNameOr(kCopyNameItem, "Orravel Temporary", name);
    return FSMakeFSSpec(file.vRefNum, file.parID, name, copy);
}
[[nodiscard]] OSErr BackupSpec(const FSSpec& file, ConstStr255Param securityName, FSSpec* backup) {
    Str255 name;
    BackupName(securityName, name);
    OSErr err = FSMakeFSSpec(file.vRefNum, file.parID, name, backup);
    // Before the first rewrite there is no backup yet, so fnfErr is a normal answer here and the
    // spec names the place to create it. Other errors go to the caller.
    return err == fnfErr ? OSErr(noErr) : err;
}
}  // namespace

// The kind check comes first, so a file of the wrong kind is refused before a copy is created.
// After success the caller must either pass the copy to PutCopyInPlace or delete it.
OSErr MakeRewriteCopy(const FSSpec& file, FSSpec* copy) {
    // The copy takes the data file's type and the file's place: nothing else may be rewritten so.
    if (OSErr err = CheckDataFileKind(file)) return err;
    Str255 name;
    AppNameOr(kCopyNameItem, "Orravel Temporary", name);
    // Every caller writes the copy's resource part whole before it is used.
    return KWMakeScratchBeside(&file, name, kProgramSignature, kDataFileType, copy);
}

void BackupName(ConstStr255Param securityName, Str255 out) {
    Str255 suffix;
    AppNameOr(kBackupSuffixItem, " Bak", suffix);
    Leftstr(securityName, out, kBackupStemLength);
    CatenatePStrings(out, suffix);
    // The fallback " Bak" gives at most 26 + 4 = 30 bytes, but a suffix from the names list may be
    // longer; lowering the length byte cuts its end.
    if (out[0] > kKWMaxCreatedName) out[0] = kKWMaxCreatedName;
}

OSErr PutCopyInPlace(const FSSpec& file, const FSSpec& copy, ConstStr255Param securityName) {
    FSSpec backup{};
    if (OSErr err = BackupSpec(file, securityName, &backup)) {
        (void)FSpDelete(&copy);
        return err;
    }
    return KWPutCopyInPlace(&file, &copy, &backup);
}

OSErr PutBytesInPlace(const FSSpec& file, const std::vector<uint8_t>& data, const std::vector<uint8_t>& resourcePart,
                      ConstStr255Param securityName) {
    if (OSErr err = CheckDataFileKind(file)) return err;
    FSSpec copy{}, backup{};
    OSErr err = CopySpec(file, &copy);
    // Both answers may go on: fnfErr means the place is free, noErr that a copy is already there.
    if (err && err != fnfErr) return err;
    // The backup's place is settled before anything is written, so a failure here leaves nothing
    // to clean up.
    if ((err = BackupSpec(file, securityName, &backup))) return err;
    return KWReplaceKeepingOld(&file, &copy, &backup, data, resourcePart, kDataFileType, kProgramSignature);
}

OSErr ReadWholeDataPart(const FSSpec& file, std::vector<uint8_t>* bytes) {
    int16_t ref = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &ref);
    if (err) return err;
    int32_t eof = 0;
    err = GetEOF(ref, &eof);
    if (!err) {
        // An empty file gives an empty vector and noErr, which RecoverInto turns into eofErr. The
        // vector is sized before the read, so its contents count only when the result is noErr.
        bytes->assign(size_t(eof), 0);
        int32_t n = eof;
        if (n > 0) err = KWReadAt(ref, 0, &n, bytes->data());
    }
    OSErr closed = FSClose(ref);
    return err ? err : closed;
}

OSErr WriteScratchDataPart(const FSSpec& file, const std::vector<uint8_t>& bytes) {
    int16_t ref = 0;
    OSErr err = FSpOpenDF(&file, fsRdWrPerm, &ref);
    if (err) return err;
    // Emptying the file first keeps old bytes from remaining past the end when the new data is
    // shorter.
    err = SetEOF(ref, 0);
    if (!err) err = SetFPos(ref, fsFromStart, 0);
    int32_t n = int32_t(bytes.size());
    if (!err && n > 0) err = FSWrite(ref, &n, bytes.data());
    if (!err) err = FSFlushFile(ref);
    OSErr closed = FSClose(ref);
    // The file is closed on failure too, and the first error wins over the status of the close.
    return err ? err : closed;
}

OSErr ReplaceDataPart(const FSSpec& file, const std::vector<uint8_t>& bytes) {
    FSSpec copy{};
    OSErr err = MakeRewriteCopy(file, &copy);
    if (err) return err;
    std::vector<uint8_t> part;
    err = WriteScratchDataPart(copy, bytes);
    if (!err) err = KWReadResourcePart(&file, &part);
    // A file without a resource part still needs a well-formed one in the copy, so an empty fork
    // is serialised for it.
    if (!err && part.empty()) err = KWSerialiseResFork(KWResFork{}, &part);
    if (!err) err = KWWriteResourcePart(&copy, part);
    // The null backup means the old contents are not kept. From here the copy belongs to the
    // exchange; the delete below serves the failures before it.
    if (!err) return KWPutCopyInPlace(&file, &copy, nullptr);
    (void)FSpDelete(&copy);
    return err;
}
