#include "core/store/table.h"

#include "core/store/connection.h"
#include "core/store/table_internal.h"

#include <algorithm>

namespace nimbral::store {

using namespace detail;

namespace {

// These letters are stored in nimbral_layout.type, so they must stay the inverse of typeFromCode:
// a new type needs a letter in both, or it comes back as Text.
QString typeCode(FieldType t) {
    switch (t) {
    case FieldType::Text:
        return QStringLiteral("C");
    case FieldType::Number:
        return QStringLiteral("N");
    case FieldType::Date:
        return QStringLiteral("D");
    case FieldType::DateTime:
        return QStringLiteral("T");
    case FieldType::Logical:
        return QStringLiteral("L");
    }
    return QStringLiteral("C");
}

// Any letter not listed, "C" included, reads as Text.
FieldType typeFromCode(const QString& c) {
    if (c == u"N") return FieldType::Number;
    if (c == u"D") return FieldType::Date;
    if (c == u"T") return FieldType::DateTime;
    if (c == u"L") return FieldType::Logical;
    return FieldType::Text;
}

// Dates get no clause and stay nullable, because the empty date is stored as NULL. The others need
// their default as well as NOT NULL: SQLite refuses to add a NOT NULL column to an existing table
// without a non-null default, which addField depends on.
QString defaultValueSql(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("NOT NULL DEFAULT ''");
    case FieldType::Number:
    case FieldType::Logical:
        return QStringLiteral("NOT NULL DEFAULT 0");
    default:
        return {};
    }
}

QString columnType(Database& db, const FieldDef& f) {
    return db.connection().columnType(f);
}

// Column definitions of a live table (numbered: record numbers grow past every number ever
// used, the deleted and packed ones included) or of its recycle table.
QString columnDefs(Database& db, const TableDef& def, bool numbered) {
    QStringList cols{db.connection().recnoColumn(numbered)};
    for (const auto& f : def.fields)
        cols << quoted(f.name) + u' ' + columnType(db, f) + u' ' + defaultValueSql(f);
    return cols.join(u", ");
}

void countLayoutChange(Database& db) {
    db.connection().countLayoutChange(db);
}

// Whether every value of a column of the table fits the given field.
bool valuesFit(Database& db, const QString& table, const FieldDef& f) {
    // Looks for one value that is too long and stops there; finding none means the column fits.
    if (f.type == FieldType::Text)
        return !db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > ? LIMIT 1")
                               .arg(quoted(table), quoted(f.name)),
                           {f.width})
                    .step();
    // Dates and logicals have no width to outgrow.
    if (f.type != FieldType::Number) return true;
    Statement st = db.prepare(
        QStringLiteral("SELECT min(%2), max(%2) FROM %1").arg(quoted(table), quoted(f.name)));
    // min and max over an empty table still give one row, holding NULLs, and that counts as
    // fitting. Otherwise the two extremes are tested in place of every value.
    return !st.step() || st.isNull(0) ||
           (fitsWidth(f, st.integer(0)) && fitsWidth(f, st.integer(1)));
}

qint64 dataVersion(Database& db) {
    Statement st = db.cached(db.connection().dataVersionSql());
    return st.step() ? st.integer(0) : 0;
}

} // namespace

