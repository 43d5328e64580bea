#pragma once
// A company with masters, collections and deposits for the register tests, on either backend,
// and the read-back of written .xls files through python3-xlrd.
#include "support/company_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace nimbral::test {

struct ReportCompany : CompanyStore {
    explicit ReportCompany(Backend backend = Backend::Sqlite)
        : CompanyStore(QStringLiteral("C0001"), backend) {}
    QString year = QStringLiteral("2026-27"); // 1 April 2025 to 31 March 2026

    void master(const QString& ocode, const QString& name, const QString& panno, int status = 1,
                int rateKind = 1, const QString& year_ = {}) {
        t.append(QStringLiteral("ot_mast"), {{"ccode", ccode},
                                             {"year", year_.isEmpty() ? year : year_},
                                             {"ocode", ocode},
                                             {"name", name},
                                             {"panno", panno},
                                             {"section", QStringLiteral("E")},
                                             {"status", status},
                                             {"tds_r_at", rateKind},
                                             {"cert_no", QStringLiteral("CERT-") + ocode}});
    }
    void collection(const QString& dno, const QString& ocode, QDate date, qint64 amountPaise,
                    qint64 taxPaise, const QString& section = QStringLiteral("E"),
                    const QString& year_ = {}) {
        t.append(QStringLiteral("payment"),
                 {{"ccode", ccode},
                  {"year", year_.isEmpty() ? year : year_},
                  {"dno", dno},
                  {"ocode", ocode},
                  {"oname", QStringLiteral("Party ") + ocode},
                  {"date", date},
                  {"amount", QVariant::fromValue(Money::fromPaise(amountPaise))},
                  {"total_tds", QVariant::fromValue(Money::fromPaise(taxPaise))},
                  {"tax", QVariant::fromValue(Money::fromPaise(taxPaise))},
                  {"total_rat", QVariant::fromValue(Rate::fromThousandths(1000))},
                  {"section", section},
                  {"adj_amt", QVariant::fromValue(Money::fromPaise(taxPaise / 2))},
                  {"dp_date", QDate(2025, 12, 7)},
                  {"bankcode", QStringLiteral("0510001")},
                  {"challan", QStringLiteral("00042")}});
    }
    void deposit(const QString& dno, QDate date, qint64 tdsRupees,
                 const QString& section = QStringLiteral("E")) {
        t.append(QStringLiteral("dp_trans"),
                 {{"ccode", ccode},
                  {"year", year},
                  {"section", section},
                  {"dno", dno},
                  {"month", 9},
                  {"dp_date", date},
                  {"bankcode", QStringLiteral("0510001")},
                  {"challan", QStringLiteral("77")},
                  {"tds", QVariant::fromValue(Money::fromRupees(tdsRupees))},
                  {"cess", QVariant::fromValue(Money::fromRupees(1))},
                  {"amount", QVariant::fromValue(Money::fromRupees(tdsRupees + 1))}});
    }
};

// Debian's interpreter, which python3-xlrd serves (another python3 may come first on PATH).
inline const QString kPython = QStringLiteral("/usr/bin/python3");

inline bool xlrdAvailable() {
    if (!QFile::exists(kPython)) return false;
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The sheets of a written file as read_xls.py reports them; empty on a reader failure, with
// the reader's message in error.
inline QJsonArray readXls(const QString& path, const QString& mode, QString* error) {
    QProcess p;
    p.start(kPython, {QStringLiteral(NIMBRAL_FIXTURES_DIR "/reports/read_xls.py"), path, mode});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

} // namespace nimbral::test
