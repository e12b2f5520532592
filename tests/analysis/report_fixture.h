// Report sections on files built here: the application's texts, the study procedures, a run
// record set up as the Master Analysis makes it, report files read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analysis/masteranalysis.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "studies/studyprocs.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"

struct ReportTest : ::testing::Test {
    ScratchHome home;
    int16_t resFile = -1;
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec{}};
    void SetUp() override {
        KWTestApp();
        dftest::PinGlobals();
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        resFile = KWOpenResForkFile(std::string(bin ? bin : ".") + "/bin/Orravel.rsrc", 1);
        ASSERT_NE(resFile, -1);
        g.appResFile = resFile;
        g.prefsResFile = -1;
        InstallStudyProcs();
        ASSERT_EQ(SetUpAnalysisRecord(rec.get()), noErr);
    }
    void TearDown() override {
        FreeAnalysisRecord(rec.get());
        g.studyComputeOnly = 0;
        if (resFile != -1) CloseResFile(resFile);
    }
    // An empty file made and opened for writing; Read closes it and gives its lines.
    int16_t Report(const std::string& name = "Report") {
        FSSpec spec = dftest::Spec(home, name);
        FSpDelete(&spec);
        FSpCreate(&spec, kProgramSignature, kTextFileType, 0);
        int16_t ref = 0;
        EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
        return ref;
    }
    std::vector<std::string> Read(int16_t ref, const std::string& name = "Report") {
        FSClose(ref);
        return Lines(home.Path(name));
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<uint8_t> b = ReadBytes(path);
        std::vector<std::string> out;
        std::string line;
        for (uint8_t c : b) {
            if (c == '\r') ADD_FAILURE() << "carriage return in a report";
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line.push_back(char(c));
            }
        }
        if (!line.empty()) out.push_back(line);
        return out;
    }
    static std::string Date(int16_t day) {
        Str255 s;
        ReDate(day, s);
        return listtest::Text(s);
    }
    static std::string Item(int16_t list, int16_t item) {
        Str255 s;
        GetIndString(s, list, item);
        return listtest::Text(s);
    }
    // Loads the newest bars of a file into the run record as the run does.
    OSErr Load(const FSSpec& spec, int16_t bars = 261) {
        g.barsToLoad = bars;
        rec->fileSpec = spec;
        OSErr err = OpnDF(spec, rec.get());
        if (err) return err;
        rec->firstRecord = std::max<int32_t>(1, rec->endRecord - bars);
        err = GetDailyData(rec.get());
        g.barsToLoad = 999;
        return err;
    }
};
