// Resource forks: reading hand-built forks, writing forks another reader accepts, the chain
// of open files, damaged forks, and the crash safety of updates.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/support/forkbytes.h"

namespace {
std::vector<uint8_t> Bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }
ResType TypeOf(const std::string& t) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}
const uint8_t* P(const char* pascal) { return reinterpret_cast<const uint8_t*>(pascal); }

std::vector<FixtureRes> SampleResources() {
    return {{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(200, 7)},
            {"GNRL", -5, "Neg", resPurgeable, Bytes("minus five")},
            {"GNRL", 3900, nullptr, 0, {}},
            {"STR ", 128, "Title", 0, Bytes("\x05Hello")}};
}

// A data file with its sidecar holding the given fork.
FSSpec MakeFile(const ScratchHome& home, const char* name, const std::vector<uint8_t>& fork) {
    WriteBytes(home.Path(name), Bytes("data part"));
    WriteBytes(home.Path(std::string("._") + name), BuildAppleDouble({{9, std::vector<uint8_t>(32, 0)}, {2, fork}}));
    FSSpec spec;
    EXPECT_EQ(KWFSSpecFromPath(home.Path(name), &spec), noErr);
    return spec;
}

TEST(ResourceFork, ReadsAForkBuiltFromTheLayout) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Sample", BuildFork(SampleResources(), 300));
    int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(ref, 0) << ResError();
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_FALSE(KWResFileWritable(ref));
    EXPECT_EQ(Count1Types(), 2);
    EXPECT_EQ(Count1Resources(FOUR_CC("GNRL")), 3);
    const int16_t order[] = {1, -5, 3900};
    for (int16_t i = 1; i <= 3; ++i) {
        Handle h = Get1IndResource(FOUR_CC("GNRL"), i);
        ASSERT_NE(h, nullptr);
        int16_t id;
        ResType type;
        Str255 name;
        GetResInfo(h, &id, &type, name);
        EXPECT_EQ(id, order[i - 1]);
        EXPECT_EQ(type, FOUR_CC("GNRL"));
    }
    Handle neg = Get1Resource(FOUR_CC("GNRL"), -5);
    ASSERT_NE(neg, nullptr);
    EXPECT_EQ(neg->data, Bytes("minus five"));
    EXPECT_EQ(GetResAttrs(neg), resPurgeable);
    EXPECT_EQ(Get1NamedResource(FOUR_CC("STR "), P("\x05title")), Get1Resource(FOUR_CC("STR "), 128));
    EXPECT_EQ(Get1Resource(FOUR_CC("GNRL"), 2), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(Get1IndResource(FOUR_CC("GNRL"), 4), nullptr);

    ReleaseResource(Get1Resource(FOUR_CC("GNRL"), 1));
    SetResLoad(false);
    Handle big = Get1Resource(FOUR_CC("GNRL"), 1);
    SetResLoad(true);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(GetHandleSize(big), 0);
    EXPECT_EQ(GetResourceSizeOnDisk(big), 200);
    uint8_t slice[4] = {0};
    ReadPartialResource(big, 196, slice, 4);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(slice[3], 7);
    ReadPartialResource(big, 198, slice, 4);
    EXPECT_EQ(ResError(), -190);
    Handle empty = Get1Resource(FOUR_CC("GNRL"), 3900);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetResourceSizeOnDisk(empty), 0);
    Handle refused = NewHandle(1);
    AddResource(refused, FOUR_CC("GNRL"), 9, P("\0"));
    EXPECT_EQ(ResError(), addResFailed);  // read-only
    DisposeHandle(refused);
    CloseResFile(ref);
    EXPECT_EQ(CurResFile(), -1);
}

// Opening reads the first part of a container in one go; a map and data lying beyond it are
// read from disk, and a data piece straddling the boundary comes back whole.
// A map may name a resource with a name of no characters (the sectors file met one): its
// name reads back empty, copied from no bytes.
TEST(ResourceFork, AnEmptyNameReadsBackEmpty) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Empty", BuildFork({{"STR ", 7, "", 0, Bytes("\x01x")}}));
    int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(ref, 0) << ResError();
    Handle h = Get1Resource(FOUR_CC("STR "), 7);
    ASSERT_NE(h, nullptr);
    Str255 name = {9, 'l', 'e', 'f', 't', 'o', 'v', 'e', 'r', 's'};
    GetResInfo(h, nullptr, nullptr, name);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(name[0], 0);
    CloseResFile(ref);
}

TEST(ResourceFork, LargeForksReadPastTheFirstRead) {
    ScratchHome home;
    std::vector<uint8_t> big(100000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + i / 251);
    FSSpec spec = MakeFile(home, "Large",
                           BuildFork({{"GNRL", 1, nullptr, 0, Bytes("first")},
                                      {"GNRL", 2, nullptr, 0, big},
                                      {"STR ", 9, "Last", 0, Bytes("\x04tail")}}));
    int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
    ASSERT_GT(ref, 0) << ResError();
    EXPECT_TRUE(KWResFileWritable(ref));
    Handle h = Get1Resource(FOUR_CC("GNRL"), 2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->data, big);
    uint8_t piece[64];
    ReadPartialResource(h, 65000, piece, sizeof piece);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(0, std::memcmp(piece, big.data() + 65000, sizeof piece));
    Handle last = Get1NamedResource(FOUR_CC("STR "), P("\x04Last"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->data, Bytes("\x04tail"));
    ChangedResource(last);
    WriteResource(last);
    ASSERT_EQ(ResError(), noErr);
    ReleaseResource(h);
    h = Get1Resource(FOUR_CC("GNRL"), 2);  // from the rewritten file
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->data, big);
    CloseResFile(ref);
}

