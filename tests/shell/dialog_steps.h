// Modal dialogs driven from a test: steps queued here run one per idle event of the dialog,
// each on the front window; a step clicks at most once, at its end, since the click is handled
// only after the step returns. Also the item helpers the steps use and the grabs' folder.
#pragma once

#include <QPoint>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "tests/support/qt_app.h"

inline std::deque<std::function<void(DialogRef)>> gSteps;

// Installed as the dialog kit's idle procedure (gWindowProcs.dialogIdle).
inline void RunStep() {
    if (gSteps.empty()) return;
    auto step = std::move(gSteps.front());
    gSteps.pop_front();
    step(FrontWindow());
}
inline void ClickItem(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWTestClick(d->widget->content, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}
inline void SetText(DialogRef d, int16_t item, const std::string& t) {
    Str255 s;
    s[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(s + 1, t.data(), s[0]);
    SetDialogItemText(d, item, s);
}
inline std::string Text(DialogRef d, int16_t item) {
    Str255 s;
    GetDialogItemText(d, item, s);
    return std::string(reinterpret_cast<char*>(s + 1), s[0]);
}
// Where the suites write their grabs: build/test/grabs/name.
inline std::string Out(const char* name) { return std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/grabs/" + name; }

// A 'DITL' of n edit fields, 20 pixels a row, written out by its layout (dialogs of other
// subsystems planted for the code that reads them).
inline std::vector<uint8_t> EditItems(int n) {
    std::vector<uint8_t> b{uint8_t((n - 1) >> 8), uint8_t(n - 1)};
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) b.push_back(0);
        const int16_t r[4] = {int16_t(4 + 20 * (i % 20)), int16_t(4 + 90 * (i / 20)), int16_t(20 + 20 * (i % 20)),
                              int16_t(90 + 90 * (i / 20))};
        for (int16_t v : r) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); }
        b.push_back(16);
        b.push_back(0);  // empty text, already even
    }
    return b;
}
