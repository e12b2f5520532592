// Text exports of bars, charts and data lists: delimited lines ended by a carriage return,
// buffered and written to a temporary file that replaces the chosen one when done.
#include "ui/export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listwindow.h"
#include "database/standardput.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/lists.h"
#include "platform/macroman.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/dialogwindows.h"
#include "ui/windowprocs.h"

namespace {
constexpr OSType kTargetCreators[3] = {FOUR_CC("ttxt"), FOUR_CC("BOBO"), FOUR_CC("XCEL")};
constexpr int kDailyChunk = 999;
constexpr int kWeeklyRecords = 4995, kMonthlyRecords = 19980;
constexpr size_t kFlushBytes = 256 * 1024;
constexpr int kWriteBackBlocks = 8;  // 2 MiB
// Room past kFlushBytes for one bar line: eight fields quoted whole, delimiters and line end.
constexpr size_t kLineRoom = 8 * (2 * 255 + 3) + 64;
constexpr int kCellChars = 32;

// Lines gathered in memory and written in blocks; the first failure is kept, and what is
// gathered after it goes nowhere.
struct TextOut {
    static constexpr size_t kCapacity = kFlushBytes + kLineRoom;
    int16_t refNum = 0;
    std::unique_ptr<char[]> data{new char[kCapacity]};
    size_t used = 0;
    OSErr status = noErr;
    int written = 0;  // blocks
    void Flush() {
        if (used && !status) {
            int32_t n = int32_t(used);
            status = FSWrite(refNum, &n, data.get());
            // On its way to the disk while the next blocks are made, a few blocks at a time: each
            // start costs an allocation and a request of its own.
            if (!status && ++written % kWriteBackBlocks == 0) KWStartWriteBack(refNum);
        }
        used = 0;
    }
    void Add(const uint8_t* s, size_t n) {
        while (n) {
            const size_t k = std::min(n, kCapacity - used);
            std::memcpy(data.get() + used, s, k);
            used += k, s += k, n -= k;
            if (used >= kFlushBytes) Flush();
        }
    }
    void Add(ConstStr255Param s) { Add(s + 1, s[0]); }
    void Add(char c) {
        if (used == kCapacity) Flush();
        data[used++] = c;
    }
    // Where a line of at most kLineRoom bytes goes; End takes its end.
    char* Line() {
        if (used >= kFlushBytes) Flush();
        return data.get() + used;
    }
    void End(const char* at) { used = size_t(at - data.get()); }
};

OSType CreatorOf(int16_t target) {
    int t = target - 1;
    return kTargetCreators[t >= 0 && t <= 2 ? t : 0];
}

// A field that holds the delimiter is quoted, inner quotes doubled, so no reader splits it.
void AddField(TextOut& out, ConstStr255Param field, char delimiter) {
    if (!std::memchr(field + 1, delimiter, field[0]) && !std::memchr(field + 1, '"', field[0])) {
        out.Add(field);
        return;
    }
    out.Add('"');
    for (int i = 1; i <= field[0]; ++i) {
        if (field[i] == '"') out.Add('"');
        out.Add(char(field[i]));
    }
    out.Add('"');
}

// A field as AddField writes it.
std::string FieldText(ConstStr255Param field, char delimiter) {
    TextOut out;
    AddField(out, field, delimiter);
    return std::string(out.data.get(), out.used);
}

char* Put(char* at, const std::string& text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
// A short field moves as one block of 16 bytes: a Str255 holds them, and a line has room past
// its end (kLineRoom) for what follows its text.
char* Put(char* at, ConstStr255Param s) {
    if (s[0] <= 16) std::memcpy(at, s + 1, 16);
    else std::memcpy(at, s + 1, s[0]);
    return at + s[0];
}

// Short dates of a run of bars as ReDate writes them, the calendar asked once a month.
struct DateTexts {
    int32_t first = 1, last = 0;  // the days of the month held; none at the start
    DateTimeRec d{};
    void Of(int16_t day, Str255 out) {
        if (day < first || day > last) {
            SecondsToDate(DaySeconds(day), &d);
            first = int32_t(day) - (d.day - 1);
            last = first + DaysInMonth(d.year, d.month) - 1;
        }
        d.day = int16_t(day - first + 1);
        ShortDateOf(d, out);
    }
};

// What every bar line of an export shares: the fields of the holiday and missing labels as
// written, and whether a date could hold the delimiter or a quote (its pattern's own
// characters). Prices and counts never do: digits, a sign and a point.
struct BarLineTexts {
    std::string holiday, missing;
    bool quoteDates = false;
    BarLineTexts(ConstStr255Param holidayLabel, ConstStr255Param missingLabel, char d)
        : holiday(FieldText(holidayLabel, d)), missing(FieldText(missingLabel, d)) {
        for (const char* p = gIntlDate.shortDateFormat; *p; ++p) quoteDates |= *p == d || *p == '"';
    }
};

// Opens the export file: the temporary that replaces the chosen file at the end.
[[nodiscard]] OSErr BeginExport(const FSSpec& target, OSType creator, ReplacedFile* file, TextOut* out) {
    OSErr err = BeginReplacedFile(target, creator, kTextFileType, file);
    out->refNum = file->refNum;
    return err;
}

[[nodiscard]] OSErr EndExport(ReplacedFile* file, TextOut* out) {
    out->Flush();
    return EndReplacedFile(file, out->status);
}

// Asks where to save name; false when cancelled (status 0) or failed (status set).
bool AskExportFile(ConstStr255Param name, FSSpec* spec, OSErr* status) {
    Str255 proposed;
    CopyPStrings(name, proposed);
    Boolean replacing = false;
    OSErr err = OurStandardPut(proposed, spec, kTextFileType, &replacing);
    *status = err == errCancelled ? OSErr(noErr) : err;
    return err == noErr;
}

void WithSuffix(ConstStr255Param name, const char* suffix, Str255 out) {
    CopyPStrings(name, out);
    Str255 s;
    SetPString(s, suffix);
    int n = std::min<int>(s[0], 255 - out[0]);
    std::memcpy(out + 1 + out[0], s + 1, size_t(n));
    out[0] = uint8_t(out[0] + n);
}

// The "export" file of the automatic export: the list's folder, the start list's, the program's.
[[nodiscard]] OSErr AutoExportFile(FSSpec* spec) {
    Str255 name;
    SetPString(name, "export");
    KWWindowRec* main = MainListRecord();
    if (main && main->hasFile) return FSMakeFSSpec(main->fileSpec.vRefNum, main->fileSpec.parID, name, spec);
    if (g.startListSpec.name[0]) return FSMakeFSSpec(g.startListSpec.vRefNum, g.startListSpec.parID, name, spec);
    std::string folder = MacRomanToUtf8(g.appFolderPath + 1, g.appFolderPath[0]);
    FSSpec probe{};
    (void)KWFSSpecFromPath(folder, &probe);  // fnfErr still gives the volume
    return FSMakeFSSpec(probe.vRefNum, KWFolderIDFromPath(folder), name, spec);
}

struct Progress {
    WindowRef window = nullptr;
    Str255 message{};
    uint32_t polledAt = 0;
    bool polled = false;
    // The user's events once a tick (and after the first line): a pass over the event queue
    // costs far more than a line, and a sixtieth of a second keeps a cancel immediate.
    int16_t Poll() {
        uint32_t now = TickCount();
        if (polled && now == polledAt) return 0;
        polled = true;
        polledAt = now;
        return gWindowProcs.progressEvent(everyEvent, window);
    }
    void Draw(ConstStr255Param security) {
        if (!window) return;
        SetPortWindowPort(window);
        Rect first{71, 10, 86, 460}, second{91, 10, 106, 460};
        EraseRect(&first);
        TETextBox(message + 1, message[0], &first, 0);
        if (security) {
            EraseRect(&second);
            TETextBox(security + 1, security[0], &second, 0);
        }
    }
};

// One bar export line of bar i; symbol is the symbol's field as written.
void AddBarLine(TextOut& out, const ExportSettings& s, const BarBlock& b, int i, const std::string& symbol,
                int16_t format, char d, const BarLineTexts& texts, DateTexts& dates) {
    char* at = out.Line();
    bool first = true;
    Str255 f;
    for (int16_t code : s.exportColumns) {
        if (code < 1 || code > 8) continue;
        if (!first) *at++ = d;
        first = false;
        const bool filled = b.volume[i] < 0 || b.openInterest[i] < 0;
        switch (code) {
            case 1: at = Put(at, symbol); break;
            case 2:
                if (filled) {
                    at = Put(at, texts.holiday);
                } else {
                    dates.Of(b.date[i], f);
                    if (texts.quoteDates) at = Put(at, FieldText(f, d));
                    else at = Put(at, f);
                }
                break;
            case 3: FloatToString(b.open[i], format, f), at = Put(at, f); break;
            case 4: FloatToString(b.high[i], format, f), at = Put(at, f); break;
            case 5: FloatToString(b.low[i], format, f), at = Put(at, f); break;
            case 6: FloatToString(b.close[i], format, f), at = Put(at, f); break;
            default: {
                const int32_t v = code == 7 ? b.volume[i] : b.openInterest[i];
                if (v < 0) at = Put(at, texts.missing);
                else at = std::to_chars(at, at + 16, v).ptr;  // NumToString's digits
            }
        }
    }
    *at++ = char(kFileLineEnd);
    out.End(at);
}

// Exports one security's newest bars; errStopped when the user cancelled.
[[nodiscard]] OSErr ExportSecurity(TextOut& out, const ExportSettings& s, const SecurityRec& e, Progress& progress,
                                   char d, const BarLineTexts& texts) {
    auto scratch = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    KWWindowRec& c = *scratch;
    c.bars = bars.get();
    c.fileSpec = e.dataFile;  // the loader finds the entry (and its live bar) by it
    if (OpnDF(e.dataFile, &c) != noErr) return noErr;
    const int32_t n = c.recordCount;
    int32_t count = s.barsPerSecurity;
    if (count <= 0 || n <= 2 || (s.exportPeriodicity < periodDaily || s.exportPeriodicity > periodMonthly)) {
        (void)FSClose(c.dataRefNum);  // nothing was written to it
        c.dataRefNum = 0;
        return noErr;
    }
    const int16_t format = ExportFormat(c.priceFormat, c.securityKind, c.tick);
    // A symbol a spreadsheet would take for a formula stays text.
    const ConstStr255Param symbolText = c.symbolText;
    const bool formula = s.exportTarget == 3 && symbolText[0] && std::strchr("=+-@", symbolText[1]);
    const std::string symbol = (formula ? "'" : "") + FieldText(symbolText, d);
    DateTexts dates;
    OSErr result = noErr;
    int32_t written = 0;
    // Daily bars go in chunks of 999 records; weekly and monthly from one load.
    count = std::min(count,
                     s.exportPeriodicity == periodDaily ? n - 1 : n / (s.exportPeriodicity == periodWeekly ? 5 : 20));
    bool opened = true;
    while (written < count && !result) {
        if (!opened && OpnDF(e.dataFile, &c) != noErr) break;
        opened = false;
        OSErr err;
        int32_t want;
        int32_t first = 1;  // the chunk's first bar to write
        if (s.exportPeriodicity == periodDaily) {
            want = std::min<int32_t>(kDailyChunk, count - written);
            c.firstRecord = n - count + written;
            c.endRecord = c.firstRecord + want;
            // The newest chunk is loaded whole, as a chart loads it, and only its last bars are
            // written: the loader brings the entry's 52-week high and low up to date from
            // what it loaded, and a short chunk would store the range of those few bars.
            if (c.endRecord >= n) {
                c.firstRecord = std::max<int32_t>(1, n - kDailyChunk);
                first = c.endRecord - want - c.firstRecord + 1;
            }
            err = GetDailyData(&c);
            // One bar while live: the loader's live bar stands for the stored one.
            if (count == 1 && g.feedConnected && c.lastBar >= first + 1) {
                BarBlock& b = *c.bars;
                const int i = first, j = first + 1;
                b.high[i] = b.high[j];
                b.low[i] = b.low[j];
                b.open[i] = b.open[j];
                b.close[i] = b.close[j];
                b.volume[i] = b.volume[j];
                b.date[i] = b.date[j];
            }
        } else {
            int32_t span = s.exportPeriodicity == periodWeekly ? 5 : 20;
            c.firstRecord = std::max<int32_t>(1, n - span * count + 1);
            c.endRecord = std::min<int32_t>(n, c.firstRecord + (span == 5 ? kWeeklyRecords : kMonthlyRecords));
            err = s.exportPeriodicity == periodWeekly ? GetWeeklyData(&c) : GetMonthlyData(&c);
            want = count;
        }
        DisposeDrawnLines(&c);
        if (err) break;
        int32_t lines = std::clamp<int32_t>(c.lastBar - first + 1, 0, want);
        for (int32_t i = first; i < first + lines; ++i) {
            AddBarLine(out, s, *c.bars, int(i), symbol, format, d, texts, dates);
            int16_t event = progress.Poll();
            if (event == errStopped) {
                result = errStopped;
                break;
            }
            if (event == errUpdateRunning) progress.Draw(nullptr);
        }
        written += lines;
        if (lines < want || s.exportPeriodicity != periodDaily) break;
    }
    return result;
}
}  // namespace

void UnpackExportSettings(const uint8_t in[kExportSettingsBytes], ExportSettings* s) {
    int16_t w[15];
    for (int i = 0; i < 15; ++i) w[i] = GetI16BE(in + 2 * i);
    s->barsPerSecurity = w[0];
    for (int i = 0; i < 8; ++i) s->exportColumns[i] = w[1 + i];
    s->field9 = w[9];
    s->exportPeriodicity = w[10];
    s->exportScope = w[11];
    s->exportDelimiter = w[12];
    s->exportTarget = w[13];
    s->exportHeader = w[14];
}

void PackExportSettings(const ExportSettings& s, uint8_t out[kExportSettingsBytes]) {
    int16_t w[15] = {s.barsPerSecurity};
    for (int i = 0; i < 8; ++i) w[1 + i] = s.exportColumns[i];
    w[9] = s.field9;
    w[10] = s.exportPeriodicity;
    w[11] = s.exportScope;
    w[12] = s.exportDelimiter;
    w[13] = s.exportTarget;
    w[14] = s.exportHeader;
    for (int i = 0; i < 15; ++i) PutU16BE(out + 2 * i, uint16_t(w[i]));
}

OSErr LoadExportSettings(ExportSettings* s) {
    uint8_t bytes[kExportSettingsBytes];
    OSErr err = LoadArray(g.prefsResFile, kGNRLType, kExportSettingsBytes, kExportSettingsID, bytes);
    if (err) return err;
    UnpackExportSettings(bytes, s);
    return noErr;
}

int16_t ExportFormat(int16_t storedFormat, int16_t kind, float tick) {
    int16_t f = DetermineFormat(storedFormat, kind, tick);
    if (f >= 0) return f;
    // Enough decimals that a fraction's exact value survives: 1/64 needs 6, 1/2 needs 1.
    switch (f) {
        case -1: return 6;
        case -2: return 5;
        case -4: return 4;
        case -8: return 3;
        case -16: return 2;
        case -32: return 1;
        default: return 2;
    }
}

void StripZero(Str255 time) {
    if (time[0] < 5) return;
    std::memmove(time + 1, time + 2, 4);
    time[0] = 4;
}

void PadWithSpaces(Str255 s, int16_t target) {
    if (target != 0 || s[0] >= 9) return;
    int pad = 9 - s[0];
    std::memmove(s + 1 + pad, s + 1, s[0]);
    std::memset(s + 1, ' ', size_t(pad));
    s[0] = 9;
}

void SetIDListLabels(Str255 header, int16_t periodicity, int16_t minutesPerBar) {
    GetAppIndString(header, kAppNamesList, 1);
    if (header[0] < 75) {
        std::memset(header + 1 + header[0], ' ', size_t(75 - header[0]));
        header[0] = 75;
    }
    header[0] = 75;
    auto put = [&](int16_t item, int at) {
        Str255 label;
        GetAppIndString(label, kDataListLabelsList, item);
        int n = std::min<int>(label[0], 75 - at);
        if (n > 0) std::memcpy(header + 1 + at, label + 1, size_t(n));
    };
    if (periodicity <= periodSplit) {
        put(7, 2);
        const int at[5] = {10, 21, 31, 41, 53};
        for (int k = 0; k < 5; ++k) put(int16_t(k + 2), at[k]);
    } else if (periodicity == periodTick && minutesPerBar == 1) {
        put(1, 2);
        put(8, 12);
        put(9, 22);
    } else {
        for (int k = 0; k < 7; ++k) put(int16_t(k + 1), 2 + 10 * k);
    }
}

OSErr ExportTheData(WindowRef w, const ExportSettings* settings) {
    const ExportSettings& s = *settings;
    KWWindowRec* main = MainListRecord();
    ListBlock* block = main ? main->listBlock : nullptr;
    if (!block) return noErr;
    int16_t first = 1, last = block->entryCount;
    Str255 name;
    if (s.exportScope == 1) {
        if (g.mainWindow) GetWTitle(g.mainWindow, name);
        else CopyPStrings(main->title, name);
    } else if (w) {
        FSSpec picked{};
        if (!gWindowProcs.filePicker(&picked, kDataFileType, kindChart, 0, 1)) return noErr;
        first = last = block->currentRow;
        if (first < 1 || first > block->entryCount) return noErr;
        WithSuffix(block->entries[first].name, " Exp", name);
    } else {
        return noErr;
    }
    last = std::min<int16_t>(last, kListMaxSecurities);
    FSSpec target{};
    OSErr status = noErr;
    if (!w) {
        status = AutoExportFile(&target);
        if (status && status != fnfErr) return status;
    } else if (!AskExportFile(name, &target, &status)) {
        return status;
    }
    ReplacedFile file;
    TextOut out;
    if ((status = BeginExport(target, CreatorOf(s.exportTarget), &file, &out))) return status;
    const char d = s.exportDelimiter == 2 ? ',' : '\t';
    Progress progress;
    progress.window = CreateProgressWindow(1002);
    GetAppIndString(progress.message, kProgressTextList, kExportProgressItem);
    if (progress.window) {
        SetWTitle(progress.window, target.name);
        ShowWindow(progress.window);
        progress.Draw(nullptr);
    }
    Str255 holiday, missing;
    GetAppIndString(holiday, kExportLabelsList, 9);
    GetAppIndString(missing, kExportLabelsList, 10);
    if (s.exportHeader) {
        bool firstLabel = true;
        for (int16_t code : s.exportColumns) {
            if (code < 1 || code > 8) continue;
            if (!firstLabel) out.Add(d);
            firstLabel = false;
            Str255 label;
            GetAppIndString(label, kExportLabelsList, code);
            AddField(out, label, d);
        }
        out.Add(char(kFileLineEnd));
    }
    const BarLineTexts texts(holiday, missing, d);
    for (int16_t i = first; i <= last && !out.status; ++i) {
        const SecurityRec& e = block->entries[i];
        progress.Draw(e.name);
        if (ExportSecurity(out, s, e, progress, d, texts) == errStopped) break;
    }
    status = EndExport(&file, &out);
    CloseProgressWindow(progress.window);
    InitCursor();
    return status;
}

OSErr AutoExport() {
    ExportSettings s{};
    if (OSErr err = LoadExportSettings(&s)) return err;
    s.barsPerSecurity = 1;
    s.exportScope = 1;
    return ExportTheData(nullptr, &s);
}

namespace {
// The minute of the day as "h:mm" (or "hh:mm") in local time.
void TimeText(int32_t minuteOfDay, Str255 out) {
    int32_t hour = minuteOfDay / 60 + g.hoursFromEastern;
    while (hour < 0) hour += 24;
    while (hour > 24) hour -= 24;
    char text[16];  // room for any int the compiler cannot rule out
    std::snprintf(text, sizeof text, "%02d:%02d", int(hour % 100), int(std::abs(minuteOfDay % 60)));
    SetPString(out, text);
    if (out[1] == '0') StripZero(out);
}

// "1/5/04" as "01/05/04": a zero before a one-digit month and day.
void TwoDigitDate(Str255 date) {
    auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    auto insertZero = [&](int at) {
        if (date[0] >= 255) return;
        std::memmove(date + at + 1, date + at, size_t(date[0] - at + 1));
        date[at] = '0';
        date[0] = uint8_t(date[0] + 1);
    };
    if (date[0] >= 2 && !digit(date[2])) insertZero(1);
    if (date[0] >= 5 && !digit(date[5])) insertZero(4);
}

void AddTabbed(TextOut& out, ConstStr255Param field) {
    out.Add(field);
    out.Add('\t');
}

// The first 9 characters of each 10-character column of a label line.
void AddLabelColumns(TextOut& out, ConstStr255Param header, int columns) {
    for (int k = 0; k < columns; ++k) {
        int from = 1 + 10 * k;
        int n = std::clamp<int>(header[0] - from + 1, 0, 9);
        out.Add(header + from, size_t(n));
        out.Add('\t');
    }
}

struct StudyColumn {
    const float* series;
    int16_t format;
};

void AddLabel(TextOut& out, const char* text) {
    Str255 s;
    SetPString(s, text);
    AddTabbed(out, s);
}

// Header labels of the chart's studies, and the series that fill their columns.
int ChartStudyColumns(const KWWindowRec& c, int16_t priceFormat, TextOut* out, StudyColumn* cols) {
    int n = 0;
    char text[32];
    auto add = [&](const float* series, int16_t format) { cols[n++] = StudyColumn{series, format}; };
    if (const StudyRec* ma = c.overStudies[overMovingAverages]) {
        for (int j = 0; j < 3; ++j) {
            if (!ma->lineOn[j]) continue;
            std::snprintf(text, sizeof text, " MA(%d)", int(ma->params[j]));
            AddLabel(*out, text);
            add(ma->series[j], ma->lineSize[j]);
        }
    }
    if (const StudyRec* bands = c.overStudies[overVBands]) {
        if (bands->lineOn[0]) {
            std::snprintf(text, sizeof text, " MA(%d)", int(bands->params[0]));
            AddLabel(*out, text);
            add(bands->series[0], bands->lineSize[0]);
        }
        AddLabel(*out, " UB");
        add(bands->series[1], bands->lineSize[1]);
        AddLabel(*out, " LB");
        add(bands->series[2], bands->lineSize[2]);
    }
    if (const StudyRec* sar = c.overStudies[overParabolics]) {
        AddLabel(*out, " SAR");
        add(sar->series[0], priceFormat);
    }
    for (int k = 1; k < kPaneSlots; ++k) {
        const StudyRec* st = c.underStudies[k];
        if (!st) continue;
        for (int j = 0; j < kStudySeriesCount; ++j) {
            if (!st->series[j] || !st->lineOn[j]) continue;
            AddTabbed(*out, st->lineLabels[j]);
            add(st->series[j], st->lineSize[j]);
        }
    }
    return n;
}
}  // namespace

OSErr ExportTheChart(KWWindowRec* chart) {
    if (!chart || !chart->bars) return noErr;
    ExportSettings s{};
    (void)LoadExportSettings(&s);  // only the target is read: none stored means the first
    int16_t t = int16_t(s.exportTarget - 1);
    if (t < 0 || t > 2) t = 0;
    Str255 name;
    WithSuffix(chart->fileSpec.name, " Chart Exp", name);
    FSSpec target{};
    OSErr status = noErr;
    if (!AskExportFile(name, &target, &status)) return status;
    ReplacedFile file;
    TextOut out;
    if ((status = BeginExport(target, kTargetCreators[t], &file, &out))) return status;
    Cursor watch{};
    if (KWGetCursor(watchCursor, &watch) == noErr) SetCursor(&watch);

    const KWWindowRec& c = *chart;
    const BarBlock& b = *c.bars;
    const int16_t period = c.periodicity;
    const bool dailyType = period <= periodSplit, ticks = period == periodTick;
    SetIDListLabels(chart->listHeader, period, c.minutesPerBar);
    AddLabelColumns(out, chart->listHeader, dailyType ? 6 : ticks ? 3 : 7);
    const int16_t priceFormat = c.priceFormat < 0 ? int16_t(5) : c.priceFormat;
    StudyColumn cols[3 + 3 + 1 + kPaneSlots * kStudySeriesCount];
    const int studies = ChartStudyColumns(c, priceFormat, &out, cols);
    out.Add(char(kFileLineEnd));

    auto price = [&](float v) {
        Str255 f;
        FloatToString(v, priceFormat, f);
        PadWithSpaces(f, t);
        AddTabbed(out, f);
    };
    const int first = std::max<int>(1, std::abs(c.firstBar)), last = std::min<int>(c.lastBar, kMaxChartBars);
    for (int i = first; i <= last; ++i) {
        Str255 f, date, time;
        ReDate(b.date[i], date);
        NumToString(b.volume[i], f);
        PadWithSpaces(f, t);
        if (dailyType) {
            if (t == 0) TwoDigitDate(date);
            AddTabbed(out, date);
            price(b.close[i]);
            price(b.high[i]);
            price(b.low[i]);
            price(b.open[i]);
            AddTabbed(out, f);
        } else {
            TimeText(b.openInterest[i], time);
            AddTabbed(out, time);
            price(b.close[i]);
            if (!ticks) {
                price(b.high[i]);
                price(b.low[i]);
                price(b.open[i]);
            }
            AddTabbed(out, f);
            if (!ticks) {
                PadWithSpaces(date, t);
                AddTabbed(out, date);
            }
        }
        for (int k = 0; k < studies; ++k) {
            FloatToString(cols[k].series ? cols[k].series[i] : 0.0f, cols[k].format, f);
            AddTabbed(out, f);
        }
        out.Add(char(kFileLineEnd));
    }
    status = EndExport(&file, &out);
    InitCursor();
    return status;
}

OSErr ExportTimeSale(KWWindowRec* view) {
    if (!view || !view->listHandle) return noErr;
    Str255 name;
    WithSuffix(view->fileSpec.name, " Time & Sale", name);
    FSSpec target{};
    OSErr status = noErr;
    if (!AskExportFile(name, &target, &status)) return status;
    ReplacedFile file;
    TextOut out;
    if ((status = BeginExport(target, kTargetCreators[1], &file, &out))) return status;
    Cursor watch{};
    if (KWGetCursor(watchCursor, &watch) == noErr) SetCursor(&watch);
    Rect bounds{};
    GetListDataBounds(view->listHandle, &bounds);
    const int16_t columns = bounds.right, rows = bounds.bottom;
    AddLabelColumns(out, view->listHeader, columns);
    out.Add(char(kFileLineEnd));
    for (int16_t r = 0; r < rows; ++r) {
        for (int16_t col = 0; col < columns; ++col) {
            uint8_t cell[kCellChars];
            int16_t len = kCellChars;
            LGetCell(cell, &len, Cell{r, col}, view->listHandle);
            out.Add(cell, size_t(std::max<int16_t>(len, 0)));
            out.Add('\t');
        }
        out.Add(char(kFileLineEnd));
    }
    status = EndExport(&file, &out);
    InitCursor();
    return status;
}
