// The questions and messages asked through the old message-box calls, now shown as the
// program's alerts: the save question is caution alert 306, a message the standard stop alert.
#include "platform/messagebox.h"

#include <QApplication>

#include "platform/alerts.h"
#include "platform/appevents.h"

void KWBeep() {
    if (QApplication::instance()) QApplication::beep();
}

int16_t KWAskSaveChangesBox(ConstStr255Param text) {
    DialogItemIndex hit = 3;
    // The run is ending at the system's word (SIGTERM, the session's end): nobody is there to
    // answer, and nothing is saved that was not asked for.
    if (KWTerminating()) return 2;
    if (KWAlertHooked(text, &hit)) return hit;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 3;
    ParamText(text, nullptr, nullptr, nullptr);
    hit = CautionAlert(306, KWAppModalFilter());
    return hit >= 1 && hit <= 3 ? hit : 3;  // an alert that cannot be shown cancels: nothing is lost
}

void KWStopAlertBox(ConstStr255Param text) {
    DialogItemIndex hit;
    if (KWAlertHooked(text, &hit)) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    (void)StandardAlert(kAlertStopAlert, text, nullptr, nullptr, &hit);
}
