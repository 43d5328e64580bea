#include "cli/housekeeping_command.h"

#include "cli/json_output.h"
#include "cli/progress.h"
#include "cli/statement_options.h"
#include "core/company/company_register.h"
#include "core/company/startup.h"
#include "core/housekeeping/backup.h"
#include "core/housekeeping/upgrade.h"
#include "core/platform/platform.h"
#include "core/store/table.h"

#include <QDir>
#include <QFileInfo>

namespace nimbral::cli {

namespace {

// The one folder named on the command line as the backup root.
class NamedRoot final : public platform::Drives {
public:
    explicit NamedRoot(QString root) : root_(std::move(root)) {}
    QStringList backupRoots() const override {
        return QFileInfo(root_).isDir() ? QStringList{root_} : QStringList{};
    }

private:
    QString root_;
};

} // namespace

int backupCommand(const store::WorkFolder& work, store::Database& global, const QString& year,
                  const QString& toDir, QDate today, bool json, QTextStream& out,
                  QTextStream& err) {
    const QString root = QFileInfo(toDir).absoluteFilePath();
    housekeeping::BackupResult result;
    store::Tables tables(global);
    if (const QString why = yearRefusal(year); !why.isEmpty()) {
        result.message = why;
    } else if (company::companyList(tables, year).isEmpty()) {
        // An archive of no company would take the place of the day's archive.
        result.message =
            QStringLiteral("There is no company of %1 to back up: nothing was written.").arg(year);
    } else if (!QDir().mkpath(root)) {
        result.message = QStringLiteral("Cannot make the folder ") + QDir::toNativeSeparators(root);
    } else {
        const NamedRoot drives(root);
        Progress progress;
        result = housekeeping::ncback(
            work, global, year, drives, today, [&](const housekeeping::BackupProgress& p) {
                progress.show(QStringLiteral("%1 %2%").arg(p.step).arg(p.percent));
            });
    }
    if (json) {
        writeJson(out, {{QStringLiteral("command"), QStringLiteral("backup")},
                        {QStringLiteral("year"), year},
                        {QStringLiteral("succeeded"), result.ok},
                        {QStringLiteral("archive"), result.ok ? result.archive : QString()},
                        {QStringLiteral("reason"), result.ok ? QString() : result.message}});
    } else if (result.ok) {
        out << QDir::toNativeSeparators(result.archive) << '\n';
    } else {
        err << result.message << '\n';
    }
    return result.ok ? 0 : 1;
}

int upgradeCommand(const store::WorkFolder& work, store::Database& global,
                   const platform::Drives& drives, QDate today, bool json, QTextStream& out,
                   QTextStream& err) {
    store::Tables tables(global);
    // As at start-up: the register packed, then the upgrade run only when it is due.
    if (!company::packCompanyRegister(tables)) {
        const QString none = QStringLiteral("No year upgrade is due");
        if (json)
            writeJson(out, {{QStringLiteral("command"), QStringLiteral("upgrade")},
                            {QStringLiteral("due"), false},
                            {QStringLiteral("succeeded"), true}});
        else
            out << none << '\n';
        return 4;
    }
    Progress progress;
    housekeeping::UpgradeHooks hooks;
    hooks.backupProgress = [&](const housekeeping::BackupProgress& p) {
        progress.show(QStringLiteral("%1 %2%").arg(p.step).arg(p.percent));
    };
    hooks.company = [&](const QString& ccode, int index, int total) {
        progress.step(QStringLiteral("company"), index + 1, total, ccode);
    };
    const housekeeping::UpgradeResult r =
        housekeeping::upgradeYear(work, global, drives, today, hooks);
    progress.done();
    if (json) {
        writeJson(out, {{QStringLiteral("command"), QStringLiteral("upgrade")},
                        {QStringLiteral("due"), true},
                        {QStringLiteral("succeeded"), r.ok},
                        {QStringLiteral("archive"), r.archive},
                        {QStringLiteral("resumed"), r.ok && r.archive.isEmpty()},
                        {QStringLiteral("carried"), jsonLines(r.carried)},
                        {QStringLiteral("failedCompany"), r.failedCompany},
                        {QStringLiteral("reason"), r.ok ? QString() : r.message}});
        return r.ok ? 0 : 1;
    }
    if (!r.ok) {
        if (!r.failedCompany.isEmpty()) err << r.failedCompany << ": ";
        err << r.message << '\n';
        return 1;
    }
    if (!r.archive.isEmpty()) out << "Backup: " << QDir::toNativeSeparators(r.archive) << '\n';
    for (const QString& c : r.carried)
        out << "carried\t" << c << '\n';
    out << housekeeping::kUpgradedMessage << '\n';
    return 0;
}

} // namespace nimbral::cli