// Placeholders and parameters are added in the same pass over the map, so they stay in step. A map
// with section = "A" and an invalid date under "closed" gives "section" = ? AND "closed" IS NULL
// with one parameter. An empty map gives an empty condition, which removeWhere takes as every row.
Where Where::equals(const QVariantMap& fields) {
    Where w;
    QStringList parts;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QVariant& v = it.value();
        const bool emptyDate = (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
                               (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
        // The empty date is stored as NULL, which "= ?" never matches.
        if (!v.isValid() || emptyDate) {
            parts << quoted(it.key()) + QStringLiteral(" IS NULL");
            continue;
        }
        parts << quoted(it.key()) + QStringLiteral(" = ?");
        w.params << v;
    }
    w.condition = parts.join(QStringLiteral(" AND "));
    return w;
}

Where Where::both(const Where& a, const Where& b) {
    if (a.condition.isEmpty()) return b;
    if (b.condition.isEmpty()) return a;
    return Where(QStringLiteral("(%1) AND (%2)").arg(a.condition, b.condition),
                 a.params + b.params);
}

// Numbers are integers because they are stored scaled by the field's decimals: 12.50 with two
// decimals is 1250. Dates and times are kept as text.
QString sqlType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Number:
    case FieldType::Logical:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

bool hasStoredTable(Database& db, const QString& name) {
    return db.connection().hasRawTable(db, name);
}

qint64 numberedUpTo(Database& db, const QString& table) {
    qint64 high = db.connection().numberedUpTo(db, table);
    for (const QString& t : {table, recycleName(table)}) {
        Statement st = db.prepare(QStringLiteral("SELECT max(recno) FROM %1").arg(quoted(t)));
        if (st.step() && !st.isNull(0)) high = std::max(high, st.integer(0));
    }
    return high;
}

void numberFrom(Database& db, const QString& table, qint64 high) {
    if (high > 0) db.connection().numberFrom(db, table, high);
}

QString recycleName(const QString& table) {
    return table + QStringLiteral("__deleted");
}

Tables::Tables(Database& db) : db_(db) {
    ensureMeta();
}

void Tables::ensureMeta() {
    if (db_.layoutCache().loaded) return;
    db_.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS nimbral_layout (tbl TEXT NOT NULL, "
                                  "pos INTEGER NOT NULL, name TEXT NOT NULL,"
                                  " type TEXT NOT NULL, width INTEGER NOT NULL, decimals INTEGER "
                                  "NOT NULL, PRIMARY KEY (tbl, pos));"
                                  "CREATE TABLE IF NOT EXISTS nimbral_tags (tbl TEXT NOT NULL, tag "
                                  "TEXT NOT NULL, expr TEXT NOT NULL,"
                                  " PRIMARY KEY (tbl, tag));"));
    db_.connection().ensureMeta(db_);
}

void Tables::loadLayouts() {
    LayoutCache fresh;
    // Read before the layouts: if another connection commits in between, the cache carries the
    // older number and the next layoutOf loads again. Read afterwards, it could mark stale layouts
    // as current.
    fresh.dataVersion = dataVersion(db_);
    // Every layout at once: the table is small, and per-table lookups would have to ignore case.
    Statement st = db_.prepare(QStringLiteral(
        "SELECT tbl, name, type, width, decimals FROM nimbral_layout ORDER BY tbl, pos"));
    QHash<QString, std::shared_ptr<TableDef>> building;
    while (st.step()) {
        const QString tbl = st.text(0);
        // The key is lower case so lookups ignore case, while the definition keeps the recorded
        // spelling. ORDER BY tbl, pos makes the append order the layout order.
        auto& def = building[tbl.toLower()];
        if (!def) {
            def = std::make_shared<TableDef>();
            def->name = tbl;
        }
        def->fields.append(
            {st.text(1), typeFromCode(st.text(2)), int(st.integer(3)), int(st.integer(4))});
    }
    for (auto it = building.cbegin(); it != building.cend(); ++it)
        fresh.byName.insert(it.key(), it.value());
    fresh.loaded = true;
    // Replaces the whole cache, so the remembered numbered tables and tag fields start over too.
    // Rows still holding an old definition keep it alive through their shared pointer.
    db_.layoutCache() = std::move(fresh);
}

// Runs the data_version query on each call with a loaded cache, which is the price of noticing
// other connections. The returned definition is const and is replaced, not edited, by a reload, so
// it can be held across later calls.
std::shared_ptr<const TableDef> Tables::layoutOf(const QString& table) {
    LayoutCache& c = db_.layoutCache();
    // Another connection's commit may have changed a layout.
    if (!c.loaded || c.dataVersion != dataVersion(db_)) loadLayouts();
    auto it = c.byName.constFind(table.toLower());
    if (it == c.byName.cend())
        throw StoreError(QStringLiteral("Table %1 does not exist").arg(table));
    return it.value();
}

