#include "ui/common/screen_frame.h"

#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QWidget>

namespace nimbral::ui {

namespace {
// Set while the flags change: showing the frame again shows the screen again, and a screen
// that sets its flags when shown would otherwise come back here without end (Qt adjusts some
// hints, so the flags asked for and the flags set need not compare equal).
bool changingFlags = false;

void setFrameFlags(QWidget* screen, Qt::WindowFlags on, Qt::WindowFlags off) {
    if (changingFlags) return;
    const QScopedValueRollback<bool> guard(changingFlags, true);
    QWidget* frame = screenFrame(screen);
    Qt::WindowFlags flags =
        frame->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | on;
    flags &= ~off;
    if (flags == frame->windowFlags()) return;
    const bool visible = frame->isVisible();
    frame->setWindowFlags(flags);
    if (visible) frame->show();
    frame->update(); // the title bar is not repainted by the flag change alone
}
} // namespace

QWidget* screenFrame(QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) return sub;
    return screen->window();
}

void setCloseBox(QWidget* screen, bool enabled) {
    const Qt::WindowFlags box = Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (enabled)
        setFrameFlags(screen, box, {});
    else
        setFrameFlags(screen, {}, box);
}

void setTitleOnly(QWidget* screen) {
    setFrameFlags(screen, {},
                  Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinMaxButtonsHint);
}

} // namespace nimbral::ui