TEST(ResourceFork, WritesForksAnIndependentReaderAccepts) {
    ScratchHome home;
    FSSpec spec;
    KWFSSpecFromPath(home.Path("Fresh"), &spec);
    FSpCreateResFile(&spec, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
    ASSERT_EQ(ResError(), noErr);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("pref"));
    int16_t ref = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    for (const FixtureRes& r : SampleResources()) {
        Handle h = NewHandle(int32_t(r.data.size()));
        h->data = r.data;
        Str255 name = {0};
        if (r.name) {
            name[0] = uint8_t(std::strlen(r.name));
            std::memcpy(name + 1, r.name, name[0]);
        }
        AddResource(h, TypeOf(r.type), r.id, name);
        ASSERT_EQ(ResError(), noErr);
        SetResAttrs(h, r.attrs | resChanged);
    }
    EXPECT_EQ(Unique1ID(FOUR_CC("GNRL")), 128);
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(ref);

    std::vector<uint8_t> fork;
    ASSERT_EQ(KWReadResourcePart(&spec, &fork), noErr);
    std::vector<FixtureRes> got;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadForkIndependently(fork, &got, &names));
    std::vector<FixtureRes> want = SampleResources();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].attrs, want[i].attrs);  // resChanged is never stored
        EXPECT_EQ(got[i].data, want[i].data);
        EXPECT_EQ(names[i], want[i].name ? want[i].name : "<none>");
    }
    ASSERT_EQ(KWReadResourcePart(&spec, &fork), noErr);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);  // the Finder info survived the rewrite
    EXPECT_EQ(info.fdCreator, FOUR_CC("KSWV"));
}

TEST(ResourceFork, ChangesPersistAndOldDataIsReadFromTheNewFile) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Edit", BuildFork(SampleResources()));
    int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
    ASSERT_GT(ref, 0);
    ASSERT_TRUE(KWResFileWritable(ref));
    Handle title = Get1Resource(FOUR_CC("STR "), 128);
    RemoveResource(title);
    ASSERT_EQ(ResError(), noErr);
    DisposeHandle(title);
    Handle h = Get1Resource(FOUR_CC("GNRL"), -5);
    h->data = Bytes("changed");
    ChangedResource(h);
    SetResInfo(h, 77,
               P("\x04"
                 "Four"));
    WriteResource(h);
    ASSERT_EQ(ResError(), noErr);
    SetResLoad(false);
    Handle one = Get1Resource(FOUR_CC("GNRL"), 1);  // unloaded: read from the rewritten file
    SetResLoad(true);
    uint8_t b = 0;
    ReadPartialResource(one, 199, &b, 1);
    EXPECT_EQ(b, 7);
    WritePartialResource(one, 0, "\x2A", 1);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(ref);

    ref = FSpOpenResFile(&spec, fsRdPerm);
    EXPECT_EQ(Count1Resources(FOUR_CC("STR ")), 0);
    Handle moved = Get1NamedResource(FOUR_CC("GNRL"), P("\x04"
                                                        "four"));
    ASSERT_NE(moved, nullptr);
    int16_t id;
    GetResInfo(moved, &id, nullptr, nullptr);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(moved->data, Bytes("changed"));
    Handle first = Get1Resource(FOUR_CC("GNRL"), 1);
    EXPECT_EQ(first->data[0], 0x2A);
    EXPECT_EQ(first->data[1], 7);
    DetachResource(first);
    CloseResFile(ref);
    EXPECT_EQ(first->data.size(), 200u);  // a detached block outlives its file
    DisposeHandle(first);
}

TEST(ResourceFork, ChainSearchesFromTheCurrentFileDown) {
    ScratchHome home;
    FSSpec a = MakeFile(home, "A",
                        BuildFork({{"STR ", 1, nullptr, 0,
                                    Bytes("\x01"
                                          "a")},
                                   {"STR ", 2, nullptr, 0,
                                    Bytes("\x01"
                                          "A")}}));
    FSSpec b = MakeFile(home, "B",
                        BuildFork({{"STR ", 1, nullptr, 0,
                                    Bytes("\x01"
                                          "b")}}));
    int16_t ra = FSpOpenResFile(&a, fsRdPerm);
    int16_t rb = FSpOpenResFile(&b, fsRdPerm);
    ASSERT_GT(ra, 0);
    ASSERT_GT(rb, 0);
    EXPECT_EQ(FSpOpenResFile(&a, fsRdPerm), ra);  // opened once
    UseResFile(rb);
    EXPECT_EQ(GetResource(FOUR_CC("STR "), 1)->data, Bytes("\x01"
                                                           "b"));
    EXPECT_EQ(HomeResFile(GetResource(FOUR_CC("STR "), 2)), ra);
    EXPECT_EQ(Get1Resource(FOUR_CC("STR "), 2), nullptr);
    EXPECT_EQ(UniqueID(FOUR_CC("STR ")), 128);
    Str255 item;
    GetIndString(item, 133, 1);
    EXPECT_EQ(item[0], 0);
    UseResFile(ra);
    EXPECT_EQ(GetResource(FOUR_CC("STR "), 1)->data, Bytes("\x01"
                                                           "a"));
    UseResFile(999);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), ra);
    CloseResFile(rb);
    EXPECT_EQ(CurResFile(), ra);
    CloseResFile(ra);
    EXPECT_EQ(Get1Resource(FOUR_CC("STR "), 1), nullptr);
    EXPECT_EQ(ResError(), resFNotFound);
}

