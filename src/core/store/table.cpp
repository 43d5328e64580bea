#include "core/store/table.h"

#include <algorithm>

namespace nimbral::store {

namespace {

const QString kLayoutMeta = QStringLiteral("nimbral_layout");
const QString kTagMeta = QStringLiteral("nimbral_tags");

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

FieldType typeFromCode(const QString& c) {
    if (c == u"N") return FieldType::Number;
    if (c == u"D") return FieldType::Date;
    if (c == u"T") return FieldType::DateTime;
    if (c == u"L") return FieldType::Logical;
    return FieldType::Text;
}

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

qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Whether a scaled number fits the field's digits (the point takes one place).
bool fitsWidth(const FieldDef& f, qint64 n) {
    const int intDigits = f.width - f.decimals - (f.decimals > 0 ? 1 : 0);
    if (intDigits + f.decimals >= 18) return true;
    const qint64 limit = pow10(std::max(intDigits, 0) + f.decimals);
    return n > -limit && n < limit;
}

// Whether every value of a column of the table fits the given field.
bool valuesFit(Database& db, const QString& table, const FieldDef& f) {
    if (f.type == FieldType::Text)
        return !db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > ? LIMIT 1")
                               .arg(quoted(table), quoted(f.name)),
                           {f.width})
                    .step();
    if (f.type != FieldType::Number) return true;
    Statement st = db.prepare(
        QStringLiteral("SELECT min(%2), max(%2) FROM %1").arg(quoted(table), quoted(f.name)));
    return !st.step() || st.isNull(0) ||
           (fitsWidth(f, st.integer(0)) && fitsWidth(f, st.integer(1)));
}

QString trimRight(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

QString columnList(const TableDef& def) {
    QStringList cols{QStringLiteral("recno")};
    for (const auto& f : def.fields)
        cols << quoted(f.name);
    return cols.join(u", ");
}

} // namespace

Where Where::equals(const QVariantMap& fields) {
    Where w;
    QStringList parts;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        parts << quoted(it.key()) + QStringLiteral(" = ?");
        w.params << it.value();
    }
    w.condition = parts.join(QStringLiteral(" AND "));
    return w;
}

QString sqlType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Number:
    case FieldType::Logical:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

QString recycleName(const QString& table) {
    return table + QStringLiteral("__deleted");
}

Tables::Tables(Database& db) : db_(db) {
    ensureMeta();
}

void Tables::ensureMeta() {
    db_.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS nimbral_layout (tbl TEXT NOT NULL, "
                                  "pos INTEGER NOT NULL, name TEXT NOT NULL,"
                                  " type TEXT NOT NULL, width INTEGER NOT NULL, decimals INTEGER "
                                  "NOT NULL, PRIMARY KEY (tbl, pos));"
                                  "CREATE TABLE IF NOT EXISTS nimbral_tags (tbl TEXT NOT NULL, tag "
                                  "TEXT NOT NULL, expr TEXT NOT NULL,"
                                  " PRIMARY KEY (tbl, tag));"));
}

bool Tables::exists(const QString& table) {
    return db_
        .prepare(QStringLiteral("SELECT 1 FROM nimbral_layout WHERE lower(tbl) = lower(?) LIMIT 1"),
                 {table})
        .step();
}

void Tables::create(const TableDef& def) {
    if (exists(def.name)) throw StoreError(QStringLiteral("Table %1 already exists").arg(def.name));
    Transaction tx(db_);
    QStringList cols{QStringLiteral("recno INTEGER PRIMARY KEY")};
    for (const auto& f : def.fields)
        cols << quoted(f.name) + u' ' + sqlType(f) + u' ' + defaultValueSql(f);
    db_.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), cols.join(u", ")));
    db_.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                 .arg(quoted(recycleName(def.name)), cols.join(u", ")));
    for (int i = 0; i < def.fields.size(); ++i) {
        const auto& f = def.fields[i];
        db_.exec(QStringLiteral("INSERT INTO nimbral_layout VALUES (?, ?, ?, ?, ?, ?)"),
                 {def.name, i, f.name, typeCode(f.type), f.width, f.decimals});
    }
    tx.commit();
    db_.layoutChanged();
}

