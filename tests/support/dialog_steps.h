// Scripted modal dialogs: the steps a test queues run one per idle turn of the dialog's loop
// (install RunStep as gWindowProcs.dialogIdle), each given the front dialog. It brings in Qt:
// include it after the program's own headers.
#pragma once

#include <deque>
#include <functional>

#include "platform/dialogs.h"
#include "platform/windows.h"
#include "tests/support/qt_app.h"

#include <QPoint>
#include <QWidget>
#include "platform/windowwidget.h"

namespace dialogsteps {
inline std::deque<std::function<void(DialogRef)>> gSteps;
inline void RunStep() {
    if (gSteps.empty()) return;
    auto step = std::move(gSteps.front());
    gSteps.pop_front();
    step(FrontWindow());
}
// A mouse click in the middle of the item.
inline void ClickItem(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWTestClick(d->widget->content, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}
}  // namespace dialogsteps
