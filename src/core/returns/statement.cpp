#include "core/returns/statement.h"

#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace nimbral::returns {

namespace {

const QString kDpTrans = QStringLiteral("dp_trans");
const QString kDepAdj = QStringLiteral("dep_adj");
const QString kPayment = QStringLiteral("payment");
const QString kOtMast = QStringLiteral("ot_mast");

// The columns of a collection and its master, as both statement reads select them.
const char* const kLineColumns =
    "p.\"dno\", p.\"ocode\", p.\"section\", p.\"date\", p.\"amount\", p.\"tax\", p.\"sur\", "
    "p.\"cess\", p.\"total_tds\", p.\"total_rat\", m.recno, m.\"name\", m.\"panno\", "
    "m.\"cert_no\", m.\"bac\", m.\"status\", m.\"tds_r_at\", m.\"nri\", m.\"pe\"";
constexpr int kLineColumnCount = 19;

// Every master of the year and code, in record order (see adjustedSql).
const char* const kMasters =
    "LEFT JOIN \"ot_mast\" m ON m.\"year\" = ? AND m.\"ocode\" = p.\"ocode\"";

// The first master of the year and code, as a seek on yearocod finds it.
QString masterJoin(const store::Database& db) {
    return db.firstRowJoin(QStringLiteral("LEFT JOIN"), QStringLiteral("ot_mast"),
                           QStringLiteral("m"),
                           {{QStringLiteral("year"), QStringLiteral("?")},
                            {QStringLiteral("ocode"), QStringLiteral("p.\"ocode\"")}});
}

// Reads stored numbers by each field's own decimals, so an older layout reads right.
struct LineDecoder {
    store::FieldDef amount, tax, sur, cess, totalTds, totalRat, adjAmt;
    mutable QString flag_; // the nri / pe text, kept between rows

    explicit LineDecoder(store::Tables& t) {
        const auto pay = t.layoutOf(kPayment);
        namespace P = fld::payment;
        amount = *pay->field(P::amount);
        tax = *pay->field(P::tax);
        sur = *pay->field(P::sur);
        cess = *pay->field(P::cess);
        totalTds = *pay->field(P::total_tds);
        totalRat = *pay->field(P::total_rat);
        adjAmt = *t.layoutOf(kDepAdj)->field(fld::dep_adj::adj_amt);
    }

    // The collection and master columns from position `at`.
    void read(const store::Statement& st, int at, StatementLine& l) const {
        st.textInto(at, l.dno);
        st.textInto(at + 1, l.ocode);
        st.textInto(at + 2, l.section);
        l.date = st.date(at + 3);
        l.amount = store::moneyOf(amount, st.integer(at + 4));
        l.tax = store::moneyOf(tax, st.integer(at + 5));
        l.sur = store::moneyOf(sur, st.integer(at + 6));
        l.cess = store::moneyOf(cess, st.integer(at + 7));
        l.totalTds = store::moneyOf(totalTds, st.integer(at + 8));
        l.totalRat = store::rateOf(totalRat, st.integer(at + 9));
        Collectee& c = l.collectee;
        c.found = !st.isNull(at + 10);
        st.textInto(at + 11, c.name);
        st.textInto(at + 12, c.panno);
        st.textInto(at + 13, c.certNo);
        st.textInto(at + 14, c.bac);
        c.status = int(st.integer(at + 15));
        c.tdsRAt = int(st.integer(at + 16));
        st.textInto(at + 17, flag_);
        c.nri = QStringView(flag_).trimmed() == u"Y";
        st.textInto(at + 18, flag_);
        c.pe = QStringView(flag_).trimmed() == u"Y";
    }
};

} // namespace

Quarter quarterOf(const FinancialYear& year, int number) {
    Quarter q;
    if (number < 1 || number > 4) return q;
    q.number = number;
    q.firstMonth = 3 * (number - 1) + 1;
    q.lastMonth = 3 * number;
    q.from = year.quarterStart(number);
    q.to = year.quarterEnd(number);
    q.periodCode = QStringLiteral("Q%1").arg(number);
    q.earliestReturn = q.to.addDays(1);
    q.screenText = quarterTexts().at(number - 1);
    q.endText = QLocale::c().monthName(q.to.month()) + u' ' + QString::number(q.to.year());
    return q;
}

const QStringList& quarterTexts() {
    static const QStringList texts = {
        QStringLiteral("01-04 TO 30-06"), QStringLiteral("01-07 TO 30-09"),
        QStringLiteral("01-10 TO 31-12"), QStringLiteral("01-01 TO 31-03")};
    return texts;
}

int defaultQuarter(const FinancialYear& year, QDate today) {
    const int y = year.fydate().year();
    if (today <= QDate(y, 9, 30)) return 1; // also before the first quarter has ended
    if (today <= QDate(y, 12, 31)) return 2;
    if (today <= QDate(y + 1, 3, 31)) return 3;
    return 4;
}

