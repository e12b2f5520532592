// Fuzz target of the quick-quote decoders: the first byte picks the reply (a quote or a
// background, for the quick quote or the portfolio manager), the rest is its message as the
// receiver leaves it; the texts go into two dialogs of 60 edit items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feed/quickquote.h"
#include "feed/requests.h"
#include "feed/transport.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"

namespace {
// A 'DITL' of 60 empty edit items, laid out by the classic item list.
std::vector<uint8_t> Items() {
    std::vector<uint8_t> b{0, 59};
    for (int i = 0; i < 60; ++i) {
        b.insert(b.end(), 4, 0);
        const int16_t r[4] = {int16_t(4 + 18 * (i % 20)), int16_t(4 + 90 * (i / 20)), int16_t(20 + 18 * (i % 20)),
                              int16_t(90 + 90 * (i / 20))};
        for (int16_t v : r) {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v));
        }
        b.push_back(16);
        b.push_back(0);
    }
    return b;
}
DialogRef MakeDialog() {
    std::vector<uint8_t> ditl = Items();
    Rect r{40, 40, 420, 340};
    DialogRef d = KWNewDialogFromItems(&r, movableDBoxProc, nullptr, false, ditl.data(), ditl.size());
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindModeless;
    rec->symbolText[0] = 3;
    std::memcpy(rec->symbolText + 1, "ABC", 3);
    SetWRefCon(d, rec);
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        static char name[] = "fuzz_quickquote";
        static char* argv[] = {name, nullptr};
        KWPlatformInit(1, argv);
        g.quickQuoteDialog = MakeDialog();
        g.pmDialog = MakeDialog();
        // The windows go before the application object at exit.
        std::atexit([] {
            for (DialogRef* d : {&g.quickQuoteDialog, &g.pmDialog}) {
                KWWindowRec* r = GetKWWindowPtr(*d);
                if (r) delete[] r->quickQuoteBlock;
                delete r;
                DisposeDialog(*d);
                *d = nullptr;
            }
            fdShutdown();
            KWPlatformShutdown();
        });
        return fdStartup() == kFeedOK;
    }();
    if (!ready || size < 1) return 0;
    static const uint32_t ids[4] = {1001, 1003, 1002, 1004};
    const uint32_t id = ids[data[0] % 4];
    const uint16_t type = data[0] % 4 < 2 ? kFeedQuote : kFeedBackground;
    for (DialogRef d : {g.quickQuoteDialog, g.pmDialog}) {
        KWWindowRec* r = GetKWWindowPtr(d);
        r->repeatQuote = 0;  // no link: nothing is asked again
        r->modified = uint8_t(data[0] >> 7);
        r->securityKind = int16_t(data[0] & 0x40 ? 6 : 0);
        r->priceFormat = int16_t((data[0] >> 2) & 7);
    }
    g.ringRead = g.ringWrite = g.ringCount = 0;
    uint8_t* slot = g.responseRing[0];
    std::memset(slot, 0, kFeedReplySize);
    const size_t n = std::min<size_t>(size - 1, kFeedMaxMessage);
    std::memcpy(slot, data + 1, n);
    std::memcpy(slot, &type, 2);
    std::memcpy(slot + 4, &id, 4);
    g.responseLength[0] = int16_t(n < 8 ? 8 : n);
    g.ringWrite = 1;
    g.ringCount = 1;
    if (type == kFeedQuote) ConvertQuickQuote(id);
    else ConvertBackground(id);
    PollQuickQuoteRetry();
    return 0;
}
