// The save-changes question takes its text from the application's STR# 128; with no window
// the window-kind queries answer "none".
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "tests/support/forkbytes.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
TEST(SaveQuestion, TextFromTheApplicationAndNoWindowKinds) {
    ScratchHome home;
    WriteBytes(home.Path("App.rsrc"), BuildFork({{"STR#", 128, nullptr, 0, {0, 1, 5, 'S', 'a', 'v', 'e', ' '}}}));
    int16_t app = KWOpenResForkFile(home.Path("App.rsrc"), fsRdPerm);
    std::string asked;
    KWSetMessageBoxHook([&](const std::string& text) {
        asked = text;
        return int16_t(2);
    });
    Str255 file = {3, 'I', 'B', 'M'}, title = {5, 'C', 'h', 'a', 'r', 't'};
    EXPECT_EQ(KWAskSaveChanges(true, file, title), 2);
    EXPECT_EQ(asked, "Save IBM");
    EXPECT_EQ(KWAskSaveChanges(false, file, title), 2);
    EXPECT_EQ(asked, "Save Chart");
    // The question always names what it asks about: the other name where the first is empty.
    Str255 none = {0};
    const struct {
        Boolean hasFile;
        const uint8_t* file;
        const uint8_t* title;
        const char* asked;
    } rows[] = {{true, none, title, "Save Chart"},
                {false, file, none, "Save IBM"},
                {true, none, none, "Save Untitled"},
                {false, none, none, "Save Untitled"}};
    for (const auto& r : rows) {
        EXPECT_EQ(KWAskSaveChanges(r.hasFile, r.file, r.title), 2);
        EXPECT_EQ(asked, r.asked);
    }
    KWSetMessageBoxHook(nullptr);
    CloseResFile(app);
    EXPECT_FALSE(IsAppWindow(nullptr));
    EXPECT_FALSE(IsDialogWindow(nullptr));
    EXPECT_FALSE(IsDAWindow(nullptr));
    EXPECT_EQ(KWGetWindowType(), 0);
}
}  // namespace
