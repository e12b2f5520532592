// The Qt application object behind the toolbox layer, and the stand-in notice window
// the executable shows while the start-up code is being built.
#include "platform/application.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <memory>
#include <string>

namespace {
std::unique_ptr<QApplication> gApp;
int gArgc = 1;
char gArg0[] = "orravel";
char* gArgvStore[] = {gArg0, nullptr};
std::string gAppFolder;
}  // namespace

void KWPlatformInit(int argc, char** argv) {
    if (gApp) return;
    if (argc > 0 && argv) {
        gArgc = argc;
        gApp = std::make_unique<QApplication>(gArgc, argv);
    } else {
        gApp = std::make_unique<QApplication>(gArgc, gArgvStore);
    }
    gAppFolder = QCoreApplication::applicationDirPath().toStdString();
}

void KWPlatformShutdown() { gApp.reset(); }

int KWPlatformShowNotice(const char* title, const char* text) {
    QLabel label(QString::fromUtf8(text));
    label.setWindowTitle(QString::fromUtf8(title));
    label.setMargin(24);
    label.resize(420, 120);
    label.show();
    return gApp ? gApp->exec() : 1;
}

const char* KWPlatformAppFolder() { return gAppFolder.c_str(); }