AckPlace ackPlace(const FinancialYear& year, int quarter) {
    namespace F = fld::company;
    switch (quarter) {
    case 2:
        return {year.text(), F::P26Q1};
    case 3:
        return {year.text(), F::P26Q2};
    case 4:
        return {year.text(), F::P26Q3};
    default:
        return {year.prev(), F::P26Q4};
    }
}

bool isNoAcknowledgement(const QString& ack) {
    return ack.trimmed() == u"000000000000000";
}

bool Collectee::placeholderPan() const {
    const QString p = panno.trimmed();
    return p == u"PANNOTAVBL" || p == u"PANINVALID" || p == u"PANAPPLIED";
}

StatementReader::StatementReader(store::Tables& company, const FinancialYear& year, int quarter)
    : t_(company), reads_(company.db()), year_(year), quarter_(quarterOf(year, quarter)) {}

QList<StatementChallan> StatementReader::challans() {
    if (challans_) return *challans_;
    namespace F = fld::dp_trans;
    QList<StatementChallan> out;
    int serial = 0;
    t_.forEach(kDpTrans,
               store::Where(QStringLiteral("\"year\" = ? AND \"month\" BETWEEN ? AND ?"),
                            {year_.text(), quarter_.firstMonth, quarter_.lastMonth}),
               store::Order{F::dp_date}, [&](const store::Row& r) {
                   StatementChallan c;
                   c.recno = r.recno();
                   c.dno = r.text(F::dno);
                   c.challan = r.text(F::challan);
                   c.dpDate = r.date(F::dp_date);
                   c.amount = r.money(F::amount);
                   c.bankName = r.text(F::bank_name);
                   c.bankAdd1 = r.text(F::bank_add1);
                   c.bankAdd2 = r.text(F::bank_add2);
                   c.bankCode = r.text(F::bankcode);
                   c.tds = r.money(F::tds);
                   c.surcharge = r.money(F::surcharge);
                   c.cess = r.money(F::cess);
                   c.interest = r.money(F::interest);
                   c.others = r.money(F::others);
                   c.cheque = r.text(F::cheque);
                   c.section = r.text(F::section);
                   c.fee = r.money(F::fee);
                   c.bookEntry = r.logical(F::book_entry);
                   // A zero deposit would be a CD record the validator refuses.
                   c.serial = c.amount.isZero() ? 0 : ++serial;
                   out.append(c);
               });
    challans_ = out;
    return out;
}

int StatementReader::challanCount() {
    int n = 0;
    for (const StatementChallan& c : challans())
        n += c.inStatement() ? 1 : 0;
    return n;
}

Money StatementReader::totalDeposited() {
    Money total;
    for (const StatementChallan& c : challans())
        total += c.amount;
    return total;
}

QString StatementReader::adjustedSql(Read read) {
    // Deposits in list order (deposit date, then record order), links in record order.
    const QString links =
        QStringLiteral("FROM \"dp_trans\" c "
                       "JOIN \"dep_adj\" a ON a.\"year\" = c.\"year\" AND a.\"ddno\" = c.\"dno\" ");
    const QString where = QStringLiteral(
        "WHERE c.\"year\" = ? AND c.\"month\" BETWEEN ? AND ? AND c.\"amount\" <> 0");
    if (read == Read::Count)
        // A link counts once when any collection of its year and number is there.
        return QStringLiteral("SELECT count(*) ") + links + where +
               QStringLiteral(" AND EXISTS (SELECT 1 FROM \"payment\" WHERE \"year\" = "
                              "a.\"year\" AND \"dno\" = a.\"pdno\")");
    const QString order = QStringLiteral(" ORDER BY c.\"dp_date\", c.recno, a.recno");
    if (read == Read::MissingMasters)
        return QStringLiteral("SELECT c.recno, a.\"adj_amt\", a.\"section\", ") +
               QLatin1String(kLineColumns) + u' ' + links +
               t_.db().firstRowJoin(QStringLiteral("JOIN"), QStringLiteral("payment"),
                                    QStringLiteral("p"),
                                    {{QStringLiteral("year"), QStringLiteral("a.\"year\"")},
                                     {QStringLiteral("dno"), QStringLiteral("a.\"pdno\"")}}) +
               u' ' + masterJoin(t_.db()) + u' ' + where + QStringLiteral(" AND m.recno IS NULL") +
               order;
    // Plain joins, every collection of the link's number and every master of its code in
    // record order: forEachAdjusted keeps the first row of each link, which is the first
    // collection with its first master. A first-row join grouped the whole collection table
    // on the server at every run.
    return QStringLiteral("SELECT c.recno, a.\"adj_amt\", a.\"section\", ") +
           QLatin1String(kLineColumns) + QStringLiteral(", a.recno ") + links +
           QStringLiteral("JOIN \"payment\" p ON p.\"year\" = a.\"year\" AND p.\"dno\" = "
                          "a.\"pdno\" ") +
           QLatin1String(kMasters) + u' ' + where + order + QStringLiteral(", p.recno, m.recno");
}

