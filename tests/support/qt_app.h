// The one QApplication a test executable needs before it creates widgets or draws text (made
// on first use, since the suites link gtest_main), and synthesised input sent to widgets.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QApplication;
class QWidget;

QApplication* KWTestApp();
// A press and release of the left button at pos (widget coordinates).
void KWTestClick(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier);
void KWTestMouseMove(QWidget* w, QPoint pos);
// A key press and release; text is what the keyboard would type.
void KWTestKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
void KWTestWait(int ms);  // runs the event loop for ms
