// The small application file's defaults are test values chosen to be recognisable; only their
// sizes follow the settings layouts. The compiled file is the one the build makes.
#include "tests/shell/shellfixture.h"
#include "tests/database/datafile_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "platform/credentials.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "foundation/apptexts.h"
#include "shell/settings/clock.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "shell/menus/menubar.h"
#include "shell/settings/prefs.h"
#include "tests/support/qt_app.h"

namespace {
std::vector<uint8_t> PString(const std::string& s) { return dftest::Pstr(s); }
// The bytes count up from the seed and wrap after 255, so a block read back at the wrong offset or
// under the wrong id shows different values.
std::vector<uint8_t> Filled(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i);
    return v;
}
// A 'STR#' whose item k is texts[k - 1].
std::vector<uint8_t> StringList(const std::vector<std::string>& texts) {
    // The item count comes first as a big-endian word, then each text with its length byte, packed
    // without padding.
    std::vector<uint8_t> v = Bytes16({int(texts.size())});
    for (const std::string& t : texts) {
        std::vector<uint8_t> p = PString(t);
        v.insert(v.end(), p.begin(), p.end());
    }
    return v;
}
// The cast rereads the pointer as an array of five chars, so `type` must point to four characters
// and a terminator, as "GNRL" does.
KWResItem Item(const char* type, int16_t id, std::vector<uint8_t> data) {
    KWResItem r;
    r.type = FOUR_CC(*reinterpret_cast<const char(*)[5]>(type));
    r.id = id;
    r.data = std::move(data);
    return r;
}
}  // namespace

// Each value becomes two bytes, high byte first: 400 (0x0190) gives 01 90. Bits above the low 16
// are dropped.
std::vector<uint8_t> Bytes16(std::initializer_list<int> words) {
    std::vector<uint8_t> v;
    for (int w : words) {
        v.push_back(uint8_t(uint16_t(w) >> 8));
        v.push_back(uint8_t(w));
    }
    return v;
}

std::string BuildDir() {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    return bin ? bin : ".";
}
std::string CompiledAppResources() { return BuildDir() + "/bin/Orravel.rsrc"; }

void ShellFixture::SetUp() {
    ::setenv("HOME", home.root.c_str(), 1);
    g = GlobalRec{};
    KWCredentialsUseMemory();
    // The hook holds `this`, so TearDown has to remove it before the fixture goes. Every alert is
    // recorded and answered with 1.
    KWSetMessageBoxHook([this](const std::string& text) {
        alerts.push_back(text);
        return int16_t(1);
    });
    SetExitToShellHook([this] { ++exits; });
    appFolder = home.Path("app");
    std::filesystem::create_directories(appFolder + "/Demo Data");
    WriteBytes(appFolder + "/Demo Data/A Tour List", {});
    SetApplicationFolder(appFolder.c_str());

    // The vector counts from 0 but 'STR#' items from 1, so names[4] is item 5 and names[41] is
    // item 42, the path that PrefsPath repeats.
    std::vector<std::string> names(44);
    names[4] = "Test Server";  // the server file
    names[40] = "Kestrelwave";
    names[41] = "Kestrelwave/Orravel Preferences";
    names[42] = "Kestrelwave/Orravel Sectors";
    names[43] = "Unnamed";
    KWResFork& app = smallApp;
    app.items.push_back(Item("STR#", 136, StringList(names)));
    app.items.push_back(Item("STR ", 128, PString("quotes.example.net")));
    app.items.push_back(Item("STR ", 1002, PString("09:15")));
    app.items.push_back(Item("STR ", 1003, PString("16:15")));
    app.items.push_back(Item("wind", 128, Bytes16({40, 10, 400, 600})));
    app.items.push_back(Item("GNRL", 2021, Filled(200, 3)));
    app.items.push_back(Item("GNRL", 2023, Filled(40, 7)));
    app.items.push_back(Item("GNRL", 2500, Filled(30, 9)));
    app.items.push_back(
        Item("GNRL", 3900, Bytes16({4, 2, 3, 1, 0, 0, 5, 1, 1, 0, 1, 0, 10, 1, 0, 14, 28, 50, 100, 3, 3, 7, 1, 0})));
    // Ids step by 100 per style and by 1 per period, with a seed of its own for each: style 2,
    // period 1 is id 3201 with seed 7.
    for (int style = 0; style < 3; ++style)
        for (int period = 0; period < 3; ++period)
            app.items.push_back(
                Item("GNRL", int16_t(3000 + 100 * style + period), Filled(200, uint8_t(style * 3 + period))));
    // The seed is the id's low byte: 5587 starts at 211, reaches 255 and goes on from 0.
    for (int16_t id = 5587; id <= 5595; ++id) app.items.push_back(Item("GNRL", id, Filled(100, uint8_t(id))));
    UseAppFile(appFolder + "/Orravel.rsrc", &smallApp);
}