void Tables::drop(const QString& table) {
    if (!exists(table)) return;
    const QString name = layout(table).name;
    Transaction tx(db_);
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(name)));
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(recycleName(name))));
    db_.exec(QStringLiteral("DELETE FROM nimbral_layout WHERE tbl = ?"), {name});
    db_.exec(QStringLiteral("DELETE FROM nimbral_tags WHERE tbl = ?"), {name});
    tx.commit();
    db_.layoutChanged();
}

void Tables::recreate(const TableDef& def) {
    Transaction tx(db_);
    drop(def.name);
    create(def);
    tx.commit();
}

TableDef Tables::layout(const QString& table) {
    TableDef def;
    Statement st = db_.prepare(QStringLiteral("SELECT tbl, name, type, width, decimals FROM "
                                              "nimbral_layout WHERE lower(tbl) = lower(?) "
                                              "ORDER BY pos"),
                               {table});
    while (st.step()) {
        def.name = st.text(0);
        def.fields.append(
            {st.text(1), typeFromCode(st.text(2)), int(st.integer(3)), int(st.integer(4))});
    }
    if (def.fields.isEmpty())
        throw StoreError(QStringLiteral("Table %1 does not exist").arg(table));
    return def;
}

int Tables::fieldCount(const QString& table) {
    return int(layout(table).fields.size());
}

int Tables::fieldWidth(const QString& table, const QString& field) {
    const auto f = layout(table).field(field);
    if (!f) throw StoreError(QStringLiteral("Table %1 has no field %2").arg(table, field));
    return f->width;
}

void Tables::addField(const QString& table, const FieldDef& field) {
    const TableDef def = layout(table);
    if (def.field(field.name))
        throw StoreError(QStringLiteral("Table %1 already has field %2").arg(table, field.name));
    Transaction tx(db_);
    for (const QString& t : {def.name, recycleName(def.name)})
        db_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 %4")
                     .arg(quoted(t), quoted(field.name), sqlType(field), defaultValueSql(field)));
    db_.exec(QStringLiteral("INSERT INTO nimbral_layout VALUES (?, ?, ?, ?, ?, ?)"),
             {def.name, def.fields.size(), field.name, typeCode(field.type), field.width,
              field.decimals});
    tx.commit();
    db_.layoutChanged();
}

void Tables::changeField(const QString& table, const FieldDef& field) {
    const TableDef def = layout(table);
    const auto old = def.field(field.name);
    if (!old) throw StoreError(QStringLiteral("Table %1 has no field %2").arg(table, field.name));
    if (old->type != field.type)
        throw StoreError(
            QStringLiteral("Field %1 of %2 cannot change its type").arg(field.name, table));
    Transaction tx(db_);
    if (field.type == FieldType::Number && field.decimals != old->decimals) {
        for (const QString& t : {def.name, recycleName(def.name)}) {
            if (field.decimals > old->decimals)
                db_.exec(QStringLiteral("UPDATE %1 SET %2 = %2 * %3")
                             .arg(quoted(t), quoted(field.name))
                             .arg(pow10(field.decimals - old->decimals)));
            else // fewer decimals: round half away from zero
                db_.exec(QStringLiteral("UPDATE %1 SET %2 = (CASE WHEN %2 < 0 THEN -((-%2 + %3) / "
                                        "%4) ELSE (%2 + %3) / %4 END)")
                             .arg(quoted(t), quoted(field.name))
                             .arg(pow10(old->decimals - field.decimals) / 2)
                             .arg(pow10(old->decimals - field.decimals)));
        }
    }
    // A narrower field must still hold every value, the deleted ones included (they can come back).
    for (const QString& t : {def.name, recycleName(def.name)})
        if (!valuesFit(db_, t, field))
            throw StoreError(QStringLiteral("Field %1 of %2 holds values wider than %3")
                                 .arg(field.name, table)
                                 .arg(field.width));
    db_.exec(QStringLiteral(
                 "UPDATE nimbral_layout SET width = ?, decimals = ? WHERE tbl = ? AND name = ?"),
             {field.width, field.decimals, def.name, old->name});
    tx.commit();
    db_.layoutChanged();
}

