// libFuzzer target for what comes in through the clipboard: the first byte picks the program's
// own formats (Mac Roman text and its 'styl' scrap, cut from the rest at the second byte) or
// plain text of another program (UTF-8 bytes), which is then pasted with and without styles
// into a styled text that already holds some, and typed into a dialog's edit field. A text
// never grows past 32,767 characters and its selection stays inside it.
#include <cstdint>
#include <vector>

#include "platform/dialogs.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "tests/fuzz/fuzz_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace fuzzsupport;

namespace {
void Check(TEHandle te) {
    if (te->teLength < 0 || te->teLength > kTEMaxLength) __builtin_trap();
    if (te->selStart < 0 || te->selEnd < te->selStart || te->selEnd > te->teLength) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DialogRef dialog = [] {
        App();
        // One edit field and a button.
        static const uint8_t ditl[] = {0, 1, 0, 0, 0, 0,  0, 10, 0, 10, 0, 30, 0, 200, 16,  0,
                                       0, 0, 0, 0, 0, 40, 0, 10, 0, 60, 0, 80, 4, 2,   'O', 'K'};
        Rect bounds{40, 40, 140, 260};
        return KWNewDialogFromItems(&bounds, 0, nullptr, false, ditl, sizeof ditl);
    }();
    if (size < 2) return 0;
    auto* mime = new QMimeData;
    if (data[0] & 1) {
        mime->setText(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    } else {
        auto parts = Slices(data + 1, size - 1, 2, 20);
        mime->setData("application/x-orravel-macroman",
                      QByteArray(reinterpret_cast<const char*>(parts[1].data()), qsizetype(parts[1].size())));
        mime->setData("application/x-orravel-styl",
                      QByteArray(reinterpret_cast<const char*>(parts[0].data()), qsizetype(parts[0].size())));
    }
    QGuiApplication::clipboard()->setMimeData(mime);

    Rect r{0, 0, 200, 300};
    TEHandle te = TEStyleNew(&r, &r);
    static const char kHeld[] = "Close 12.50\rVolume 1,200";
    TESetText(kHeld, sizeof kHeld - 1, te);
    TESetSelect(6, 11, te);
    TEStylePaste(te);
    Check(te);
    TESetSelect(0, 0, te);
    TEPaste(te);
    Check(te);
    TESetSelect(te->teLength, te->teLength, te);
    TEStylePaste(te);
    Check(te);
    TEDispose(te);
    if (dialog) {
        SelectDialogItemText(dialog, 1, 0, 32767);
        DialogPaste(dialog);
        Str255 t;
        GetDialogItemText(dialog, 1, t);
    }
    return 0;
}
