// The offscreen application that the drawing benchmarks need before they draw anything;
// made once, and ended before the program's static objects go.
#pragma once

#include <cstdlib>

#include "platform/application.h"

inline void BenchApp() {
    static const bool made = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        KWPlatformInit(0, nullptr);
        std::atexit(KWPlatformShutdown);
        return true;
    }();
    (void)made;
}
