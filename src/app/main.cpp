// nimbral: the desktop program. Its working folder is the folder it is started in.
#include "core/base/clock.h"
#include "core/base/settings.h"
#include "core/company/company_register.h"
#include "core/company/server_credentials.h"
#include "core/housekeeping/backup.h"
#include "core/housekeeping/restore.h"
#include "core/migrate/sealing.h"
#include "core/platform/host.h"
#include "core/platform/instance_lock.h"
#include "core/platform/network_share.h"
#include "core/store/backend.h"
#include "core/store/global_db.h"
#include "ui/common/app_context.h"
#include "ui/common/messages.h"
#include "ui/housekeeping/migrate_screen.h"
#include "ui/shell/all_screens.h"
#include "ui/shell/desktop_opener.h"
#include "ui/shell/main_window.h"
#include "ui/shell/web_windows.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

namespace {

// A table failure that a screen did not expect (a locked or damaged file, a full disk)
// is shown to the user; the unit of work it interrupted has already rolled back.
class Application final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const nimbral::store::StoreError& e) {
            report(e.message());
        } catch (const std::exception& e) {
            report(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }

private:
    void report(const QString& text) {
        if (reporting_) return;
        reporting_ = true;
        nimbral::ui::BoxMessages().stop(text);
        reporting_ = false;
    }
    bool reporting_ = false;
};

} // namespace

int main(int argc, char** argv) {
    using namespace nimbral;
    // The embedded browser's needs must be in place before the application object is made.
    ui::prepareEmbeddedBrowser();
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NIMBRAL"));
    QApplication::setOrganizationName(QStringLiteral("Nimbral"));

    QSettings stored;
    const AppSettings settings = AppSettings::load(stored);
    ui::BoxMessages messages;
    const SystemClock clock;
    platform::ProcessLauncher launcher;
    ui::DesktopOpener opener;
    platform::HostDrives drives(settings.backupFolders);
    platform::FileKeyStore keys;

    const store::WorkFolder work(QDir::currentPath());
    // One copy per working folder: a second one ends here, before it opens a table. A folder
    // that cannot hold the lock file still starts; SQLite's own locking guards its writes.
    platform::InstanceLock instance(work.root());
    if (instance.tryLock() == platform::InstanceLock::Outcome::AlreadyRunning) {
        messages.stop(instance.message());
        return 1;
    }
    // A key file that others could read is made private here, and the user is told.
    if (const QString notice = keys.existingKey().notice; !notice.isEmpty())
        messages.warning(notice);

    // What a backup cut short by a crash or a power cut left behind goes now.
    housekeeping::removeBackupLeftovers(work, drives);

    // A restore asked for in the last session swaps the files before any database is open.
    if (const auto restored = housekeeping::runRequestedRestore(work, clock.now()))
        messages.show({restored->ok ? ui::MessageKind::Information : ui::MessageKind::Stop,
                       QStringLiteral("NIMBRAL"), restored->message, false, 0});
    // So does bringing in the earlier release's data, which replaces the global tables.
    ui::housekeeping::bringInRequestedMigration(work, keys, messages);

    std::unique_ptr<store::Database> global;
    try {
        // A server's password kept for this user goes to libpq apart from the settings.
        if (const auto backend = store::storeBackend(work); backend.onServer())
            company::ServerPasswords(keys).load(backend.connection);
        global = store::openGlobalDatabase(work);
        // A company creation cut short is finished (its records were committed) or removed.
        store::Tables tables(*global);
        company::settleUnfinishedCreations(tables, work);
        // Portal passwords an earlier release kept in the clear are sealed now.
        if (const auto sealed = migrate::sealClearPasswords(tables, keys);
            !sealed.problem.isEmpty())
            messages.warning(sealed.problem);
    } catch (const store::StoreError& e) {
        messages.stop(e.message());
        return 1;
    }

    ui::ScreenRegistry screens;
    ui::registerAllScreens(screens);

    Session session;
    ui::AppContext ctx{.work = work,
                       .session = session,
                       .global = *global,
                       .clock = clock,
                       .messages = messages,
                       .platform = {launcher, opener, drives, keys},
                       .settings = settings,
                       .screens = &screens};

    ui::MainWindow window(ctx);
    window.showFilling();
    // SQLite's log does not work across machines: a shared folder is one step from damage.
    // Said once, when the login has gone through.
    if (!global->onServer() && platform::onNetworkShare(work.root())) {
        ctx.sessionChanged = [menu = ctx.sessionChanged, &ctx, &messages, told = false]() mutable {
            if (menu) menu();
            if (told || !ctx.session.loggedIn()) return;
            told = true;
            messages.warning(platform::networkShareWarning(ctx.work.root()));
        };
    }
    if (!window.start()) return 1;
    const int code = app.exec();
    ctx.closeCompanyNow();
    return code;
}