void ShellFixture::UseBuiltProgramFolder() {
    KWTestApp();
    // The small file is closed before the compiled one is copied over the same path, and -1 leaves
    // no application file open for the run.
    if (g.appResFile > 0) CloseResFile(g.appResFile);
    g.appResFile = -1;
    namespace fs = std::filesystem;
    fs::copy(BuildDir() + "/bin/Demo Data", appFolder + "/Demo Data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(CompiledAppResources(), appFolder + "/Orravel.rsrc", fs::copy_options::overwrite_existing);
}

// Without `write` the file is opened as it stands. A failed assertion leaves only this function,
// so the caller carries on.
void ShellFixture::UseAppFile(const std::string& path, const KWResFork* write) {
    if (g.appResFile > 0) CloseResFile(g.appResFile);
    g.appResFile = -1;
    if (write) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(KWSerialiseResFork(*write, &bytes), noErr);
        WriteBytes(path, bytes);
    }
    g.appResFile = KWOpenResForkFile(path, fsRdPerm);
    ASSERT_GT(g.appResFile, 0) << path;
}

void ShellFixture::TearDown() {
    Quit();
    if (g.appResFile > 0) CloseResFile(g.appResFile);
    KWSetMessageBoxHook(nullptr);
    SetExitToShellHook(nullptr);
    SetApplicationFolder(nullptr);
}

// Clearing the globals imitates a fresh launch; only the application file's number is carried
// over. The numbers of open preferences files are forgotten too, so call Quit before a second
// Start.
int16_t ShellFixture::Start() {
    int16_t app = g.appResFile;
    g = GlobalRec{};
    g.appResFile = app;
    UseResFile(app);
    int16_t err = SetupPrefs();
    if (err) return err;
    SetupMarketHours();
    SetupStartList();
    return err;
}

void ShellFixture::Quit() {
    if (g.prefsResFile != -1 || g.sectorsResFile != -1) ClosePrefsFiles();
}

// EXPECT is used because a fatal assertion cannot return a value; after a failure the fork still
// comes back, possibly empty.
KWResFork ShellFixture::PrefsFork() const {
    FSSpec spec;
    KWFSSpecFromPath(PrefsPath(), &spec);
    std::vector<uint8_t> bytes;
    KWResFork fork;
    EXPECT_EQ(KWReadResourcePart(&spec, &bytes), noErr);
    EXPECT_EQ(KWParseResFork(bytes.data(), bytes.size(), &fork), noErr);
    return fork;
}

void ShellFixture::WritePrefsFork(const KWResFork& fork) const {
    FSSpec spec;
    KWFSSpecFromPath(PrefsPath(), &spec);
    std::vector<uint8_t> bytes;
    // Serialised before anything is written, so a failure here leaves the stored file as it was.
    ASSERT_EQ(KWSerialiseResFork(fork, &bytes), noErr);
    ASSERT_EQ(KWWriteResourcePart(&spec, bytes), noErr);
}

// The result points into `fork` and lasts only as long as it does, so keep the fork in a variable;
// null when nothing matches.
const KWResItem* ShellFixture::Find(const KWResFork& fork, const char* type, int16_t id) {
    ResType t = FOUR_CC(*reinterpret_cast<const char(*)[5]>(type));
    for (const KWResItem& r : fork.items)
        if (r.type == t && r.id == id) return &r;
    return nullptr;
}

void MenuBarFixture::SetUp() {
    ShellFixture::SetUp();
    KWTestApp();
    // Replaces the small file opened by the base SetUp; Start then keeps this one for the menus.
    UseAppFile(CompiledAppResources());
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(SetUpMenuBar(), noErr);
    AppendTrailingMenus();
}

void MenuBarFixture::TearDown() {
    // The menus go while the application file they were loaded from is still open.
    KWDisposeMenus();
    ShellFixture::TearDown();
}
