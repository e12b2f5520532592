// The general preferences the program ships with, taken from its compiled application file as a
// first start takes them: the live suites run on the settings a new user has.
#pragma once

#include <gtest/gtest.h>

#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "shell/settings/prefs.h"

inline void UseShippedGeneralPrefs() {
    ASSERT_NE(g.appResFile, -1) << "the application file is not open";
    uint8_t block[kGeneralPrefsSize] = {};
    ASSERT_EQ(LoadArray(g.appResFile, FOUR_CC("GNRL"), kGeneralPrefsSize, kGeneralPrefsID, block), noErr);
    DecodeGeneralPrefs(block, &g.generalPrefs);
    FixGeneralPrefs(&g.generalPrefs);
}
