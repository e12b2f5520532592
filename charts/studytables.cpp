// Study records and the procedure tables: records are made zero-filled with the procedure
// of their kind's slot; the procedures fill in parameters and styles on their first call.
#include "charts/studytables.h"
#include "foundation/status.h"

#include <new>

#include "charts/chartdefs.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/windows.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/settings.h"
#include "ui/textwindows.h"

namespace {
// An empty table slot gives KWEmptyStudy, so a record made here has a procedure to call.
StudyProc TableProc(const StudyProc* table, int16_t kind) { return table[kind] ? table[kind] : KWEmptyStudy; }
// Overwrites the pane slot without freeing it, so callers must empty it first.
[[nodiscard]] OSErr MakeOnePane(KWWindowRec* c, int16_t kind) {
    auto* s = new (std::nothrow) StudyRec{};
    if (!s) return memFullErr;
    s->proc = TableProc(g.underStudyProcs, kind);
    for (int i = 0; i < 4; ++i) {
        Str255 t;
        // Label i is string i + 1 of list 2000 + kind, as string lists count from 1.
        GetIndString(t, int16_t(2000 + kind), int16_t(i + 1));
        // A label has room for 31 characters after its length byte: a string of 40 is cut to 31.
        int n = t[0] > 31 ? 31 : t[0];
        s->lineLabels[i][0] = uint8_t(n);
        for (int j = 1; j <= n; ++j) s->lineLabels[i][j] = t[j];
    }
    s->drawn = 1;
    c->underStudies[kind] = s;
    ++c->paneCount;
    return noErr;
}
}  // namespace

void KWEmptyStudy(KWWindowRec*, StudyRec*) {}

void InitStudyTables() {
    for (int k = 0; k < kStudyKindCount; ++k) {
        g.overStudyProcs[k] = KWEmptyStudy;
        g.underStudyProcs[k] = KWEmptyStudy;
    }
}

OSErr MakeOverStudy(KWWindowRec* c, int16_t kind) {
    // The unsigned cast turns a negative kind into a large one, -1 into 65535, so one comparison
    // refuses both ends.
    if (uint16_t(kind) > kLastStudyKind || !c) return errCancelled;
    auto* s = new (std::nothrow) StudyRec{};
    // The old overlay has not been touched yet, so running out of memory leaves it in place.
    if (!s) return memFullErr;
    s->proc = TableProc(g.overStudyProcs, kind);
    if (c->overStudies[kind]) ClearAPointers(c->overStudies[kind]);  // a slot is refilled only once freed
    c->overStudies[kind] = s;
    return noErr;
}

OSErr MakeUnderStudy(KWWindowRec* c, int16_t kind) {
    if (kind < kFirstUnderKind || kind > kLastStudyKind || !c) return errCancelled;
    // Unlike an overlay, the old pane goes before the new one is made, which keeps paneCount
    // right; if memory then runs out, the slot stays empty.
    if (c->underStudies[kind]) FreeUnderStudy(c, kind);
    OSErr err = MakeOnePane(c, kind);
    if (!err && kind == underBull) {
        // Freeing bull power above took its partner along, but a bear pane can also stand alone,
        // and MakeOnePane would overwrite it.
        if (c->underStudies[underBear]) FreeUnderStudy(c, underBear);
        err = MakeOnePane(c, underBear);
    }
    return err;
}

void RunStudy(KWWindowRec* c, StudyRec* s) {
    if (s && s->proc) s->proc(c, s);
}

// The chart must not be null here; an empty slot or a kind out of range is ignored.
void FreeOverStudy(KWWindowRec* c, int16_t kind) {
    if (uint16_t(kind) > kLastStudyKind || !c->overStudies[kind]) return;
    ClearAPointers(c->overStudies[kind]);
    c->overStudies[kind] = nullptr;
}

void FreeUnderStudy(KWWindowRec* c, int16_t kind) {
    if (kind < kFirstUnderKind || kind > kLastStudyKind) return;
    if (c->underStudies[kind]) {
        ClearAPointers(c->underStudies[kind]);
        c->underStudies[kind] = nullptr;
        // Counted down just for a pane that existed, and not below 0.
        if (c->paneCount > 0) --c->paneCount;
    }
    // Runs even if the bull slot was empty, so a bear pane left alone goes too.
    if (kind == underBull) FreeUnderStudy(c, underBear);
}
