// The one QApplication a test executable needs before it creates widgets or draws text;
// made on first use so suites linked with gtest_main need no main of their own.
#pragma once

class QApplication;

QApplication* KWTestApp();
