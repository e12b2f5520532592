// The program started offscreen as a child with an empty preferences folder and the start-up
// message answered by its flag; SIGTERM ends it cleanly with its general preferences written.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/resources.h"
#include "tests/shell/shellfixture.h"

namespace {
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Child Launch(const std::string& root) {
    int fds[2];
    Child c;
    if (pipe(fds) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("HOME", root.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string exe = BuildDir() + "/bin/orravel";
        execl(exe.c_str(), exe.c_str(), "--no-splash", "--ready-notice", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    c.out = fdopen(fds[0], "r");
    return c;
}
}  // namespace

TEST(StartupChild, SigtermQuitsWithStatusZeroAndSavesGeneralPrefs) {
    std::string root = std::filesystem::temp_directory_path() / ("orravel-child-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);  // a runtime folder is private
    Child c = Launch(root);
    ASSERT_GT(c.pid, 0);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, c.out), nullptr) << "the program never reached its main loop";
    EXPECT_STREQ(line, "ready\n");
    kill(c.pid, SIGTERM);
    int status = 0;
    waitpid(c.pid, &status, 0);
    fclose(c.out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // leaks would make the sanitizer's exit status nonzero
    // The preferences file as the child left it: 'GNRL' 3900 is there with its 48 bytes.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::string saved = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    KWResetFolderTable();
    FSSpec spec;
    std::vector<uint8_t> bytes;
    KWResFork fork;
    KWFSSpecFromPath(root + "/config/Kestrelwave/Orravel Preferences", &spec);
    EXPECT_EQ(KWReadResourcePart(&spec, &bytes), noErr);
    EXPECT_EQ(KWParseResFork(bytes.data(), bytes.size(), &fork), noErr);
    const KWResItem* general = ShellFixture::Find(fork, "GNRL", 3900);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->data.size(), 48u);
    if (oldConfig) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    KWResetFolderTable();
    std::filesystem::remove_all(root);
}
