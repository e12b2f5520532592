// The quick quote's opener. The dialog is made once and kept; closing hides it, and the
// replies that fill it arrive through the feed's quick-quote decoder.
#include "trading/quotedialog.h"

#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "ui/dialogwindows.h"

namespace {
constexpr int16_t kQuoteItem = 1, kSymbolItem = 2;
}

void QuickQuote() {
    WindowRef front = FrontWindow();
    if (!g.quickQuoteDialog) {
        g.quickQuoteDialog = CreateMovableDialog(kQuickQuoteDialogID);
        if (g.quickQuoteDialog) (void)SetDialogDefaultItem(g.quickQuoteDialog, kQuoteItem);
    } else {
        SelectDialogItemText(g.quickQuoteDialog, kSymbolItem, 0, 32767);
    }
    if (DialogRef d = g.quickQuoteDialog) {
        ShowWindow(d);
        SelectWindow(d);
        SetPortWindowPort(d);
        DrawDialog(d);
        if (KWWindowRec* rec = GetKWWindowPtr(d)) {
            // The symbol is the dialog's one text item, so Tab and Shift-Tab stay on it.
            rec->activeItem = rec->plotLeft = rec->plotRight = kSymbolItem;
            if (front != d) rec->prevWindow = front;
        }
    }
    InitCursor();
}