TEST(ResourceFork, DamagedForksAreErrorsNotCrashes) {
    ScratchHome home;
    std::vector<uint8_t> good = BuildFork(SampleResources());
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
        return f;
    };
    uint32_t mapOff = uint32_t(good[4]) << 24 | uint32_t(good[5]) << 16 | uint32_t(good[6]) << 8 | good[7];
    struct Case {
        const char* what;
        std::vector<uint8_t> fork;
        OSErr want;
    } cases[] = {
        {"empty", {}, eofErr},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 10), mapReadErr},
        {"cut inside the map", std::vector<uint8_t>(good.begin(), good.end() - 8), mapReadErr},
        {"map offset beyond the end", patched(4, {0x7F, 0, 0, 0}), mapReadErr},
        {"type list beyond the map", patched(mapOff + 24, {0xFF, 0xF0}), mapReadErr},
        {"too many types", patched(mapOff + 28, {0x40, 0x00}), mapReadErr},
        {"name offset beyond the map", patched(mapOff + 28 + 2 + 16 + 12 + 2, {0x70, 0x00}), mapReadErr},
        {"data offset beyond the data", patched(mapOff + 28 + 2 + 16 + 5, {0xFF, 0xFF, 0xFF}), mapReadErr},
        {"two references of one type and id", patched(mapOff + 28 + 2 + 16 + 12, {0, 1}), mapReadErr},
    };
    for (const Case& c : cases) {
        KWResFork parsed;
        EXPECT_EQ(KWParseResFork(c.fork.data(), c.fork.size(), &parsed), c.want) << c.what;
        FSSpec spec = MakeFile(home, "Broken", c.fork);
        EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1) << c.what;
        EXPECT_EQ(ResError(), c.want) << c.what;
    }
    // A resource length word pointing past the data area: the map opens, the load fails.
    std::vector<uint8_t> longData = patched(256, {0, 0, 0x10, 0});
    KWResFork parsed;
    EXPECT_EQ(KWParseResFork(longData.data(), longData.size(), &parsed), eofErr);
    FSSpec spec = MakeFile(home, "LongData", longData);
    int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(Get1Resource(FOUR_CC("GNRL"), 1), nullptr);
    EXPECT_EQ(ResError(), mapReadErr);
    CloseResFile(ref);
    WriteBytes(home.Path("NoFork"), Bytes("x"));
    KWFSSpecFromPath(home.Path("NoFork"), &spec);
    EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1);
    EXPECT_EQ(ResError(), eofErr);
    KWFSSpecFromPath(home.Path("Missing"), &spec);
    EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1);
    EXPECT_EQ(ResError(), fnfErr);
}

// A file opened and only peeked at answers from its map's bytes without making its entries;
// every answer, found, missing, empty or refused for a damaged length, is the one the file
// gives once its entries are made, and the entries then made are the map's.
TEST(ResourceFork, PeeksBeforeAndAfterTheEntriesAreMadeAgree) {
    ScratchHome home;
    std::vector<FixtureRes> items = SampleResources();
    items.push_back({"aprf", 128, nullptr, 0, std::vector<uint8_t>(40, 3)});
    items.push_back({"STR ", 103, nullptr, 0,
                     Bytes("\x04"
                           "ACME")});
    const std::vector<uint8_t> fork = BuildFork(items);
    // The first resource's length word a few bytes past the data area: into the map, which the
    // open read with it.
    std::vector<uint8_t> longData = fork;
    longData[256 + 2] = 0x01;
    longData[256 + 3] = 0x80;
    struct Key {
        const char* type;
        int16_t id;
    } keys[] = {{"GNRL", 1},   {"GNRL", -5},  {"GNRL", 3900}, {"STR ", 128}, {"STR ", 103},
                {"aprf", 128}, {"aprf", 129}, {"GNRL", 2},    {"wind", 1}};
    struct Answer {
        int found;
        OSErr err;
        std::vector<uint8_t> bytes;
        bool operator==(const Answer&) const = default;
    };
    FSSpec spec{};
    auto peekAll = [&](bool entriesFirst) -> std::vector<Answer> {
        std::vector<Answer> out;
        int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
        EXPECT_GT(ref, 0) << ResError();
        if (entriesFirst) EXPECT_EQ(Count1Types(), 3);  // walks the map: its entries are made
        for (const Key& k : keys) {
            const uint8_t* bytes = nullptr;
            int32_t size = -1;
            Answer a{KWPeekResource(TypeOf(k.type), k.id, &bytes, &size), ResError(), {}};
            if (a.found == 1) a.bytes.assign(bytes, bytes + size);
            out.push_back(a);
        }
        if (!entriesFirst) {  // made after the peeks, the entries are the map's
            EXPECT_EQ(Count1Resources(FOUR_CC("GNRL")), 3);
            Handle neg = Get1NamedResource(FOUR_CC("GNRL"), P("\x03neg"));
            EXPECT_NE(neg, nullptr);
            if (neg) EXPECT_EQ(neg->data, Bytes("minus five"));
            if (neg) EXPECT_EQ(GetResAttrs(neg), resPurgeable);
        }
        CloseResFile(ref);
        return out;
    };
    for (const auto& [what, bytes] : {std::pair{"whole", fork}, std::pair{"damaged length", longData}}) {
        spec = MakeFile(home, "Peeked", bytes);
        KWForgetResourceSnapshots();
        const std::vector<Answer> pending = peekAll(false);
        KWForgetResourceSnapshots();
        const std::vector<Answer> made = peekAll(true);
        EXPECT_EQ(pending, made) << what;
        ASSERT_EQ(pending.size(), std::size(keys));
        EXPECT_EQ(pending[4].bytes, Bytes("\x04"
                                          "ACME"))
            << what;
        EXPECT_EQ(pending[6].found, 0) << what;
        EXPECT_EQ(pending[6].err, resNotFound) << what;
        EXPECT_EQ(pending[2].found, 1) << what;  // stored empty
        EXPECT_EQ(pending[0].found, std::string(what) == "whole" ? 1 : -1) << what;
    }
}

