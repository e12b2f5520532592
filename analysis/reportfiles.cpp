// The report text files and the string builders of the report sections: one carriage return
// ends each line, names hold at most 31 characters and never a "/".
#include "analysis/reportfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "records/resourceids.h"

namespace {
constexpr int kRenameTries = 50;

void ReplaceSlashes(Str255 s) {
    for (int i = 1; i <= s[0]; ++i)
        if (s[i] == '/') s[i] = '-';
}
}  // namespace

void RSet(Str255 s, const char* text) { SetPString(s, text); }

void RAddP(Str255 s, ConstStr255Param text) {
    size_t n = std::min<size_t>(text[0], size_t(255 - s[0]));
    std::memmove(s + 1 + s[0], text + 1, n);
    s[0] = uint8_t(s[0] + n);
}

void RAddInt(Str255 s, int32_t n) {
    char t[16];
    std::snprintf(t, sizeof t, "%d", int(n));
    AppendCString(s, t);
}

void RAddFixed(Str255 s, double value, int decimals) {
    char t[64];
    if (!std::isfinite(value) || std::fabs(value) > 1e15) value = 0;
    std::snprintf(t, sizeof t, "%.*f", decimals, value);
    AppendCString(s, t);
}

void RAddPrice(Str255 s, float value, int16_t priceFormat) {
    Str255 t;
    FloatToString(value, priceFormat, t);
    RAddP(s, t);
}

void RAddDate(Str255 s, int16_t day) {
    Str255 t;
    ReDate(day, t);
    RAddP(s, t);
}

void RAddItem(Str255 s, int16_t item) { GetAndAddString(kReportLinesList, item, s); }

void RFit(Str255 s, int16_t n) { AddSpaces(s, int16_t(-n)); }

OSErr RWrite(const char* text, int16_t refNum) {
    Str255 s;
    RSet(s, text);
    return WritePString(s, refNum);
}

void GetAndAddString(int16_t listId, int16_t index, Str255 s) {
    Str255 item;
    GetIndString(item, listId, index);
    RAddP(s, item);
}

void MakeReportName(ConstStr255Param listName, ConstStr255Param suffix, ConstStr255Param dateText, Str255 out) {
    Str255 tail;
    tail[0] = 0;
    RAddP(tail, suffix);
    RAddP(tail, dateText);
    while (!dateText[0] && tail[0] && tail[tail[0]] == ' ') --tail[0];  // no date: no blank before it
    if (tail[0] > kReportNameMax) tail[0] = kReportNameMax;             // the list name goes first
    int keep = std::min<int>(listName[0], kReportNameMax - tail[0]);
    out[0] = 0;
    std::memcpy(out + 1, listName + 1, size_t(keep));
    out[0] = uint8_t(keep);
    RAddP(out, tail);
    ReplaceSlashes(out);
}

void MakeCutReportName(ConstStr255Param listName, int16_t n, int16_t item, Str255 out) {
    Str255 suffix;
    GetIndString(suffix, kReportTextsList, item);
    Str255 cut;
    Leftstr(listName, cut, n);
    Str255 none = {0};
    MakeReportName(cut, suffix, none, out);
}

OSErr CreateReportFile(FSSpec spec) {
    // A report is written again whenever it is run: its files are output, not records, and
    // the run waits for no disk flush.
    OSErr err = KWCreateOutputFile(&spec, kProgramSignature, kTextFileType);
    if (err == dupFNErr) {
        // Only a name already taken is moved aside; any other failure is the caller's to see.
        if (FSpDelete(&spec) != noErr) {
            for (int n = 1; n <= kRenameTries; ++n) {
                Str255 name;
                name[0] = 0;
                RAddP(name, spec.name);
                char t[8];
                std::snprintf(t, sizeof t, "-%d", n);
                int room = kReportNameMax - int(std::strlen(t));
                if (name[0] > room) name[0] = uint8_t(room);
                AppendCString(name, t);
                if (FSpRename(&spec, name) == noErr) break;
            }
        }
        err = KWCreateOutputFile(&spec, kProgramSignature, kTextFileType);
    }
    return err;
}

void XFerSummary(int16_t destRef, int16_t srcRef) {
    int32_t length = 0;
    if (GetEOF(srcRef, &length) != noErr || length <= 0) return;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(size_t(length));
    } catch (...) { return; }
    int32_t count = length;
    if (SetFPos(srcRef, fsFromStart, 0) != noErr || FSRead(srcRef, &count, buffer.data()) != noErr) return;
    if (SetFPos(destRef, fsFromLEOF, 0) != noErr) return;
    // Like the report lines: a section that fails to copy is let go.
    (void)FSWrite(destRef, &count, buffer.data());
}
