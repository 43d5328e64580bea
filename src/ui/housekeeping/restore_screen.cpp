#include "ui/housekeeping/restore_screen.h"

#include "core/housekeeping/backup.h"
#include "ui/common/app_context.h"
#include "ui/common/list_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui::housekeeping {

namespace hk = nimbral::housekeeping;

namespace {
const QString kTitle = QStringLiteral("NIMBRAL");

// Uses units of 1024 bytes, one decimal and the C locale, so 1536 reads "1.5 KB" whatever the
// system language is.
QString sizeText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
} // namespace

RestoreScreen::RestoreScreen(AppContext& ctx)
    : Screen(ctx, QStringLiteral("restore")), quit_([] { QCoreApplication::exit(0); }) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    auto* layout = new QVBoxLayout(this);
    model_ = new ListModel({{QStringLiteral("Backup"), 16},
                            {QStringLiteral("Kind"), 8},
                            // Digits are wider than an average letter: room for all 16.
                            {QStringLiteral("Date"), 21},
                            {QStringLiteral("Size"), 10},
                            {QStringLiteral("Folder"), 0}},
                           this);
    list_ = makeListView(this, QStringLiteral("archives"), model_);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton(QStringLiteral("&Restore"), this);
    restore->setObjectName(QStringLiteral("restoreButton"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    layout->addWidget(status);
    resize(760, 420);

    archives_ = hk::listBackupArchives(ctx_.work, ctx_.platform.drives);
    QList<ListRow> rows;
    for (int i = 0; i < archives_.size(); ++i) {
        const hk::BackupArchive& a = archives_[i];
        rows.append({i + 1,
                     {a.name, a.upgrade ? QStringLiteral("Upgrade") : QStringLiteral("Exit"),
                      a.modified.toString(QStringLiteral("dd/MM/yyyy hh:mm")), sizeText(a.size),
                      QDir::toNativeSeparators(QFileInfo(a.path).absolutePath())}});
    }
    model_->setRows(rows);
    if (archives_.isEmpty()) {
        restore->setEnabled(false);
        showStatus(QStringLiteral("No backup archive was found"));
    } else {
        selectKey(list_, 1);
    }
    connect(restore, &QPushButton::clicked, this, &RestoreScreen::restore);
    connect(list_, &QTableView::doubleClicked, this, &RestoreScreen::restore);
    connect(close, &QPushButton::clicked, this, &Screen::closeScreen);
}

void RestoreScreen::restore() {
    const qint64 key = currentKey(list_);
    if (key <= 0 || key > archives_.size()) return;
    const hk::BackupArchive archive = archives_[int(key - 1)];
    showStatus(QStringLiteral("Checking ") + archive.name);
    const hk::ArchiveContents contents = hk::checkRestoreArchive(archive.path);
    showStatus({});
    if (!contents.ok) {
        ctx_.messages.stop(QStringLiteral("The backup %1 cannot be restored: %2")
                               .arg(QDir::toNativeSeparators(archive.path), contents.problem),
                           kTitle, this);
        return;
    }
    if (!ctx_.messages.ask(hk::restoreQuestion(archive, contents), kTitle, this)) return;
    // The program ends after the request: a screen's unsaved work is not thrown away for it.
    if (const QString why = ctx_.companyCloseRefusal(); !why.isEmpty()) {
        ctx_.messages.warning(why, kTitle, this);
        return;
    }
    if (!hk::requestRestore(ctx_.work, archive.path)) {
        ctx_.messages.stop(QStringLiteral("The working folder %1 cannot be written")
                               .arg(QDir::toNativeSeparators(ctx_.work.root())),
                           kTitle, this);
        return;
    }
    ctx_.closeCompanyNow();
    ctx_.messages.info(hk::kRestoreClosesMessage, kTitle, this);
    quit_();
}

} // namespace nimbral::ui::housekeeping
