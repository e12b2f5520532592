// Fuzz target of the news and market-pulse readers: any bytes become replies of the news, story,
// special-story, pulse and server-message kinds for windows that are open, routed by the
// sequencer; then one 80-byte line goes through the fraction-token conversion. Texts stay
// below the text limit and a converted line keeps its length, or the target aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "database/listwindow.h"
#include "feed/news.h"
#include "feed/pulse.h"
#include "feed/sequencer.h"
#include "feed/transport.h"
#include "platform/alerts.h"
#include "platform/pstring.h"
#include "platform/textedit.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/textwindows.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/windows.h"

#include <QApplication>

namespace {
struct Route {
    uint16_t type;
    uint32_t id;
};
constexpr Route kRoutes[8] = {{10, 0}, {11, 6001}, {11, 12345}, {11, 6003}, {30, 6001}, {30, 6501}, {8, 1099}, {14, 0}};

struct Fixture {
    KWWindowRec* rec = fuzzsupport::MainList();
    ListBlock* block = rec->listBlock;
    WindowRef windows[5] = {};
    Fixture() {
        static int argc = 1;
        static char name[] = "fuzz_news";
        static char* argv[] = {name, nullptr};
        // Never destroyed, as in the GUI suites: the windows stay open until the process ends.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        InitWindowPool();
        KWSetMessageBoxHook([](const std::string&) { return int16_t(1); });
        rec->contentHeight = 16 + 12 * 5;
        RegisterMainListRecord(rec);
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        g.intradayFileRef = -1;
        block->entryCount = 1;
        SecurityRec& e = block->entries[1];
        SetPString(e.symbol, "ABC");
        SetPString(e.name, "Abc Corp");
        e.kind = 1;
        e.slot = 1;
        g.slotToRow[1] = 1;
        struct {
            const char* title;
            int32_t id;
        } made[5] = {{"Headline News", 0},
                     {"Search News for\xC9"
                      "Abc Corp",
                      6001},
                     {"12345", 12345},
                     {"Newsworthy\xC9"
                      "ABC",
                      6501},
                     {"Market Pulse", 104}};
        for (int i = 0; i < 5; ++i) {
            Str255 t;
            SetPString(t, made[i].title);
            OSErr status;
            windows[i] = KWMakeHeadlineWindow(t, &status);
            if (!windows[i]) std::abort();
            GetKWWindowPtr(windows[i])->intradaySlot = made[i].id;
        }
        g.newsWindow = windows[0];
        KWWindowRec* pulse = GetKWWindowPtr(windows[4]);
        DefaultPulseTable(pulse->studyParams);
        pulse->firstFileDate = 3;
        pulse->lastFileDate = 20;
    }
    void Reset() {
        for (WindowRef w : windows) TESetText("", 0, GetKWWindowPtr(w)->textEdit);
        g.updateReady = 0;
        g.quoteMonitorOn = 0;
        g.alertAutoDismiss = 0;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture& f = *new Fixture();  // its windows live as long as the process
    f.Reset();
    if (!g.feedStarted && fdStartup() != kFeedOK) return 0;
    g.ringRead = g.ringWrite = g.ringCount = 0;
    size_t at = 0;
    while (at + 3 <= size && g.ringCount < kFeedRingSlots) {
        const Route r = kRoutes[data[at] % 8];
        int length = (data[at + 1] << 8 | data[at + 2]) % (kFeedMaxMessage - 7) + 8;  // 8..1932
        at += 3;
        int n = int(std::min<size_t>(size_t(length), size - at));
        uint8_t* slot = g.responseRing[g.ringWrite];
        std::memset(slot, 0, kFeedReplySize);
        std::memcpy(slot, data + at, size_t(n));
        std::memcpy(slot, &r.type, 2);  // the ring keeps the header in host order
        std::memcpy(slot + 4, &r.id, 4);
        at += size_t(n);
        g.responseLength[g.ringWrite] = int16_t(length);
        g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
        g.ringCount++;
    }
    for (int i = 0; i < 400 && g.feedStarted && g.ringCount > 0; ++i) ProcessAmbrel();
    for (WindowRef w : f.windows)
        if (TEGetTextLength(GetKWWindowPtr(w)->textEdit) >= kTEMaxLength) std::abort();
    char line[81];
    std::memset(line, ' ', sizeof line);
    std::memcpy(line, data, std::min<size_t>(size, 80));
    line[80] = 0;
    ConvertTokens(line);
    if (line[80] != 0) std::abort();
    return 0;
}
