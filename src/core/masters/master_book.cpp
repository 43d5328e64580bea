#include "core/masters/master_book.h"

#include "core/masters/master_checks.h"

namespace nimbral::masters {

namespace {
const QString kOtMast = QStringLiteral("ot_mast");
const QString kPayment = QStringLiteral("payment");
const QString kYear = QStringLiteral("year");
const QString kOcode = QStringLiteral("ocode");
} // namespace

QList<RateRow> rateRows(store::Tables& global, const QString& year, const QString& code) {
    const auto rows =
        global.select(QStringLiteral("trate"),
                      store::Where::equals({{kYear, year},
                                            {QStringLiteral("section"), code.trimmed()},
                                            {QStringLiteral("no"), 1}}),
                      {QStringLiteral("sno")});
    QList<RateRow> out;
    for (const auto& r : rows)
        out.append({int(r.number(QStringLiteral("sno"))), r.text(QStringLiteral("descript")),
                    r.rate(QStringLiteral("trate")), r.rate(QStringLiteral("surcharge")),
                    r.rate(QStringLiteral("cess")), r.rate(QStringLiteral("total_rat"))});
    return out;
}

int rateRowIndex(const QList<RateRow>& rows, int sno) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].sno == sno) return i;
    return rows.isEmpty() ? -1 : 0;
}

MasterBook::MasterBook(store::Tables& company, QString ccode, QString year)
    : t_(company), ccode_(std::move(ccode)), year_(std::move(year)) {}

std::optional<QString> MasterBook::sectionOfCode(const QString& ocode) {
    const auto row = t_.first(
        kOtMast, store::Where::equals({{kYear, year_}, {kOcode, ocode.trimmed().toUpper()}}));
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("section"));
}

QList<store::Row> MasterBook::masters(const QString& section, MasterOrder order) {
    const QStringList by =
        order == MasterOrder::Name ? QStringList{QStringLiteral("name")} : QStringList{kOcode};
    return t_.select(
        kOtMast,
        store::Where::equals({{kYear, year_}, {QStringLiteral("section"), section.trimmed()}}), by);
}

QList<store::Row> MasterBook::all() {
    return t_.select(kOtMast, store::Where::equals({{kYear, year_}}));
}

qint64 MasterBook::add(const MasterEntry& e) {
    // Checked again under the write lock: two people may have typed the same code at once.
    store::Transaction tx(t_.db());
    if (const auto used = e.ocode.trimmed().isEmpty() ? std::nullopt : sectionOfCode(e.ocode))
        throw store::TakenMeanwhile(codeUsedMessage(*used));
    // ccode is not filled in: the company's own database says whose masters they are.
    const qint64 recno = t_.append(kOtMast, newMasterFields(e, QString(), year_));
    tx.commit();
    return recno;
}

store::RowCheck MasterBook::modify(qint64 recno, const MasterEntry& e, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    const store::RowCheck now = t_.recheck(kOtMast, recno, asRead);
    if (now != store::RowCheck::Same) return now;
    t_.update(kOtMast, recno, masterFields(e));
    tx.commit();
    return now;
}

bool MasterBook::hasCollections(const QString& ocode) {
    return t_.count(kPayment, store::Where::equals({{kYear, year_}, {kOcode, ocode.trimmed()}})) >
           0;
}

int MasterBook::removeCode(const QString& ocode, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    if (asRead && t_.recheck(kOtMast, *asRead) != store::RowCheck::Same) return 0;
    const int n =
        t_.removeWhere(kOtMast, store::Where::equals({{kYear, year_}, {kOcode, ocode.trimmed()}}));
    tx.commit();
    return n;
}

} // namespace nimbral::masters
