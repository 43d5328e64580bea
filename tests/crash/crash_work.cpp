#include "crash/crash_work.h"

#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/base/release_calendar.h"
#include "core/housekeeping/backup.h"
#include "core/housekeeping/upgrade.h"
#include "core/import/import_writer.h"
#include "core/platform/fakes.h"
#include "core/returns/ereturn.h"
#include "core/returns/statement.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/transactions/adjustment.h"

#include <QDir>
#include <QFile>

namespace nimbral::crash {

namespace {

namespace cal = nimbral::calendar;
using store::Inserter;
using store::Tables;
using store::Transaction;

const QString kCompany = QStringLiteral("company");
const QString kCompany2 = QStringLiteral("company2");
const QString kPayment = QStringLiteral("payment");
const QString kDpTrans = QStringLiteral("dp_trans");
const QString kOtMast = QStringLiteral("ot_mast");
const QString kZeroAck = QStringLiteral("000000000000000");

QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}
QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

// The register records of a collector whose e-return passes its checks.
void registerCompany(Tables& global, const QString& code, const QString& year) {
    global.append(kCompany, {{"ccode", code},
                             {"year", year},
                             {"cname", QStringLiteral("Crash Test Traders")},
                             {"cadd1", QStringLiteral("12 Park Street")},
                             {"cadd2", QStringLiteral("Kolkata")},
                             {"cpin", QStringLiteral("700016")},
                             {"cstatecode", QStringLiteral("19")},
                             {"caddchange", false},
                             {"tan_no", QStringLiteral("CALA12345B")},
                             {"cpan_no", QStringLiteral("AABCA1234C")},
                             {"c_r_person", QStringLiteral("Ravi Kumar")},
                             {"c_r_design", QStringLiteral("Partner")},
                             {"c_r_add1", QStringLiteral("12 Park Street")},
                             {"c_r_add2", QStringLiteral("Kolkata")},
                             {"c_r_stcode", QStringLiteral("19")},
                             {"c_r_pin", QStringLiteral("700016")},
                             {"c_r_adchan", true},
                             {"c_r_pan", QStringLiteral("ABCPK1234F")},
                             {"c_r_date", QDate(2025, 10, 15)}});
    global.append(kCompany2, {{"ccode", code},
                              {"year", year},
                              {"c_r_tele", QStringLiteral("9830012345")},
                              {"ctele", QStringLiteral("22223333")},
                              {"c1", QStringLiteral("accounts@crash.example")}});
}

QString masterCode(int m) {
    return QStringLiteral("M%1").arg(m, 5, 10, QChar(u'0'));
}

void masters(Tables& t, const QString& year, int count) {
    Inserter in(t, kOtMast);
    for (int m = 0; m < count; ++m)
        in.append(
            QVariantMap{{"ccode", kCode},
                        {"year", year},
                        {"ocode", masterCode(m)},
                        {"name", QStringLiteral("Party %1").arg(m)},
                        {"panno", QStringLiteral("AAAPA%1A").arg(m % 10000, 4, 10, QChar(u'0'))},
                        {"section", kSection},
                        {"status", 1 + m % 10},
                        {"tds_r_at", 1}});
}

// `count` unadjusted collections of one month, numbered from `first`; returns their tax in paise.
qint64 collections(Tables& t, int first, int count, QDate monthStart, int masterCount) {
    Inserter in(t, kPayment);
    qint64 total = 0;
    for (int i = first; i < first + count; ++i) {
        const qint64 tax = 1000 + (i % 37) * 100;
        total += tax;
        in.append(
            QVariantMap{{"ccode", kCode},
                        {"year", kYear},
                        {"dno", QStringLiteral("P%1").arg(i, 7, 10, QChar(u'0'))},
                        {"ocode", masterCode(i % std::max(1, masterCount))},
                        {"oname", QStringLiteral("Party %1").arg(i % std::max(1, masterCount))},
                        {"section", kSection},
                        {"date", monthStart.addDays(i % monthStart.daysInMonth())},
                        {"amount", paise(tax * 100)},
                        {"tax", paise(tax)},
                        {"total_tds", paise(tax)},
                        {"total_rat", 1000},
                        {"adj_amt", 0}});
    }
    return total;
}

void deposit(Tables& t, const QString& dno, int month, qint64 rupeesOf) {
    const FinancialYear fy(kYear);
    t.append(kDpTrans, {{"ccode", kCode},
                        {"year", kYear},
                        {"section", kSection},
                        {"dno", dno},
                        {"month", month},
                        {"dp_date", fy.monthStart(month).addMonths(1).addDays(6)},
                        {"bank_name", QStringLiteral("Apex Bank")},
                        {"bankcode", QStringLiteral("0510001")},
                        {"challan", QStringLiteral("00123456")},
                        {"tds", rupees(rupeesOf)},
                        {"amount", rupees(rupeesOf)}});
}

// Deposits of a month sharing the month's tax between them, rounded up to the rupee.
void deposits(Tables& t, const QString& prefix, int month, int count, qint64 taxPaise) {
    const qint64 share = (taxPaise / count + 99) / 100;
    for (int d = 0; d < count; ++d)
        deposit(t, prefix + QString::number(d + 1), month, share);
}

void autoAdjustMonth(Tables& t, int month) {
    transactions::Adjustment a(t, kCode, kYear, transactions::AdjustScope::perCode(kSection));
    QStringList dnos;
    for (const auto& d : a.deposits())
        if (d.month == month) dnos << d.dno;
    for (const QString& dno : dnos)
        a.autoAdjust(dno);
}

struct Folder {
    store::WorkFolder work;
    std::unique_ptr<store::Database> globalDb;
    std::unique_ptr<Tables> global;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<Tables> t;

