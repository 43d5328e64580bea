#pragma once
// The year upgrade: the company register of the source year carried into the target and
// next years, and each company's full-rate masters into the target year.
//
// All or nothing per unit: the upgrade backup is taken and read back first; each company's
// masters are carried in one transaction of its own database that also marks the company
// as carried, and the register follows last, in one transaction of the global database.
// Until the register is carried the start-up still finds the upgrade due, so a run that
// was stopped runs again and passes over the companies already marked.
#include "core/housekeeping/backup.h"
#include "core/platform/platform.h"
#include "core/store/database.h"
#include "core/store/paths.h"
#include "core/store/table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace nimbral::housekeeping {

struct UpgradeHooks {
    BackupProgressFn backupProgress;
    // The backup is checked and on the disk (empty when a stopped run's backup stands).
    std::function<void(const QString& archive)> backupTaken;
    // Before each company's masters: its code, its place (from 0) and the number of companies.
    std::function<void(const QString& ccode, int index, int total)> company;
};

struct UpgradeResult {
    bool ok = false;
    QString archive;       // the upgrade backup taken by this run; empty when resumed
    QStringList carried;   // companies whose masters this run carried
    QString failedCompany; // the company being worked when it failed
    QString message;       // why not, for the user
};

// The companies of the source year in register order, each once.
QStringList upgradeCompanies(store::Tables& global);
// Whether a company's masters were already carried into the target year.
bool mastersCarried(const store::WorkFolder& work, const QString& ccode);
// Carries one company's full-rate masters of the source year into the target year (code in
// capitals, name in proper case, rates as they are), replacing the target year's masters,
// in one transaction with the company's mark. A company without masters is marked only.
// False when the company was carried before (nothing is done).
bool carryMasters(const store::WorkFolder& work, const QString& ccode);
// Carries the register's source-year records of `company` and `company2` into the target and
// next years, replacing theirs, in one transaction. The `company` copies get the last date
// of the source year and no receipt numbers. Other years are left as they are.
void carryRegister(store::Tables& global);

// The whole upgrade: backup (unless resuming), every company, the register, backdt.
UpgradeResult upgradeYear(const store::WorkFolder& work, store::Database& global,
                          const platform::Drives& drives, QDate today,
                          const UpgradeHooks& hooks = {});

inline const QString kUpgradeCaption = QStringLiteral("Upgrading Software for AY ");
QString upgradeCaption();
QString upgradeCaption(const QString& ccode);
inline const QString kUpgradedMessage = QStringLiteral("Software Upgraded");

} // namespace nimbral::housekeeping
