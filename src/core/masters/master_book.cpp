#include "core/masters/master_book.h"

namespace nimbral::masters {

namespace {
const QString kOtMast = QStringLiteral("ot_mast");
const QString kPayment = QStringLiteral("payment");
const QString kYear = QStringLiteral("year");
const QString kOcode = QStringLiteral("ocode");
} // namespace

// The code is trimmed before the match, and the order by sno gives rateRowIndex its meaning of
// "first".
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

// With serials 1, 3, 4, asking for 3 gives index 1 and asking for 2 falls back to 0. A result of 0
// may thus be a match or the fallback, and -1 must be tested before indexing.
int rateRowIndex(const QList<RateRow>& rows, int sno) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].sno == sno) return i;
    return rows.isEmpty() ? -1 : 0;
}

// Keeps a reference to `company`, which must outlive this object.
MasterBook::MasterBook(store::Tables& company, QString ccode, QString year)
    : t_(company), ccode_(std::move(ccode)), year_(std::move(year)) {}

std::optional<QString> MasterBook::sectionOfCode(const QString& ocode) {
    // Trimmed and in capitals, the form in which the year upgrade stores codes, so typed small
    // letters still find the master.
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

std::optional<store::Row> MasterBook::get(qint64 recno) {
    return t_.get(kOtMast, recno);
}

MasterChecks MasterBook::checkAdd(const MasterEntry& e, const QString& companyPan) {
    const auto usedIn = e.ocode.trimmed().isEmpty() ? std::nullopt : sectionOfCode(e.ocode);
    return checkSave(e, companyPan, usedIn, year_);
}

MasterChecks MasterBook::checkModify(const MasterEntry& e, const QString& companyPan) {
    return masters::checkModify(e, companyPan, year_);
}

void MasterBook::announce(QList<qint64> recnos) {
    nimbral::announce(changes_, {ccode_, year_, kOtMast, std::move(recnos), this});
}

qint64 MasterBook::add(const MasterEntry& e) {
    // Checked again under the write lock: two people may have typed the same code at once.
    store::Transaction tx(t_.db());
    if (const auto used = e.ocode.trimmed().isEmpty() ? std::nullopt : sectionOfCode(e.ocode))
        throw store::TakenMeanwhile(codeUsedMessage(*used));
    // ccode is not filled in: the company's own database says whose masters they are.
    const qint64 recno = t_.append(kOtMast, newMasterFields(e, QString(), year_));
    tx.commit();
    announce({recno});
    return recno;
}

namespace {
Refusal refusalOf(store::RowCheck check) {
    switch (check) {
    case store::RowCheck::Gone:
        return Refusal::Gone;
    case store::RowCheck::Changed:
        return Refusal::Changed;
    case store::RowCheck::Same:
        break;
    }
    return Refusal::None;
}
} // namespace

Refusal MasterBook::modify(qint64 recno, const MasterEntry& e, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    if (const Refusal r = refusalOf(t_.recheck(kOtMast, recno, asRead)); r != Refusal::None)
        return r;
    t_.update(kOtMast, recno, masterFields(e));
    tx.commit();
    announce({recno});
    return Refusal::None;
}

// Looks in the payment table, not in the masters, and only within this year.
bool MasterBook::hasCollections(const QString& ocode) {
    return t_.count(kPayment, store::Where::equals({{kYear, year_}, {kOcode, ocode.trimmed()}})) >
           0;
}

Refusal MasterBook::remove(const QString& ocode, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    // Collections name their collectee by this code; they would be left without one.
    if (hasCollections(ocode)) return Refusal::InUse;
    if (asRead)
        if (const Refusal r = refusalOf(t_.recheck(kOtMast, *asRead)); r != Refusal::None) return r;
    t_.removeWhere(kOtMast, store::Where::equals({{kYear, year_}, {kOcode, ocode.trimmed()}}));
    tx.commit();
    announce({});
    return Refusal::None;
}

} // namespace nimbral::masters