// Files opened one after another, larger and smaller, one failing between them, each in the
// room the last one closed left: each reads as itself, nothing of the one before.
TEST(ResourceFork, FilesOpenedOneAfterAnotherReadAsThemselves) {
    ScratchHome home;
    std::vector<FixtureRes> big = SampleResources();
    for (int16_t id = 200; id < 260; ++id)
        big.push_back({"GNRL", id, nullptr, 0, std::vector<uint8_t>(90, uint8_t(id))});
    const FSSpec large = MakeFile(home, "Large", BuildFork(big));
    const FSSpec small = MakeFile(home, "Small",
                                  BuildFork({{"STR ", 103, nullptr, 0,
                                              Bytes("\x03"
                                                    "ABC")}}));
    FSSpec missing;
    WriteBytes(home.Path("NoSidecar"), Bytes("data"));
    ASSERT_EQ(KWFSSpecFromPath(home.Path("NoSidecar"), &missing), noErr);
    for (int round = 0; round < 2; ++round) {
        int16_t ref = FSpOpenResFile(&large, fsRdPerm);
        ASSERT_GT(ref, 0) << ResError();
        EXPECT_EQ(Count1Resources(FOUR_CC("GNRL")), 63);
        CloseResFile(ref);
        EXPECT_EQ(FSpOpenResFile(&missing, fsRdPerm), -1);
        EXPECT_EQ(ResError(), eofErr);
        ref = FSpOpenResFile(&small, fsRdPerm);
        ASSERT_GT(ref, 0) << ResError();
        const uint8_t* bytes = nullptr;
        int32_t size = 0;
        EXPECT_EQ(KWPeekResource(FOUR_CC("STR "), 103, &bytes, &size), 1);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), Bytes("\x03"
                                                                   "ABC"));
        EXPECT_EQ(KWPeekResource(FOUR_CC("GNRL"), 1, &bytes, &size), 0);  // the large file's
        EXPECT_EQ(Get1Resource(FOUR_CC("GNRL"), 230), nullptr);
        EXPECT_EQ(Count1Types(), 1);
        EXPECT_EQ(Count1Resources(FOUR_CC("STR ")), 1);
        CloseResFile(ref);
        KWForgetResourceSnapshots();
    }
}

TEST(ResourceFork, PlainForkFilesOpenAndDataOver16MiBIsRefused) {
    ScratchHome home;
    WriteBytes(home.Path("App.rsrc"), BuildFork(SampleResources()));
    int16_t ref = KWOpenResForkFile(home.Path("App.rsrc"), fsRdWrPerm);
    ASSERT_GT(ref, 0);
    Handle big = NewHandle(int32_t(kResForkMaxData) + 1);
    AddResource(big, FOUR_CC("BIG "), 1, P("\0"));
    ASSERT_EQ(ResError(), noErr);
    UpdateResFile(ref);
    EXPECT_EQ(ResError(), addResFailed);
    RemoveResource(big);
    DisposeHandle(big);
    CloseResFile(ref);
    std::vector<uint8_t> after = ReadBytes(home.Path("App.rsrc"));
    EXPECT_EQ(after, BuildFork(SampleResources()));  // nothing was written
}

// A child rewrites 'GNRL' 1 over and over; killed at a random moment, the file must still
// open and hold one whole generation of the block.
TEST(ResourceFork, KilledUpdatesLeaveTheOldOrTheNewContents) {
    ScratchHome home;
    const int kBlock = 64 * 1024;
    FSSpec spec = MakeFile(home, "Crash", BuildFork({{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(kBlock, 0)}}));
    std::mt19937 rng(12345);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int16_t ref = FSpOpenResFile(&spec, fsRdWrPerm);
            if (ref < 0) _exit(2);
            Handle h = Get1Resource(FOUR_CC("GNRL"), 1);
            for (int i = 1; i <= 200; ++i) {
                std::vector<uint8_t> gen(kBlock, uint8_t(h->data[0] + 1));
                WritePartialResource(h, 0, gen.data(), kBlock);
                if (ResError()) _exit(3);
            }
            _exit(0);
        }
        usleep(useconds_t(std::uniform_int_distribution<int>(1000, 60000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) { ASSERT_EQ(WEXITSTATUS(status), 0); }
        killed += WIFSIGNALED(status);
        int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_GT(ref, 0) << "round " << round << " error " << ResError();
        Handle h = Get1Resource(FOUR_CC("GNRL"), 1);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(GetHandleSize(h), kBlock);
        for (int i = 1; i < kBlock; ++i) ASSERT_EQ(h->data[size_t(i)], h->data[0]) << "torn at byte " << i;
        CloseResFile(ref);
    }
    EXPECT_GT(killed, 0);  // the kills really landed inside the updates
}
}  // namespace

