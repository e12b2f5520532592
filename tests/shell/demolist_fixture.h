// A copy of the demo list opened in the main window of an offscreen session, with the study
// procedures in place, modal dialogs driven by queued steps and every alert's text noted.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/listfile.h"
#include "database/listwindow.h"
#include "database/recent.h"
#include "platform/datetime.h"
#include "platform/messagebox.h"
#include "shell/settings/clock.h"
#include "shell/start/mainloop.h"
#include "shell/start/startup.h"
#include "tests/shell/mainlist_fixture.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/save.h"
#include "ui/windows.h"
#include "ui/windowprocs.h"
#include "tests/shell/dialog_steps.h"

struct DemoListTest : MainListTest {
    std::vector<std::string> texts;  // every alert's text, in order
    std::string folder;              // the copy's folder
    FSSpec list{};                   // its list file
    void SetUp() override {
        MainListTest::SetUp();
        SetShortDateFormat("M/d/yy");
        ASSERT_EQ(InitMainWindow(), noErr);
        InstallStudyProcedures();
        g.autoAdvance = 0;
        g.barsToLoad = 999;
        InstallDialogKit();  // and the list services' alerts, as start-up installs them
        gListServices.dataFileAlert = ErrorHandler;
        gListServices.askReplaceFile = AskReplaceFile;
        gListServices.askSaveList = [] { return AskUser(MainListRecord()); };
        gListServices.askCopyDataFiles = [] { return int16_t(CautionAlert(kOtherFolderAlertID, MyModalFilter)); };
        gListServices.doSave = [](WindowRef w) { return DoSave(w, false); };
        // The list code redraws and retitles through the shell's routines, as at start-up.
        gListServices.refreshWindow = RefreshWindow;
        gListServices.forceRedraw = ForceRedraw;
        gListServices.setWindowTitle = SetWTitle;
        gListServices.stopAlert = KWStopAlertBox;
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(60);
        KWSetMessageBoxHook([this](const std::string& t) {
            texts.push_back(t);
            ++prompts;
            return answer;
        });
        folder = home.Path("Demo");
        std::filesystem::copy(std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/bin/Demo Data", folder,
                              std::filesystem::copy_options::recursive);
        KWFSSpecFromPath(folder + "/A Tour List", &list);
        g.today = g.tradingDay = GetToday();  // the list reader leaves out bars after today
        ASSERT_EQ(OpenList(list, g.mainWindow), noErr);
        ASSERT_GT(Main()->listBlock->entryCount, 4);
        SelectWindow(g.mainWindow);
    }
    void TearDown() override {
        CloseAllWindows(false);  // while the list their chains hang on is still there
        ForgetRecentItems();
        if (g.mouseRegion) DisposeRgn(g.mouseRegion);  // the cursor's region the event handling made
        g.mouseRegion = nullptr;
        gSteps.clear();
        KWSetModalIdleLimit(0);
        ResetListServices();
        ResetWindowProcs();
        MainListTest::TearDown();
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    // What the main loop does with the events the window system queued.
    static void HandleQueued() {
        EventRecord ev{};
        while (WaitNextEvent(everyEvent, &ev, 0, nullptr)) HandleEvent(&ev);
    }
    SecurityRec& Entry(int row) { return Main()->listBlock->entries[row]; }
};