QVariant Tables::toStored(const QString& table, const FieldDef& f, const QVariant& v) {
    switch (f.type) {
    case FieldType::Text: {
        const QString s = trimRight(v.isNull() ? QString() : v.toString());
        if (s.size() > f.width)
            throw StoreError(
                QStringLiteral(
                    "The value for %1.%2 is %3 characters long; the field holds %4: \"%5\"")
                    .arg(table, f.name)
                    .arg(s.size())
                    .arg(f.width)
                    .arg(s));
        return s;
    }
    case FieldType::Number: {
        bool ok = true;
        const qint64 n = v.isNull() ? 0 : v.toLongLong(&ok);
        // Stored numbers are scaled integers; a fraction here would be cut silently.
        const bool floating = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
        if (floating && !(v.toDouble() == double(n))) ok = false;
        if (!ok)
            throw StoreError(
                QStringLiteral("The value for %1.%2 is not a number").arg(table, f.name));
        if (!fitsWidth(f, n))
            throw StoreError(QStringLiteral("The value for %1.%2 does not fit in %3 digits")
                                 .arg(table, f.name)
                                 .arg(f.width));
        return QVariant::fromValue<qint64>(n);
    }
    case FieldType::Logical: {
        if (v.typeId() != QMetaType::QString)
            return QVariant::fromValue<qint64>(v.toBool() ? 1 : 0);
        // Text is read as the usual logical letters; "N" must not count as true.
        const QString t = v.toString().trimmed().toUpper();
        if (t.isEmpty() || t == u"F" || t == u"N" || t == u".F." || t == u"FALSE" || t == u"0")
            return QVariant::fromValue<qint64>(0);
        if (t == u"T" || t == u"Y" || t == u".T." || t == u"TRUE" || t == u"1")
            return QVariant::fromValue<qint64>(1);
        throw StoreError(QStringLiteral("The value for %1.%2 is not a logical value: \"%3\"")
                             .arg(table, f.name, v.toString()));
    }
    case FieldType::Date: {
        // The empty date is a null or invalid QDate, or blank text; anything else
        // that is not a date is refused rather than stored as empty.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return {};
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) return {};
        const QDate d = v.typeId() == QMetaType::QString
                            ? QDate::fromString(v.toString().trimmed(), Qt::ISODate)
                            : v.toDate();
        if (!d.isValid())
            throw StoreError(QStringLiteral("The value for %1.%2 is not a date: \"%3\"")
                                 .arg(table, f.name, v.toString()));
        return d.toString(Qt::ISODate);
    }
    case FieldType::DateTime: {
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return {};
        if (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()) return {};
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            throw StoreError(QStringLiteral("The value for %1.%2 is not a date and time: \"%3\"")
                                 .arg(table, f.name, v.toString()));
        return d.toString(Qt::ISODate);
    }
    }
    return v;
}

QVariant Tables::fromStored(const FieldDef& f, const QVariant& v) const {
    switch (f.type) {
    case FieldType::Text:
        return v.isNull() ? QString() : v.toString();
    case FieldType::Number:
        return QVariant::fromValue<qint64>(v.toLongLong());
    case FieldType::Logical:
        return v.toLongLong() != 0;
    case FieldType::Date:
        return v.isNull() ? QDate() : QDate::fromString(v.toString(), Qt::ISODate);
    case FieldType::DateTime:
        return v.isNull() ? QDateTime() : QDateTime::fromString(v.toString(), Qt::ISODate);
    }
    return v;
}

QVariantMap Tables::checkedValues(const QString& table, const QVariantMap& values, bool fill) {
    const TableDef def = layout(table);
    QVariantMap out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!def.field(it.key()))
            throw StoreError(QStringLiteral("Table %1 has no field %2").arg(table, it.key()));
    for (const auto& f : def.fields) {
        auto it = values.constFind(f.name);
        if (it == values.cend()) {
            if (fill) out.insert(f.name, toStored(table, f, {}));
            continue;
        }
        out.insert(f.name, toStored(table, f, it.value()));
    }
    return out;
}

