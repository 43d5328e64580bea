#include "core/reports/register.h"

#include "core/masters/collection_code.h"

#include "core/base/financial_year.h"
#include "core/masters/master_record.h"
#include "core/store/fields.h"
#include "core/text/pan_tan.h"

namespace nimbral::reports {

namespace {

qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Money moneyOfStored(qint64 stored, int decimals) {
    if (decimals <= 2) return Money::fromPaise(stored * pow10(2 - decimals));
    return Money::fromPaise(roundDiv(stored, pow10(decimals - 2)));
}

Rate rateOfStored(qint64 stored, int decimals) {
    if (decimals <= 3) return Rate::fromThousandths(stored * pow10(3 - decimals));
    return Rate::fromThousandths(roundDiv(stored, pow10(decimals - 3)));
}

Column text(const QString& n) {
    return {n, ColumnType::Text, 0};
}
Column date(const QString& n) {
    return {n, ColumnType::Date, 0};
}
Column money(const QString& n, int decimals) {
    return {n, ColumnType::Money, decimals};
}
Column rate(const QString& n) {
    return {n, ColumnType::Rate, 3};
}
Column integer(const QString& n) {
    return {n, ColumnType::Integer, 0};
}

// "a.x, a.y" for the columns, each read from the table alias given with it.
QString selectList(const QList<std::pair<QString, Column>>& cols) {
    QStringList out;
    for (const auto& [expr, c] : cols)
        out << expr;
    return out.join(u", ");
}

QList<Column> columnsOf(const QList<std::pair<QString, Column>>& cols) {
    QList<Column> out;
    for (const auto& [expr, c] : cols)
        out << c;
    return out;
}

QString col(const QString& alias, const QString& field) {
    return alias + u'.' + store::quoted(field);
}

bool isAll(const QString& code) {
    const QString c = code.trimmed();
    return c.isEmpty() || c.compare(u"ALL", Qt::CaseInsensitive) == 0;
}

} // namespace

QString Query::text() const {
    QString sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(") AND (")) + u')';
    if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

// ---------------------------------------------------------------------------------------------

int ReportRow::columnCount() const {
    return int(set_->columns_.size());
}
const Column& ReportRow::column(int i) const {
    return set_->columns_.at(i);
}
int ReportRow::indexOf(const QString& name) const {
    return set_->indexOf(name);
}
int ReportRow::need(const QString& name) const {
    const int i = set_->indexOf(name);
    if (i < 0) throw store::StoreError(QStringLiteral("The report has no column %1").arg(name));
    return i;
}

QVariant ReportRow::derivedAt(int i) const {
    const int k = i - set_->sqlColumns_;
    return derived_ && k < derived_->size() ? derived_->at(k) : QVariant();
}

bool ReportRow::isNull(int i) const {
    if (i < set_->sqlColumns_) return st_->isNull(i);
    const QVariant v = derivedAt(i);
    return !v.isValid() || v.isNull();
}

QString ReportRow::text(int i) const {
    if (i < set_->sqlColumns_) return st_->isNull(i) ? QString() : st_->text(i);
    return derivedAt(i).toString();
}

QDate ReportRow::date(int i) const {
    if (i < set_->sqlColumns_) return st_->date(i);
    return derivedAt(i).toDate();
}

Money ReportRow::money(int i) const {
    if (i < set_->sqlColumns_) return moneyOfStored(st_->integer(i), column(i).decimals);
    const QVariant v = derivedAt(i);
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>()
                                                        : Money::fromPaise(v.toLongLong());
}

Rate ReportRow::rate(int i) const {
    if (i < set_->sqlColumns_) return rateOfStored(st_->integer(i), column(i).decimals);
    const QVariant v = derivedAt(i);
    return v.metaType() == QMetaType::fromType<Rate>() ? v.value<Rate>()
                                                       : Rate::fromThousandths(v.toLongLong());
}

qint64 ReportRow::integer(int i) const {
    if (i < set_->sqlColumns_) return st_->integer(i);
    return derivedAt(i).toLongLong();
}

QString ReportRow::display(int i) const {
    switch (column(i).type) {
    case ColumnType::Text:
        return text(i);
    case ColumnType::Date:
        return dmy(date(i));
    case ColumnType::Money:
        return money(i).toString();
    case ColumnType::Rate:
        return rate(i).toString();
    case ColumnType::Integer:
        return QString::number(integer(i));
    }
    return {};
}

namespace {

void appendDigits(QString& out, std::uint64_t v, int width = 0) {
    char16_t buf[24];
    int n = 0;
    do {
        buf[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    for (; n < width; ++n)
        buf[n] = u'0';
    while (n > 0)
        out += QChar(buf[--n]);
}

// As formatScaled writes it.
void appendScaled(QString& out, std::int64_t value, int decimals) {
    const std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    if (value < 0) out += u'-';
    std::uint64_t unit = 1;
    for (int k = 0; k < decimals; ++k)
        unit *= 10;
    appendDigits(out, mag / unit);
    if (decimals > 0) {
        out += u'.';
        appendDigits(out, mag % unit, decimals);
    }
}

} // namespace

void ReportRow::appendDisplay(QString& out, int i) const {
    switch (column(i).type) {
    case ColumnType::Text:
        out += QStringView(text(i)).trimmed();
        return;
    case ColumnType::Date: {
        const QDate d = date(i);
        int y = 0, m = 0, day = 0;
        d.getDate(&y, &m, &day);
        if (!d.isValid()) return;
        if (y < 1000 || y > 9999) {
            out += dmy(d);
            return;
        }
        appendDigits(out, day, 2);
        out += u'/';
        appendDigits(out, m, 2);
        out += u'/';
        appendDigits(out, y, 4);
        return;
    }
    case ColumnType::Money:
        appendScaled(out, money(i).paise(), 2);
        return;
    case ColumnType::Rate:
        appendScaled(out, rate(i).thousandths(), 3);
        return;
    case ColumnType::Integer: {
        const qint64 v = integer(i);
        if (v < 0) out += u'-';
        appendDigits(out, v < 0 ? 0 - static_cast<std::uint64_t>(v) : std::uint64_t(v));
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------

RowSet::RowSet(store::Database& db, Query query, QList<Column> columns, QList<Column> derived,
               RowStep step)
    : db_(&db), query_(std::move(query)), columns_(std::move(columns)),
      sqlColumns_(int(columns_.size())), step_(std::move(step)) {
    columns_ += derived;
}

int RowSet::indexOf(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

qint64 RowSet::count() const {
    if (!db_) return 0;
    if (step_) {
        qint64 n = 0;
        forEach([&](const ReportRow&) { ++n; });
        return n;
    }
    Query q = query_;
    q.orderBy.clear();
    QString sql;
    if (q.groupBy.isEmpty()) {
        q.select = QStringLiteral("COUNT(*)");
        sql = q.text();
    } else {
        sql = QStringLiteral("SELECT COUNT(*) FROM (") + q.text() + u')';
    }
    store::Statement st = db_->prepare(sql, q.params);
    return st.step() ? st.integer(0) : 0;
}

bool RowSet::isEmpty() const {
    bool any = false;
    forEachWhile([&](const ReportRow&) {
        any = true;
        return false;
    });
    return !any;
}

void RowSet::forEach(const std::function<void(const ReportRow&)>& fn) const {
    forEachWhile([&](const ReportRow& r) {
        fn(r);
        return true;
    });
}

void RowSet::forEachWhile(const std::function<bool(const ReportRow&)>& fn) const {
    if (!db_) return;
    store::Statement st = db_->stream(query_.text(), query_.params);
    QVariantList derived;
    ReportRow row;
    row.set_ = this;
    row.st_ = &st;
    row.derived_ = &derived;
    while (st.step()) {
        derived.clear();
        if (step_ && !step_(row, derived)) continue;
        if (!fn(row)) break;
    }
}

Money RowSet::sum(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0) throw store::StoreError(QStringLiteral("The report has no column %1").arg(column));
    Money total;
    forEach([&](const ReportRow& r) { total += r.money(i); });
    return total;
}

RowSet RowSet::where(const QString& condition, const QVariantList& params) const {
    RowSet out = *this;
    out.query_.conditions << condition;
    out.query_.params += params;
    return out;
}

QStringList RowSet::plan() const {
    if (!db_) return {};
    return db_->queryPlan(query_.text(), query_.params);
}

// ---------------------------------------------------------------------------------------------

QList<CodeChoice> collectionCodes(store::Tables& global, bool withMix, const QString& year) {
    QList<CodeChoice> out{{QString(), QStringLiteral("ALL")}};
    const masters::CollectionCodes codes = masters::CollectionCodes::load(global);
    for (const masters::CollectionCode& c : codes.all()) {
        const QString label = year.isEmpty() ? c.code : masters::codeLabel(year, c);
        out.append({c.code, label + QStringLiteral(" - ") + c.desc});
    }
    if (withMix) out.append({QStringLiteral("X"), QStringLiteral("X - MIX ( Single Challan )")});
    return out;
}

QString codeOfText(const QString& text) {
    if (isAll(text)) return {};
    return text.left(2).trimmed();
}

// ---------------------------------------------------------------------------------------------

QStringList masterCriteriaTexts() {
    return {QStringLiteral("Code wise"), QStringLiteral("Name wise"),
            QStringLiteral("Without PAN")};
}

MasterCriteria masterCriteriaFromText(const QString& text) {
    const int i = int(masterCriteriaTexts().indexOf(text.trimmed()));
    return i == 0 ? MasterCriteria::CodeWise
                  : (i == 2 ? MasterCriteria::WithoutPan : MasterCriteria::NameWise);
}

bool lacksPan(const QString& panno) {
    const QString p = panno.trimmed();
    if (p == masters::kPanApplied || p == u"PANNOTAVBL" || p == u"PANINVALID") return true;
    return p.size() < 10 || !text::panchk(panno).ok;
}

RowSet selectMasters(store::Tables& company, const QString& year, MasterCriteria criteria) {
    namespace M = fld::ot_mast;
    const QList<std::pair<QString, Column>> cols = {{col("m", M::ocode), text(M::ocode)},
                                                    {col("m", M::name), text(M::name)},
                                                    {col("m", M::panno), text(M::panno)},
                                                    {col("m", M::section), text(M::section)}};
    Query q;
    q.select = selectList(cols);
    q.from = store::quoted(QStringLiteral("ot_mast")) + QStringLiteral(" m");
    q.conditions << col("m", M::year) + QStringLiteral(" = ?");
    q.params << year;
    q.orderBy = (criteria == MasterCriteria::CodeWise ? col("m", M::ocode) : col("m", M::name)) +
                QStringLiteral(", m.recno");
    RowStep step;
    if (criteria == MasterCriteria::WithoutPan)
        step = [](const ReportRow& r, QVariantList&) { return lacksPan(r.text(2)); };
    return RowSet(company.db(), q, columnsOf(cols), {}, step);
}

// ---------------------------------------------------------------------------------------------

QStringList categoryTexts() {
    return {QStringLiteral("Non Corporate"), QStringLiteral("Corporate"), QStringLiteral("All")};
}

Category categoryFromText(const QString& text) {
    const int i = int(categoryTexts().indexOf(text.trimmed()));
    return i == 0 ? Category::NonCorporate : (i == 1 ? Category::Corporate : Category::All);
}

QString categoryText(Category c) {
    return categoryTexts().at(int(c));
}

QStringList rateChoiceTexts() {
    return {QStringLiteral("Full Rate"), QStringLiteral("Lower Rate"), QStringLiteral("No TCS"),
            QStringLiteral("ALL")};
}

RateChoice rateChoiceFromText(const QString& text) {
    const int i = int(rateChoiceTexts().indexOf(text.trimmed()));
    return i >= 0 && i < 3 ? RateChoice(i) : RateChoice::All;
}

RowSet selectCollected(store::Tables& company, const QString& year, const CollectedFilter& f) {
    namespace P = fld::payment;
    namespace M = fld::ot_mast;
    const auto p = [](const QString& field) { return col("p", field); };
    const QList<std::pair<QString, Column>> cols = {
        {p(P::dno), text(P::dno)},
        {p(P::date), date(P::date)},
        {p(P::section), text(P::section)},
        {p(P::ocode), text(P::ocode)},
        {p(P::oname), text(P::oname)},
        {col("m", M::panno), text(M::panno)},
        {p(P::amount), money(P::amount, 2)},
        {p(P::total_rat), rate(P::total_rat)},
        {p(P::total_tds), money(P::total_tds, 2)},
        {p(P::dp_date), date(P::dp_date)},
        {p(P::adj_amt), money(P::adj_amt, 2)},
        {p(P::bankcode), text(P::bankcode)},
        {p(P::challan), text(P::challan)},
        {col("m", M::cert_no), text(M::cert_no)},
        {p(P::tax), money(P::tax, 2)},
        {p(P::sur), money(P::sur, 2)},
        {p(P::cess), money(P::cess, 2)},
        {p(P::trate), rate(P::trate)},
        {p(P::surcharge), rate(P::surcharge)},
        {p(P::cessr), rate(P::cessr)},
        {p(P::due_date), date(P::due_date)},
        {p(P::ddno), text(P::ddno)},
        {p(P::bank_name), text(P::bank_name)},
        {p(P::narr), text(P::narr)},
        {QStringLiteral("COALESCE(") + col("m", M::status) + QStringLiteral(", 0)"),
         integer(M::status)},
        {QStringLiteral("m.recno IS NOT NULL"), integer(QStringLiteral("found"))},
        {QStringLiteral("p.recno"), integer(QStringLiteral("recno"))},
    };
    Query q;
    q.select = selectList(cols);
    q.from = store::quoted(QStringLiteral("payment")) + QStringLiteral(" p LEFT JOIN ") +
             store::quoted(QStringLiteral("ot_mast")) + QStringLiteral(" m ON ") +
             col("m", M::year) + QStringLiteral(" = ") + p(P::year) + QStringLiteral(" AND ") +
             col("m", M::ocode) + QStringLiteral(" = ") + p(P::ocode);
    // The unary + keeps the planner on the date index: it serves the range and the order,
    // where the year's index would leave every collection of the year to sort.
    q.conditions << company.db().indexNeutral(p(P::year)) + QStringLiteral(" = ?");
    q.params << year;
    if (f.from.isValid()) {
        q.conditions << p(P::date) + QStringLiteral(" >= ?");
        q.params << f.from;
    }
    if (f.to.isValid()) {
        q.conditions << p(P::date) + QStringLiteral(" <= ?");
        q.params << f.to;
    }
    if (!isAll(f.code)) {
        q.conditions << p(P::section) + QStringLiteral(" = ?");
        q.params << codeOfText(f.code);
    }
    // A collection whose master is missing stays whatever is chosen.
    const QString missing = QStringLiteral("m.recno IS NULL OR ");
    if (f.category == Category::Corporate)
        q.conditions << missing + col("m", M::status) + QStringLiteral(" = 1");
    else if (f.category == Category::NonCorporate)
        q.conditions << missing + col("m", M::status) + QStringLiteral(" <> 1");
    if (f.rate != RateChoice::All) {
        q.conditions << missing + col("m", M::tds_r_at) + QStringLiteral(" = ?");
        q.params << int(f.rate) + 1;
    }
    q.orderBy = p(P::date) + QStringLiteral(", p.recno");
    return RowSet(company.db(), q, columnsOf(cols));
}

RowSet withTax(const RowSet& collected) {
    return collected.where(col("p", fld::payment::total_tds) + QStringLiteral(" <> 0"));
}

// ---------------------------------------------------------------------------------------------

RowSet selectDeposited(store::Tables& company, const QString& year, const DepositedFilter& f) {
    namespace D = fld::dp_trans;
    const auto d = [](const QString& field) { return col("d", field); };
    const QList<std::pair<QString, Column>> cols = {
        {d(D::dno), text(D::dno)},
        {d(D::dp_date), date(D::dp_date)},
        {d(D::section), text(D::section)},
        {d(D::month), integer(D::month)},
        {d(D::bankcode), text(D::bankcode)},
        {d(D::challan), text(D::challan)},
        {d(D::tds), money(D::tds, 0)},
        {d(D::surcharge), money(D::surcharge, 0)},
        {d(D::cess), money(D::cess, 0)},
        {d(D::interest), money(D::interest, 0)},
        {d(D::others), money(D::others, 0)},
        {d(D::amount), money(D::amount, 0)},
        {d(D::fee), money(D::fee, 0)},
        {d(D::cheque), integer(D::cheque)},
        {d(D::bank_name), text(D::bank_name)},
        {d(D::bank_add1), text(D::bank_add1)},
        {d(D::bank_add2), text(D::bank_add2)},
        {QStringLiteral("d.recno"), integer(QStringLiteral("recno"))},
    };
    Query q;
    q.select = selectList(cols);
    q.from = store::quoted(QStringLiteral("dp_trans")) + QStringLiteral(" d");
    q.conditions << d(D::year) + QStringLiteral(" = ?");
    q.params << year;
    if (f.from.isValid()) {
        q.conditions << d(D::dp_date) + QStringLiteral(" >= ?");
        q.params << f.from;
    }
    if (f.to.isValid()) {
        q.conditions << d(D::dp_date) + QStringLiteral(" <= ?");
        q.params << f.to;
    }
    if (!isAll(f.code)) {
        q.conditions << d(D::section) + QStringLiteral(" = ?");
        q.params << codeOfText(f.code);
    }
    q.orderBy = d(D::dp_date) + QStringLiteral(", d.recno");
    return RowSet(company.db(), q, columnsOf(cols));
}

} // namespace nimbral::reports
