// Damaged data files on a copy of the demo list, met as a user meets them: a file cut short
// inside its bars opened from the list and from the command line.
#include "tests/shell/session_fixture.h"
#include "tests/shell/dialog_steps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "platform/appevents.h"
#include "platform/bigendian.h"
#include "platform/events.h"
#include "records/barblock.h"
#include "records/securityrec.h"
#include "ui/errors.h"

namespace {
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string Words(OSErr status) {
    Str255 t;
    return ErrorAlertText(status, t) ? Text(t) : std::string();
}

int RowOf(const std::string& file) {
    ListBlock* list = MainListBlock();
    for (int i = 1; list && i <= list->entryCount; ++i)
        if (Text(list->entries[i].dataFile.name) == file) return i;
    return 0;
}

// What a chart showed of the cut file.
struct Shown {
    int kind = -1;
    std::string file;
    int32_t records = 0;
    int16_t lastBar = 0, newest = 0;
    std::string missing;  // the words of errBarsMissing, taken while the run has its texts
};

void TakeFront(Shown* s) {
    s->missing = Words(errBarsMissing);
    KWWindowRec* front = GetKWWindowPtr(FrontWindow());
    if (!front) return;
    s->kind = front->windowKind;
    s->file = Text(front->fileSpec.name);
    s->records = front->recordCount;
    s->lastBar = front->lastBar;
    if (front->bars && front->lastBar > 0) s->newest = front->bars->date[front->lastBar];
}

// The demo list's Acme Industries with its data part cut in the middle of a bar, half way
// through the bars its header counts.
struct CutShort : SessionRun {
    std::string acme;
    std::vector<uint8_t> cut;
    int32_t whole = 0;    // the whole bar records left
    int16_t lastDate = 0; // the date of the last of them
    void SetUp() override {
        SessionRun::SetUp();
        acme = Demo("Acme Industries");
        const std::vector<uint8_t> bytes = ReadBytes(acme);
        ASSERT_GT(bytes.size(), 200u * kDataRecordSize);
        whole = GetI16BE(bytes.data()) / 2;
        cut.assign(bytes.begin(), bytes.begin() + (whole + 1) * kDataRecordSize + 11);
        lastDate = int16_t(GetI16BE(cut.data() + whole * kDataRecordSize + kBRDate));
        WriteBytes(acme, cut);
    }
    void ExpectShownAndSaid(const Shown& s) {
        EXPECT_EQ(s.kind, kindChart);
        EXPECT_EQ(s.file, "Acme Industries");
        EXPECT_EQ(s.records, whole + 1) << "every whole record is read, no more";
        EXPECT_EQ(s.lastBar, std::min<int32_t>(whole, 999));
        EXPECT_EQ(s.newest, lastDate);
        ASSERT_FALSE(s.missing.empty());
        EXPECT_EQ(std::count(alerts.begin(), alerts.end(), s.missing), 1) << "said once";
        EXPECT_EQ(ReadBytes(acme), cut) << "the file keeps every byte";
    }
};
}  // namespace

// From the main list: the row's Return opens the chart of the bars the file holds, the alert
// says bars are missing, and closing the chart and quitting write nothing to the file.
TEST_F(CutShort, OpenedFromTheListItShowsItsBarsAndSaysBarsAreMissing) {
    Shown s;
    const int status = Script({
        [&] {
            const int row = RowOf("Acme Industries");
            ASSERT_GT(row, 0);
            MainListBlock()->currentRow = int16_t(row);
            Key(Qt::Key_Return);
        },
        [&] {
            TakeFront(&s);
            Grab(FrontWindow(), "cut_short_from_list.png");
            EXPECT_TRUE(Choose("File", "Close"));
        },
    });
    EXPECT_EQ(status, 0);
    ExpectShownAndSaid(s);
}

// Named on the command line, the file opens as a chart in the same way.
TEST_F(CutShort, OpenedAsADocumentItShowsItsBarsAndSaysBarsAreMissing) {
    Shown s;
    const int status = Script({[&] { TakeFront(&s); }}, 300, {acme});
    EXPECT_EQ(status, 0);
    ExpectShownAndSaid(s);
}