qint64 Tables::append(const QString& table, const QVariantMap& values) {
    const QString name = layout(table).name;
    const QVariantMap stored = checkedValues(name, values, true);
    QStringList cols, marks;
    QVariantList params;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        cols << quoted(it.key());
        marks << QStringLiteral("?");
        params << it.value();
    }
    // Record numbers only grow, so a restored row keeps its place among newer ones.
    Statement next =
        db_.prepare(QStringLiteral("SELECT max(m) FROM (SELECT max(recno) AS m FROM %1 UNION ALL "
                                   "SELECT max(recno) FROM %2)")
                        .arg(quoted(name), quoted(recycleName(name))));
    next.step();
    const qint64 recno = next.integer(0) + 1;
    cols.prepend(QStringLiteral("recno"));
    marks.prepend(QStringLiteral("?"));
    params.prepend(recno);
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(quoted(name), cols.join(u", "), marks.join(u", ")),
             params);
    return recno;
}

void Tables::update(const QString& table, qint64 recno, const QVariantMap& values) {
    const QString name = layout(table).name;
    const QVariantMap stored = checkedValues(name, values, false);
    if (stored.isEmpty()) return;
    QStringList sets;
    QVariantList params;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        sets << quoted(it.key()) + QStringLiteral(" = ?");
        params << it.value();
    }
    params << recno;
    if (db_.exec(
            QStringLiteral("UPDATE %1 SET %2 WHERE recno = ?").arg(quoted(name), sets.join(u", ")),
            params) != 1)
        throw StoreError(QStringLiteral("Table %1 has no record %2").arg(name).arg(recno));
}

void Tables::remove(const QString& table, qint64 recno) {
    const TableDef def = layout(table);
    Transaction tx(db_);
    const QString cols = columnList(def);
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE recno = ?")
                 .arg(quoted(recycleName(def.name)), cols, quoted(def.name)),
             {recno});
    if (db_.exec(QStringLiteral("DELETE FROM %1 WHERE recno = ?").arg(quoted(def.name)), {recno}) !=
        1)
        throw StoreError(QStringLiteral("Table %1 has no record %2").arg(def.name).arg(recno));
    tx.commit();
}

int Tables::removeWhere(const QString& table, const Where& where) {
    const TableDef def = layout(table);
    const QString cond = where.condition.isEmpty() ? QStringLiteral("1=1") : where.condition;
    Transaction tx(db_);
    const QString cols = columnList(def);
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                 .arg(quoted(recycleName(def.name)), cols, quoted(def.name), cond),
             where.params);
    const int n = db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(def.name), cond),
                           where.params);
    tx.commit();
    return n;
}

void Tables::restore(const QString& table, qint64 recno) {
    const TableDef def = layout(table);
    Transaction tx(db_);
    const QString cols = columnList(def);
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE recno = ?")
                 .arg(quoted(def.name), cols, quoted(recycleName(def.name))),
             {recno});
    if (db_.exec(
            QStringLiteral("DELETE FROM %1 WHERE recno = ?").arg(quoted(recycleName(def.name))),
            {recno}) != 1)
        throw StoreError(
            QStringLiteral("Table %1 has no deleted record %2").arg(def.name).arg(recno));
    tx.commit();
}

int Tables::deletedCount(const QString& table) {
    Statement st = db_.prepare(
        QStringLiteral("SELECT count(*) FROM %1").arg(quoted(recycleName(layout(table).name))));
    st.step();
    return int(st.integer(0));
}

void Tables::pack(const QString& table) {
    db_.exec(QStringLiteral("DELETE FROM %1").arg(quoted(recycleName(layout(table).name))));
}

void Tables::zap(const QString& table) {
    const QString name = layout(table).name;
    Transaction tx(db_);
    db_.exec(QStringLiteral("DELETE FROM %1").arg(quoted(name)));
    db_.exec(QStringLiteral("DELETE FROM %1").arg(quoted(recycleName(name))));
    tx.commit();
}

