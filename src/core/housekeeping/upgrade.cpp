#include "core/housekeeping/upgrade.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/store/fields.h"
#include "core/store/global_db.h"
#include "core/text/letter_case.h"

#include <exception>

namespace nimbral::housekeeping {

namespace {

const QString kCompany = QStringLiteral("company");
const QString kCompany2 = QStringLiteral("company2");
const QString kOtMast = QStringLiteral("ot_mast");
// A company database's mark of the years its masters were carried into; written in the
// same transaction as the masters, so the mark and the masters land together.
const QString kMarkTable = QStringLiteral("nimbral_upgrade");
const QString kMarkYear = QStringLiteral("year");

// One row for each year carried, so a mark left by another target year does not count for this
// one.
store::TableDef markTable() {
    return {kMarkTable, {{kMarkYear, store::FieldType::Text, 7, 0}}};
}

// A company not yet carried may have no mark table, so its existence is tested before the count.
bool marked(store::Tables& tables) {
    return tables.exists(kMarkTable) &&
           tables.count(kMarkTable, store::Where::equals({{kMarkYear, calendar::kTargetYear}})) > 0;
}

// The receipt numbers of the quarterly returns, which belong to the year they were filed for.
QStringList receiptFields() {
    namespace f = fld::company;
    return {f::P24Q1, f::P24Q2, f::P24Q3, f::P24Q4, f::P26Q1, f::P26Q2,
            f::P26Q3, f::P26Q4, f::P27Q1, f::P27Q2, f::P27Q3, f::P27Q4};
}

// Replaces the target and next years' records of a register table by copies of the source
// year's, changed by `adjust`. Call inside a transaction.
void carryTable(store::Tables& global, const QString& table,
                const std::function<void(QVariantMap&)>& adjust) {
    global.pack(table);
    // The copies are complete before the first delete or insert, so the table does not change
    // while it is being read.
    QList<QVariantMap> copies;
    global.forEach(table, store::Where::equals({{fld::company::year, calendar::kSourceYear}}), {},
                   [&](const store::Row& r) { copies.append(r.values()); });
    // Clearing both years first is what makes a second run harmless. If the source year has no
    // records, the two years end up empty.
    for (const QString& year : {calendar::kTargetYear, calendar::kNextYear})
        global.removeWhere(table, store::Where::equals({{fld::company::year, year}}));
    global.pack(table);
    store::Inserter insert(global, table);
    for (const QString& year : {calendar::kTargetYear, calendar::kNextYear})
        for (QVariantMap copy : copies) {
            copy.insert(fld::company::year, year);
            // Runs after the year is set, so `adjust` sees the new year. An empty function leaves
            // the rest of the record as it was.
            if (adjust) adjust(copy);
            insert.append(copy);
        }
}

// Updates the first record when there is one and appends only to an empty table, so repeated
// upgrades do not add rows.
void stampBackupDate(store::Tables& global, QDate today) {
    const QString t = QStringLiteral("backdt");
    if (const auto row = global.first(t))
        global.update(t, row->recno(), {{QStringLiteral("date"), today}});
    else
        global.append(t, {{QStringLiteral("date"), today}});
}

} // namespace

QString upgradeCaption() {
    return kUpgradeCaption + calendar::kTargetYear;
}

QString upgradeCaption(const QString& ccode) {
    return upgradeCaption() + QStringLiteral(" for Company Code ") + ccode;
}

// Codes are compared trimmed and in capitals: "ab12c " and "AB12C" count as one company, and a
// blank code is dropped. The hooks and the company databases are given this cleaned form.
QStringList upgradeCompanies(store::Tables& global) {
    QStringList codes;
    global.forEach(kCompany, store::Where::equals({{fld::company::year, calendar::kSourceYear}}),
                   {}, [&](const store::Row& r) {
                       const QString code = r.text(fld::company::ccode).trimmed().toUpper();
                       if (!code.isEmpty() && !codes.contains(code)) codes << code;
                   });
    return codes;
}

bool mastersCarried(const store::WorkFolder& work, const QString& ccode) {
    if (!store::companyStoreExists(work, ccode)) return false;
    const auto db = store::openCompanyDatabase(work, ccode);
    store::Tables tables(*db);
    return marked(tables);
}

bool carryMasters(const store::WorkFolder& work, const QString& ccode) {
    // A company without tables has no masters.
    if (!store::companyStoreExists(work, ccode)) return true;
    const auto db = store::openCompanyDatabase(work, ccode, store::Access::Sole);
    store::Tables tables(*db);
    if (marked(tables)) return false;
    store::Transaction tx(*db);
    if (tables.exists(kOtMast)) {
        namespace f = fld::ot_mast;
        tables.pack(kOtMast);
        QList<QVariantMap> copies;
        tables.forEach(kOtMast,
                       store::Where::equals({{f::year, calendar::kSourceYear}, {f::tds_r_at, 1}}),
                       {}, [&](const store::Row& r) {
                           QVariantMap copy = r.values();
                           copy.insert(f::year, calendar::kTargetYear);
                           copy.insert(f::ocode, r.text(f::ocode).trimmed().toUpper());
                           copy.insert(f::name, text::properCase(r.text(f::name).trimmed()));
                           copies.append(copy);
                       });
        tables.removeWhere(kOtMast, store::Where::equals({{f::year, calendar::kTargetYear}}));
        store::Inserter insert(tables, kOtMast);
        for (const QVariantMap& copy : copies)
            insert.append(copy);
    }
    if (!tables.exists(kMarkTable)) tables.create(markTable());
    tables.append(kMarkTable, {{kMarkYear, calendar::kTargetYear}});
    tx.commit();
    return true;
}

void carryRegister(store::Tables& global) {
    const QDate lastDate = FinancialYear(calendar::kTargetYear).fcdate();
    const QStringList receipts = receiptFields();
    // Both register tables change under this one transaction, so company and company2 cannot end
    // up in different years.
    store::Transaction tx(global.db());
    carryTable(global, kCompany, [&](QVariantMap& copy) {
        copy.insert(fld::company::l_date, lastDate);
        // The twelve receipt fields are blanked, not removed, so the copies keep every column of
        // the source record.
        for (const QString& f : receipts)
            copy.insert(f, QString());
    });
    // company2 needs no adjustment: only the year differs in its copies.
    carryTable(global, kCompany2, {});
    tx.commit();
}

UpgradeResult upgradeYear(const store::WorkFolder& work, store::Database& global,
                          const platform::Drives& drives, QDate today, const UpgradeHooks& hooks) {
    UpgradeResult result;
    store::Tables tables(global);
    // Declared outside the try so that the code after the handlers can tell which company was
    // being worked.
    QString current;
    try {
        const QStringList codes = upgradeCompanies(tables);
        // A run that was stopped keeps the backup it took: a new one would hold half-carried data.
        bool resumed = false;
        // One marked company is enough, and the remaining databases are not opened once it is
        // found. If three companies were due and the run stopped after the first, the next run
        // skips the backup, gets false for the first and carries the other two.
        for (const QString& code : codes)
            resumed = resumed || mastersCarried(work, code);
        if (!resumed) {
            const BackupResult backup = upgradeBackup(work, global, calendar::kSourceYear, drives,
                                                      today, hooks.backupProgress);
            if (!backup.ok) {
                result.message = backup.message;
                // Nothing has been carried yet, so the backup's own message is returned without
                // the text added below about running again.
                return result;
            }
            result.archive = backup.archive;
        }
        if (hooks.backupTaken) hooks.backupTaken(result.archive);
        for (int i = 0; i < codes.size(); ++i) {
            current = codes[i];
            if (hooks.company) hooks.company(current, i, int(codes.size()));
            if (carryMasters(work, current)) result.carried << current;
        }
        // From here a failure belongs to the register; without this the last company would be
        // blamed.
        current.clear();
        // The register comes last because its target year is what shows the upgrade as finished;
        // the backup date is stamped in the same transaction.
        store::Transaction tx(global);
        carryRegister(tables);
        stampBackupDate(tables, today);
        tx.commit();
    } catch (const store::StoreError& e) {
        result.message = e.message();
    } catch (const std::exception& e) {
        result.message = QString::fromLocal8Bit(e.what());
    }
    result.ok = result.message.isEmpty();
    if (!result.ok) {
        result.failedCompany = current;
        // Puts the unit that failed in front of the error text. Companies committed before the
        // failure keep their marks, so the next run starts with the one named here.
        result.message =
            (current.isEmpty() ? QStringLiteral("The company register was not upgraded: ")
                               : QStringLiteral("Company %1 was not upgraded: ").arg(current)) +
            result.message +
            QStringLiteral("\nThe upgrade runs again from there when NIMBRAL "
                           "starts next.");
    }
    return result;
}

} // namespace nimbral::housekeeping