namespace {
// The text of 'STR ' 128 as a freshly opened resource part shows it.
std::string Title(const FSSpec& spec) {
    int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
    if (ref <= 0) return "(not opened)";
    Handle h = Get1Resource(FOUR_CC("STR "), 128);
    std::string text = h && !h->data.empty() ? std::string(h->data.begin() + 1, h->data.end()) : "(none)";
    CloseResFile(ref);
    return text;
}
std::vector<uint8_t> TitleSidecar(const char* pascal) {
    return BuildAppleDouble(
        {{9, std::vector<uint8_t>(32, 0)}, {2, BuildFork({{"STR ", 128, nullptr, 0, Bytes(pascal)}})}});
}
// Old enough that the part read next is kept for the opens after it.
void LetTheStampAge() { usleep(150 * 1000); }
}  // namespace

TEST(ResourceFork, AChangeFromOutsideOrOurOwnWriteIsSeenOnTheNextOpen) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Kept", BuildFork({{"STR ", 128, nullptr, 0, Bytes("\x03one")}}));
    const std::string sidecar = home.Path("._Kept");
    LetTheStampAge();
    EXPECT_EQ(Title(spec), "one");
    EXPECT_EQ(Title(spec), "one");
    // Another program rewrites the sidecar in place, same size.
    WriteBytes(sidecar, TitleSidecar("\x03two"));
    EXPECT_EQ(Title(spec), "two");
    LetTheStampAge();
    EXPECT_EQ(Title(spec), "two");
    // ... or replaces it by rename.
    WriteBytes(sidecar + ".new", TitleSidecar("\x03six"));
    ASSERT_EQ(::rename((sidecar + ".new").c_str(), sidecar.c_str()), 0);
    EXPECT_EQ(Title(spec), "six");
    LetTheStampAge();
    EXPECT_EQ(Title(spec), "six");
    // ... or removes it.
    ASSERT_EQ(::unlink(sidecar.c_str()), 0);
    EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1);
    // Our own writes are seen at once, whatever the clock.
    WriteBytes(sidecar, TitleSidecar("\x04nine"));
    LetTheStampAge();
    EXPECT_EQ(Title(spec), "nine");
    int16_t ref = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    Handle h = Get1Resource(FOUR_CC("STR "), 128);
    ASSERT_NE(h, nullptr);
    h->data = Bytes("\x03ten");
    ChangedResource(h);
    CloseResFile(ref);
    EXPECT_EQ(Title(spec), "ten");
    ASSERT_EQ(KWWriteResourcePart(&spec, BuildFork({{"STR ", 128, nullptr, 0,
                                                     Bytes("\x03"
                                                           "end")}})),
              noErr);
    EXPECT_EQ(Title(spec), "end");
}

// A map kept from a clean close serves the next open of the file only: not the same container
// read as a plain fork, and not after a change through the resource calls.
TEST(ResourceFork, AMapKeptFromACloseServesOnlyTheSameKindOfOpen) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Parked", BuildFork({{"STR ", 128, nullptr, 0, Bytes("\x03one")}}));
    LetTheStampAge();
    EXPECT_EQ(Title(spec), "one");
    EXPECT_EQ(Title(spec), "one");
    // The sidecar's own bytes are no fork.
    EXPECT_EQ(KWOpenResForkFile(home.Path("._Parked"), fsRdPerm), -1);
    EXPECT_EQ(ResError(), mapReadErr);
    EXPECT_EQ(Title(spec), "one");
    int16_t ref = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    Handle h = Get1Resource(FOUR_CC("STR "), 128);
    ASSERT_NE(h, nullptr);
    h->data = Bytes("\x03two");
    ChangedResource(h);
    CloseResFile(ref);
    LetTheStampAge();
    EXPECT_EQ(Title(spec), "two");
    EXPECT_EQ(Title(spec), "two");
}

TEST(ResourceFork, BesideAnOpenDataPartTheStampIsCheckedOncePerOpen) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Beside", BuildFork({{"STR ", 128, nullptr, 0, Bytes("\x03one")}}));
    const std::string sidecar = home.Path("._Beside");
    LetTheStampAge();
    auto besideTitle = [](int16_t data) {
        int16_t ref = KWOpenResFileBeside(data, fsCurPerm);
        if (ref <= 0) return std::string("(not opened)");
        Handle h = Get1Resource(FOUR_CC("STR "), 128);
        std::string text = h && !h->data.empty() ? std::string(h->data.begin() + 1, h->data.end()) : "(none)";
        CloseResFile(ref);
        return text;
    };
    int16_t data;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &data), noErr);
    EXPECT_EQ(besideTitle(data), "one");
    // Changed from outside while the data part is open: this open goes on with what it read,
    // an open of its own and the next open of the data part see the change.
    WriteBytes(sidecar, TitleSidecar("\x03two"));
    EXPECT_EQ(besideTitle(data), "one");
    EXPECT_EQ(Title(spec), "two");
    EXPECT_EQ(besideTitle(data), "two") << "what an open saw changed is not taken again";
    FSClose(data);
    LetTheStampAge();
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &data), noErr);
    EXPECT_EQ(besideTitle(data), "two");
    // Our own write is seen at once, during the same open.
    ASSERT_EQ(KWWriteResourcePart(&spec, BuildFork({{"STR ", 128, nullptr, 0, Bytes("\x03six")}})), noErr);
    EXPECT_EQ(besideTitle(data), "six");
    FSClose(data);
    EXPECT_EQ(KWOpenResFileBeside(data, fsCurPerm), -1) << "no data part open under that refNum";
    EXPECT_EQ(ResError(), rfNumErr);
}

