// The offscreen application that the drawing benchmarks need before they draw anything;
// made once, and ended before the program's static objects go. An alert met in a benchmark
// ends the run with its text: it means the fixture left out what the program sets up for the
// work, and nobody is there to answer it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/alerts.h"
#include "platform/application.h"

inline void BenchApp() {
    static const bool made = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        KWPlatformInit(0, nullptr);
        std::atexit(KWPlatformShutdown);
        KWSetMessageBoxHook([](const std::string& text) -> int16_t {
            std::fprintf(stderr, "the benchmark met an alert, which its fixture should not raise: %s\n", text.c_str());
            std::_Exit(3);
        });
        return true;
    }();
    (void)made;
}