    explicit Folder(const QString& run, bool company = true) : work(workDir(run)) {
        QDir().mkpath(work.root());
        QDir().mkpath(backupDir(run));
        globalDb = store::openGlobalDatabase(work);
        global = std::make_unique<Tables>(*globalDb);
        if (!company) return;
        if (!QFileInfo::exists(work.companyDatabase(kCode))) {
            registerCompany(*global, kCode, kYear);
            store::createCompanyTables(work, kCode);
        }
        db = store::openCompanyDatabase(work, kCode);
        t = std::make_unique<Tables>(*db);
    }
    void index() {
        store::trindex(*global, *t, kCode, kYear);
        store::ncindex(*global, *t);
    }
};

returns::EReturnRequest ereturnRequest(const QString& run, const QString& ack) {
    returns::EReturnRequest r;
    r.ccode = kCode;
    r.year = kYear;
    r.quarter = kQuarter;
    r.ack = ack;
    r.workDir = workDir(run);
    return r;
}

void prepareAdjust(const QString& run, const Size& size, bool adjusted) {
    Folder f(run);
    const FinancialYear fy(kYear);
    {
        Transaction tx(*f.db);
        const int half = size.collections / 2;
        const qint64 april = collections(*f.t, 0, size.collections, fy.monthStart(kMonth), 0);
        const qint64 may = collections(*f.t, size.collections, half, fy.monthStart(kMonth + 1), 0);
        deposits(*f.t, QStringLiteral("A"), kMonth, size.deposits, april);
        deposits(*f.t, QStringLiteral("B"), kMonth + 1, 2, may);
        tx.commit();
    }
    f.index();
    if (adjusted) {
        autoAdjustMonth(*f.t, kMonth);
        autoAdjustMonth(*f.t, kMonth + 1);
    }
}

// A quarter file of the workbook: deposits, then collections by code or by PAN, a fifth of
// them to collectees the company does not know yet.
void prepareImport(const QString& run, const Size& size) {
    Folder f(run);
    {
        Transaction tx(*f.db);
        masters(*f.t, kYear, size.masters);
        tx.commit();
    }
    f.index();
    QByteArray b = "^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE^TAX\r\n";
    for (int i = 0; i < size.deposits; ++i)
        b += "^DEPS^E^MAY^07/06/2025^\"State Bank\"^Pune^0510001^" + QByteArray::number(100 + i) +
             "^1000\r\n";
    for (int i = 0; i < size.collections; ++i) {
        const int who = i % (size.masters + size.masters / 4 + 1);
        const QByteArray pan = "ABCP" + QByteArray::number(10000 + who) + char('A' + who % 26);
        const QByteArray code = who % 5 == 0 ? QByteArray() : "C" + QByteArray::number(who);
        b += "^E^" + code + "^" + pan + "^\"Collectee " + QByteArray::number(who) + "\"^" +
             QByteArray::number(1 + i % 28) + "/05/2025^" + QByteArray::number(1000 + i % 900) +
             ".50^1^" + QByteArray::number(10 + i % 9) + "\r\n";
    }
    QDir().mkpath(QFileInfo(importFile(run)).absolutePath());
    QFile out(importFile(run));
    if (!out.open(QIODevice::WriteOnly) || out.write(b) != b.size())
        throw store::StoreError(QStringLiteral("The import file cannot be written"));
}

// Companies of the source year, each with full-rate and lower-rate masters and one entered
// early into the target year; a stale target-year register record to be replaced.
void prepareUpgrade(const QString& run, const Size& size) {
    Folder f(run, false);
    for (int c = 0; c < size.companies; ++c) {
        const QString code = QStringLiteral("UP%1").arg(c, 3, 10, QChar(u'0'));
        registerCompany(*f.global, code, cal::kSourceYear);
        store::createCompanyTables(f.work, code);
        auto db = store::openCompanyDatabase(f.work, code);
        Tables t(*db);
        Transaction tx(*db);
        Inserter in(t, kOtMast);
        for (int m = 0; m < size.masters; ++m)
            in.append(QVariantMap{{"ccode", code},
                                  {"year", cal::kSourceYear},
                                  {"ocode", QStringLiteral("m%1").arg(m)},
                                  {"name", QStringLiteral("party NUMBER %1").arg(m)},
                                  {"section", kSection},
                                  {"tds_r_at", 1 + m % 3}});
        in.append(QVariantMap{{"ccode", code},
                              {"year", cal::kTargetYear},
                              {"ocode", QStringLiteral("EARLY")},
                              {"name", QStringLiteral("entered early")},
                              {"tds_r_at", 1}});
        tx.commit();
    }
    f.global->append(kCompany, {{"ccode", "UP000"}, {"year", cal::kTargetYear}, {"cname", "OLD"}});
}

void prepareEReturn(const QString& run, const Size& size) {
    Folder f(run);
    const FinancialYear fy(kYear);
    const int perMonth = size.collections / 3;
    {
        Transaction tx(*f.db);
        masters(*f.t, kYear, size.masters);
        for (int m = 0; m < 3; ++m) {
            const int month = 4 + m; // July, August, September
            const qint64 tax =
                collections(*f.t, m * perMonth, perMonth, fy.monthStart(month), size.masters);
            deposits(*f.t, QStringLiteral("Q%1-").arg(month), month, 1, tax);
        }
        tx.commit();
    }
    f.index();
    for (int month = 4; month <= 6; ++month)
        autoAdjustMonth(*f.t, month);
    // The file as an earlier run left it; the quarter has grown since.
    const auto old = returns::makeEReturn(*f.global, *f.t, ereturnRequest(run, kZeroAck));
    if (!old.written) throw store::StoreError(QStringLiteral("The first e-return was not written"));
    {
        Transaction tx(*f.db);
        const qint64 tax =
            collections(*f.t, 3 * perMonth, perMonth / 4 + 1, fy.monthStart(6), size.masters);
        deposit(*f.t, QStringLiteral("LATE"), 6, (tax + 99) / 100);
        tx.commit();
    }
    transactions::Adjustment(*f.t, kCode, kYear, transactions::AdjustScope::perCode(kSection))
        .autoAdjust(QStringLiteral("LATE"));
}

void prepareBackup(const QString& run, const Size& size, bool again) {
    Folder f(run);
    const FinancialYear fy(kYear);
    {
        Transaction tx(*f.db);
        masters(*f.t, kYear, size.masters);
        collections(*f.t, 0, size.collections, fy.monthStart(kMonth), size.masters);
        tx.commit();
    }
    registerCompany(*f.global, QStringLiteral("CRSH2"), kYear);
    store::createCompanyTables(f.work, QStringLiteral("CRSH2"));
    QFile ret(QDir(f.work.return27eqDir(kCode)).filePath(QStringLiteral("27EQ.txt")));
    if (ret.open(QIODevice::WriteOnly)) ret.write("FH^1\r\n");
    if (!again) return;
    // A backup of the same day stands; work went on after it.
    const platform::FixedDrives drives({backupDir(run)});
    const auto r = housekeeping::ncback(f.work, *f.globalDb, kYear, drives, kBackupDay);
    if (!r.ok) throw store::StoreError(r.message);
    Transaction tx(*f.db);
    collections(*f.t, size.collections, size.collections / 4, fy.monthStart(kMonth + 1),
                size.masters);
    tx.commit();
}

} // namespace

