// The Qt application object behind the toolbox layer: made once in main with the style
// every window shares, and the folder the program was started from.
#include "platform/application.h"
#include "platform/appevents.h"
#include "platform/resources.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QString>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
std::unique_ptr<QApplication> gApp;

// The style of the platform, but for the chevron of a menu bar's overflow button: the style
// reads it from an image file, and reading an image file first loads every image-format and
// icon-engine plugin to ask which can read it, which each window's menu bar would then pay on
// the way to the first paint. The same chevron, drawn.
class KWStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        QPixmap chevron(16, 16);
        chevron.fill(Qt::transparent);
        QPainter p(&chevron);
        p.setPen(QPen(widget ? widget->palette().color(QPalette::ButtonText) : QColor(Qt::black), 1.5));
        p.setRenderHint(QPainter::Antialiasing);
        for (int x : {4, 8}) {
            if (which == SP_ToolBarHorizontalExtensionButton)
                p.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 4, 8), QPointF(x, 12)}));
            else p.drawPolyline(QPolygonF({QPointF(4, x), QPointF(8, x + 4), QPointF(12, x)}));
        }
        return QIcon(chevron);
    }
};
int gArgc = 1;
char gArg0[] = "orravel";
char* gArgvStore[] = {gArg0, nullptr};
std::string gAppFolder;
}  // namespace

void KWPlatformInit(int argc, char** argv) {
    if (gApp) return;
    // A write past the file-size limit (ulimit -f) would end the program with SIGXFSZ, without a
    // word and with the list unsaved; ignored, the write fails with EFBIG and is told as a full
    // disk is, and the file a safe rewrite was replacing stays as it was.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 0 && argv) {
        gArgc = argc;
        gApp = std::make_unique<QApplication>(gArgc, argv);
    } else {
        gApp = std::make_unique<QApplication>(gArgc, gArgvStore);
    }
    QApplication::setStyle(new KWStyle);  // the application owns it
    // A window's destructor asks for the thread's current GL context, kept in data Qt makes on
    // first use and frees among the exit handlers: made now, before any handler of the caller's
    // that ends the application object, it outlives that handler and the windows it closes.
    (void)QOpenGLContext::currentContext();
    gAppFolder = QCoreApplication::applicationDirPath().toStdString();
}

void KWPlatformShutdown() { gApp.reset(); }

void KWPlatformExit(int status) {
    // Left to the exit handlers, the application object would be destroyed after the Qt data
    // it needs, which were made after it and so go before it.
    KWStopListening();
    KWCloseResFiles();
    KWPlatformShutdown();
    std::exit(status);
}

const char* KWPlatformAppFolder() { return gAppFolder.c_str(); }
