// libFuzzer target for the text documents: the first byte picks a text file (its 'styl' 0
// from the input too), a report file of the program's own (shown in the report viewer, which
// indexes its lines into a scratch file and pages through them), or a security's journal
// ('text' 0 and 'styl' 0 of its data file); the rest, cut in two, is the text and the styles.
// Every window opened goes again; a styled text never holds more than 32,767 characters.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "shell/start/startup.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/textwindows.h"
#include "ui/viewer.h"
#include "ui/windows.h"

using namespace fuzzsupport;

namespace {
void CloseOpened() {
    for (WindowRef w = FrontWindow(); w; w = FrontWindow()) {
        KWWindowRec* rec = GetKWWindowPtr(w);
        if (rec && rec->textEdit && rec->textEdit->teLength > kTEMaxLength) __builtin_trap();
        if (rec && rec->windowKind == kindReportViewer)
            for (int k = 0; k < 40; ++k) KWViewerKey(w, rec, uint8_t(k % 3 ? 0x1F : 0x1E), k % 5 == 0);
        if (rec) rec->modified = 0;  // nothing is asked or saved
        CloseAnyWindow(w);
        if (FrontWindow() == w) HideWindow(w);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        Program();
        return Scratch("fuzz_textdocs");
    }();
    if (dir.empty() || size < 2) return 0;
    auto parts = Slices(data + 1, size - 1, 2, 64);
    const std::vector<uint8_t>& text = parts[1];
    const std::vector<uint8_t>& styl = parts[0];
    const std::string path = dir + "/Document";
    FSSpec spec;
    switch (data[0] % 3) {
        case 0:
            WriteWithFork(path, text, "TEXTttxt",
                          styl.empty() ? std::vector<uint8_t>{} : Fork({Item(kStyleScrapType, 0, styl)}));
            KWFSSpecFromPath(path, &spec);
            HandleTextViewer(spec);
            break;
        case 1:
            WriteWithFork(path, text, "TEXTKSWV", {});
            KWFSSpecFromPath(path, &spec);
            HandleTextViewer(spec);
            break;
        default:
            WriteWithFork(path, {}, "KSW1KSWV",
                          Fork({Item(kJournalTextType, 0, text), Item(kStyleScrapType, 0, styl)}));
            KWFSSpecFromPath(path, &spec);
            g.curName[0] = 4;
            std::memcpy(g.curName + 1, "Acme", 4);
            DoJournal(spec);
            break;
    }
    CloseOpened();
    return 0;
}
