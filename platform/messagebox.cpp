// The save-changes question as a Qt message box (Save, Don't Save, Cancel), or through the
// test hook; the text arrives in Mac Roman and is shown as Unicode.
#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/macroman.h"

namespace {
std::function<int16_t(const std::string&)> gHook;
}

void KWSetMessageBoxHook(std::function<int16_t(const std::string&)> hook) { gHook = std::move(hook); }

void KWBeep() {
    if (QApplication::instance()) QApplication::beep();
}

int16_t KWAskSaveChangesBox(ConstStr255Param text) {
    std::string utf8 = MacRomanToUtf8(text + 1, text[0]);
    if (gHook) return gHook(utf8);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 3;
    QMessageBox box(QMessageBox::Warning, QString(), QString::fromStdString(utf8),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return 1;
    case QMessageBox::Discard: return 2;
    default: return 3;
    }
}

void KWStopAlertBox(ConstStr255Param text) {
    std::string utf8 = MacRomanToUtf8(text + 1, text[0]);
    if (gHook) {
        gHook(utf8);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QMessageBox box(QMessageBox::Critical, QString(), QString::fromStdString(utf8), QMessageBox::Ok);
    box.exec();
}