QList<Row> Tables::select(const QString& table, const Where& where, const QStringList& orderBy) {
    return selectLimited(table, where, orderBy, 0);
}

QList<Row> Tables::selectLimited(const QString& table, const Where& where,
                                 const QStringList& orderBy, int limit) {
    const TableDef def = layout(table);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(def), quoted(def.name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    QStringList order;
    for (const auto& f : orderBy)
        order << quoted(f);
    order << QStringLiteral("recno");
    sql += QStringLiteral(" ORDER BY ") + order.join(u", ");
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    Statement st = db_.prepare(sql, where.params);
    QList<Row> rows;
    while (st.step()) {
        QVariantMap values;
        for (int i = 0; i < def.fields.size(); ++i)
            values.insert(def.fields[i].name, fromStored(def.fields[i], st.value(i + 1)));
        rows.append(Row(st.integer(0), std::move(values)));
    }
    return rows;
}

std::optional<Row> Tables::first(const QString& table, const Where& where,
                                 const QStringList& orderBy) {
    const QList<Row> rows = selectLimited(table, where, orderBy, 1);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

std::optional<Row> Tables::get(const QString& table, qint64 recno) {
    return first(table, Where(QStringLiteral("recno = ?"), {recno}));
}

int Tables::count(const QString& table, const Where& where) {
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(quoted(layout(table).name));
    if (!where.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + where.condition;
    Statement st = db_.prepare(sql, where.params);
    st.step();
    return int(st.integer(0));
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
    // New record numbers follow every number the target has used, its deleted rows included,
    // so a later restore there cannot collide with a copied row.
    Statement next =
        db_.prepare(QStringLiteral("SELECT max(m) FROM (SELECT max(recno) AS m FROM %1 UNION ALL "
                                   "SELECT max(recno) FROM %2)")
                        .arg(quoted(dst.name), quoted(recycleName(dst.name))));
    next.step();
    const qint64 base = next.integer(0);
    const QString list = cols.isEmpty() ? QString() : QStringLiteral(", ") + cols.join(u", ");
    db_.exec(QStringLiteral("INSERT INTO %1 (recno%3) SELECT ? + row_number() OVER (ORDER BY "
                            "recno)%3 FROM %2 ORDER BY recno")
                 .arg(quoted(dst.name), quoted(src.name), list),
             {QVariant::fromValue<qint64>(base)});
}

void Tables::makeTag(const TagDef& tag) {
    const TableDef def = layout(tag.table);
    QStringList cols;
    for (const auto& f : tag.fields) {
        if (!def.field(f))
            throw StoreError(
                QStringLiteral("Tag %1 of %2 names a missing field %3").arg(tag.name, def.name, f));
        cols << quoted(f);
    }
    cols << QStringLiteral("recno");
    const QString index = quoted(def.name + u'_' + tag.name);
    Transaction tx(db_);
    db_.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
    db_.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(index, quoted(def.name), cols.join(u", ")));
    db_.exec(QStringLiteral("INSERT OR REPLACE INTO nimbral_tags VALUES (?, ?, ?)"),
             {def.name, tag.name, tag.expression});
    tx.commit();
}

bool Tables::hasTag(const QString& table, const QString& tag) {
    return !tagExpression(table, tag).isEmpty();
}

QString Tables::tagExpression(const QString& table, const QString& tag) {
    Statement st = db_.prepare(
        QStringLiteral("SELECT expr FROM nimbral_tags WHERE lower(tbl) = lower(?) AND tag = ?"),
        {table, tag});
    return st.step() ? st.text(0) : QString();
}

QStringList Tables::tags(const QString& table) {
    QStringList out;
    Statement st = db_.prepare(
        QStringLiteral("SELECT tag FROM nimbral_tags WHERE lower(tbl) = lower(?) ORDER BY tag"),
        {table});
    while (st.step())
        out << st.text(0);
    return out;
}

} // namespace nimbral::store
