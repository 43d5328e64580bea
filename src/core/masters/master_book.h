#pragma once
// The collectee masters of one company and year, and the rate rows they choose from.
#include "core/masters/master_record.h"
#include "core/store/table.h"

#include <optional>

namespace nimbral::masters {

// One category of the master screen: a `trate` row of the year and code with no = 1.
struct RateRow {
    int sno = 0;
    QString descript;
    Rate trate, surcharge, cess, total;
};

// The rate rows of a year and collection code, in serial order. Empty when it has none.
QList<RateRow> rateRows(store::Tables& global, const QString& year, const QString& code);
// The row a stored s_status names; the first row when none matches; -1 when there are none.
int rateRowIndex(const QList<RateRow>& rows, int sno);

enum class MasterOrder { Name, Code };

class MasterBook {
public:
    MasterBook(store::Tables& company, QString ccode, QString year);

    // The collection code of the year's master with exactly this code, if any.
    std::optional<QString> sectionOfCode(const QString& ocode);
    // The year's masters of one collection code.
    QList<store::Row> masters(const QString& section, MasterOrder order = MasterOrder::Name);
    // Every master of the year, all collection codes.
    QList<store::Row> all();

    // Throws store::TakenMeanwhile when the code was stored meanwhile.
    qint64 add(const MasterEntry& e);
    // Rewrites a master unless it is gone or (given the row as read) was changed since; ccode,
    // year and ocode keep their values.
    store::RowCheck modify(qint64 recno, const MasterEntry& e, const store::Row* asRead = nullptr);

    // Whether the year has collections of this collectee code.
    bool hasCollections(const QString& ocode);
    // Removes every master of the year with this code (any collection code); with the row as
    // read, nothing unless that row is still as it was.
    int removeCode(const QString& ocode, const store::Row* asRead = nullptr);

private:
    store::Tables& t_;
    QString ccode_;
    QString year_;
};

} // namespace nimbral::masters
