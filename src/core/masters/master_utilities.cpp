#include "core/masters/master_utilities.h"

#include "core/base/release_calendar.h"

#include "core/masters/master_checks.h"
#include "core/masters/master_record.h"

#include <QHash>
#include <QSet>
#include <algorithm>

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
        if (company.sum(QStringLiteral("payment"), QStringLiteral("amount"), where) > 0) {
            refused << QStringLiteral("Entry exist for Code ") + row.ocode.trimmed() +
                           QStringLiteral(" Name ") + row.name.trimmed() +
                           QStringLiteral("\r\nUnder Section ") + row.section +
                           QStringLiteral("\r\nUnable to Delete");
            continue;
        }
        // Found by year and code, then removed by record number: a filter on the collection
        // code too can send the lookup through the name index.
        QList<qint64> found;
        company.forEach(kOtMast, store::Where::equals({{kYear, year}, {kOcode, row.ocode}}), {},
                        [&](const store::Row& m) {
                            if (m.text(kSection) == row.section) found << m.recno();
                        });
        for (qint64 recno : found)
            company.remove(kOtMast, recno);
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

namespace {

// A full-rate category's rates of the open year: trate rows with no = 1, the first of each
// collection code and serial.
struct YearRate {
    qint64 trate = 0, cess = 0, total = 0;
};
QHash<QPair<QString, qint64>, YearRate> yearRates(store::Tables& global, const QString& year) {
    QHash<QPair<QString, qint64>, YearRate> out;
    global.forEach(
        QStringLiteral("trate"), store::Where::equals({{kYear, year}, {QStringLiteral("no"), 1}}),
        {}, [&](const store::Row& r) {
            const QPair<QString, qint64> key{r.text(kSection), r.number(QStringLiteral("sno"))};
            if (!out.contains(key))
                out.insert(key,
                           {r.number(QStringLiteral("trate")), r.number(QStringLiteral("cess")),
                            r.number(QStringLiteral("total_rat"))});
        });
    return out;
}

// The new master's values in layout order, built from last year's master.
QVariantList transferred(const store::TableDef& layout, const store::Row& old, const QString& ccode,
                         const QString& year, const QString& code,
                         const QHash<QPair<QString, qint64>, YearRate>& rates) {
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
    QVariantList v(layout.fields.size());
    const auto put = [&](const QString& f, const QVariant& value) {
        const int i = layout.indexOf(f);
        if (i < 0) throw store::StoreError(QStringLiteral("Table ot_mast has no field %1").arg(f));
        v[i] = value;
    };
    put(kYear, year);
    put(QStringLiteral("ccode"), ccode);
    put(kOcode, code);
    put(QStringLiteral("name"), properCase(old.text(QStringLiteral("name"))));
    for (const QString& f : kCarried)
        put(f, old.value(f));
    // The permanent establishment goes with residence, on layouts that keep it.
    const bool hasPe = old.has(QStringLiteral("pe")) && layout.indexOf(QStringLiteral("pe")) >= 0;
    if (hasPe) put(QStringLiteral("pe"), old.value(QStringLiteral("pe")));
    // cert_no and cdate stay empty.

    if (old.number(QStringLiteral("tds_r_at")) != int(RateChoice::Full)) {
        for (const QString& f : kRates)
            put(f, old.number(f));
        return v;
    }
    // Full-rate masters take this year's rate of their category, or nothing.
    for (const QString& f : kRates)
        put(f, 0);
    const auto rate = rates.constFind({old.text(kSection), old.number(QStringLiteral("s_status"))});
    if (rate == rates.cend()) return v;
    put(QStringLiteral("trate"), rate->trate);
    put(QStringLiteral("cess"), rate->cess);
    put(QStringLiteral("total_rat"), rate->total);
    // A collectee without a usable PAN pays the no-PAN rate of this year's row; the
    // category's own rate would collect too little.
    MasterEntry e;
    e.panno = old.text(QStringLiteral("panno"));
    e.section = old.text(kSection);
    e.nri = old.text(QStringLiteral("nri")).trimmed() == u"Y";
    e.pe = hasPe && old.text(QStringLiteral("pe")).trimmed() == u"Y";
    const NoPanRule noPan = noPanRule(e, Rate::fromThousandths(rate->trate));
    if (noPan.applies) {
        const qint64 base = noPan.rate.thousandths();
        put(QStringLiteral("trate"), base);
        put(QStringLiteral("total_rat"), base + rate->cess);
    }
    return v;
}

} // namespace

int ytrans(store::Tables& company, store::Tables& global, const QString& ccode, const QString& year,
           const QString& previousYear, const QList<WorkRow>& rows, QList<WorkRow>* withdrawn) {
    // Three reads and one prepared insert, whatever the number of masters.
    using Key = QPair<QString, QString>; // code, collection code
    QSet<QString> held;
    company.forEach(kOtMast, store::Where::equals({{kYear, year}}), {},
                    [&](const store::Row& r) { held.insert(r.text(kOcode)); });
    QSet<Key> wanted;
    for (const WorkRow& row : rows)
        if (row.marked()) wanted.insert({row.ocode, row.section});
    // The previous year's first master of each wanted code and collection code: a row
    // stands for the master it shows, not for another of the same code.
    QHash<Key, qint64> source;
    company.forEach(kOtMast, store::Where::equals({{kYear, previousYear}}), {},
                    [&](const store::Row& r) {
                        const Key k{r.text(kOcode), r.text(kSection)};
                        if (wanted.contains(k) && !source.contains(k)) source.insert(k, r.recno());
                    });

    // The masters to copy, in list order. Never overwrite: a code the open year already
    // has, or has just been given, is left alone. A collection code the open year no
    // longer offers is left out and told.
    QList<std::pair<qint64, QString>> plan; // source record, new code
    for (const WorkRow& row : rows) {
        if (!row.marked()) continue;
        const QString code = row.ocode.trimmed().toUpper();
        const auto from = source.constFind({row.ocode, row.section});
        if (held.contains(code) || from == source.cend()) continue;
        if (calendar::sectionWithdrawn(year, row.section.trimmed())) {
            if (withdrawn) withdrawn->append(row);
            continue;
        }
        held.insert(code);
        plan.append({*from, code});
    }
    if (plan.isEmpty()) return 0;

    const auto rates = yearRates(global, year);
    QHash<qint64, int> step; // source record -> place in the plan
    for (int i = 0; i < plan.size(); ++i)
        step.insert(plan[i].first, i);
    const bool inRecordOrder = std::is_sorted(
        plan.cbegin(), plan.cend(), [](const auto& a, const auto& b) { return a.first < b.first; });

    store::Transaction tx(company.db());
    store::Inserter insert(company, kOtMast);
    // The usual list is in record order and is copied as it is read; another order waits
    // until every source is read.
    QList<QVariantList> pending(inRecordOrder ? 0 : plan.size());
    company.forEach(
        kOtMast, store::Where::equals({{kYear, previousYear}}), {}, [&](const store::Row& r) {
            const auto at = step.constFind(r.recno());
            if (at == step.cend()) return;
            QVariantList v = transferred(insert.layout(), r, ccode, year, plan[*at].second, rates);
            if (inRecordOrder)
                insert.append(v);
            else
                pending[*at] = std::move(v);
        });
    for (const QVariantList& v : pending)
        insert.append(v);
    tx.commit();
    return int(plan.size());
}

} // namespace nimbral::masters
