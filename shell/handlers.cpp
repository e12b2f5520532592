// Stand-ins for the handlers later modules build: each notes that it was reached and reports
// "not available" (1027) through the error alert, as an unknown item would.
#include "shell/handlers.h"

#include "analysis/audit.h"
#include "analysis/optionchains.h"
#include "analysis/screening.h"
#include "analysis/sortrank.h"

#include "records/securityrec.h"
#include "database/listwindow.h"
#include "records/resourceids.h"
#include "ui/errors.h"
#include "shell/maintcommands.h"
#include "records/globals.h"
#include "shell/find.h"
#include "ui/textwindows.h"

namespace {
constexpr int16_t kFindItem = 3, kJournalItem = 4, kOptionMode = 4;
KWHandlerCall gLast{"", 0, 0};

void NotYet(const char* name, int32_t a, int32_t b = 0) {
    KWNoteHandlerCall(name, a, b);
    ErrorHandler(errNotAvailable);
}
}  // namespace

const KWHandlerCall& KWLastHandlerCall() { return gLast; }
void KWNoteHandlerCall(const char* name, int32_t first, int32_t second) { gLast = KWHandlerCall{name, first, second}; }

void HandleWindowsMenu(int16_t item) { NotYet("HandleWindowsMenu", item); }
namespace {
// The analysis tools of the List and Special menus and of the sort submenus.
constexpr int16_t kScreeningItem = 16, kAutoAuditItem = 19, kOptionChainsItem = 8;
bool HandleAnalysisListItem(int16_t code) {
    if (code == kScreeningItem) {
        KWNoteHandlerCall("Screening", 0);
        Screening();
    } else if (code == kAutoAuditItem) {
        KWNoteHandlerCall("AutoAuditDialog", 0);
        ErrorHandler(AutoAuditDialog(0));
    } else if ((code > 100 && code < 110) || (code > 200 && code < 227)) {
        KWNoteHandlerCall("SortandRank", code);
        SortandRank(code);
    } else {
        return false;
    }
    return true;
}
}  // namespace

void HandleListMgmt(int16_t code) {
    if (HandleAnalysisListItem(code)) return;
    if (code == kFindItem) {
        KWNoteHandlerCall("HandleListMgmt", code);
        FindRequest(g.modifierMode == kOptionMode);  // Option: the news form
        return;
    }
    if (!HandleMaintenanceListItem(code)) NotYet("HandleListMgmt", code);
}
void HandleSpecialMenu(int16_t item) {
    if (item == kOptionChainsItem) {
        KWNoteHandlerCall("OptionChains", item);
        FSSpec spec;
        if (FilePicker(&spec, kDataFileType, 0, 0, 0)) OptionChains(spec);
        return;
    }
    if (item == kJournalItem) {
        KWNoteHandlerCall("HandleSpecialMenu", item);
        FSSpec spec;
        if (FilePicker(&spec, kDataFileType, 0, 0, 0)) DoJournal(spec);
        return;
    }
    if (!HandleMaintenanceSpecialItem(item)) NotYet("HandleSpecialMenu", item);
}
void HandleGMMenu(int16_t item) { NotYet("HandleGMMenu", item); }
OSErr LaunchAHelper(OSType creator) {
    KWNoteHandlerCall("LaunchAHelper", int32_t(creator));
    return errNotAvailable;
}