QString StatementReader::noTaxSql(Read read) {
    const QString where =
        QStringLiteral("WHERE p.\"total_tds\" = 0 AND p.\"date\" BETWEEN ? AND ?");
    if (read == Read::Count) return QStringLiteral("SELECT count(*) FROM \"payment\" p ") + where;
    const QString order = QStringLiteral(" ORDER BY p.\"year\", p.\"dno\", p.recno");
    if (read == Read::MissingMasters)
        return QStringLiteral("SELECT ") + QLatin1String(kLineColumns) +
               QStringLiteral(" FROM \"payment\" p ") + masterJoin(t_.db()) + u' ' + where +
               QStringLiteral(" AND m.recno IS NULL") + order;
    // As in adjustedSql: forEachNoTax keeps the first master of each collection.
    return QStringLiteral("SELECT ") + QLatin1String(kLineColumns) +
           QStringLiteral(", p.recno FROM \"payment\" p ") + QLatin1String(kMasters) + u' ' +
           where + order + QStringLiteral(", m.recno");
}

QVariantList StatementReader::adjustedParams(Read read) const {
    QVariantList p;
    if (read != Read::Count) p << year_.text(); // the master's year
    p << year_.text() << quarter_.firstMonth << quarter_.lastMonth;
    return p;
}

QVariantList StatementReader::noTaxParams(Read read) const {
    QVariantList p;
    if (read != Read::Count) p << year_.text();
    p << quarter_.from.toString(Qt::ISODate) << quarter_.to.toString(Qt::ISODate);
    return p;
}

qint64 StatementReader::adjustedCount() {
    store::Statement st = t_.db().prepare(adjustedSql(Read::Count), adjustedParams(Read::Count));
    return st.step() ? st.integer(0) : 0;
}

qint64 StatementReader::noTaxCount() {
    store::Statement st = t_.db().prepare(noTaxSql(Read::Count), noTaxParams(Read::Count));
    return st.step() ? st.integer(0) : 0;
}

void StatementReader::forEachAdjusted(
    const std::function<void(const StatementChallan&, const StatementLine&)>& fn) {
    const QList<StatementChallan> list = challans();
    QHash<qint64, int> byRecno;
    for (int i = 0; i < list.size(); ++i)
        byRecno.insert(list[i].recno, i);
    const LineDecoder decode(t_);
    store::Statement st = t_.db().stream(adjustedSql(Read::Lines), adjustedParams(Read::Lines));
    StatementLine line;
    line.adjusted = true;
    const int linkAt = 3 + kLineColumnCount;
    qint64 lastLink = -1;
    while (st.step()) {
        // Further rows of a link are its later collections or masters of the same code.
        const qint64 link = st.integer(linkAt);
        if (link == lastLink) continue;
        lastLink = link;
        const auto it = byRecno.constFind(st.integer(0));
        if (it == byRecno.cend()) continue;
        line.adjAmt = store::moneyOf(decode.adjAmt, st.integer(1));
        st.textInto(2, line.adjSection);
        decode.read(st, 3, line);
        fn(list[*it], line);
    }
}

void StatementReader::forEachNoTax(const std::function<void(const StatementLine&)>& fn) {
    const LineDecoder decode(t_);
    store::Statement st = t_.db().stream(noTaxSql(Read::Lines), noTaxParams(Read::Lines));
    StatementLine line;
    line.adjusted = false;
    line.adjAmt = Money();
    qint64 lastCollection = -1;
    while (st.step()) {
        const qint64 collection = st.integer(kLineColumnCount);
        if (collection == lastCollection) continue; // a later master of the same code
        lastCollection = collection;
        decode.read(st, 0, line);
        fn(line);
    }
}

QStringList StatementReader::missingMasters() {
    QStringList out;
    QSet<QString> seen;
    const auto collect = [&](const QString& sql, const QVariantList& params, int dnoColumn) {
        store::Statement st = t_.db().prepare(sql, params);
        while (st.step()) {
            const QString dno = st.text(dnoColumn);
            if (seen.contains(dno)) continue;
            seen.insert(dno);
            out << dno;
        }
    };
    collect(adjustedSql(Read::MissingMasters), adjustedParams(Read::MissingMasters), 3);
    // The no-tax collections are written only under a challan of the statement.
    if (challanCount() > 0)
        collect(noTaxSql(Read::MissingMasters), noTaxParams(Read::MissingMasters), 0);
    return out;
}

QStringList StatementReader::queryPlans() {
    QStringList out;
    const auto plan = [&](const QString& sql, const QVariantList& params) {
        out << t_.db().queryPlan(sql, params).join(QStringLiteral("; "));
    };
    plan(adjustedSql(Read::Lines), adjustedParams(Read::Lines));
    plan(noTaxSql(Read::Lines), noTaxParams(Read::Lines));
    return out;
}

Money StatementReader::linkedTotal(const QString& ddno) {
    namespace F = fld::dep_adj;
    return store::moneyOf(*t_.layoutOf(kDepAdj)->field(F::adj_amt),
                          t_.sum(kDepAdj, F::adj_amt,
                                 store::Where::equals({{F::year, year_.text()}, {F::ddno, ddno}})));
}

} // namespace nimbral::returns