QStringList kindNames() {
    return {QStringLiteral("adjust"),      QStringLiteral("cancel"),  QStringLiteral("import"),
            QStringLiteral("upgrade"),     QStringLiteral("ereturn"), QStringLiteral("backup"),
            QStringLiteral("backup-again")};
}

QString kindName(Kind k) {
    return kindNames().at(int(k));
}

std::optional<Kind> kindOf(const QString& name) {
    const qsizetype i = kindNames().indexOf(name);
    if (i < 0) return std::nullopt;
    return Kind(i);
}

QDate upgradeDay() {
    return FinancialYear(cal::kTargetYear).fydate().addDays(40);
}

QString workDir(const QString& run) {
    return QDir(run).filePath(QStringLiteral("work"));
}
QString backupDir(const QString& run) {
    return QDir(run).filePath(QStringLiteral("backup"));
}
QString importFile(const QString& run) {
    return QDir(store::WorkFolder(workDir(run)).sampleDir()).filePath(QStringLiteral("SALSHE.CDX"));
}

void prepare(Kind kind, const QString& run, const Size& size) {
    switch (kind) {
    case Kind::Adjust:
        return prepareAdjust(run, size, false);
    case Kind::CancelMonth:
        return prepareAdjust(run, size, true);
    case Kind::Import:
        return prepareImport(run, size);
    case Kind::Upgrade:
        return prepareUpgrade(run, size);
    case Kind::EReturn:
        return prepareEReturn(run, size);
    case Kind::Backup:
        return prepareBackup(run, size, false);
    case Kind::BackupAgain:
        return prepareBackup(run, size, true);
    }
}

