#include "ui/shell/main_window.h"

#include <QMdiArea>

namespace nimbral::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("NIMBRAL - Software on Tax Collected At Source"));
    auto* mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("mdi"));
    setCentralWidget(mdi);
}

} // namespace nimbral::ui
