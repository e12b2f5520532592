// Report files: names that keep their suffix and date, an old report moved aside when it
// cannot be deleted, and one file appended to another.
#include "analysis/reportfiles.h"
#include "tests/analysis/report_fixture.h"

#include <sys/stat.h>

using listtest::SetP;
using listtest::Text;

// A name holds at most 31 characters. Suffix and date take 8 each, so 31 - 16 = 15 characters of
// the list name remain.
TEST(ReportNames, TheListNameGivesWayAndSlashesBecomeDashes) {
    Str255 list, suffix, date, out;
    SetP(list, std::string(31, 'L'));
    SetP(suffix, " Report ");
    SetP(date, "12/18/26");
    MakeReportName(list, suffix, date, out);
    EXPECT_EQ(Text(out), std::string(15, 'L') + " Report 12-18-26");
    SetP(list, "Tech");
    MakeReportName(list, suffix, date, out);
    EXPECT_EQ(Text(out), "Tech Report 12-18-26");
    SetP(list, "a/b");
    // Zeroing the length byte empties a Pascal string, so only the list name is left to be cleaned
    // of its slash.
    suffix[0] = 0, date[0] = 0;
    MakeReportName(list, suffix, date, out);
    EXPECT_EQ(Text(out), "a-b");
}

TEST_F(ReportTest, AnOldReportThatCannotBeDeletedIsRenamedAside) {
    FSSpec spec = dftest::Spec(home, "Tech Report");
    WriteBytes(home.Path("Tech Report"), {'o', 'l', 'd'});
    EXPECT_EQ(CreateReportFile(spec), noErr);
    EXPECT_TRUE(ReadBytes(home.Path("Tech Report")).empty()) << "deleted and made anew";
    WriteBytes(home.Path("Tech Report"), {'o', 'l', 'd'});
    // With "-1" already taken, the old report has to move on to "-2", and the file that holds "-1"
    // must keep its contents.
    WriteBytes(home.Path("Tech Report-1"), {'x'});
    ::chmod(home.Path("Tech Report").c_str(), 0444);  // the delete fails
    // The call still succeeds: the read-only report goes aside with its contents and an empty file
    // takes its name.
    EXPECT_EQ(CreateReportFile(spec), noErr);
    EXPECT_TRUE(ReadBytes(home.Path("Tech Report")).empty());
    EXPECT_EQ(ReadBytes(home.Path("Tech Report-2")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(home.Path("Tech Report-1")), (std::vector<uint8_t>{'x'}));
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, kTextFileType);
    EXPECT_EQ(info.fdCreator, kProgramSignature);
    FSSpec bad = dftest::Spec(home, "no/such/folder");
    EXPECT_NE(CreateReportFile(bad), noErr) << "any other failure is passed on, nothing moved";
}

TEST_F(ReportTest, SummaryIsAppendedWholeAndAnEmptyOneAddsNothing) {
    int16_t dest = Report("Dest"), src = Report("Src"), none = Report("None");
    RWrite("first", dest);
    RWrite("a", src);
    RWrite("b", src);
    // src is not rewound after the two writes, so the transfer itself has to start from the
    // beginning of the file. dest keeps its first line because the text goes after what is there.
    XFerSummary(dest, src);
    XFerSummary(dest, none);
    FSClose(src);
    FSClose(none);
    EXPECT_EQ(Read(dest, "Dest"), (std::vector<std::string>{"first", "a", "b"}));
}
