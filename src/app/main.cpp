#include "ui/shell/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nimbral::ui::MainWindow w;
    w.showMaximized();
    return app.exec();
}
