// Scripted modal dialogs: the steps a test queues run one per idle turn of the dialog's loop
// (install RunStep as gWindowProcs.dialogIdle), each given the front dialog. It brings in Qt:
// include it after the program's own headers.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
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
// An item's text, and a text put into it (at most 255 characters).
inline std::string FieldText(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
inline void PutField(DialogRef d, int16_t item, const std::string& text) {
    Str255 t;
    t[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(t + 1, text.data(), t[0]);
    SetDialogItemText(d, item, t);
}
// The dialog grabbed to build/.../grabs/name.
inline bool GrabTo(DialogRef d, const char* name) {
    std::string dir = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
    std::filesystem::create_directories(dir);
    return KWGrabWindowToPNG(d, (dir + "/" + name).c_str());
}
}  // namespace dialogsteps
