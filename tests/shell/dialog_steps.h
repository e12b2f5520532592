// Modal dialogs driven by a test: steps run one per idle turn of the dialog (install RunStep
// as the dialogs' idle procedure), clicking items and typing into edit items.
#pragma once

#include <QWidget>
#include <deque>
#include <functional>
#include <string>

#include "platform/dialogs.h"
#include "platform/windowwidget.h"
#include "tests/database/list_fixture.h"

namespace dialogsteps {
inline std::deque<std::function<void(DialogRef)>>& Steps() {
    static std::deque<std::function<void(DialogRef)>> steps;
    return steps;
}
inline void RunStep() {
    if (Steps().empty()) return;
    auto step = std::move(Steps().front());
    Steps().pop_front();
    step(FrontWindow());
}
inline void ClickItem(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWTestClick(d->widget->content, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}
inline void SetText(DialogRef d, int16_t item, const std::string& t) {
    Str255 s;
    listtest::SetP(s, t);
    SetDialogItemText(d, item, s);
}
inline std::string ItemText(DialogRef d, int16_t item) {
    Str255 s;
    GetDialogItemText(d, item, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
}  // namespace dialogsteps
