// File utilities: folder paths, copying a security file with both parts, its Finder info
// and dates, the copy's name, the desktop error report and the save-changes question.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "foundation/fileutil.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "tests/support/forkbytes.h"

namespace {
// Runs the file utilities against a scratch folder and checks the results by reading files and
// their info back. S and Name convert between std::string and length-prefixed text, and Spec turns
// a path into the FSSpec the utilities take. The copy test builds one source file and reuses it
// for a copy beside itself, a copy into another folder and the failing copies, so its steps depend
// on their order.
std::string S(ConstStr255Param s) { return std::string(s + 1, s + 1 + s[0]); }
void Name(Str255 out, const std::string& s) {
    out[0] = uint8_t(s.size());
    std::memcpy(out + 1, s.data(), s.size());
}

// The status is not checked, and the tests also use this for files that do not exist, such as x
// and missing, where the folder id or the name is enough.
FSSpec Spec(const std::string& path) {
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    return spec;
}

TEST(FileUtil, PathNameFromDirIDWalksUpToTheRoot) {
    ScratchHome home;
    std::filesystem::create_directories(home.Path("Folder/Sub"));
    FSSpec inSub = Spec(home.Path("Folder/Sub/x"));
    Str255 path;
    ASSERT_EQ(PathNameFromDirID(kKWVolumeRefNum, inSub.parID, path), noErr);
    EXPECT_EQ(S(path), home.root + "/Folder/Sub/");
    ASSERT_EQ(PathNameFromDirID(kKWVolumeRefNum, fsRtDirID, path), noErr);
    EXPECT_EQ(S(path), "/");
    std::string deep = home.root;
    // Six names of 45 letters with their slashes come to 276 bytes, more than the 255 a Str255 can
    // hold, so the path is refused and not cut short.
    for (int i = 0; i < 6; ++i) deep += "/" + std::string(45, char('a' + i));
    std::filesystem::create_directories(deep);
    EXPECT_EQ(PathNameFromDirID(kKWVolumeRefNum, Spec(deep + "/x").parID, path), bdNamErr);
    EXPECT_EQ(PathNameFromDirID(kKWVolumeRefNum, 99999, path), dirNFErr);
    int16_t day = -1;
    ASSERT_EQ(CreationDateFromFSSpec(kKWVolumeRefNum, inSub.parID, &day), noErr);
    EXPECT_GT(day, 14000);  // after 2023
}

TEST(FileUtil, CopyNamesNeverNameTheSource) {
    // The long names come out at 31 characters: 26 x's plus " Copy". The last source already has
    // that form, so the same cut would give back its own name; 24 y's plus " Copy 2" avoid this.
    struct Case {
        std::string source, copy;
    } cases[] = {
        {"IBM", "IBM Copy"},
        {std::string(30, 'x'), std::string(26, 'x') + " Copy"},
        {std::string(26, 'y') + " Copy", std::string(24, 'y') + " Copy 2"},
    };
    for (const Case& c : cases) {
        Str255 src, copy;
        Name(src, c.source);
        KWCopyName(src, copy);
        EXPECT_EQ(S(copy), c.copy);
    }
}

TEST(FileUtil, CopyFileCarriesBothPartsInfoAndDates) {
    ScratchHome home;
    std::filesystem::create_directories(home.Path("Other"));
    FSSpec src = Spec(home.Path(std::string(30, 's')));
    ASSERT_EQ(FSpCreate(&src, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
    WriteBytes(home.Path(std::string(30, 's')), std::vector<uint8_t>(5000, 'D'));
    std::vector<uint8_t> fork = BuildFork({{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(200, 'R')}});
    ASSERT_EQ(KWWriteResourcePart(&src, fork), noErr);
    // Info and dates are set after both parts are written, so that those writes cannot move the
    // modification date. Both dates are above 2147483647 and would not fit a signed 32-bit field.
    KWCatInfo info;
    FSpGetCatInfo(&src, &info);
    info.finderInfo.fdFlags = 0x0100;
    info.createDate = 3000000000u;
    info.modifyDate = 3000000100u;
    ASSERT_EQ(FSpSetCatInfo(&src, &info), noErr);

    // An older three-byte file already has the copy's name; the size of 5000 below shows that it
    // is replaced.
    WriteBytes(home.Path(std::string(26, 's') + " Copy"), {'o', 'l', 'd'});
    ASSERT_EQ(CopyFile(src, kKWVolumeRefNum, src.parID), noErr);
    FSSpec copy = Spec(home.Path(std::string(26, 's') + " Copy"));
    EXPECT_EQ(ReadBytes(home.Path(std::string(26, 's') + " Copy")).size(), 5000u);
    std::vector<uint8_t> copiedFork;
    KWReadResourcePart(&copy, &copiedFork);
    EXPECT_EQ(copiedFork, fork);
    KWCatInfo got;
    ASSERT_EQ(FSpGetCatInfo(&copy, &got), noErr);
    EXPECT_EQ(got.finderInfo.fdType, FOUR_CC("KSW1"));
    EXPECT_EQ(got.finderInfo.fdFlags, 0x0100);
    EXPECT_EQ(got.createDate, 3000000000u);
    EXPECT_EQ(got.modifyDate, 3000000100u);

    // In another folder the copy keeps the source's own name. The file x need not exist, since
    // only its folder id is used.
    int32_t other = Spec(home.Path("Other/x")).parID;
    WriteBytes(home.Path("Other/" + std::string(30, 's')), {'o'});
    ASSERT_EQ(CopyFile(src, kKWVolumeRefNum, other), noErr);
    EXPECT_EQ(ReadBytes(home.Path("Other/" + std::string(30, 's'))).size(), 5000u);

    // A locked target stops the copy with fLckdErr. The lock comes off before the next case, so
    // that the missing source is the one thing wrong there.
    FSSpec locked = Spec(home.Path("Other/" + std::string(30, 's')));
    FSpSetFLock(&locked);
    EXPECT_EQ(CopyFile(src, kKWVolumeRefNum, other), fLckdErr);
    FSpRstFLock(&locked);
    FSSpec missing = Spec(home.Path("missing"));
    EXPECT_EQ(CopyFile(missing, kKWVolumeRefNum, other), fnfErr);
    // Names that start with a dot are left out of the count.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(home.Path("Other")))
        files += e.path().filename().string()[0] != '.';
    EXPECT_EQ(files, 1);  // no half-made copy left behind
    std::vector<uint8_t> stillThere = ReadBytes(home.Path(std::string(30, 's')));
    EXPECT_EQ(stillThere.size(), 5000u);
    OSType type = 0, creator = 0;
    EXPECT_EQ(QVGetFileType(&copy, &type), noErr);
    EXPECT_EQ(QVGetCreatorType(&copy, &creator), noErr);
    EXPECT_EQ(type, FOUR_CC("KSW1"));
    EXPECT_EQ(creator, FOUR_CC("KSWV"));
    EXPECT_EQ(QVGetFileType(&missing, &type), fnfErr);
}

TEST(FileUtil, ErrorReportAppendsOneLinePerFailure) {
    ScratchHome home;
    FSSpec file = Spec(home.Path("IBM"));
    CreateErrorReport(file, 123, -43);
    CreateErrorReport(file, 456, 1044);
    std::vector<uint8_t> text = ReadBytes(home.Path("Desktop/ErrorReport"));
    // Each line holds the name, the folder id and the two codes, parted by tabs. The second call
    // has to append, or the first line would be lost.
    std::string want =
        "IBM\t" + std::to_string(file.parID) + "\t123\t-43\n" + "IBM\t" + std::to_string(file.parID) + "\t456\t1044\n";
    EXPECT_EQ(std::string(text.begin(), text.end()), want);
    FInfo info;
    FSpGetFInfo(&file, &info);
    FSSpec report = Spec(home.Path("Desktop/ErrorReport"));
    ASSERT_EQ(FSpGetFInfo(&report, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("TEXT"));
}

TEST(FileUtil, PermissionOfAnUnknownFile) {
    EXPECT_EQ(GetPermission(1), 1);
    EXPECT_FALSE(IsResFileRefNumWritable(31000));
}
}  // namespace
