// The account password: a plaintext copy in an old preferences file is moved out and
// removed for good, with the memory store and with a real keyring on a private session bus.
#include <gtest/gtest.h>
#include <cstring>
#include <cctype>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <sstream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/credentials.h"
#include "records/globals.h"
#include "tests/shell/shellfixture.h"
#include "tests/database/datafile_fixture.h"

namespace {
const char kPassword[] = "Wq7-secret-Zx";

std::vector<uint8_t> PString(const std::string& s) { return dftest::Pstr(s); }

// Every file under the folder, searched for the password's bytes.
bool FolderHolds(const std::string& folder, const std::string& needle) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.find(needle) != std::string::npos) return true;
    }
    return false;
}

struct OldPassword : ShellFixture {
    // An old preferences file: the account name and the password in plain text.
    void PlantPassword() {
        ASSERT_EQ(Start(), 0);
        Quit();
        KWResFork fork = PrefsFork();
        KWResItem account, password;
        account.type = password.type = FOUR_CC("STR ");
        account.id = 1000;
        account.data = PString("trader");
        password.id = 1001;
        password.data = PString(kPassword);
        fork.items.push_back(account);
        fork.items.push_back(password);
        WritePrefsFork(fork);
        ASSERT_TRUE(FolderHolds(home.Path("config"), kPassword));
    }
    void ExpectRemoved() {
        EXPECT_EQ(Find(PrefsFork(), "STR ", 1001), nullptr);
        EXPECT_FALSE(FolderHolds(home.Path("config"), kPassword));
        for (const std::string& a : alerts) EXPECT_EQ(a.find(kPassword), std::string::npos);
    }
};

TEST_F(OldPassword, WithoutAStoreIsDroppedAndRemoved) {
    PlantPassword();
    ASSERT_EQ(Start(), 0);
    Quit();
    ExpectRemoved();
    Str255 found;
    const uint8_t trader[] = "\x06trader";
    EXPECT_EQ(KWGetPassword(trader, found), fnfErr);  // asked again at the next logon
    EXPECT_EQ(g.autoPilotOn, 1);                      // an account name is stored
}

TEST(MemoryStore, KeepsPasswordsForTheRunOnly) {
    KWCredentialsUseMemory();
    const uint8_t account[] =
        "\x02"
        "ab";
    const uint8_t pw[] =
        "\x03"
        "xyz";
    Str255 out;
    EXPECT_FALSE(KWCredentialsPersistent());
    EXPECT_EQ(KWGetPassword(account, out), fnfErr);
    EXPECT_EQ(KWSetPassword(account, pw), noErr);
    EXPECT_EQ(KWGetPassword(account, out), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "xyz");
    EXPECT_EQ(KWDeletePassword(account), noErr);
    EXPECT_EQ(KWGetPassword(account, out), fnfErr);
}

// A password of `kLength` bytes as a test knows it, built rather than a literal, in memory a core
// dump leaves out, beside room for the test's reads of the process's memory, so that neither is
// counted. A copy is found by the password's last `kTail` bytes: a freed block keeps those of a
// long password, whatever the allocator writes over its first bytes.
template <size_t kLength, size_t kTail = kLength>
struct KnownSecret {
    static constexpr size_t kScratch = size_t(64) << 20;
    char* scratch = nullptr;
    KnownSecret() {
        void* p = mmap(nullptr, kScratch, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED || madvise(p, kScratch, MADV_DONTDUMP) != 0) return;
        scratch = static_cast<char*>(p);
        for (size_t i = 0; i < kLength; ++i) scratch[i] = char('A' + (i * 7 + 3 + i / 26) % 26);
    }
    ~KnownSecret() {
        if (scratch) munmap(scratch, kScratch);
    }
    // The copies of the password in the process's anonymous private memory: those a core dump
    // would hold ("dd" not among the mapping's flags) and those it leaves out.
    std::pair<int, int> Copies() const {
        const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (mem < 0) return {-1, -1};
        int inDumped = 0, inLeftOut = 0;
        std::ifstream maps("/proc/self/smaps");
        std::string line, range, perms, inode;
        auto look = [&](bool leftOut) {  // anonymous private memory only: a file's past its end would fault
            if (range.empty() || perms.size() < 4 || perms[0] != 'r' || perms[3] != 'p' || inode != "0") return;
            const size_t dash = range.find('-');
            uintptr_t lo = std::stoull(range.substr(0, dash), nullptr, 16);
            const uintptr_t hi = std::stoull(range.substr(dash + 1), nullptr, 16);
            if (hi - lo > (size_t(1) << 30) || (lo <= uintptr_t(scratch) && uintptr_t(scratch) < hi)) return;
            char* buffer = scratch + 4096;
            const size_t room = kScratch - 4096 - kTail;
            for (; lo < hi; lo += room) {  // through /proc/self/mem: the sanitizers stop plain reads of red zones
                const ssize_t got = pread(mem, buffer, std::min<size_t>(room + kTail, hi - lo), off_t(lo));
                if (got < ssize_t(kTail)) break;
                for (const char* at = buffer; (at = static_cast<const char*>(memmem(at, size_t(buffer + got - at),
                                                                                    scratch + kLength - kTail, kTail)));
                     ++at)
                    ++(leftOut ? inLeftOut : inDumped);
            }
        };
        while (std::getline(maps, line)) {
            if (line.rfind("VmFlags:", 0) == 0) {
                look(line.find(" dd") != std::string::npos);
                range.clear();
            } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                       line.find(':') > line.find(' ')) {
                std::istringstream fields(line);
                std::string offset, dev;
                fields >> range >> perms >> offset >> dev >> inode;
            }
        }
        close(mem);
        return {inDumped, inLeftOut};
    }
    // The password stored for the account and read back, the caller's copies cleared after.
    void StoreAndRead(ConstStr255Param account) const {
        Str255 pw{uint8_t(kLength)};
        std::memcpy(pw + 1, scratch, kLength);
        ASSERT_EQ(KWSetPassword(account, pw), noErr);
        Str255 out{};
        ASSERT_EQ(KWGetPassword(account, out), noErr);
        EXPECT_TRUE(out[0] == kLength && std::memcmp(out + 1, scratch, kLength) == 0);
        explicit_bzero(pw, sizeof pw);
        explicit_bzero(out, sizeof out);
    }
};