namespace {
int gRenames = 0;
void CountRenames(int step) { gRenames += step == 3; }

// One replace-and-write of a block as the settings savers make it: open, swap, write, close.
void SaveBlock(const FSSpec& spec, const char* type, int16_t id, const std::vector<uint8_t>& bytes) {
    int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
    ASSERT_GT(ref, 0);
    if (Handle old = Get1Resource(TypeOf(type), id)) {
        RemoveResource(old);
        DisposeHandle(old);
    }
    Handle h = NewHandle(int32_t(bytes.size()));
    h->data = bytes;
    AddResource(h, TypeOf(type), id, P("\0"));
    WriteResource(h);
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    DetachResource(h);
    DisposeHandle(h);
    CloseResFile(ref);
}
void SaveAll(const FSSpec& spec) {
    SaveBlock(spec, "STR ", 100,
              Bytes("\x05"
                    "12.50"));
    SaveBlock(spec, "GNRL", 1, std::vector<uint8_t>(200, 9));
    SaveBlock(spec, "STR ", 1987,
              Bytes("\x04"
                    "plan"));
    SaveBlock(spec, "STR ", 100,
              Bytes("\x05"
                    "13.75"));  // the same block twice: the last counts
}
}  // namespace

namespace {
// A sidecar's bytes without its dates entry (stamped to the second of each write).
std::vector<uint8_t> Undated(const std::string& sidecar) {
    const std::vector<uint8_t> bytes = ReadBytes(sidecar);
    AppleDouble ad;
    EXPECT_EQ(ADParse(bytes.data(), bytes.size(), &ad), noErr) << sidecar;
    ADRemove(&ad, kADFileDates);
    return ADSerialise(ad);
}
}  // namespace

// Settings stored again as they were leave the sidecar alone (no rewrite, no flush); any other
// bytes are written.
TEST(ResourceFork, StoringWhatIsStoredLeavesTheSidecarUnwritten) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Prefs", BuildFork(SampleResources()));
    KWSetSafeWriteHook(CountRenames);
    gRenames = 0;
    SaveBlock(spec, "STR ", 100,
              Bytes("\x05"
                    "12.50"));
    EXPECT_EQ(gRenames, 1);
    const std::vector<uint8_t> written = ReadBytes(home.Path("._Prefs"));
    SaveBlock(spec, "STR ", 100,
              Bytes("\x05"
                    "12.50"));
    EXPECT_EQ(gRenames, 1) << "the same bytes again";
    SaveBlock(spec, "STR ", 100,
              Bytes("\x05"
                    "12.75"));
    EXPECT_EQ(gRenames, 2);
    KWSetSafeWriteHook(nullptr);
    EXPECT_NE(ReadBytes(home.Path("._Prefs")), written);
    const int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(Get1Resource(FOUR_CC("STR "), 100)->data, Bytes("\x05"
                                                              "12.75"));
    CloseResFile(ref);
}

TEST(ResourceFork, AHeldFileIsRewrittenOnceAtItsReleaseWithTheSameBytes) {
    ScratchHome home;
    FSSpec apart = MakeFile(home, "Apart", BuildFork(SampleResources()));
    FSSpec held = MakeFile(home, "Held", BuildFork(SampleResources()));
    FSSpec other = MakeFile(home, "Other",
                            BuildFork({{"STR ", 5, nullptr, 0,
                                        Bytes("\x01"
                                              "o")}}));
    const std::vector<uint8_t> before = ReadBytes(home.Path("._Held"));
    KWSetSafeWriteHook(CountRenames);
    gRenames = 0;
    SaveAll(apart);
    EXPECT_EQ(gRenames, 4);

    gRenames = 0;
    const int16_t app = FSpOpenResFile(&other, fsRdPerm);
    EXPECT_EQ(KWOpenHeldResFile(&other), -1) << "a file open already is not held";
    const int16_t ref = KWOpenHeldResFile(&held);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(CurResFile(), app) << "the held file is out of the chain as a closed one is";
    EXPECT_EQ(GetResource(FOUR_CC("GNRL"), 1), nullptr);
    SaveAll(held);
    EXPECT_EQ(gRenames, 0);
    EXPECT_EQ(ReadBytes(home.Path("._Held")), before) << "nothing reaches the disk before the release";
    EXPECT_EQ(FSpOpenResFile(&held, fsCurPerm), ref) << "opening again gives back the held map";
    EXPECT_EQ(Get1Resource(FOUR_CC("STR "), 100)->data, Bytes("\x05"
                                                              "13.75"));
    CloseResFile(ref);
    EXPECT_EQ(KWReleaseResFile(ref), noErr);
    EXPECT_EQ(gRenames, 1);
    EXPECT_EQ(CurResFile(), app);
    // The same bytes but the modification date, stamped to the second of each save.
    EXPECT_EQ(Undated(home.Path("._Held")), Undated(home.Path("._Apart")));
    UseResFile(ref);
    EXPECT_EQ(ResError(), resFNotFound) << "the release closes the file";
    KWSetSafeWriteHook(nullptr);
    CloseResFile(app);
}