void work(Kind kind, const QString& run, const std::function<void()>& go) {
    const auto started = [&] {
        if (go) go();
    };
    const platform::FixedDrives drives({backupDir(run)});
    switch (kind) {
    case Kind::Adjust:
    case Kind::CancelMonth: {
        Folder f(run);
        started();
        if (kind == Kind::Adjust)
            autoAdjustMonth(*f.t, kMonth);
        else
            transactions::Adjustment(*f.t, kCode, kYear,
                                     transactions::AdjustScope::perCode(kSection))
                .cancelMonth(kMonth);
        return;
    }
    case Kind::Import: {
        Folder f(run);
        const FinancialYear year(kYear);
        const import::ImportPlan plan =
            import::planImport(*f.t, year, import::readImportFile(importFile(run)));
        if (!plan.ok()) throw store::StoreError(plan.failure->text());
        started();
        const auto r =
            import::writeImport(*f.t, plan, kCode, year, {.deleteAfter = importFile(run)});
        if (!r.ok) throw store::StoreError(r.message);
        return;
    }
    case Kind::Upgrade: {
        Folder f(run, false);
        started();
        const auto r = housekeeping::upgradeYear(f.work, *f.globalDb, drives, upgradeDay());
        if (!r.ok) throw store::StoreError(r.message);
        return;
    }
    case Kind::EReturn: {
        Folder f(run);
        started();
        // The receipt of the quarter before is stored where the screen keeps it, then the run.
        const returns::AckPlace place = returns::ackPlace(FinancialYear(kYear), kQuarter);
        const auto record = f.global->first(
            kCompany, store::Where::equals({{"ccode", kCode}, {"year", place.year}}));
        if (record) f.global->update(kCompany, record->recno(), {{place.field, kAck}});
        const auto r = returns::makeEReturn(*f.global, *f.t, ereturnRequest(run, kAck));
        if (!r.written)
            throw store::StoreError(r.stop.isEmpty() ? QStringLiteral("not written")
                                                     : r.stop.first().text);
        return;
    }
    case Kind::Backup:
    case Kind::BackupAgain: {
        Folder f(run, false);
        started();
        const auto r = housekeeping::ncback(f.work, *f.globalDb, kYear, drives, kBackupDay);
        if (!r.ok) throw store::StoreError(r.message);
        return;
    }
    }
}

} // namespace nimbral::crash
