// A scratch home with a small application resource file built from a table of defaults (or
// the compiled one), and hooks that answer every alert and catch the program's end, for the
// shell's start-up tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/support/forkbytes.h"

struct ShellFixture : ::testing::Test {
    ScratchHome home;
    std::vector<std::string> alerts;  // texts shown, in order
    int exits = 0;
    std::string appFolder;
    KWResFork smallApp;  // the small application file as written
    void SetUp() override;
    void TearDown() override;
    // Makes the file at path (written from `write` first, when given) the application's.
    void UseAppFile(const std::string& path, const KWResFork* write = nullptr);
    // The application folder made the built program's for a whole run: the compiled resources
    // and a copy of the demo data; the run opens its own application file.
    void UseBuiltProgramFolder();
    // One start of the preferences set-up, as start-up runs it; returns SetupPrefs's status.
    int16_t Start();
    void Quit();  // the shutdown's part: every file the set-up opened is closed
    std::string PrefsPath() const { return home.Path("config/Kestrelwave/Orravel Preferences"); }
    KWResFork PrefsFork() const;                       // the preferences file as stored
    void WritePrefsFork(const KWResFork& fork) const;  // replaces its resource part
    static const KWResItem* Find(const KWResFork& fork, const char* type, int16_t id);
};

std::vector<uint8_t> Bytes16(std::initializer_list<int> words);
// The build tree (ORRAVEL_BINARY_DIR, which every test gets) and its application resource file.
std::string BuildDir();
std::string CompiledAppResources();

// The fixture with the compiled application file started and the program's menu bar loaded
// from it (the trailing menus too); the menus go at the end.
struct MenuBarFixture : ShellFixture {
    void SetUp() override;
    void TearDown() override;
};