// A table exists here when its layout is recorded; a table made in SQLite by other means does not
// count.
bool Tables::exists(const QString& table) {
    try {
        layoutOf(table);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

// Gives a copy, which callers such as changeField can go on reading while they alter the table and
// its recorded layout.
TableDef Tables::layout(const QString& table) {
    return *layoutOf(table);
}

void Tables::create(const TableDef& def) {
    if (exists(def.name)) throw StoreError(QStringLiteral("Table %1 already exists").arg(def.name));
    Transaction tx(db_);
    db_.exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), columnDefs(db_, def, true)));
    db_.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                 .arg(quoted(recycleName(def.name)), columnDefs(db_, def, false)));
    for (int i = 0; i < def.fields.size(); ++i) {
        const auto& f = def.fields[i];
        db_.exec(QStringLiteral("INSERT INTO nimbral_layout VALUES (?, ?, ?, ?, ?, ?)"),
                 {def.name, i, f.name, typeCode(f.type), f.width, f.decimals});
    }
    countLayoutChange(db_);
    db_.layoutChanged();
    tx.commit();
}

void Tables::drop(const QString& table) {
    if (!exists(table)) return;
    const QString name = layoutOf(table)->name;
    Transaction tx(db_);
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(name)));
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(recycleName(name))));
    db_.exec(QStringLiteral("DELETE FROM nimbral_layout WHERE tbl = ?"), {name});
    db_.exec(QStringLiteral("DELETE FROM nimbral_tags WHERE tbl = ?"), {name});
    countLayoutChange(db_);
    db_.layoutChanged();
    tx.commit();
}

// drop and create open transactions of their own inside this one, so this depends on Transaction
// being nestable.
void Tables::recreate(const TableDef& def) {
    Transaction tx(db_);
    drop(def.name);
    create(def);
    tx.commit();
}

int Tables::fieldCount(const QString& table) {
    return int(layoutOf(table)->fields.size());
}

int Tables::fieldWidth(const QString& table, const QString& field) {
    const auto def = layoutOf(table);
    const int i = def->indexOf(field);
    if (i < 0) noField(def->name, field);
    return def->fields[i].width;
}

void Tables::addField(const QString& table, const FieldDef& field) {
    const TableDef def = layout(table);
    if (def.field(field.name))
        throw StoreError(QStringLiteral("Table %1 already has field %2").arg(table, field.name));
    Transaction tx(db_);
    for (const QString& t : {def.name, recycleName(def.name)})
        db_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 %4")
                     .arg(quoted(t), quoted(field.name), columnType(db_, field),
                          defaultValueSql(field)));
    db_.exec(QStringLiteral("INSERT INTO nimbral_layout VALUES (?, ?, ?, ?, ?, ?)"),
             {def.name, def.fields.size(), field.name, typeCode(field.type), field.width,
              field.decimals});
    countLayoutChange(db_);
    db_.layoutChanged();
    tx.commit();
}

void Tables::changeField(const QString& table, const FieldDef& field) {
    const TableDef def = layout(table);
    const auto old = def.field(field.name);
    if (!old) noField(table, field.name);
    if (old->type != field.type)
        throw StoreError(
            QStringLiteral("Field %1 of %2 cannot change its type").arg(field.name, table));
    Transaction tx(db_);
    if (field.type == FieldType::Number && field.decimals != old->decimals) {
        for (const QString& t : {def.name, recycleName(def.name)}) {
            if (field.decimals > old->decimals)
                db_.exec(QStringLiteral("UPDATE %1 SET %2 = %2 * %3")
                             .arg(quoted(t), quoted(old->name))
                             .arg(pow10(field.decimals - old->decimals)));
            else // fewer decimals: round half away from zero
                db_.exec(QStringLiteral("UPDATE %1 SET %2 = (CASE WHEN %2 < 0 THEN -((-%2 + %3) / "
                                        "%4) ELSE (%2 + %3) / %4 END)")
                             .arg(quoted(t), quoted(old->name))
                             .arg(pow10(old->decimals - field.decimals) / 2)
                             .arg(pow10(old->decimals - field.decimals)));
        }
    }
    // A narrower field must still hold every value, the deleted ones included (they can come back).
    FieldDef checked = field;
    checked.name = old->name;
    for (const QString& t : {def.name, recycleName(def.name)})
        if (!valuesFit(db_, t, checked))
            throw StoreError(QStringLiteral("Field %1 of %2 holds values wider than %3")
                                 .arg(field.name, table)
                                 .arg(field.width));
    db_.exec(QStringLiteral(
                 "UPDATE nimbral_layout SET width = ?, decimals = ? WHERE tbl = ? AND name = ?"),
             {field.width, field.decimals, def.name, old->name});
    countLayoutChange(db_);
    db_.layoutChanged();
    tx.commit();
}

