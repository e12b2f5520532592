// libFuzzer target for what a later launch hands over: the first byte picks the hand-off
// socket's message lines or a command line (the rest cut at NUL bytes into arguments), and the
// documents the queued events name are taken apart into file specifications as the open and
// print handlers take them. A name that comes out never holds a slash or NUL, nor is "." or "..".
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/appevents.h"
#include "platform/events.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
void CheckName(const FSSpec& spec) {
    const uint8_t n = spec.name[0];
    if (n > 63) __builtin_trap();
    if (std::memchr(spec.name + 1, '/', n) || std::memchr(spec.name + 1, 0, n)) __builtin_trap();
    if ((n == 1 && spec.name[1] == '.') || (n == 2 && spec.name[1] == '.' && spec.name[2] == '.')) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::App();
    if (size < 1) return 0;
    if (data[0] & 1) {
        KWPostHandOffMessage(data + 1, size - 1);
    } else {
        std::vector<std::string> words{"orravel"};
        std::string word;
        for (size_t i = 1; i < size; ++i) {
            if (data[i] == 0) words.push_back(std::move(word)), word.clear();
            else word.push_back(char(data[i]));
        }
        words.push_back(word);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        KWLaunchOptions options = KWParseLaunchArguments(int(words.size()), argv.data());
        KWPostLaunchEvents(options);
    }
    EventRecord ev{};
    while (GetNextEvent(highLevelEventMask, &ev)) {
        const AppleEvent* ae = KWAppleEventOf(&ev);
        if (!ae) continue;
        int32_t count = 0;
        if (AECountItems(ae, &count) != noErr) __builtin_trap();
        for (int32_t i = 1; i <= count; ++i) {
            FSSpec spec{};
            if (AEGetNthFSSpec(ae, i, &spec) != noErr) continue;
            CheckName(spec);
            FInfo info{};
            FSpGetFInfo(&spec, &info);
        }
    }
    KWForgetAppleEvents();
    return 0;
}