TEST(ResourceFork, AReleaseThatCannotWriteLeavesTheFileAsItWas) {
    ScratchHome home;
    FSSpec spec = MakeFile(home, "Big", BuildFork(SampleResources()));
    const std::vector<uint8_t> before = ReadBytes(home.Path("._Big"));
    SaveBlock(spec, "STR ", 1987,
              Bytes("\x04"
                    "plan"));
    const std::vector<uint8_t> saved = ReadBytes(home.Path("._Big"));
    ASSERT_NE(saved, before);
    int16_t ref = KWOpenHeldResFile(&spec);
    ASSERT_GT(ref, 0);
    SaveBlock(spec, "GNRL", 1, std::vector<uint8_t>(10, 1));
    EXPECT_EQ(FSpOpenResFile(&spec, fsCurPerm), ref);  // still open when released: closed by the release
    Handle big = NewHandle(int32_t(kResForkMaxData) + 1);
    AddResource(big, FOUR_CC("BIG "), 1, P("\0"));
    ASSERT_EQ(ResError(), noErr);
    WriteResource(big);
    EXPECT_EQ(ResError(), noErr) << "held: the write waits";
    EXPECT_EQ(KWReleaseResFile(ref), addResFailed);
    EXPECT_EQ(ReadBytes(home.Path("._Big")), saved);
    EXPECT_EQ(KWReleaseResFile(ref), resFNotFound);
    ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(Get1Resource(FOUR_CC("GNRL"), 1)->data, std::vector<uint8_t>(200, 7));
    CloseResFile(ref);
}

// Rewriting a file's resources changes the file: the modification date stored in its sidecar
// moves to now, its creation date stays; a sidecar without dates gets them.
TEST(ResourceFork, ARewriteStampsTheStoredModificationDate) {
    ScratchHome home;
    for (bool withDates : {true, false}) {
        const char* name = withDates ? "Dated" : "Undated";
        FSSpec spec = MakeFile(home, name, BuildFork(SampleResources()));
        KWCatInfo cat{};
        if (withDates) {
            ASSERT_EQ(FSpGetCatInfo(&spec, &cat), noErr);
            cat.createDate = 3000000000u;  // 1999
            cat.modifyDate = 3100000000u;  // 2002
            ASSERT_EQ(FSpSetCatInfo(&spec, &cat), noErr);
        }
        const uint32_t before = KWMacNow();
        int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
        ASSERT_GT(ref, 0);
        Handle h = Get1Resource(FOUR_CC("GNRL"), -5);
        ASSERT_NE(h, nullptr);
        h->data = Bytes("changed");
        ChangedResource(h);
        CloseResFile(ref);
        KWCatInfo after{};
        ASSERT_EQ(FSpGetCatInfo(&spec, &after), noErr);
        EXPECT_GE(after.modifyDate, before) << name;
        EXPECT_LE(after.modifyDate, KWMacNow()) << name;
        if (withDates) EXPECT_EQ(after.createDate, 3000000000u);
        AppleDouble ad;
        ASSERT_EQ(ADReadSidecar(home.Path(name), &ad), noErr);
        EXPECT_NE(ADFind(ad, kADFileDates), nullptr) << name;
    }
}

