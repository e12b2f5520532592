// An export aimed at a file the program reads from is refused with a message the user can
// read whole: the alert's text item holds every line of it, above the alert's button.
#include "tests/shell/demolist_fixture.h"

#include "charts/opener.h"
#include "platform/alerts.h"
#include "platform/navservices.h"
#include "records/menuitems.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"
#include "ui/maintdialogs.h"

namespace {
// The lowest row of ink of the text set as a text box of that width, far taller than needed.
int InkBottom(const std::string& text, int width) {
    GWorldPtr world = nullptr;
    Rect r{0, 0, 400, int16_t(width)};
    GrafPtr saved;
    GetPort(&saved);
    if (NewGWorld(&world, 32, &r, nullptr, nullptr, 0) != noErr) return -1;
    SetGWorld(world, nullptr);
    TextFont(systemFont);
    TextSize(12);
    TETextBox(text.data(), int32_t(text.size()), &r, teFlushDefault);
    int bottom = -1;
    for (int v = 0; v < r.bottom; ++v)
        for (int h = 0; h < width; ++h) {
            RGBColor c;
            KWGetPixel(world, int16_t(h), int16_t(v), &c);
            if (c.red < 0x8000) bottom = v;
        }
    SetPort(saved);
    DisposeGWorld(world);
    return bottom;
}
}  // namespace

TEST_F(DemoListTest, TheRefusalToReplaceAFileInUseShowsItsWholeMessage) {
    gListServices.stopAlert = KWStopMessage;  // alert 307, as start-up installs it
    KWSetMessageBoxHook(nullptr);             // the alert shown, as the user sees it
    const SecurityRec& acme = Entry(1);
    ASSERT_EQ(HandleChartsMenu(acme.dataFile, 131, 0, nullptr), noErr);
    int asked = 0;
    const std::string inUse = Path("A Tour List");
    KWSetNavHook([&](const KWNavRequest&, std::string* path) {
        *path = inUse;
        return ++asked == 1;  // the list file first; then the user gives up
    });
    Rect text{}, button{}, port{};
    gSteps.push_back([&](DialogRef d) {
        DialogItemType type = 0;
        void* h = nullptr;
        GetDialogItem(d, 1, &type, &h, &button);
        GetDialogItem(d, 2, &type, &h, &text);
        GetPortBounds(GetWindowPort(d), &port);
        dialogsteps::GrabTo(d, "alert307_file_in_use.png");
        ClickItem(d, 1);
    });
    HandleFileMenu(kFileExportItem);
    KWSetNavHook(nullptr);
    EXPECT_EQ(asked, 2) << "asked again after the refusal";
    ASSERT_GT(text.bottom, text.top) << "the refusal was shown";
    const std::string message =
        "\"A Tour List\" is open in the program (the list, one of its securities or a window) and cannot be "
        "replaced. Please choose another name.";
    const int ink = InkBottom(message, text.right - text.left);
    ASSERT_GT(ink, 30) << "more than two lines";
    EXPECT_GT(text.bottom - text.top, ink) << "the text item cuts the message";
    EXPECT_GE(button.top, text.bottom) << "the button stands below the text";
    EXPECT_LE(button.bottom, port.bottom);
}
