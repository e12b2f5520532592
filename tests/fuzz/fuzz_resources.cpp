// libFuzzer target for the decoders of the application's resource kinds: the first byte picks
// 'MENU', 'MBAR', 'snd ', 'PICT', 'CURS', 'pltt', 'PAT#' or 'DITL', the rest is the resource.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/application.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/sound.h"

// Qt keeps a font engine for each face and size a picture's text asks for, made on first use
// and freed only at exit: full stacks on allocation let these caches, and only them, be named.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QFontCache::insertEngine\nleak:QFontCache::insertEngineData\nleak:QFontDatabase\nleak:QFontEngine\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // dialogs and pictures need the application object
    KWPlatformInit(*argc, *argv);
    std::atexit(KWPlatformShutdown);
    // Qt fills its font caches on the first text it lays out; done here, they are not taken
    // for a leak of the first input that draws text.
    const uint8_t ditl[] = {0, 1, 0, 0, 0,  0, 0,  60, 0,  100, 0,   80,   0, 160, 4,   2,   'O', 'K', 0,
                            0, 0, 0, 0, 10, 0, 10, 0,  50, 0,   200, 0x88, 5, 'H', 'e', 'l', 'l', 'o', 0};
    Rect bounds{40, 40, 240, 400};
    const uint8_t title[] =
        "\x04"
        "Warm";
    if (DialogRef dlg = KWNewDialogFromItems(&bounds, 0, title, true, ditl, sizeof ditl)) {
        DrawDialog(dlg);
        DisposeDialog(dlg);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t* d = data + 2;
    size_t n = size - 2;
    switch (data[0] % 8) {
        case 0:
            if (MenuRef m = KWDecodeMenu(d, n)) DisposeMenu(m);
            break;
        case 1: {
            std::vector<int16_t> ids;
            KWDecodeMenuBar(d, n, &ids);
            break;
        }
        case 2: {
            KWSampledSound s;
            KWDecodeSound(d, n, &s);
            break;
        }
        case 3:
            if (PicHandle pic = KWDecodePicture(d, n)) {
                // Replayed into a small world, as a dialog's picture item would be.
                GWorldPtr world = nullptr;
                Rect r{0, 0, 40, 60};
                if (NewGWorld(&world, 32, &r, nullptr, nullptr, 0) == noErr) {
                    GrafPtr saved;
                    GetPort(&saved);
                    SetPort(world);
                    DrawPicture(pic, &r);
                    SetPort(saved);
                    DisposeGWorld(world);
                }
                KillPicture(pic);
            }
            break;
        case 4: {
            Cursor c;
            KWDecodeCursor(d, n, &c);
            break;
        }
        case 5:
            if (PaletteHandle p = KWDecodePalette(d, n)) DisposePalette(p);
            break;
        case 6: {
            Pattern p;
            KWDecodePatternList(d, n, int16_t(data[1]) - 8, &p);
            break;
        }
        default: {
            Rect bounds{40, 40, 240, 400};
            const uint8_t title[] =
                "\x04"
                "Fuzz";
            if (DialogRef dlg = KWNewDialogFromItems(&bounds, 0, title, false, d, n)) DisposeDialog(dlg);
            break;
        }
    }
    return 0;
}
