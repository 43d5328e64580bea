#include "ui/common/screen_frame.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace nimbral::ui {

namespace {
void setFrameFlags(QWidget* screen, Qt::WindowFlags on, Qt::WindowFlags off) {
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
