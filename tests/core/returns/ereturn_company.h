#pragma once
// A collector for the e-return tests: its two company records, masters, collections,
// deposits and links, and the fixture files the written statements are compared with.
#include "core/returns/ereturn.h"

#include "support/company_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace nimbral::test::ereturn {

using namespace nimbral::returns;

const QString kCcode = QStringLiteral("ABC01");

inline QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}
inline QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

// A collector with its two company records, masters, collections, deposits and links.
struct Company : test::CompanyStore {
    QString year;

    explicit Company(QString y, const QVariantMap& company = {}, const QVariantMap& company2 = {})
        : CompanyStore(kCcode), year(std::move(y)) {
        QVariantMap c{{"ccode", kCcode},
                      {"year", year},
                      {"cname", QStringLiteral(" M/S. ABC & Co.")},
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
                      {"c_r_date", QDate(2025, 10, 15)}};
        QVariantMap c2{{"ccode", kCcode},
                       {"year", year},
                       {"c_r_tele", QStringLiteral("9830012345")},
                       {"ctele", QStringLiteral("22223333")},
                       {"cfax", QStringLiteral("033")},
                       {"c1", QStringLiteral("accounts@abc.example")},
                       {"c24", QStringLiteral("K")}};
        for (auto it = company.cbegin(); it != company.cend(); ++it)
            c.insert(it.key(), it.value());
        for (auto it = company2.cbegin(); it != company2.cend(); ++it)
            c2.insert(it.key(), it.value());
        global.append(QStringLiteral("company"), c);
        global.append(QStringLiteral("company2"), c2);
    }

    void master(const QString& ocode, const QString& name, const QString& pan, int status,
                int tdsRAt = 1, const QString& cert = {}, const QString& bac = {},
                const QVariantMap& more = {}) {
        QVariantMap m{{"ccode", kCcode},    {"year", year},    {"ocode", ocode},
                      {"name", name},       {"panno", pan},    {"status", status},
                      {"tds_r_at", tdsRAt}, {"cert_no", cert}, {"bac", bac}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            m.insert(it.key(), it.value());
        t.append(QStringLiteral("ot_mast"), m);
    }
    // Amount and tax in paise, rate in thousandths of a percent.
    void collection(const QString& dno, const QString& ocode, QDate date, qint64 amount, qint64 tax,
                    qint64 cess = 0, qint64 rate = 1000,
                    const QString& section = QStringLiteral("E ")) {
        t.append(QStringLiteral("payment"),
                 {{"ccode", kCcode},
                  {"year", year},
                  {"dno", dno},
                  {"ocode", ocode},
                  {"date", date},
                  {"section", section},
                  {"amount", paise(amount)},
                  {"tax", paise(tax)},
                  {"cess", paise(cess)},
                  {"total_tds", paise(tax + cess)},
                  {"total_rat", QVariant::fromValue(Rate::fromThousandths(rate))}});
    }
    void deposit(const QString& dno, int month, QDate date, qint64 tds, qint64 cess = 0,
                 qint64 interest = 0, qint64 fee = 0, const QVariantMap& more = {}) {
        QVariantMap d{{"ccode", kCcode},
                      {"year", year},
                      {"section", QStringLiteral("E")},
                      {"dno", dno},
                      {"month", month},
                      {"dp_date", date},
                      {"bankcode", QStringLiteral(" 0510001")},
                      {"challan", QStringLiteral("00123456")},
                      {"tds", rupees(tds)},
                      {"cess", rupees(cess)},
                      {"interest", rupees(interest)},
                      {"fee", rupees(fee)},
                      {"amount", rupees(tds + cess + interest + fee)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            d.insert(it.key(), it.value());
        t.append(QStringLiteral("dp_trans"), d);
    }
    void link(const QString& ddno, const QString& pdno, qint64 adj) {
        t.append(QStringLiteral("dep_adj"), {{"ccode", kCcode},
                                             {"year", year},
                                             {"section", QStringLiteral("E")},
                                             {"ddno", ddno},
                                             {"pdno", pdno},
                                             {"adj_amt", paise(adj)}});
    }

    EReturnRequest request(int quarter, const QString& ack = QStringLiteral("000000000000000")) {
        EReturnRequest r;
        r.ccode = kCcode;
        r.year = year;
        r.quarter = quarter;
        r.ack = ack;
        r.workDir = work.root();
        r.xcat = 3;
        return r;
    }
    QByteArray write(const EReturnRequest& r, QList<EReturnMessage>* stop = nullptr) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QList<EReturnMessage> ignored;
        writeEReturn(global, t, r, buf, stop ? stop : &ignored);
        return buf.data();
    }
};

inline QByteArray fixture(const QString& name, const QString& folder = QStringLiteral("ereturn")) {
    QFile f(QStringLiteral(NIMBRAL_FIXTURES_DIR "/") + folder + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Byte for byte; on a difference the file as written is left beside the temporary folder.
inline void expectFixture(const QByteArray& actual, const QString& name,
                          const QString& folder = QStringLiteral("ereturn")) {
    const QByteArray expected = fixture(name, folder);
    if (actual == expected) return;
    const QString path = QDir::temp().filePath(QStringLiteral("actual-") + name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(actual);
    ADD_FAILURE() << name.toStdString() << " differs; written as " << path.toStdString();
}

inline QList<FileProblem> check(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    return checkEReturn(in);
}

inline QList<FileProblem> checkEReturn143File(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    return checkEReturn143(in);
}

inline QString problemText(const QList<FileProblem>& problems) {
    QStringList out;
    for (const FileProblem& p : problems)
        out << QStringLiteral("%1/%2: %3").arg(p.line).arg(p.field).arg(p.text);
    return out.join(u'\n');
}

// Three challans of quarter 2 (D1, D2, D3 by date; a zero deposit D0 between them), links in
// an order other than the document numbers', two collections without tax and the masters
// that exercise the remarks, placeholders, certificates and names.
} // namespace nimbral::test::ereturn