// A save that finds the stored bytes already as they are writes nothing, but still removes
// what a killed earlier save of the same file left: its temporary would stay for good.
TEST(ResourceFork, ASaveOfUnchangedBytesStillRemovesAKilledSavesTemporary) {
    ScratchHome home;
    FSSpec spec;
    KWFSSpecFromPath(home.Path("Settings"), &spec);
    FSpCreateResFile(&spec, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
    int16_t ref = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    Handle h = NewHandle(4);
    h->data = {1, 2, 3, 4};
    AddResource(h, FOUR_CC("GNRL"), 128, reinterpret_cast<const uint8_t*>("\0"));
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    const std::string leftover = home.Path("._Settings.tmpK1lled");  // as a killed save names it
    WriteBytes(leftover, {9, 9, 9});
    ChangedResource(h);  // the same bytes again
    UpdateResFile(ref);
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(ref);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// A folder or a link that loops in place of a file is there but is no file: its resources do not
// open, with notAFileErr rather than "could not be found".
TEST(ResourceFork, AFolderOrALinkLoopIsNoFileNotAMissingOne) {
    ScratchHome home;
    std::filesystem::create_directory(home.Path("Server"));
    std::filesystem::create_symlink("Loop", home.Path("Loop"));
    for (const char* name : {"Server", "Loop"}) {
        FSSpec spec;
        KWFSSpecFromPath(home.Path(name), &spec);
        EXPECT_EQ(FSpOpenResFile(&spec, fsRdWrPerm), -1) << name;
        EXPECT_EQ(ResError(), notAFileErr) << name;
    }
    FSSpec gone;
    KWFSSpecFromPath(home.Path("Gone"), &gone);
    EXPECT_EQ(FSpOpenResFile(&gone, fsRdPerm), -1);
    EXPECT_EQ(ResError(), fnfErr);
}

namespace {
// STR 128 of spec given `text` and written as figures worked out again.
void StoreFigure(const FSSpec& spec, const std::vector<uint8_t>& text) {
    const int16_t ref = FSpOpenResFile(&spec, fsCurPerm);
    ASSERT_GT(ref, 0);
    Handle h = Get1Resource(FOUR_CC("STR "), 128);
    ASSERT_NE(h, nullptr);
    if (h->data != text) {
        h->data = text;
        ChangedResource(h);
    }
    ReleaseResource(h);
    KWUpdateResFileInPlace(ref);
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(ref);
}
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
}  // namespace

// Figures given as many bytes as they had go into the sidecar where they lie (no rename: the
// same file), and read back as a whole rewrite would have left them; of another length they
// are a whole rewrite; the same bytes again write nothing.
TEST(ResourceFork, FiguresOfAsManyBytesAreWrittenInPlace) {
    ScratchHome home;
    const std::vector<FixtureRes> resources = {{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(200, 7)},
                                               {"STR ", 128, nullptr, 0, Bytes("\x05Hello")}};
    FSSpec spec = MakeFile(home, "Figures", BuildFork(resources));
    FSSpec apart = MakeFile(home, "Apart", BuildFork(resources));
    const std::string sidecar = home.Path("._Figures");
    struct Case {
        const char* text;
        int renames;  // whole rewrites
    };
    const Case cases[] = {{"\x06"
                           "Hello!",
                           1},
                          {"\x06"
                           "Howdy!",
                           0},
                          {"\x06"
                           "Howdy!",
                           0},
                          {"\x02"
                           "Hi",
                           1},
                          {"\x02"
                           "Ho",
                           0}};
    KWSetSafeWriteHook(CountRenames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + 1);
        gRenames = 0;
        const ino_t inode = InodeOf(sidecar);
        const std::vector<uint8_t> before = ReadBytes(sidecar);
        StoreFigure(spec, Bytes(c.text));
        EXPECT_EQ(gRenames, c.renames);
        if (c.renames == 0) EXPECT_EQ(InodeOf(sidecar), inode) << "written in place";
        if (c.renames == 0) EXPECT_EQ(ReadBytes(sidecar).size(), before.size());
        SaveBlock(apart, "STR ", 128, Bytes(c.text));  // as a whole rewrite leaves it
        auto part = [&](const char* name) {
            FSSpec s;
            KWFSSpecFromPath(home.Path(name), &s);
            std::vector<uint8_t> part;
            EXPECT_EQ(KWReadResourcePart(&s, &part), noErr);
            return part;
        };
        EXPECT_EQ(part("Figures"), part("Apart"));
    }
    KWSetSafeWriteHook(nullptr);
}

// A kill at any moment of figures written in place leaves the old or the new text whole, and
// the block before it as it was.
TEST(ResourceFork, KilledInPlaceFiguresLeaveTheOldOrTheNewText) {
    ScratchHome home;
    const int kBlock = 48 * 1024;
    FSSpec spec = MakeFile(home, "Crash",
                           BuildFork({{"GNRL", 1, nullptr, 0, std::vector<uint8_t>(kBlock, 5)},
                                      {"STR ", 128, nullptr, 0,
                                       Bytes("\x08"
                                             "AAAAAAAA")}}));
    StoreFigure(spec, Bytes("\x08"
                            "BBBBBBBB"));  // laid out as the program lays it out
    std::mt19937 rng(777);
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < 400; ++i)
                StoreFigure(spec, Bytes(i % 2 ? "\x08"
                                                "AAAAAAAA"
                                              : "\x08"
                                                "BBBBBBBB"));
            _exit(0);
        }
        usleep(useconds_t(std::uniform_int_distribution<int>(1000, 40000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        killed += WIFSIGNALED(status);
        const int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_GT(ref, 0) << "round " << round << " error " << ResError();
        Handle text = Get1Resource(FOUR_CC("STR "), 128);
        ASSERT_NE(text, nullptr);
        const std::vector<uint8_t> t = text->data;
        EXPECT_TRUE(t == Bytes("\x08"
                               "AAAAAAAA") ||
                    t == Bytes("\x08"
                               "BBBBBBBB"))
            << "round " << round;
        Handle block = Get1Resource(FOUR_CC("GNRL"), 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->data, std::vector<uint8_t>(kBlock, 5));
        CloseResFile(ref);
    }
    EXPECT_GT(killed, 0);
}

// A report's output file is made as FSpCreate and FSpCreateResFile make one, in one sidecar
// write; a name taken is dupFNErr and leaves that file alone.
TEST(ResourceFork, AnOutputFileIsCreatedAsACreateAndAnEmptyPartMakeOne) {
    ScratchHome home;
    FSSpec made, output;
    KWFSSpecFromPath(home.Path("Made"), &made);
    KWFSSpecFromPath(home.Path("Output"), &output);
    ASSERT_EQ(FSpCreate(&made, FOUR_CC("KWAV"), FOUR_CC("TEXT"), 0), noErr);
    FSpCreateResFile(&made, FOUR_CC("KWAV"), FOUR_CC("TEXT"), 0);
    ASSERT_EQ(ResError(), noErr);
    gRenames = 0;
    KWSetSafeWriteHook(CountRenames);
    ASSERT_EQ(KWCreateOutputFile(&output, FOUR_CC("KWAV"), FOUR_CC("TEXT")), noErr);
    KWSetSafeWriteHook(nullptr);
    EXPECT_EQ(gRenames, 1) << "one sidecar write";
    EXPECT_EQ(Undated(home.Path("._Output")), Undated(home.Path("._Made")));
    EXPECT_EQ(ReadBytes(home.Path("Output")), ReadBytes(home.Path("Made"))) << "an empty data part";
    const std::vector<uint8_t> before = ReadBytes(home.Path("._Output"));
    EXPECT_EQ(KWCreateOutputFile(&output, FOUR_CC("KWAV"), FOUR_CC("TEXT")), dupFNErr);
    EXPECT_EQ(ReadBytes(home.Path("._Output")), before);
}
