// libFuzzer target for the server file and the server's answer to a logon: the input, cut in
// three, is the server file's host ('STR ' 128), another resource of it ('STR ' 129) and the
// answer. The preferences' set-up reads the file as a start does, and the answer goes to the
// logon's error handling. The host the feed would look up is a terminated name of at most 31
// bytes, whatever the file held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feed/session.h"
#include "feed/wire.h"
#include "platform/alerts.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "shell/settings/prefs.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {
int16_t Start() {
    const int16_t app = AppResources();
    g = GlobalRec{};
    g.appResFile = app;
    UseResFile(app);
    return SetupPrefs();
}
void Stop() {
    if (g.prefsResFile != -1 || g.sectorsResFile != -1) ClosePrefsFiles();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string server = [] {
        App();
        const std::string& dir = Scratch("fuzz_serverfile");
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        std::filesystem::create_directories(dir + "/app");
        SetApplicationFolder((dir + "/app").c_str());
        KWCredentialsUseMemory();
        KWSetMessageBoxHook([](const std::string&) { return int16_t(1); });
        std::string path;
        if (Start() == noErr) KWPathFromFSSpec(&g.feedSettingsSpec, &path);
        Stop();
        return path;
    }();
    if (server.empty()) return 0;
    auto parts = Slices(data, size, 3, 4);
    std::vector<uint8_t> host(parts[0]), other(parts[1]);
    WriteWithFork(server, {}, "rsrcKSWV",
                  Fork({Item(FOUR_CC("STR "), kServerHostID, host), Item(FOUR_CC("STR "), 129, other)}));
    Start();
    const size_t n = strnlen(g.serverHostName, sizeof g.serverHostName);
    if (n >= sizeof g.serverHostName) __builtin_trap();
    std::vector<uint8_t> reply(kFeedMaxMessage, 0);
    if (!parts[2].empty()) std::memcpy(reply.data(), parts[2].data(), std::min(parts[2].size(), reply.size()));
    LogonErrorHandler(reply.data(), nullptr);
    Stop();
    return 0;
}
