#pragma once
// The collectees a collection can be entered against: the masters of one year and collection
// code, copied into memory in name order when the collection screen opens (TOTMAST).
#include "core/store/table.h"
#include "core/transactions/collection_amounts.h"

#include <QList>
#include <QString>

namespace nimbral::transactions {

struct Collectee {
    QString ocode;
    QString name;
    QString panno;
    int sno = 0; // the master's category: sno of its rate row
    MasterRates rates;
};

// The master fields a collectee's rates are read from, and the rates they give: the one
// reading of a master's rates, shared by the collection screen and the import's check.
QStringList masterRateFields();
MasterRates masterRatesOf(const store::Row& master);
// A full-rate master whose rates come from its category takes the category's later rates of
// the year (the no-PAN rate worked out for a master without a PAN); typed rates and
// certificates name their own rate.
void addLaterRates(MasterRates& m, const QString& section, const QList<RateChange>& later);

class Totmast {
public:
    Totmast() = default;
    // The year's masters of the collection code, by name (equal names in stored order).
    static Totmast build(store::Tables& company, const QString& year, const QString& section);
    // The same, each full-rate master whose rates come from its category carrying the
    // category's later rates of the year from the rate table (one read of the code's rows).
    static Totmast build(store::Tables& company, store::Database& global, const QString& year,
                         const QString& section);

    int size() const { return int(rows_.size()); }
    const Collectee& at(int i) const { return rows_.at(i); }
    // Positions of the collectees whose name holds the typed text, any case, in name order.
    QList<int> matching(const QString& typed) const;
    // The collectee with exactly this code; null when none.
    const Collectee* byCode(const QString& ocode) const;
    // Whether a collectee has this code and exactly this name (a master since renamed or
    // removed no longer does).
    bool holds(const QString& ocode, const QString& name) const;

private:
    QList<Collectee> rows_;
    QList<QString> folded_; // names case-folded once, for the searches
};

} // namespace nimbral::transactions
