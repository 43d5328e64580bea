// Reading rows: typed rows, streaming cursors, aggregates; and the bulk inserter.
#include "core/store/table.h"

#include "core/store/connection.h"
#include "core/store/table_internal.h"

#include <algorithm>

namespace nimbral::store {

using namespace detail;

// The layout is shared by pointer, so the rows of one result refer to a single TableDef and keep
// it alive after the call that read them.
Row::Row(qint64 recno, std::shared_ptr<const TableDef> layout, QVariantList values)
    : recno_(recno), def_(std::move(layout)), values_(std::move(values)) {}

// A live row has no values of its own: it reads from the statement's current record. Copying live_
// first and then calling materialise() lets the new row pull its values while the statement still
// stands on that record. The copy therefore stays valid after the cursor moves on, and the source
// row stays live.
Row::Row(const Row& o) : recno_(o.recno_), def_(o.def_), values_(o.values_), live_(o.live_) {
    materialise();
}

Row& Row::operator=(const Row& o) {
    if (this != &o) {
        recno_ = o.recno_;
        def_ = o.def_;
        values_ = o.values_;
        live_ = o.live_;
        materialise();
    }
    return *this;
}

void Row::materialise() {
    if (!live_) return;
    values_.clear();
    values_.reserve(def_->fields.size());
    for (int i = 0; i < def_->fields.size(); ++i)
        values_.append(live_->column(i + 1, def_->fields[i]));
    live_ = nullptr;
}

bool Row::sameAs(const Row& o) const {
    if (recno_ != o.recno_ || !def_ || !o.def_ || def_->fields.size() != o.def_->fields.size())
        return false;
    for (int i = 0; i < def_->fields.size(); ++i)
        if (def_->fields[i].name != o.def_->fields[i].name || valueAt(i) != o.valueAt(i))
            return false;
    return true;
}

const TableDef& Row::layout() const {
    if (!def_) throw StoreError(QStringLiteral("The row has no layout"));
    return *def_;
}

// Turns a field name into its position in the layout, and throws through noField when the name is
// unknown or the row has no layout. The typed readers rely on this: after at() returns, they use
// def_ and the index without testing them again.
int Row::at(const QString& f) const {
    const int i = def_ ? def_->indexOf(f) : -1;
    if (i < 0) noField(def_ ? def_->name : QStringLiteral("(none)"), f);
    return i;
}

QVariant Row::valueAt(int i) const {
    if (live_) return live_->column(i + 1, def_->fields[i]);
    return values_.value(i);
}

qint64 Row::integerAt(int i) const {
    if (live_) return live_->integer(i + 1);
    return values_.value(i).toLongLong();
}

QVariantMap Row::values() const {
    QVariantMap out;
    if (!def_) return out;
    for (int i = 0; i < def_->fields.size(); ++i)
        out.insert(def_->fields[i].name, valueAt(i));
    return out;
}

bool Row::has(const QString& f) const {
    return def_ && def_->indexOf(f) >= 0;
}

QVariant Row::value(const QString& f) const {
    return valueAt(at(f));
}

QString Row::text(const QString& f) const {
    const int i = at(f);
    return valueAt(i).toString();
}

qint64 Row::number(const QString& f) const {
    const int i = at(f);
    const FieldType t = def_->fields[i].type;
    // Number and Logical columns hold integers and can be read directly. Other types go through
    // QVariant's conversion, so a text field holding "42" gives 42, with no scaling by decimals.
    if (t == FieldType::Number || t == FieldType::Logical) return integerAt(i);
    return valueAt(i).toLongLong();
}

// Goes through the stored integer and the field's decimals, so no floating point is involved. A
// field that isn't a Number is refused, because its content has no scale that moneyOf could use.
Money Row::money(const QString& f) const {
    const int i = at(f);
    if (def_->fields[i].type != FieldType::Number)
        throw StoreError(
            QStringLiteral("Field %1 of %2 is not a number").arg(def_->fields[i].name, def_->name));
    return moneyOf(def_->fields[i], integerAt(i));
}

Rate Row::rate(const QString& f) const {
    const int i = at(f);
    if (def_->fields[i].type != FieldType::Number)
        throw StoreError(
            QStringLiteral("Field %1 of %2 is not a number").arg(def_->fields[i].name, def_->name));
    return rateOf(def_->fields[i], integerAt(i));
}

QDate Row::date(const QString& f) const {
    const int i = at(f);
    if (live_ && def_->fields[i].type == FieldType::Date) return live_->date(i + 1);
    return valueAt(i).toDate();
}

QDateTime Row::dateTime(const QString& f) const {
    return valueAt(at(f)).toDateTime();
}

bool Row::logical(const QString& f) const {
    return valueAt(at(f)).toBool();
}

// The name is looked up first, so an unknown field throws before the row is changed. The row must
// then be materialised: while live_ is set, reads go to the statement and would not see the new
// value. The value is kept as given; width and type checks belong to Tables::toStored.
void Row::set(const QString& f, const QVariant& v) {
    const int i = at(f);
    materialise();
    values_[i] = v;
}

Cursor::Cursor(Statement st, std::shared_ptr<const TableDef> def) : st_(std::move(st)) {
    row_.def_ = std::move(def);
}

bool Cursor::next() {
    row_.live_ = nullptr;
    if (!st_.step()) return false;
    row_.recno_ = st_.integer(0);
    row_.live_ = st_.impl_;
    return true;
}

Statement Tables::prepareOn(const TableDef& def, const QString& sql, const QVariantList& params,
                            bool streamed) {
    try {
        // Where every statement steps row by row anyway, the cache spares the parsing.
        return streamed ? db_.streamOrCached(sql, params) : db_.cached(sql, params);
    } catch (const StoreError& e) {
        // With double-quoted strings off, a misspelt quoted field is "no such column".
        static const QString kNoColumn = QStringLiteral("no such column: ");
        if (e.detail().startsWith(kNoColumn)) noField(def.name, e.detail().mid(kNoColumn.size()));
        throw;
    }
}

QString Tables::selectSql(const TableDef& def, const Where& where, const Order& order, int limit,
                          const TableDef* read) {
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(columnList(read ? *read : def), quoted(def.name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    sql += orderBy(def, order);
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

QString Tables::orderBy(const TableDef& def, const Order& order) {
    QStringList keys;
    for (const QString& f :
         order.tag().isEmpty() ? order.fields() : tagFields(def.name, order.tag())) {
        const int i = def.indexOf(f);
        if (i < 0) noField(def.name, f);
        keys << quoted(def.fields[i].name);
    }
    keys << QStringLiteral("recno");
    return QStringLiteral(" ORDER BY ") + keys.join(u", ");
}

Cursor Tables::cursor(const QString& table, const Where& where, const Order& order) {
    const auto def = layoutOf(table);
    return Cursor(prepareOn(*def, selectSql(*def, where, order, 0), where.params, true), def);
}

void Tables::forEach(const QString& table, const Where& where, const Order& order,
                     const std::function<void(const Row&)>& fn) {
    Cursor c = cursor(table, where, order);
    // The callback gets the cursor's own live row, valid for the length of that call. Copying the
    // Row inside the callback gives one that can be kept.
    while (c.next())
        fn(c.row());
}

namespace {
// The layout of a read of some fields only.
std::shared_ptr<TableDef> fieldsRead(const TableDef& def, const QStringList& fields) {
    auto read = std::make_shared<TableDef>();
    read->name = def.name;
    for (const QString& f : fields) {
        const int i = def.indexOf(f);
        if (i < 0) noField(def.name, f);
        read->fields.append(def.fields[i]);
    }
    return read;
}
} // namespace

Cursor Tables::cursor(const QString& table, const Where& where, const Order& order,
                      const QStringList& fields) {
    const auto def = layoutOf(table);
    auto read = fieldsRead(*def, fields);
    const QString sql = selectSql(*def, where, order, 0, read.get());
    return Cursor(prepareOn(*def, sql, where.params, true), std::move(read));
}

void Tables::forEachWithSum(const QString& table, const Where& where, const Order& order,
                            const QStringList& fields, const LinkedSum& sum,
                            const std::function<void(const Row&, qint64)>& fn) {
    const auto def = layoutOf(table);
    const auto linked = layoutOf(sum.table);
    auto read = fieldsRead(*def, fields);
    const FieldDef& summed = [&]() -> const FieldDef& {
        const int i = linked->indexOf(sum.field);
        if (i < 0) noField(linked->name, sum.field);
        if (linked->fields[i].type != FieldType::Number)
            throw StoreError(QStringLiteral("Field %1 of %2 is not a number")
                                 .arg(linked->fields[i].name, linked->name));
        return linked->fields[i];
    }();
    // The aliases keep the link fields apart where both tables have them; the conditions name
    // fields unqualified, which SQL takes from the nearest table that has them.
    QStringList on;
    for (const auto& [theirs, ours] : sum.links) {
        const int a = linked->indexOf(theirs);
        if (a < 0) noField(linked->name, theirs);
        const int d = def->indexOf(ours);
        if (d < 0) noField(def->name, ours);
        on << QStringLiteral("l.%1 = r.%2")
                  .arg(quoted(linked->fields[a].name), quoted(def->fields[d].name));
    }
    if (!sum.where.condition.isEmpty()) on << u'(' + sum.where.condition + u')';
    QStringList cols{QStringLiteral("r.recno")};
    for (const FieldDef& f : read->fields)
        cols << QStringLiteral("r.") + quoted(f.name);
    cols << QStringLiteral("(SELECT COALESCE(SUM(l.%1), 0) FROM %2 l%3)")
                .arg(quoted(summed.name), quoted(linked->name),
                     on.isEmpty() ? QString() : QStringLiteral(" WHERE ") + on.join(u" AND "));
    QString sql = QStringLiteral("SELECT %1 FROM %2 r").arg(cols.join(u", "), quoted(def->name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    sql += orderBy(*def, order);
    const int sumAt = int(cols.size()) - 1;
    Cursor c(prepareOn(*def, sql, sum.where.params + where.params, true), std::move(read));
    while (c.next())
        fn(c.row(), c.st_.integer(sumAt));
}

void Tables::forEach(const QString& table, const Where& where, const Order& order,
                     const QStringList& fields, const std::function<void(const Row&)>& fn) {
    Cursor c = cursor(table, where, order, fields);
    while (c.next())
        fn(c.row());
}

QList<Row> Tables::select(const QString& table, const Where& where, const Order& order) {
    return selectLimited(table, where, order, 0);
}

QList<Row> Tables::selectLimited(const QString& table, const Where& where, const Order& order,
                                 int limit) {
    const auto def = layoutOf(table);
    Statement st = prepareOn(*def, selectSql(*def, where, order, limit), where.params);
    QList<Row> rows;
    const int n = int(def->fields.size());
    while (st.step()) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(readColumn(st, i + 1, def->fields[i]));
        rows.append(Row(st.integer(0), def, std::move(values)));
    }
    return rows;
}

std::optional<Row> Tables::first(const QString& table, const Where& where, const Order& order) {
    QList<Row> rows = selectLimited(table, where, order, 1);
    if (rows.isEmpty()) return std::nullopt;
    return std::move(rows.first());
}

std::optional<Row> Tables::get(const QString& table, qint64 recno) {
    return first(table, Where(QStringLiteral("recno = ?"), {recno}));
}

std::optional<Row> Tables::last(const QString& table, const Where& where) {
    const auto def = layoutOf(table);
    QString inner = QStringLiteral("SELECT max(recno) FROM %1").arg(quoted(def->name));
    if (!where.condition.isEmpty()) inner += QStringLiteral(" WHERE ") + where.condition;
    return first(table, Where(QStringLiteral("recno = (%1)").arg(inner), where.params));
}

Where Tables::heldMoreThanOnce(const QString& table, const QString& field, const Where& within) {
    const auto def = layoutOf(table);
    const int i = def->indexOf(field);
    if (i < 0) noField(def->name, field);
    const QString f = quoted(def->fields[i].name);
    QString inner = QStringLiteral("SELECT %1 FROM %2").arg(f, quoted(def->name));
    if (!within.condition.isEmpty()) inner += QStringLiteral(" WHERE ") + within.condition;
    return Where(QStringLiteral("%1 IN (%2 GROUP BY %1 HAVING count(*) > 1)").arg(f, inner),
                 within.params);
}

RowCheck Tables::recheck(const QString& table, const Row& asRead) {
    const auto now = get(table, asRead.recno());
    if (!now) return RowCheck::Gone;
    return now->sameAs(asRead) ? RowCheck::Same : RowCheck::Changed;
}

RowCheck Tables::recheck(const QString& table, qint64 recno, const Row* asRead) {
    if (asRead) return recheck(table, *asRead);
    return get(table, recno) ? RowCheck::Same : RowCheck::Gone;
}

int Tables::count(const QString& table, const Where& where) {
    const auto def = layoutOf(table);
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(quoted(def->name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    Statement st = prepareOn(*def, sql, where.params);
    // An aggregate without GROUP BY gives exactly one row, even for an empty table, so the result
    // of step() needs no test. The same holds in sum().
    st.step();
    return int(st.integer(0));
}

namespace {

// Returns a reference into def, so the caller must keep the layout alive while using it; sum()
// does so through its shared pointer.
const FieldDef& numberField(const TableDef& def, const QString& name) {
    const int i = def.indexOf(name);
    if (i < 0) noField(def.name, name);
    if (def.fields[i].type != FieldType::Number)
        throw StoreError(
            QStringLiteral("Field %1 of %2 is not a number").arg(def.fields[i].name, def.name));
    return def.fields[i];
}

} // namespace

// The total keeps the field's scale: 12.50 and 0.25 in a field of two decimals add up to 1275.
// With no matching rows SQL's sum() is NULL, which coalesce turns into 0.
qint64 Tables::sum(const QString& table, const QString& field, const Where& where) {
    const auto def = layoutOf(table);
    const FieldDef& f = numberField(*def, field);
    // sum() of integers stays an integer (and fails on overflow rather than rounding).
    QString sql = QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2")
                      .arg(quoted(f.name), quoted(def->name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    Statement st = prepareOn(*def, sql, where.params);
    st.step();
    return st.integer(0);
}

QList<GroupTotal> Tables::groupSum(const QString& table, const QStringList& groupFields,
                                   const QStringList& sumFields, const Where& where) {
    const auto def = layoutOf(table);
    QList<FieldDef> groups;
    QStringList cols, keys;
    for (const QString& g : groupFields) {
        const int i = def->indexOf(g);
        if (i < 0) noField(def->name, g);
        groups << def->fields[i];
        keys << quoted(def->fields[i].name);
    }
    cols = keys;
    for (const QString& s : sumFields)
        cols << QStringLiteral("coalesce(sum(%1), 0)").arg(quoted(numberField(*def, s).name));
    cols << QStringLiteral("count(*)");
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u", "), quoted(def->name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    if (!keys.isEmpty()) sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(keys.join(u", "));
    Statement st = prepareOn(*def, sql, where.params);
    QList<GroupTotal> out;
    const int g = int(groups.size());
    while (st.step()) {
        GroupTotal t;
        for (int i = 0; i < g; ++i)
            t.keys << readColumn(st, i, groups[i]);
        for (int i = 0; i < sumFields.size(); ++i)
            t.sums << st.integer(g + i);
        t.count = st.integer(g + int(sumFields.size()));
        // Without group fields an empty table still gives one row of zeros; keep it only if
        // counted.
        if (g == 0 && t.count == 0) continue;
        out << std::move(t);
    }
    return out;
}

namespace {

Statement insertStatement(Tables& tables, const TableDef& def) {
    QStringList cols, marks;
    for (const auto& f : def.fields) {
        cols << quoted(f.name);
        marks << QStringLiteral("?");
    }
    const QString returning = tables.db().connection().insertReturning();
    return tables.db().cached(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
            .arg(quoted(def.name), cols.join(u", "), marks.join(u", "), returning));
}

} // namespace

Inserter::Inserter(Tables& tables, const QString& table)
    : tables_(tables), def_(tables.layoutOf(table)),
      st_((tables.ensureNumbered(*def_), insertStatement(tables, *def_))),
      seen_(size_t(def_->fields.size()), 0) {}

// Binds a value as toStored would store it, straight from its type. Anything outside the common
// shapes, and anything refused, goes through toStored, which also words the refusal.
void Inserter::bindField(int i, const QVariant& v) {
    const FieldDef& f = def_->fields[i];
    detail::StatementImpl& st = *st_.impl_;
    const int at = i + 1;
    switch (f.type) {
    case FieldType::Text:
        if (v.typeId() == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(v.constData());
            qsizetype n = s.size();
            while (n > 0 && s.at(n - 1).isSpace())
                --n;
            if (n <= f.width) {
                st.bindText(at, s, n);
                return;
            }
        }
        break;
    case FieldType::Number:
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort: {
            const qint64 n = v.toLongLong();
            if (detail::fitsWidth(f, n)) {
                st.bindInteger(at, n);
                return;
            }
            break;
        }
        default:
            if (v.metaType() == QMetaType::fromType<Money>()) {
                const auto n = storedValue(f, *static_cast<const Money*>(v.constData()));
                if (n && detail::fitsWidth(f, *n)) {
                    st.bindInteger(at, *n);
                    return;
                }
            }
        }
        break;
    case FieldType::Date:
        if (v.typeId() == QMetaType::QDate) {
            st.bindDate(at, *static_cast<const QDate*>(v.constData()));
            return;
        }
        break;
    case FieldType::Logical:
        if (v.typeId() == QMetaType::Bool) {
            st.bindInteger(at, v.toBool() ? 1 : 0);
            return;
        }
        break;
    case FieldType::DateTime:
        break;
    }
    st.bind(at, tables_.toStored(def_->name, f, v));
}

// What toStored gives a field not given.
void Inserter::bindEmpty(int i) {
    detail::StatementImpl& st = *st_.impl_;
    const int at = i + 1;
    switch (def_->fields[i].type) {
    case FieldType::Text:
        st.bindText(at, QString(), 0);
        break;
    case FieldType::Number:
    case FieldType::Logical:
        st.bindInteger(at, 0);
        break;
    case FieldType::Date:
        st.bindDate(at, QDate());
        break;
    case FieldType::DateTime:
        st.bind(at, QVariant());
        break;
    }
}

qint64 Inserter::append(const QVariantMap& values) {
    const int count = int(def_->fields.size());
    std::fill(seen_.begin(), seen_.end(), 0);
    // Callers give the same names row after row: each name is looked up in the layout once,
    // then known by its place in the map.
    qsizetype k = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++k) {
        int i = -1;
        if (k < names_.size() && names_[k] == it.key()) {
            i = positions_[size_t(k)];
        } else {
            i = def_->indexOf(it.key());
            if (i < 0) noField(def_->name, it.key());
            if (k < names_.size()) {
                names_[k] = it.key();
                positions_[size_t(k)] = i;
            } else {
                names_.append(it.key());
                positions_.push_back(i);
            }
        }
        // A name in another case means the catalogue's field, never a silently dropped value.
        if (seen_[size_t(i)])
            throw StoreError(QStringLiteral("Field %1 of %2 is given twice")
                                 .arg(def_->fields[i].name, def_->name));
        seen_[size_t(i)] = 1;
        bindField(i, it.value());
    }
    for (int i = 0; i < count; ++i)
        if (!seen_[size_t(i)]) bindEmpty(i);
    return st_.impl_->insert();
}

qint64 Inserter::append(const QVariantList& values) {
    if (values.size() > def_->fields.size())
        throw StoreError(QStringLiteral("%1 values given for the %2 fields of %3")
                             .arg(values.size())
                             .arg(def_->fields.size())
                             .arg(def_->name));
    const int count = int(def_->fields.size());
    const int given = int(values.size());
    for (int i = 0; i < given; ++i)
        bindField(i, values[i]);
    for (int i = given; i < count; ++i)
        bindEmpty(i);
    return st_.impl_->insert();
}

} // namespace nimbral::store
