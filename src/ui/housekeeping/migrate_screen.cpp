#include "ui/housekeeping/migrate_screen.h"

#include "core/migrate/migration_request.h"
#include "core/store/table.h"
#include "ui/common/app_context.h"
#include "ui/common/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace nimbral::ui::housekeeping {

namespace {

const QString kTitle = QStringLiteral("NIMBRAL");
// A box taller than this sends the reader to the file with the whole summary.
constexpr int kSummaryLines = 30;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString chooseFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Data Folder of the Earlier Release"), start);
}

// The summary for the box; a long one is kept whole in the working folder.
QString boxSummary(const store::WorkFolder& work, const QString& summary) {
    const QStringList lines = summary.trimmed().split(u'\n');
    if (lines.size() <= kSummaryLines) return lines.join(u'\n');
    const QString file = work.file(QStringLiteral("migration.txt"));
    QSaveFile f(file);
    bool kept = f.open(QIODevice::WriteOnly);
    if (kept) {
        f.write(summary.toUtf8());
        kept = f.commit();
    }
    QString text = lines.mid(0, kSummaryLines).join(u'\n') + QStringLiteral("\n...");
    if (kept) text += QStringLiteral("\nThe whole summary is in ") + native(file);
    return text;
}

} // namespace

MigrateScreen::MigrateScreen(AppContext& ctx)
    : Screen(ctx, QStringLiteral("migrate")), chooser_(chooseFolder),
      quit_([] { QCoreApplication::exit(0); }) {
    setWindowTitle(QStringLiteral("Bring in Earlier Release Data"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral(
            "Choose the data folder of the earlier release: the folder that holds "
            "COMPANY.DBF and a folder for each company.\nNIMBRAL closes, and brings "
            "the data in when it is started again. The users, their passwords and the bank "
            "master then are those of the earlier release."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("Folder"), this));
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    chosen->addWidget(folder_, 1);
    QPushButton* browse = button(QStringLiteral("browse"), QStringLiteral("&Browse..."), chosen);
    layout->addLayout(chosen);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* bringIn = button(QStringLiteral("bringIn"), QStringLiteral("B&ring In"), buttons);
    QPushButton* close = button(QStringLiteral("closeButton"), QStringLiteral("&Close"), buttons);
    layout->addLayout(buttons);
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    layout->addWidget(status);
    watchControls();

    connect(browse, &QPushButton::clicked, this, &MigrateScreen::browse);
    connect(bringIn, &QPushButton::clicked, this, &MigrateScreen::bringIn);
    connect(close, &QPushButton::clicked, this, &Screen::closeScreen);
}

void MigrateScreen::browse() {
    const QString start =
        folder_->text().trimmed().isEmpty() ? ctx_.work.root() : folder_->text().trimmed();
    const QString picked = chooser_(this, start);
    if (!picked.isEmpty()) folder_->setText(native(picked));
}

void MigrateScreen::bringIn() {
    const QString folder = QDir::fromNativeSeparators(folder_->text().trimmed());
    if (folder.isEmpty()) {
        ctx_.messages.warning(QStringLiteral("Choose the data folder of the earlier release"),
                              kTitle, this);
        focusField(folder_->objectName());
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        ctx_.messages.stop(QStringLiteral("The folder %1 does not exist").arg(native(folder)),
                           kTitle, this);
        focusField(folder_->objectName());
        return;
    }
    if (!migrate::looksLikeEarlierRelease(folder)) {
        ctx_.messages.stop(QStringLiteral("%1 holds no tables of the earlier release: neither "
                                          "COMPANY.DBF nor company folders with their tables")
                               .arg(native(folder)),
                           kTitle, this);
        focusField(folder_->objectName());
        return;
    }
    // Every table is read now, so a damaged folder is told here and not after a restart.
    if (const migrate::FolderCheck check = migrate::checkEarlierRelease(folder); !check.ok) {
        ctx_.messages.stop(QStringLiteral("The data of %1 cannot be brought in: %2")
                               .arg(native(folder), check.problem),
                           kTitle, this);
        focusField(folder_->objectName());
        return;
    }
    // The users and banks a new working folder starts with are replaced without a word;
    // companies are what the user would lose.
    store::Tables global(ctx_.global);
    if (global.count(QStringLiteral("company")) > 0 &&
        !ctx_.messages.ask(QStringLiteral("This working folder already holds companies. Replace "
                                          "its data with the data of %1 ?")
                               .arg(native(folder)),
                           kTitle, this)) {
        showStatus(QStringLiteral("Nothing was changed"));
        return;
    }
    const QString from = QDir(folder).absolutePath();
    // The program ends after the request: a screen's unsaved work is not thrown away for it.
    if (const QString why = ctx_.companyCloseRefusal(); !why.isEmpty()) {
        ctx_.messages.warning(why, kTitle, this);
        return;
    }
    if (!migrate::requestMigration(ctx_.work, {from, true})) {
        ctx_.messages.stop(
            QStringLiteral("The working folder %1 cannot be written").arg(native(ctx_.work.root())),
            kTitle, this);
        return;
    }
    ctx_.closeCompanyNow();
    ctx_.messages.info(QStringLiteral("NIMBRAL will close now. The data of %1 are brought in "
                                      "when NIMBRAL is started again.")
                           .arg(native(from)),
                       kTitle, this);
    quit_();
}

bool bringInRequestedMigration(const store::WorkFolder& work, platform::KeyStore& keys,
                               Messages& messages) {
    if (!migrate::requestedMigration(work)) return false;
    QProgressDialog dialog(QStringLiteral("Bringing in the earlier release's data"), QString(), 0,
                           1000);
    dialog.setObjectName(QStringLiteral("migrateProgress"));
    dialog.setWindowTitle(kTitle);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setMinimumWidth(420);
    dialog.show();
    dialog.setValue(0);
    const auto run =
        migrate::runRequestedMigration(work, keys, [&](const migrate::MigrationProgress& p) {
            const QString table = p.ccode.isEmpty() ? p.table : p.ccode + u'/' + p.table;
            dialog.setLabelText(QStringLiteral("Bringing in %1: %2 of %3 records")
                                    .arg(table)
                                    .arg(p.done)
                                    .arg(p.total));
            // A modal dialog lets the window repaint on each step.
            dialog.setValue(p.total > 0 ? int(p.done * 1000 / p.total) : 0);
        });
    dialog.close();
    if (!run) return false;
    const migrate::MigrationResult& r = run->result;
    const QString folder = native(run->request.from);
    if (!r.ok) {
        messages.stop(QStringLiteral("The data of %1 were not brought in: %2").arg(folder, r.error),
                      kTitle);
        return true;
    }
    const QString text = QStringLiteral("The data of %1 are brought in.\n\n").arg(folder) +
                         boxSummary(work, r.summary());
    messages.show({r.refused.isEmpty() ? MessageKind::Information : MessageKind::Warning, kTitle,
                   text, false, 0});
    return true;
}

} // namespace nimbral::ui::housekeeping
