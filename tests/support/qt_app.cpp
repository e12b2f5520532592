// The shared QApplication of the GUI test suites (offscreen unless the environment says otherwise).
#include "tests/support/qt_app.h"

#include <QApplication>
#include <cstdlib>

QApplication* KWTestApp() {
    static int argc = 1;
    static char name[] = "orravel-test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static QApplication* app = new QApplication(argc, argv);
        return app;
    }
    return qobject_cast<QApplication*>(QApplication::instance());
}
