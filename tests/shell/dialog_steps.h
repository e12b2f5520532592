// The shell's suites drive modal dialogs with the shared steps (tests/support/dialog_steps.h;
// a step clicks at most once, at its end, since the click is handled after the step returns),
// plus the item texts, the grabs' folder and planted item lists they use.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/dialog_steps.h"

using dialogsteps::ClickItem;
using dialogsteps::gSteps;
using dialogsteps::RunStep;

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
        for (int16_t v : r) {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v));
        }
        b.push_back(16);
        b.push_back(0);  // empty text, already even
    }
    return b;
}