// Returns one slot per layout field, whatever order or case the names came in. Append needs fill,
// so that unnamed fields get their empty value; update leaves it off and uses given to tell which
// slots were set.
QVariantList Tables::checkedValues(const TableDef& def, const QVariantMap& values, bool fill,
                                   QList<bool>* given) {
    QVariantList out(def.fields.size());
    QList<bool> seen(def.fields.size(), false);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A name in another case means the catalogue's field, never a silently dropped value.
        const int i = def.indexOf(it.key());
        if (i < 0) noField(def.name, it.key());
        // A QVariantMap can hold both "Year" and "YEAR", which are one field here; taking either
        // value would silently lose the other.
        if (seen[i])
            throw StoreError(
                QStringLiteral("Field %1 of %2 is given twice").arg(def.fields[i].name, def.name));
        seen[i] = true;
        out[i] = toStored(def.name, def.fields[i], it.value());
    }
    if (fill)
        for (int i = 0; i < def.fields.size(); ++i)
            if (!seen[i]) out[i] = toStored(def.name, def.fields[i], {});
    if (given) *given = std::move(seen);
    return out;
}

void Tables::ensureNumbered(const TableDef& def) {
    const QString key = def.name.toLower();
    if (db_.layoutCache().numbered.contains(key)) return;
    db_.connection().ensureNumbered(db_, def, columnDefs(db_, def, true));
    db_.layoutCache().numbered.insert(key);
}

// Sets up an Inserter for a single row; a caller with many rows should keep one Inserter and
// append through it.
qint64 Tables::append(const QString& table, const QVariantMap& values) {
    return Inserter(*this, table).append(values);
}

// "field = ?" for each field given, checked and converted as stored, with its value.
QStringList Tables::setClauses(const TableDef& def, const QVariantMap& values, QList<bool>& given,
                               QVariantList& params) {
    const QVariantList stored = checkedValues(def, values, false, &given);
    QStringList sets;
    for (int i = 0; i < def.fields.size(); ++i) {
        if (!given[i]) continue;
        sets << quoted(def.fields[i].name) + QStringLiteral(" = ?");
        params << stored[i];
    }
    return sets;
}

void Tables::update(const QString& table, qint64 recno, const QVariantMap& values) {
    const auto def = layoutOf(table);
    QList<bool> given;
    QVariantList params;
    QStringList sets = setClauses(*def, values, given, params);
    if (sets.isEmpty()) return;
    params << recno;
    if (db_.execCached(QStringLiteral("UPDATE %1 SET %2 WHERE recno = ?")
                           .arg(quoted(def->name), sets.join(u", ")),
                       params) != 1)
        throw StoreError(QStringLiteral("Table %1 has no record %2").arg(def->name).arg(recno));
}

