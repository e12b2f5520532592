// Rewriting a security data file in place: the temporary copy beside it, the exchange that
// puts the copy in place with the old contents kept as a backup, and the five-line progress.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/status.h"
#include "platform/types.h"
#include "records/hook.h"

struct SecurityRec;

// The progress window of a long rewrite. Start-up installs these; until then nothing is shown
// (open answers null) and the work runs all the same.
namespace rewritestandin {
WindowRef NoWindow();
void Nothing(WindowRef w, int16_t line, ConstStr255Param text);
void Nothing(WindowRef w);
int32_t NotConnected(uint32_t requestId, const SecurityRec* entry);  // the feed's "not connected"
}  // namespace rewritestandin
struct RewriteProgress {
    template <class Signature, Signature* StandIn>
    using Hook = KWHook<Signature, StandIn>;
    Hook<WindowRef(), rewritestandin::NoWindow> open;                                               // five empty lines
    Hook<void(WindowRef w, int16_t line, ConstStr255Param text), rewritestandin::Nothing> setLine;  // line 1..5
    Hook<void(WindowRef w), rewritestandin::Nothing> close;
    // A fresh quote of the entry under the request id; a FeedResult.
    Hook<int32_t(uint32_t requestId, const SecurityRec* entry), rewritestandin::NotConnected> askQuote;
};
extern RewriteProgress gRewriteProgress;
void ResetRewriteProgress();
void RewriteLine(WindowRef w, int16_t line, ConstStr255Param text);  // nothing without a window
void RewriteLineText(WindowRef w, int16_t line, int16_t appNamesItem);
void RewriteLineNumber(WindowRef w, int16_t line, int32_t n);
void RewriteLineDate(WindowRef w, int16_t line, ConstStr255Param prefix, int16_t day);
// A cancel key in the event queue (the list services' progress poll): true stops the work.
bool RewriteCancelled();

// The temporary copy (item 17 of the names list) in the file's folder: an existing one is
// deleted, the new one is an empty security data file whose resource part the caller writes.
[[nodiscard]] OSErr MakeRewriteCopy(const FSSpec& file, FSSpec* copy);
// The name of the backup: the security's name cut to 26 characters and the backup suffix.
void BackupName(ConstStr255Param securityName, Str255 out);
// Exchanges file and copy (each with its sidecar); then the copy, holding the old contents,
// becomes the backup, replacing an older one. On a failed exchange the copy is deleted.
[[nodiscard]] OSErr PutCopyInPlace(const FSSpec& file, const FSSpec& copy, ConstStr255Param securityName);

// The same from memory, for a rewrite that has the whole new file: the copy is written with
// `data` and `resourcePart`, made durable together with the exchange's journal and exchanged
// in; the old contents become the backup. A failure before the exchange leaves the file as it was.
[[nodiscard]] OSErr PutBytesInPlace(const FSSpec& file, const std::vector<uint8_t>& data,
                                    const std::vector<uint8_t>& resourcePart, ConstStr255Param securityName);

// The whole data part of a file; the file is closed again.
[[nodiscard]] OSErr ReadWholeDataPart(const FSSpec& file, std::vector<uint8_t>* bytes);
// Writes bytes as the whole data part of a scratch copy (MakeRewriteCopy's) and flushes it.
// It writes in place, with neither the data-file kind check nor the safe replacement: a
// security's own file is written only through ReplaceDataPart or PutBytesInPlace.
[[nodiscard]] OSErr WriteScratchDataPart(const FSSpec& file, const std::vector<uint8_t>& bytes);
// Replaces the file's data part through a copy that holds the same resource part and is then
// exchanged with the file and deleted: a failure leaves the old contents whole.
[[nodiscard]] OSErr ReplaceDataPart(const FSSpec& file, const std::vector<uint8_t>& bytes);
