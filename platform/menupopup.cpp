// Pop-ups of menus the program defines: the definition procedure sizes and places the menu,
// draws it into an off-screen port shown by a borderless window and names the item under the mouse.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/appevents.h"
#include "platform/menus.h"
#include "platform/qdport.h"
#include "platform/windows.h"

int32_t KWPopUpDefinedMenu(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem);

namespace {
std::vector<Point> gScriptedPath;
std::string gScriptedGrab;

// Runs the definition procedure on the menu's port with the port current, as each message expects.
struct DefinedPopUp {
    MenuRef menu;
    KWMenuDefProc proc;
    Rect menuRect{0, 0, 0, 0};
    GWorldPtr port = nullptr;
    MenuTrackingData tracking{nullptr, 0};

    void Send(int16_t message, Point hit, int16_t* item) {
        {
            KWPortKeeper keep(port);
            proc(message, menu, &menuRect, hit, item);
        }
        if (port) KWPortFlush(port);
    }
    void Track(Point mouse) { Send(kMenuFindItemMsg, mouse, &tracking.itemSelected); }
};

class PopUpWidget : public QWidget {
  public:
    PopUpWidget(DefinedPopUp* popUp, QEventLoop* loop)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), popUp_(popUp), loop_(loop) {
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        opened_.start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, popUp_->port->image);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPoint gp = e->globalPosition().toPoint();
        moved_ = true;
        popUp_->Track(Point{int16_t(gp.y()), int16_t(gp.x())});
        update();
    }
    // A quick click leaves the menu open for a second click, as a press held and dragged ends it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!moved_ && opened_.elapsed() < 300) return;
        mouseMoveEvent(e);
        released_ = true;
        loop_->quit();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!rect().contains(e->position().toPoint())) popUp_->tracking.itemSelected = 0, loop_->quit();
    }
    // Closed otherwise (Escape, another window): nothing is chosen.
    void hideEvent(QHideEvent*) override {
        if (!released_) popUp_->tracking.itemSelected = 0;
        loop_->quit();
    }

  private:
    DefinedPopUp* popUp_;
    QEventLoop* loop_;
    QElapsedTimer opened_;
    bool moved_ = false, released_ = false;
};
}  // namespace

void KWSetPopUpMousePath(const Point* path, int count, const char* grabPath) {
    gScriptedPath.assign(path, path + (count > 0 ? count : 0));
    gScriptedGrab = grabPath ? grabPath : "";
}

int32_t KWPopUpDefinedMenu(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem) {
    if (KWTerminating()) return 0;  // the run is ending: nothing is chosen
    DefinedPopUp popUp{menu, KWGetMenuDefProc(menu)};
    popUp.tracking.menu = menu;
    int16_t item = popUpItem;
    popUp.Send(kMenuSizeMsg, Point{0, 0}, &item);
    popUp.menuRect = Rect{top, left, int16_t(top + GetMenuHeight(menu)), int16_t(left + GetMenuWidth(menu))};
    popUp.Send(kMenuPopUpMsg, Point{left, top}, &item);  // the placement message's own convention
    if (EmptyRect(&popUp.menuRect) || NewGWorld(&popUp.port, 32, &popUp.menuRect, nullptr, nullptr, 0) != noErr)
        return 0;
    {
        KWPortKeeper keep(popUp.port);
        EraseRect(&popUp.menuRect);
    }
    popUp.Send(kMenuDrawMsg, Point{0, 0}, &item);
    if (!gScriptedPath.empty()) {
        for (Point p : gScriptedPath) popUp.Track(p);
        if (!gScriptedGrab.empty()) popUp.port->image.save(QString::fromStdString(gScriptedGrab), "PNG");
    } else {
        QEventLoop loop;
        PopUpWidget w(&popUp, &loop);
        w.setGeometry(popUp.menuRect.left, popUp.menuRect.top, popUp.menuRect.right - popUp.menuRect.left,
                      popUp.menuRect.bottom - popUp.menuRect.top);
        w.show();
        w.grabMouse();
        loop.exec();
        w.releaseMouse();
    }
    DisposeGWorld(popUp.port);
    int16_t chosen = popUp.tracking.itemSelected;
    return chosen > 0 ? (int32_t(GetMenuID(menu)) << 16) | chosen : 0;
}