QString Tables::copiedColumn(const TableDef& to, const QString& field, const TableDef& from,
                             const QString& source, const Where& picked) {
    const int t = to.indexOf(field);
    if (t < 0) noField(to.name, field);
    const int f = from.indexOf(source);
    if (f < 0) noField(from.name, source);
    const FieldDef& target = to.fields[t];
    const FieldDef& src = from.fields[f];
    // Values are copied as stored, so a field must mean the same in both places.
    if (src.type != target.type || src.decimals != target.decimals)
        throw StoreError(QStringLiteral("Field %1 of %2 and %3 of %4 differ")
                             .arg(src.name, from.name, target.name, to.name));
    // A wider source must still fit in the rows picked.
    if (src.width > target.width &&
        (src.type == FieldType::Text || src.type == FieldType::Number)) {
        QString tooWide;
        if (src.type == FieldType::Text) {
            tooWide = QStringLiteral("length(%1) > %2").arg(quoted(src.name)).arg(target.width);
        } else {
            const int intDigits = target.width - target.decimals - (target.decimals > 0 ? 1 : 0);
            if (intDigits + target.decimals < 18)
                tooWide = QStringLiteral("(%1 >= %2 OR %1 <= -%3)")
                              .arg(quoted(src.name))
                              .arg(pow10(std::max(intDigits, 0) + target.decimals))
                              .arg(intDigits >= 1 ? pow10(intDigits - 1 + target.decimals) : 1);
        }
        if (!tooWide.isEmpty()) {
            QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(quoted(from.name));
            sql += picked.condition.isEmpty()
                       ? tooWide
                       : u'(' + picked.condition + QStringLiteral(") AND ") + tooWide;
            if (prepareOn(from, sql + QStringLiteral(" LIMIT 1"), picked.params).step())
                throw StoreError(QStringLiteral("Field %1 of %2 holds values wider than %3.%4")
                                     .arg(src.name, from.name, to.name, target.name));
        }
    }
    return quoted(src.name);
}

int Tables::updateWhere(const QString& table, const QVariantMap& values, const Where& where,
                        const QMap<QString, QString>& copies) {
    const auto def = layoutOf(table);
    QList<bool> given;
    QVariantList params;
    QStringList sets = setClauses(*def, values, given, params);
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        const int i = def->indexOf(it.key());
        if (i >= 0 && given[i])
            throw StoreError(QStringLiteral("Field %1 of %2 is given twice")
                                 .arg(def->fields[i].name, def->name));
        const QString from = copiedColumn(*def, it.key(), *def, it.value(), where);
        sets << quoted(def->fields[def->indexOf(it.key())].name) + QStringLiteral(" = ") + from;
    }
    if (sets.isEmpty()) return 0;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(quoted(def->name), sets.join(u", "));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    params << where.params;
    Statement st = prepareOn(*def, sql, params);
    st.step();
    return db_.changes();
}

int Tables::appendFrom(const QString& to, const QString& from, const QMap<QString, QString>& copies,
                       const QVariantMap& values, const Where& where, const Order& order) {
    const auto dst = layoutOf(to);
    const auto src = layoutOf(from);
    QList<bool> given;
    const QVariantList stored = checkedValues(*dst, values, true, &given);
    QHash<int, QString> copied;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        const int i = dst->indexOf(it.key());
        if (i >= 0 && given[i])
            throw StoreError(QStringLiteral("Field %1 of %2 is given twice")
                                 .arg(dst->fields[i].name, dst->name));
        const QString column = copiedColumn(*dst, it.key(), *src, it.value(), where);
        copied.insert(dst->indexOf(it.key()), column);
    }
    QStringList cols, exprs;
    QVariantList params;
    for (int i = 0; i < dst->fields.size(); ++i) {
        cols << quoted(dst->fields[i].name);
        if (const auto c = copied.constFind(i); c != copied.cend()) {
            exprs << *c;
            continue;
        }
        exprs << QStringLiteral("?");
        params << stored[i];
    }
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
            .arg(quoted(dst->name), cols.join(u", "), exprs.join(u", "), quoted(src->name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    sql += orderBy(*src, order);
    params << where.params;
    // The target numbers the new rows past every number it has used, as appends do.
    ensureNumbered(*dst);
    Statement st = prepareOn(*src, sql, params);
    st.step();
    return db_.changes();
}

namespace {
const QString kRecnoSet = QStringLiteral("nimbral_recnos");
// Record numbers per INSERT into the set.
constexpr int kRecnoChunk = 500;
} // namespace

RecnoSet::RecnoSet(Tables& tables, const QList<qint64>& recnos) : tables_(tables) {
    Database& db = tables_.db();
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (recno INTEGER PRIMARY KEY)")
                .arg(kRecnoSet));
    db.exec(QStringLiteral("DELETE FROM %1").arg(kRecnoSet));
    for (qsizetype at = 0; at < recnos.size(); at += kRecnoChunk) {
        const qsizetype n = std::min<qsizetype>(kRecnoChunk, recnos.size() - at);
        QVariantList keys;
        keys.reserve(n);
        for (qsizetype i = at; i < at + n; ++i)
            keys << recnos[i];
        QStringList rows(n, QStringLiteral("(?)"));
        db.execCached(
            QStringLiteral("INSERT INTO %1 (recno) VALUES %2").arg(kRecnoSet, rows.join(u',')),
            keys);
    }
}

