#pragma once
// The frame a screen is shown in: its MDI sub-window, or its own window when it has
// none. Screens switch their frame's buttons through here once they are shown.
class QWidget;

namespace nimbral::ui {

QWidget* screenFrame(QWidget* screen);
// Shows or hides the close box (and the system menu that also closes).
void setCloseBox(QWidget* screen, bool enabled);
// Title only: no close box, no minimise or maximise buttons.
void setTitleOnly(QWidget* screen);

} // namespace nimbral::ui
