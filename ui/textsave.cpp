// Saving a text window, a journal or a statistics window: the text into a plain text file with
// its style, or a journal's text and style into its security's resource part.
#include "ui/textsave.h"

#include <cstring>
#include <string>
#include <vector>

#include "database/standardput.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "ui/textwindows.h"

namespace {
constexpr OSType kStyleType = FOUR_CC("styl");
constexpr OSType kTextType = FOUR_CC("text");
const uint8_t kStyleName[] = {8, 't', 'h', 'e', 'S', 't', 'y', 'l', 'e'};
const uint8_t kTextName[] = {7, 't', 'h', 'e', 'T', 'e', 'x', 't'};

// The style of the whole text as 'styl' bytes; the selection is put back.
std::vector<uint8_t> WholeStyle(TEHandle te) {
    const int32_t selStart = te->selStart, selEnd = te->selEnd;
    TESetSelect(0, te->teLength, te);
    StScrpHandle scrap = TEGetStyleScrapHandle(te);
    TESetSelect(selStart, selEnd, te);
    std::vector<uint8_t> bytes;
    if (scrap) bytes = KWStyleScrapBytes(*scrap);
    DisposeStyleScrap(scrap);
    return bytes;
}

[[nodiscard]] OSErr PutBlock(int16_t refNum, ResType type, ConstStr255Param name, const uint8_t* bytes, size_t size) {
    Handle h = nullptr;
    OSErr err = PtrToHand(bytes, &h, int32_t(size));
    if (err) return err;
    Str255 n;
    CopyPStrings(name, n);
    err = RandRResource(refNum, type, 0, h, n);
    DisposeHandle(h);
    return err;
}

// Opens the resource part of spec, creating it when missing.
int16_t OpenOrCreateResPart(const FSSpec& spec) {
    int16_t ref = KWOpenResFile(spec);
    if (ref != kNoResFile) return ref;
    FSpCreateResFile(&spec, kProgramSignature, kTextFileType, 0);
    return KWOpenResFile(spec);
}

// The journal's text and style in its security's resource part; the bars are not touched.
[[nodiscard]] OSErr SaveJournal(KWWindowRec* rec) {
    TEHandle te = rec->textEdit;
    const std::vector<uint8_t> style = WholeStyle(te);
    const int16_t ref = OpenOrCreateResPart(rec->fileSpec);
    if (ref == kNoResFile) return ResError() ? ResError() : OSErr(resFNotFound);
    OSErr err = PutBlock(ref, kTextType, kTextName, te->text.data(), te->text.size());
    if (!err) err = PutBlock(ref, kStyleType, kStyleName, style.data(), style.size());
    CloseResFile(ref);
    return err;
}

// The text and its style as the whole new contents of target: a temporary file in its folder,
// renamed over the old at the end, so a kill leaves the old file or the new one whole.
[[nodiscard]] OSErr WriteTextFile(const FSSpec& target, TEHandle te) {
    const std::vector<uint8_t> style = WholeStyle(te);
    // A return typed in the window ends its line with a line feed in the file, one byte for
    // one so that the style's offsets still hold; a CR LF that came in with the text stays.
    std::vector<uint8_t> bytes = te->text;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) bytes[i] = kFileLineEnd;
    ReplacedFile file;
    OSErr err = BeginReplacedFile(target, kProgramSignature, kTextFileType, &file);
    if (err) return err;
    int32_t count = int32_t(bytes.size());
    err = FSWrite(file.refNum, &count, bytes.data());
    if (!err) err = SetEOF(file.refNum, count);
    if (!err) {
        const int16_t ref = OpenOrCreateResPart(file.temp);
        if (ref == kNoResFile) {
            err = ResError() ? ResError() : OSErr(resFNotFound);
        } else {
            err = PutBlock(ref, kStyleType, kStyleName, style.data(), style.size());
            CloseResFile(ref);
        }
    }
    return EndReplacedFile(&file, err);
}
}  // namespace

Boolean IsUntitled(ConstStr255Param name) {
    static const uint8_t kUntitled[] = {8, 'U', 'n', 't', 'i', 't', 'l', 'e', 'd'};
    return EqualString(name, kUntitled, false, false);
}

OSErr SaveReport(WindowRef w, KWWindowRec* rec, Boolean saveAs) {
    if (!rec->hasFile) return fnfErr;
    if (!saveAs) {
        // The report stays where it is with its line index; closing no longer deletes it.
        rec->hasVolume = 0;
        rec->modified = 0;
        return noErr;
    }
    Str255 name;
    GetWTitle(w, name);
    FSSpec target{};
    Boolean replacing = false;
    if (OurStandardPut(name, &target, kTextFileType, &replacing, &rec->fileSpec) != noErr) return errCancelled;
    std::string path;
    std::vector<uint8_t> bytes;
    OSErr err = KWPathFromFSSpec(&rec->fileSpec, &path);
    if (!err) err = KWReadWholeFile(path, &bytes);
    if (err) return err;
    ReplacedFile file;
    err = BeginReplacedFile(target, kProgramSignature, kTextFileType, &file);
    if (err) return err;
    int32_t count = int32_t(bytes.size());
    err = FSWrite(file.refNum, &count, bytes.data());
    return EndReplacedFile(&file, err);
}

OSErr SaveTextWindow(WindowRef w, KWWindowRec* rec, Boolean saveAs) {
    if (!rec->textEdit) return memFullErr;
    const bool journal = rec->windowKind == kindText && rec->periodicity == kJournalPeriodicity;
    if (journal && !saveAs) {
        const OSErr err = SaveJournal(rec);
        if (!err) rec->modified = 0;
        return err;
    }
    Str255 name;
    if (rec->hasFile && !journal) CopyPStrings(rec->fileName, name);
    else GetWTitle(w, name);
    FSSpec target = rec->fileSpec;
    if (journal || saveAs || !rec->hasFile || IsUntitled(name)) {
        Boolean replacing = false;
        const FSSpec* own = rec->hasFile && !journal ? &rec->fileSpec : nullptr;  // a journal's is its security's
        if (OurStandardPut(name, &target, kTextFileType, &replacing, own) != noErr) return errCancelled;
    }
    const OSErr err = WriteTextFile(target, rec->textEdit);
    if (err || journal) return err;  // a journal stays with its security and keeps its changes
    SetWTitle(w, target.name);
    CopyPStrings(target.name, rec->title);
    CopyPStrings(target.name, rec->fileName);
    rec->fileSpec = target;
    rec->hasFile = 1;
    rec->modified = 0;
    return noErr;
}