RecnoSet::~RecnoSet() {
    try {
        tables_.db().exec(QStringLiteral("DELETE FROM %1").arg(kRecnoSet));
    } catch (...) {
        // A failed unit is rolled back whole, the set's rows with it.
    }
}

Where RecnoSet::where() const {
    return Where(QStringLiteral("recno IN (SELECT recno FROM %1)").arg(kRecnoSet));
}

// Copies first, then deletes, since the row must still be there to be read. For an unknown number
// the copy inserts nothing and the delete count of 0 throws before the commit.
void Tables::remove(const QString& table, qint64 recno) {
    const auto def = layoutOf(table);
    Transaction tx(db_);
    const QString cols = columnList(*def);
    db_.execCached(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE recno = ?")
                       .arg(quoted(recycleName(def->name)), cols, quoted(def->name)),
                   {recno});
    if (db_.execCached(QStringLiteral("DELETE FROM %1 WHERE recno = ?").arg(quoted(def->name)),
                       {recno}) != 1)
        throw StoreError(QStringLiteral("Table %1 has no record %2").arg(def->name).arg(recno));
    tx.commit();
}

int Tables::removeWhere(const QString& table, const Where& where) {
    const auto def = layoutOf(table);
    const QString cond = where.condition.isEmpty() ? QStringLiteral("1=1") : where.condition;
    Transaction tx(db_);
    const QString cols = columnList(*def);
    {
        // The inner block ends the copy statement before the delete is prepared. Both use the same
        // condition and parameters inside one transaction, so the rows deleted are the rows
        // copied.
        Statement copy =
            prepareOn(*def,
                      QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                          .arg(quoted(recycleName(def->name)), cols, quoted(def->name), cond),
                      where.params);
        copy.step();
    }
    Statement del = prepareOn(
        *def, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(def->name), cond), where.params);
    del.step();
    // Holds the count of the latest completed change, so it must be read before another statement
    // runs. No match returns 0, where remove would throw.
    const int n = db_.changes();
    tx.commit();
    return n;
}

// The mirror of remove. The row returns under its old number, which the primary key would refuse
// if a live row had taken it.
void Tables::restore(const QString& table, qint64 recno) {
    const auto def = layoutOf(table);
    Transaction tx(db_);
    const QString cols = columnList(*def);
    db_.execCached(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE recno = ?")
                       .arg(quoted(def->name), cols, quoted(recycleName(def->name))),
                   {recno});
    if (db_.execCached(
            QStringLiteral("DELETE FROM %1 WHERE recno = ?").arg(quoted(recycleName(def->name))),
            {recno}) != 1)
        throw StoreError(
            QStringLiteral("Table %1 has no deleted record %2").arg(def->name).arg(recno));
    tx.commit();
}

int Tables::deletedCount(const QString& table) {
    Statement st = db_.cached(
        QStringLiteral("SELECT count(*) FROM %1").arg(quoted(recycleName(layoutOf(table)->name))));
    st.step();
    return int(st.integer(0));
}

// Leaves the live table's sequence alone, so the numbers of packed rows are still not given out
// again.
void Tables::pack(const QString& table) {
    db_.exec(QStringLiteral("DELETE FROM %1").arg(quoted(recycleName(layoutOf(table)->name))));
}

void Tables::zap(const QString& table) {
    const QString name = layoutOf(table)->name;
    Transaction tx(db_);
    // Nothing is left that a number could collide with: numbering starts again.
    db_.connection().zap(db_, name, recycleName(name));
    tx.commit();
}

