// The main list window with modal dialogs driven by queued steps (one per idle turn), every
// alert's text recorded and answered, and the hooks put back after each test.
#pragma once

#include <string>
#include <vector>

#include "platform/alerts.h"
#include "tests/shell/mainlist_fixture.h"
#include "ui/windowprocs.h"
#include "tests/support/dialog_steps.h"

struct DialogsTest : MainListTest {
    std::vector<std::string> alerts;  // texts shown, in order
    int16_t alertAnswer = 1;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        FlushEvents(everyEvent, 0);
        dialogsteps::gSteps.clear();
        gWindowProcs.dialogIdle = dialogsteps::RunStep;
        KWSetModalIdleLimit(60);  // a dialog left without steps ends instead of waiting
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return alertAnswer;
        });
    }
    void TearDown() override {
        KWSetModalIdleLimit(0);
        KWSetControlTrackHook(nullptr);
        KWSetMessageBoxHook(nullptr);
        gWindowProcs.dialogIdle = nullptr;
        dialogsteps::gSteps.clear();
        MainListTest::TearDown();
    }
};
