#pragma once
// The quarter both e-return benchmarks read: 300 challans with 200,000 adjusted collections
// (NIMBRAL_BENCH_COLLECTIONS to change) of 20,000 collectees.
#include "core/returns/ereturn.h"
#include "core/store/rebuild.h"

#include "bench_company.h"

namespace nimbral::bench {

const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");
constexpr int kChallans = 300;
// NIMBRAL_BENCH_COLLECTIONS=1000000 for the largest quarters.
const int kCollections = [] {
    const int n = qEnvironmentVariableIntValue("NIMBRAL_BENCH_COLLECTIONS");
    return n > 0 ? n : 200000;
}();
constexpr int kMasters = 20000;

struct Quarter : bench::BenchCompany {
    Quarter() : BenchCompany(kCode, kYear) {
        global->update(QStringLiteral("company"), global->first(QStringLiteral("company"))->recno(),
                       {{QStringLiteral("tan_no"), QStringLiteral("CALA12345B")},
                        {QStringLiteral("cname"), QStringLiteral("Bench Traders")},
                        {QStringLiteral("c_r_pin"), QStringLiteral("700016")},
                        {QStringLiteral("c_r_date"), QDate(2025, 10, 15)}});
        global->append(QStringLiteral("company2"),
                       {{QStringLiteral("ccode"), kCode},
                        {QStringLiteral("year"), kYear},
                        {QStringLiteral("c_r_tele"), QStringLiteral("9830012345")}});
        store::Transaction tx(*db);
        store::Inserter masters(*t, QStringLiteral("ot_mast"));
        for (int m = 0; m < kMasters; ++m)
            masters.append(QVariantMap{
                {QStringLiteral("year"), kYear},
                {QStringLiteral("ocode"), QStringLiteral("C%1").arg(m, 6, 10, QChar(u'0'))},
                {QStringLiteral("name"), QStringLiteral("M/S. Party & Sons %1").arg(m)},
                {QStringLiteral("panno"),
                 m % 50 ? QStringLiteral("AAAPA%1A").arg(m % 10000, 4, 10, QChar(u'0'))
                        : QStringLiteral("PANNOTAVBL")},
                {QStringLiteral("status"), 1 + m % 10},
                {QStringLiteral("tds_r_at"), 1 + m % 3}});
        store::Inserter deposits(*t, QStringLiteral("dp_trans"));
        store::Inserter payments(*t, QStringLiteral("payment"));
        store::Inserter links(*t, QStringLiteral("dep_adj"));
        const int perChallan = kCollections / kChallans;
        int p = 0;
        for (int d = 0; d < kChallans; ++d) {
            const QString dno = QStringLiteral("D%1").arg(d);
            const int month = 4 + d % 3;
            deposits.append(
                QVariantMap{{QStringLiteral("year"), kYear},
                            {QStringLiteral("dno"), dno},
                            {QStringLiteral("month"), month},
                            {QStringLiteral("dp_date"), QDate(2025, 7, 7).addDays(d % 85)},
                            {QStringLiteral("challan"), QStringLiteral("12345")},
                            {QStringLiteral("bankcode"), QStringLiteral("0510001")},
                            {QStringLiteral("tds"), perChallan * 10},
                            {QStringLiteral("amount"), perChallan * 10}});
            const int count = d == kChallans - 1 ? kCollections - p : perChallan;
            for (int k = 0; k < count; ++k, ++p) {
                const QString pdno = QStringLiteral("P%1").arg(p, 7, 10, QChar(u'0'));
                payments.append(
                    QVariantMap{{QStringLiteral("year"), kYear},
                                {QStringLiteral("dno"), pdno},
                                {QStringLiteral("ocode"),
                                 QStringLiteral("C%1").arg(p % kMasters, 6, 10, QChar(u'0'))},
                                {QStringLiteral("date"), QDate(2025, 7, 1).addDays(p % 90)},
                                {QStringLiteral("section"), QStringLiteral("E")},
                                {QStringLiteral("amount"), 100000},
                                {QStringLiteral("tax"), 1000},
                                {QStringLiteral("total_tds"), 1000},
                                {QStringLiteral("total_rat"), 1000}});
                links.append(QVariantMap{{QStringLiteral("year"), kYear},
                                         {QStringLiteral("section"), QStringLiteral("E")},
                                         {QStringLiteral("ddno"), dno},
                                         {QStringLiteral("pdno"), pdno},
                                         {QStringLiteral("adj_amt"), 1000}});
            }
        }
        tx.commit();
        store::trindex(*global, *t, kCode, kYear);
        store::ncindex(*global, *t);
    }

    returns::EReturnRequest request() const {
        returns::EReturnRequest r;
        r.ccode = kCode;
        r.year = kYear;
        r.quarter = 2;
        r.ack = QStringLiteral("000000000000000");
        r.workDir = work.root();
        return r;
    }
};

} // namespace nimbral::bench
