#include "ui/housekeeping/upgrade_screen.h"

#include "core/base/release_calendar.h"
#include "core/housekeeping/upgrade.h"
#include "ui/common/app_context.h"
#include "ui/common/screen_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui::housekeeping {

namespace hk = nimbral::housekeeping;

namespace {
const QString kTitle = QStringLiteral("NIMBRAL");
const QString kBackupQuestion = QStringLiteral("Have you taken full \"NIMBRAL\" folder backup ?");
const QString kConfirmQuestion =
    QStringLiteral("You are confirming that you have taken backup of your \"NIMBRAL Folder\", "
                   "Data lost reposibility is total Yours,Continue ");
} // namespace

UpgradeScreen::UpgradeScreen(AppContext& ctx)
    : Screen(ctx, QStringLiteral("upgrade")), quit_([] { QCoreApplication::exit(0); }) {
    setWindowTitle(hk::upgradeCaption());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    company_ = new QLineEdit(this);
    company_->setObjectName(QStringLiteral("company"));
    company_->setReadOnly(true);
    form->addRow(QStringLiteral("Upgrading Company"), company_);
    layout->addLayout(form);
    auto* wait = new QLabel(QStringLiteral("Upgradation in progrss , Please wait"), this);
    wait->setObjectName(QStringLiteral("wait"));
    layout->addWidget(wait);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    layout->addWidget(progress_);
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    layout->addWidget(status);
    setMinimumWidth(560);
}

void UpgradeScreen::showEvent(QShowEvent* e) {
    Screen::showEvent(e);
    if (started_) return;
    // Set before the frame is touched, so a nested show event returns at the check above and run()
    // is queued once.
    started_ = true;
    // Changing the frame's buttons shows the window again, which comes back here.
    setCloseBox(this, false);
    // The questions come once the screen is up.
    QTimer::singleShot(0, this, &UpgradeScreen::run);
}

void UpgradeScreen::closeEvent(QCloseEvent* e) {
    // An exit path has to set finished_ before it closes the window, or the close is ignored here.
    if (!finished_) {
        e->ignore();
        return;
    }
    Screen::closeEvent(e);
}

void UpgradeScreen::run() {
    Messages& m = ctx_.messages;
    const bool ownBackup = m.ask(kBackupQuestion, kTitle, this);
    if (ownBackup) {
        if (!m.ask(kConfirmQuestion, kTitle, this)) {
            // Nothing has been changed; the program ends as asked.
            finished_ = true;
            quit_();
            return;
        }
        m.info(QStringLiteral("Upgrade will start "), kTitle, this);
    } else {
        m.info(QStringLiteral("Backup in Progress "), QStringLiteral("NIMBRAL"), this);
    }

    auto refresh = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hk::UpgradeHooks hooks;
    hooks.backupProgress = [&](const hk::BackupProgress& p) {
        showStatus(p.step);
        refresh();
    };
    hooks.backupTaken = [&](const QString&) {
        if (!ownBackup)
            m.show({MessageKind::Plain, kTitle,
                    QStringLiteral("Backup in Progress,Upgrade will start"), false, 0},
                   this);
        showStatus({});
    };
    hooks.company = [&](const QString& code, int index, int total) {
        setWindowTitle(hk::upgradeCaption(code));
        company_->setText(code);
        progress_->setRange(0, total);
        progress_->setValue(index);
        refresh();
    };
    const auto result =
        hk::upgradeYear(ctx_.work, ctx_.global, ctx_.platform.drives, ctx_.clock.today(), hooks);
    if (!result.ok) {
        m.stop(result.message, kTitle, this);
        finish();
        return;
    }
    progress_->setValue(progress_->maximum());
    ctx_.session.xyear = calendar::startupYear(ctx_.clock.today());
    ctx_.changed();
    m.info(hk::kUpgradedMessage, kTitle, this);
    finish();
}

void UpgradeScreen::finish() {
    finished_ = true;
    closeScreen();
}

} // namespace nimbral::ui::housekeeping
