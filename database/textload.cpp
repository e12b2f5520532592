// Journal and text-file loaders: the bytes go into a styled text record, the 'styl' resource
// (when it parses) styles them and stays with the window as its style scrap.
#include "database/textload.h"

#include <algorithm>
#include <vector>

#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "records/resourceids.h"

namespace {

// The resource part's 'styl' 0, applied to the record's text.
void ApplyStyl0(KWWindowRec* w) {
    // The bytes are copied out before the resource is released, so styling works on a private
    // copy. An unreadable resource gives no bytes and the text stays plain.
    Handle styl = Get1Resource(kStyleScrapType, 0);
    if (!styl) return;
    std::vector<uint8_t> bytes = KWWholeResource(styl);
    ReleaseResource(styl);
    KWApplyStyleResource(w, bytes.data(), bytes.size());
}
}  // namespace

std::vector<uint8_t> KWWholeResource(Handle h) {
    std::vector<uint8_t> out;
    const int32_t size = GetResourceSizeOnDisk(h);
    if (size <= 0) return out;
    out.resize(size_t(size));
    ReadPartialResource(h, 0, out.data(), size);
    // A failed read drops the whole buffer, so callers see the full resource or nothing.
    if (ResError() != noErr) out.clear();
    return out;
}

void KWApplyStyleResource(KWWindowRec* w, const uint8_t* bytes, size_t size, bool redraw) {
    if (!w || !w->textEdit || size == 0) return;
    // Parsing comes before disposal: bytes that do not parse leave the record's present scrap in
    // place.
    StScrpHandle scrap = KWParseStyleScrap(bytes, size);
    if (!scrap) return;
    DisposeStyleScrap(w->styleScrap);
    w->styleScrap = scrap;
    // The range runs to teLength, so the text must be set before its styles.
    TEUseStyleScrap(0, w->textEdit->teLength, scrap, redraw, w->textEdit);
}

// Once the resource file opens, the answer is noErr even when textEdit could not be made or no
// text was found; callers must check textEdit themselves.
OSErr GetJournalData(KWWindowRec* w) {
    if (!w) return paramErr;
    w->textEdit = nullptr;
    const int16_t ref = KWOpenResFile(w->fileSpec);
    if (ref == kNoResFile) return resNotFound;
    Rect r{5, 1, int16_t(w->contentHeight - 20), int16_t(w->contentWidth - 20)};
    w->textEdit = TEStyleNew(&r, &r);
    if (w->textEdit) {
        if (Handle text = Get1Resource(kJournalTextType, 0)) {
            std::vector<uint8_t> bytes = KWWholeResource(text);
            ReleaseResource(text);
            TESetText(bytes.data(), int32_t(bytes.size()), w->textEdit);
            TESelView(w->textEdit);
        }
        ApplyStyl0(w);
    }
    CloseResFile(ref);
    return noErr;
}

// Text comes from file but styles from w->fileSpec, so the two match only when the caller names
// the same file in both.
OSErr GetTextData(FSSpec file, KWWindowRec* w) {
    if (!w) return paramErr;
    w->textEdit = nullptr;
    int16_t data = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &data);
    if (err != noErr) return err;
    int32_t length = 0;
    err = GetEOF(data, &length);
    // A negative length becomes 0, and one above kTEMaxLength is cut to it.
    std::vector<uint8_t> bytes(size_t(std::clamp<int32_t>(length, 0, kTEMaxLength)));
    int32_t count = int32_t(bytes.size());
    if (err == noErr && count > 0) err = KWReadAt(data, 0, &count, bytes.data());
    // Closed before err is tested, so a failed read does not leave the file open.
    OSErr closed = FSClose(data);
    if (err != noErr) return err;
    bytes.resize(size_t(std::max<int32_t>(count, 0)));
    Rect r{5, 5, int16_t(w->contentHeight - 20), int16_t(w->contentWidth - 20)};
    w->textEdit = TEStyleNew(&r, &r);
    TESetText(bytes.data(), int32_t(bytes.size()), w->textEdit);
    TESetSelect(0, 0, w->textEdit);
    // Reading only: a file without a resource part stays without one.
    const int16_t ref = FSpOpenResFile(&w->fileSpec, fsRdPerm);
    if (ref != -1 && ResError() == noErr) {
        ApplyStyl0(w);
        CloseResFile(ref);
    }
    // A close failure is reported only after the text is loaded, so an error here can come with
    // textEdit set.
    return closed;
}
