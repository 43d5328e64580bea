#include "core/store/global_db.h"
#include "ui/common/messages.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NIMBRAL"));
    nimbral::ui::BoxMessages messages;
    // The working folder is the folder the program is started in.
    const nimbral::store::WorkFolder work(QDir::currentPath());
    std::unique_ptr<nimbral::store::Database> global;
    try {
        global = nimbral::store::openGlobalDatabase(work);
    } catch (const nimbral::store::StoreError& e) {
        messages.stop(e.message());
        return 1;
    }
    nimbral::ui::MainWindow w;
    w.showMaximized();
    return app.exec();
}