// A password kept in memory lies in memory a core dump leaves out, and nowhere else once the
// caller's copies are gone.
TEST(MemoryStore, APasswordLiesOnlyInMemoryLeftOutOfCoreDumps) {
    KnownSecret<23> secret;
    ASSERT_NE(secret.scratch, nullptr);
    KWCredentialsUseMemory();
    const uint8_t account[] =
        "\x02"
        "ab";
    secret.StoreAndRead(account);
    const auto [inDumped, inLeftOut] = secret.Copies();
    EXPECT_GE(inLeftOut, 1);
    EXPECT_EQ(inDumped, 0) << "copies of the password a core dump would hold";
    EXPECT_EQ(KWDeletePassword(account), noErr);
}

// Runs inside a private session bus with gnome-keyring started by the outer test.
TEST_F(OldPassword, KeyringInner) {
    if (!std::getenv("ORRAVEL_KEYRING_INNER")) GTEST_SKIP() << "runs only under the keyring test";
    ::unsetenv("ORRAVEL_CREDENTIALS");
    ASSERT_EQ(KWCredentialsOpen(), kKWCredentialsSecretService);
    PlantPassword();
    ASSERT_EQ(Start(), 0);
    Quit();
    ExpectRemoved();
    Str255 found;
    const uint8_t trader[] = "\x06trader";
    ASSERT_EQ(KWGetPassword(trader, found), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(found + 1), found[0]), kPassword);
    EXPECT_EQ(KWDeletePassword(trader), noErr);
    EXPECT_EQ(KWGetPassword(trader, found), fnfErr);
    // Stored in the keyring and read back, the password leaves no copy of the program's behind
    // once the caller's are cleared: what the service keeps is the service's, outside the process.
    KnownSecret<64, 32> secret;
    ASSERT_NE(secret.scratch, nullptr);
    secret.StoreAndRead(trader);
    EXPECT_EQ(secret.Copies().first, 0) << "copies of the password left in the program's memory";
    EXPECT_EQ(KWDeletePassword(trader), noErr);
}

TEST(Keyring, MovesThePasswordIntoARealKeyring) {
    if (std::system("command -v dbus-run-session >/dev/null 2>&1 && command -v gnome-keyring-daemon >/dev/null 2>&1") !=
        0)
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon missing";
    ScratchHome home;
    std::string runtime = home.Path("run");
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string cmd =
        "cd '" + home.root + "' && HOME='" + home.root + "' XDG_RUNTIME_DIR='" + runtime + "' XDG_DATA_HOME='" +
        home.Path("data") +
        "' ORRAVEL_KEYRING_INNER=1 timeout 120 dbus-run-session -- sh -c "
        "'printf keyring | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1; "
        "exec \"$0\" --gtest_filter=OldPassword.KeyringInner' '" +
        self + "' > '" + home.Path("inner.log") + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream log(home.Path("inner.log"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    ASSERT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
    EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}
}  // namespace
