#pragma once
// The collectee masters of one company and year, and the rate rows they choose from.
#include "core/base/book.h"
#include "core/masters/master_checks.h"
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
    // Committed writes are announced there from now on.
    void announceTo(Changes* changes) { changes_ = changes; }

    // The collection code of the year's master with exactly this code, if any.
    std::optional<QString> sectionOfCode(const QString& ocode);
    // The year's masters of one collection code.
    QList<store::Row> masters(const QString& section, MasterOrder order = MasterOrder::Name);
    // Every master of the year, all collection codes.
    QList<store::Row> all();

    std::optional<store::Row> get(qint64 recno);

    // The entry screen's checks: Save (the code looked up in the year) and Modify.
    MasterChecks checkAdd(const MasterEntry& e, const QString& companyPan);
    MasterChecks checkModify(const MasterEntry& e, const QString& companyPan);

    // Throws store::TakenMeanwhile when the code was stored meanwhile.
    qint64 add(const MasterEntry& e);
    // Rewrites a master unless it is gone or (given the row as read) was changed since; ccode,
    // year and ocode keep their values.
    Refusal modify(qint64 recno, const MasterEntry& e, const store::Row* asRead = nullptr);

    // Whether the year has collections of this collectee code.
    bool hasCollections(const QString& ocode);
    // Removes every master of the year with this code (any collection code), unless the year
    // has collections of it (InUse) or, given the row as read, that row is gone or changed.
    Refusal remove(const QString& ocode, const store::Row* asRead = nullptr);

private:
    void announce(QList<qint64> recnos);
    store::Tables& t_;
    Changes* changes_ = nullptr;
    QString ccode_;
    QString year_;
};

} // namespace nimbral::masters
