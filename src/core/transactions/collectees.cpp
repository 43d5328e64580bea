#include "core/transactions/collectees.h"

#include "core/masters/master_checks.h"
#include "core/masters/master_rules.h"
#include "core/store/fields.h"

#include <QHash>

namespace nimbral::transactions {

namespace F = fld::ot_mast;

QStringList masterRateFields() {
    return {F::trate,  F::lrate, F::surcharge, F::cess, F::tds_r_at,
            F::status, F::panno, F::nri,       F::pe,   F::s_status};
}

MasterRates masterRatesOf(const store::Row& r) {
    MasterRates m;
    m.tdsRAt = int(r.number(F::tds_r_at));
    m.status = int(r.number(F::status));
    m.trate = r.rate(F::trate);
    m.lrate = r.rate(F::lrate);
    m.surcharge = r.rate(F::surcharge);
    m.cess = r.rate(F::cess);
    masters::MasterEntry e;
    e.panno = r.text(F::panno);
    e.tdsRAt = masters::RateChoice(m.tdsRAt);
    e.nri = r.text(F::nri).trimmed() != u"N";
    e.pe = r.text(F::pe).trimmed() == u"Y";
    m.nri = e.nri;
    m.withoutPan = masters::noPanRuleApplies(e);
    return m;
}

void addLaterRates(MasterRates& m, const QString& section, const QList<RateChange>& later) {
    if (m.tdsRAt != 1 || masters::ratesTypedFor(m.status)) return;
    for (RateChange change : later) {
        if (m.withoutPan) change.trate = masters::noPanRate(section, change.trate);
        m.changes.append(change);
    }
}

Totmast Totmast::build(store::Tables& company, const QString& year, const QString& section) {
    Totmast t;
    company.forEach(QStringLiteral("ot_mast"),
                    store::Where::equals({{F::year, year}, {F::section, section.trimmed()}}),
                    {F::name}, QStringList{F::ocode, F::name} + masterRateFields(),
                    [&t](const store::Row& r) {
                        Collectee c;
                        c.ocode = r.text(F::ocode);
                        c.name = r.text(F::name);
                        c.panno = r.text(F::panno);
                        c.sno = int(r.number(F::s_status));
                        c.rates = masterRatesOf(r);
                        t.folded_.append(c.name.toCaseFolded());
                        t.rows_.append(std::move(c));
                    });
    return t;
}

Totmast Totmast::build(store::Tables& company, store::Database& global, const QString& year,
                       const QString& section) {
    namespace R = fld::trate;
    Totmast t = build(company, year, section);
    // The rows after a category's first (no 2, 3, ...) are its rates from later days.
    QHash<int, QList<RateChange>> later;
    store::Tables rates(global);
    rates.forEach(QStringLiteral("trate"),
                  store::Where::equals({{R::year, year}, {R::section, section.trimmed()}}),
                  {R::from_date}, {R::no, R::sno, R::trate, R::surcharge, R::cess, R::from_date},
                  [&later](const store::Row& r) {
                      if (r.number(R::no) > 1 && r.date(R::from_date).isValid())
                          later[int(r.number(R::sno))].append(
                              {r.date(R::from_date), r.rate(R::trate), r.rate(R::surcharge),
                               r.rate(R::cess)});
                  });
    if (later.isEmpty()) return t;
    for (Collectee& c : t.rows_)
        addLaterRates(c.rates, section, later.value(c.sno));
    return t;
}

QList<int> Totmast::matching(const QString& typed) const {
    QList<int> out;
    const QString key = typed.toCaseFolded();
    // Every string contains the empty one, so without this an empty box would match every
    // collectee.
    if (key.isEmpty()) return out;
    for (int i = 0; i < folded_.size(); ++i)
        if (folded_[i].contains(key)) out.append(i);
    return out;
}

const Collectee* Totmast::byCode(const QString& ocode) const {
    const QString code = ocode.trimmed();
    // The pointer leads into rows_, so it lasts only as long as this object and its list stay
    // unchanged.
    for (const Collectee& c : rows_)
        if (c.ocode == code) return &c;
    return nullptr;
}

bool Totmast::holds(const QString& ocode, const QString& name) const {
    const QString code = ocode.trimmed();
    const QString n = name.trimmed();
    // Both must match in the same row, and case counts here, unlike in matching().
    for (const Collectee& c : rows_)
        if (c.ocode == code && c.name == n) return true;
    return false;
}

} // namespace nimbral::transactions