void Tables::copyRows(const QString& from, const QString& to) {
    const TableDef src = layout(from);
    const TableDef dst = layout(to);
    QStringList cols;
    for (const auto& f : dst.fields) {
        const auto s = src.field(f.name);
        if (!s) continue;
        // Values are copied as stored, so a field must mean the same in both tables.
        if (s->type != f.type || s->decimals != f.decimals)
            throw StoreError(
                QStringLiteral("Field %1 of %2 and of %3 differ").arg(f.name, src.name, dst.name));
        if (s->width > f.width && !valuesFit(db_, src.name, f))
            throw StoreError(QStringLiteral("Field %1 of %2 holds values wider than %3.%1")
                                 .arg(f.name, src.name, dst.name));
        cols << quoted(f.name);
    }
    Transaction tx(db_);
    // The target numbers the copies past every number it has used, so a later restore there
    // cannot collide with a copied row.
    ensureNumbered(dst);
    if (cols.isEmpty())
        db_.connection().appendBlankRows(db_, dst.name, src.name);
    else
        db_.exec(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2 ORDER BY recno")
                     .arg(quoted(dst.name), quoted(src.name), cols.join(u", ")));
    tx.commit();
}

void Tables::makeTag(const TagDef& tag) {
    const auto def = layoutOf(tag.table);
    QStringList cols;
    for (const auto& f : tag.fields) {
        const int i = def->indexOf(f);
        if (i < 0)
            throw StoreError(QStringLiteral("Tag %1 of %2 names a missing field %3")
                                 .arg(tag.name, def->name, f));
        cols << quoted(def->fields[i].name);
    }
    cols << QStringLiteral("recno");
    const QString index = quoted(def->name + u'_' + tag.name);
    Transaction tx(db_);
    db_.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
    db_.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(index, quoted(def->name), cols.join(u", ")));
    db_.exec(QStringLiteral("INSERT INTO nimbral_tags VALUES (?, ?, ?) ON CONFLICT (tbl, tag) DO "
                            "UPDATE SET expr = excluded.expr"),
             {def->name, tag.name, tag.expression});
    countLayoutChange(db_);
    tx.commit();
    db_.layoutCache().tagFields.remove((def->name + u'/' + tag.name).toLower());
}

// Judged by the recorded expression, so a tag must have a non-empty one to be found.
bool Tables::hasTag(const QString& table, const QString& tag) {
    return !tagExpression(table, tag).isEmpty();
}

QString Tables::tagExpression(const QString& table, const QString& tag) {
    if (!exists(table)) return {};
    Statement st =
        db_.cached(QStringLiteral("SELECT expr FROM nimbral_tags WHERE tbl = ? AND tag = ?"),
                   {layoutOf(table)->name, tag});
    return st.step() ? st.text(0) : QString();
}

QStringList Tables::tags(const QString& table) {
    if (!exists(table)) return {};
    QStringList out;
    Statement st =
        db_.cached(QStringLiteral("SELECT tag FROM nimbral_tags WHERE tbl = ? ORDER BY tag"),
                   {layoutOf(table)->name});
    while (st.step())
        out << st.text(0);
    return out;
}

QStringList Tables::tagFields(const QString& table, const QString& tag) {
    const auto def = layoutOf(table);
    const QString key = (def->name + u'/' + tag).toLower();
    if (auto it = db_.layoutCache().tagFields.constFind(key);
        it != db_.layoutCache().tagFields.cend())
        return it.value();
    QStringList fields = db_.connection().indexColumns(db_, def->name + u'_' + tag);
    if (!fields.isEmpty() && fields.last().compare(u"recno", Qt::CaseInsensitive) == 0)
        fields.removeLast();
    if (fields.isEmpty()) {
        const auto known = catalogue::findTag(def->name, tag);
        if (!known) throw StoreError(QStringLiteral("Table %1 has no tag %2").arg(def->name, tag));
        fields = known->fields;
    }
    for (QString& f : fields) {
        const int i = def->indexOf(f);
        if (i < 0) noField(def->name, f);
        f = def->fields[i].name;
    }
    db_.layoutCache().tagFields.insert(key, fields);
    return fields;
}

} // namespace nimbral::store
