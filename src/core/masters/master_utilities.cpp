#include "core/masters/master_utilities.h"

#include "core/masters/master_checks.h"
#include "core/masters/master_record.h"

namespace nimbral::masters {

namespace {
const QString kOtMast = QStringLiteral("ot_mast");
const QString kYear = QStringLiteral("year");
const QString kOcode = QStringLiteral("ocode");
const QString kSection = QStringLiteral("section");

WorkRow workRow(const store::Row& r) {
    return {QString(), r.text(kOcode), r.text(kSection), r.text(QStringLiteral("name"))};
}
} // namespace

QList<WorkRow> bulkDeleteList(store::Tables& company, const QString& year) {
    QList<WorkRow> out;
    for (const auto& r : company.select(kOtMast, store::Where::equals({{kYear, year}}),
                                        {kSection, QStringLiteral("name")}))
        out.append(workRow(r));
    return out;
}

QStringList bdoth(store::Tables& company, const QString& year, const QList<WorkRow>& rows) {
    QStringList refused;
    store::Transaction tx(company.db());
    for (const WorkRow& row : rows) {
        if (!row.marked()) continue;
        const auto where =
            store::Where::equals({{kYear, year}, {kOcode, row.ocode}, {kSection, row.section}});
        Money sum;
        for (const auto& p : company.select(QStringLiteral("payment"), where))
            sum += p.money(QStringLiteral("amount"));
        if (sum > Money()) {
            refused << QStringLiteral("Entry exist for Code ") + row.ocode.trimmed() +
                           QStringLiteral(" Name ") + row.name.trimmed() +
                           QStringLiteral("\r\nUnder Section ") + row.section +
                           QStringLiteral("\r\nUnable to Delete");
            continue;
        }
        company.removeWhere(kOtMast, where);
    }
    tx.commit();
    return refused;
}

QList<WorkRow> transferList(store::Tables& company, const QString& previousYear) {
    QList<WorkRow> out;
    for (const auto& r : company.select(kOtMast, store::Where::equals({{kYear, previousYear}})))
        out.append(workRow(r));
    return out;
}

int ytrans(store::Tables& company, store::Tables& global, const QString& ccode, const QString& year,
           const QString& previousYear, const QList<WorkRow>& rows) {
    static const QStringList kCarried = {
        QStringLiteral("add1"), QStringLiteral("add2"), QStringLiteral("add3"),
        QStringLiteral("add4"), QStringLiteral("add5"), QStringLiteral("state"),
        QStringLiteral("statecode"), QStringLiteral("pinno"), QStringLiteral("remark"),
        QStringLiteral("panno"), kSection, QStringLiteral("status"), QStringLiteral("s_status"),
        QStringLiteral("tds_r_at"),
        // Residence and the 115BAC option carry over too: left
        // blank, a master would be filed as opting under 115BAC.
        QStringLiteral("nri"), QStringLiteral("bac")};
    static const QStringList kRates = {QStringLiteral("trate"), QStringLiteral("surcharge"),
                                       QStringLiteral("cess"), QStringLiteral("total_rat"),
                                       QStringLiteral("lrate")};
    int added = 0;
    store::Transaction tx(company.db());
    for (const WorkRow& row : rows) {
        if (!row.marked()) continue;
        const QString code = row.ocode.trimmed().toUpper();
        // Never overwrite: a code the open year already has is left alone.
        if (company.count(kOtMast, store::Where::equals({{kYear, year}, {kOcode, code}})) > 0)
            continue;
        const auto old = company.first(
            kOtMast, store::Where::equals({{kYear, previousYear}, {kOcode, row.ocode}}));
        if (!old) continue;

        QVariantMap v;
        v.insert(kYear, year);
        v.insert(QStringLiteral("ccode"), ccode);
        v.insert(kOcode, code);
        v.insert(QStringLiteral("name"), properCase(old->text(QStringLiteral("name"))));
        for (const QString& f : kCarried)
            v.insert(f, old->values().value(f));
        v.insert(QStringLiteral("cert_no"), QString());
        v.insert(QStringLiteral("cdate"), QDate());

        if (old->number(QStringLiteral("tds_r_at")) != int(RateChoice::Full)) {
            for (const QString& f : kRates)
                v.insert(f, old->number(f));
        } else {
            // Full-rate masters take this year's rate of their category, or nothing.
            for (const QString& f : kRates)
                v.insert(f, 0);
            const auto rate =
                global.first(QStringLiteral("trate"),
                             store::Where::equals({{kYear, year},
                                                   {kSection, old->text(kSection)},
                                                   {QStringLiteral("no"), 1},
                                                   {QStringLiteral("sno"),
                                                    old->number(QStringLiteral("s_status"))}}));
            if (rate) {
                v.insert(QStringLiteral("trate"), rate->number(QStringLiteral("trate")));
                v.insert(QStringLiteral("cess"), rate->number(QStringLiteral("cess")));
                v.insert(QStringLiteral("total_rat"), rate->number(QStringLiteral("total_rat")));
                // A collectee without a usable PAN keeps the no-PAN rate the master screen
                // gave it; the category's own rate would collect too little.
                MasterEntry e;
                e.panno = old->text(QStringLiteral("panno"));
                e.section = old->text(kSection);
                const NoPanRule noPan = noPanRule(e);
                if (noPan.applies) {
                    const qint64 base = noPan.rate.thousandths();
                    v.insert(QStringLiteral("trate"), base);
                    v.insert(QStringLiteral("total_rat"),
                             base + rate->number(QStringLiteral("cess")));
                }
            }
        }
        company.append(kOtMast, v);
        ++added;
    }
    tx.commit();
    return added;
}

} // namespace nimbral::masters
