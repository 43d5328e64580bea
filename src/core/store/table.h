#pragma once
// Tables over a Database: layouts recorded in a meta table, typed rows, the recycle
// table that keeps deleted rows until a pack, index tags, and layout changes.
#include "core/base/money.h"
#include "core/store/catalogue.h"
#include "core/store/database.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>
#include <functional>

namespace nimbral::store {

// One record: its record number and its values by field name. Text comes back
// trimmed on the right, numbers as integers scaled by the field's decimals,
// dates as QDate (null = empty), logicals as bool.
class Row {
public:
    Row() = default;
    Row(qint64 recno, QVariantMap values) : recno_(recno), values_(std::move(values)) {}

    qint64 recno() const { return recno_; }
    const QVariantMap& values() const { return values_; }
    QVariantMap& values() { return values_; }
    bool has(const QString& f) const { return values_.contains(f); }

    QString text(const QString& f) const { return values_.value(f).toString(); }
    qint64 number(const QString& f) const { return values_.value(f).toLongLong(); }
    Money money(const QString& f) const { return Money::fromPaise(number(f)); }
    Rate rate(const QString& f) const { return Rate::fromThousandths(number(f)); }
    QDate date(const QString& f) const { return values_.value(f).toDate(); }
    QDateTime dateTime(const QString& f) const { return values_.value(f).toDateTime(); }
    bool logical(const QString& f) const { return values_.value(f).toBool(); }
    void set(const QString& f, const QVariant& v) { values_.insert(f, v); }

private:
    qint64 recno_ = 0;
    QVariantMap values_;
};

// A filter for reads: an SQL condition over quoted field names with positional
// parameters, e.g. {"\"year\" = ? AND \"section\" = ?", {year, code}}. Values never go
// into the SQL text.
struct Where {
    QString condition;
    QVariantList params;
    Where() = default;
    Where(QString c, QVariantList p = {}) : condition(std::move(c)), params(std::move(p)) {}
    // Equality on each named field, joined by AND.
    static Where equals(const QVariantMap& fields);
};

class Tables {
public:
    explicit Tables(Database& db);
    Database& db() { return db_; }

    // Layout
    bool exists(const QString& table);
    void create(const TableDef& def);   // fails when it exists
    void recreate(const TableDef& def); // drops and creates empty, with no tags
    void drop(const QString& table);
    TableDef layout(const QString& table);
    int fieldCount(const QString& table);
    int fieldWidth(const QString& table, const QString& field);
    void addField(const QString& table, const FieldDef& field);
    // Changes a field's width and decimals; stored numbers are rescaled to the new decimals.
    void changeField(const QString& table, const FieldDef& field);

    // Rows (live rows only; the recycle table is read by restore alone)
    qint64 append(const QString& table, const QVariantMap& values);
    void update(const QString& table, qint64 recno, const QVariantMap& values);
    // Moves the row into the recycle table; it is gone from every read until restored.
    void remove(const QString& table, qint64 recno);
    int removeWhere(const QString& table, const Where& where);
    void restore(const QString& table, qint64 recno);
    int deletedCount(const QString& table);
    void pack(const QString& table); // forgets deleted rows for good
    void zap(const QString& table);  // empties the table, keeping nothing
    // Rows in the order of the named fields, then record order.
    QList<Row> select(const QString& table, const Where& where = {},
                      const QStringList& orderBy = {});
    std::optional<Row> first(const QString& table, const Where& where = {},
                             const QStringList& orderBy = {});
    std::optional<Row> get(const QString& table, qint64 recno);
    int count(const QString& table, const Where& where = {});
    // Copies every live row of one table into another of the same layout.
    void copyRows(const QString& from, const QString& to);

    // Tags
    void makeTag(const TagDef& tag); // replaces a tag of the same name
    bool hasTag(const QString& table, const QString& tag);
    QString tagExpression(const QString& table, const QString& tag); // empty when none
    QStringList tags(const QString& table);

private:
    QList<Row> selectLimited(const QString& table, const Where& where, const QStringList& orderBy,
                             int limit);
    QVariant toStored(const QString& table, const FieldDef& f, const QVariant& v);
    QVariant fromStored(const FieldDef& f, const QVariant& v) const;
    QVariantMap checkedValues(const QString& table, const QVariantMap& values, bool fill);
    void ensureMeta();
    Database& db_;
};

// SQL column type for a field.
QString sqlType(const FieldDef& f);
QString recycleName(const QString& table);

} // namespace nimbral::store
