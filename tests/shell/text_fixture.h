// Text windows in an offscreen session: the window fixture with the Edit, Font, Size, Style,
// File and Analysis menus of the application's resources, counted beeps, and text files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/menus.h"
#include "platform/sound.h"
#include "platform/textedit.h"
#include "tests/shell/test_window_fixture.h"

inline std::vector<int16_t>& TestBeeps() {
    static std::vector<int16_t> beeps;
    return beeps;
}

struct TextWindowTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        UseResFile(g.appResFile);
        g.menuFile = GetMenu(129);
        g.menuEdit = GetMenu(130);
        g.menuAnalysis = GetMenu(132);
        g.menuSize = GetMenu(122);
        g.menuStyle = GetMenu(123);
        g.menuFont = NewMenu(124, reinterpret_cast<const uint8_t*>("\x04"
                                                                   "Font"));
        AppendMenu(g.menuFont, reinterpret_cast<const uint8_t*>("\x0E"
                                                                "geneva;monaco;"));
        TestBeeps().clear();
        KWSetBeepHook([](int16_t d) { TestBeeps().push_back(d); });
        std::filesystem::create_directories(Grabs());
    }
    void TearDown() override {
        KWSetBeepHook(nullptr);
        WindowTest::TearDown();
        for (MenuRef* m : {&g.menuFile, &g.menuEdit, &g.menuAnalysis, &g.menuSize, &g.menuStyle, &g.menuFont}) {
            DisposeMenu(*m);
            *m = nullptr;
        }
    }
    static std::string Grabs() { return std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs"; }
    static std::string Text(TEHandle te) { return std::string(te->text.begin(), te->text.end()); }
    // A plain file (no sidecar) or one with Finder info of that creator.
    FSSpec File(const std::string& name, const std::string& bytes, OSType creator = 0) {
        WriteBytes(home.Path(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        FSSpec spec{};
        KWFSSpecFromPath(home.Path(name), &spec);
        if (creator) {
            FInfo info{};
            info.fdType = FOUR_CC("TEXT");
            info.fdCreator = creator;
            FSpSetFInfo(&spec, &info);
        }
        return spec;
    }
};
