#pragma once
// Tables over a Database: layouts recorded in a meta table, typed rows, the recycle
// table that keeps deleted rows until a pack, index tags, and layout changes.
#include "core/base/money.h"
#include "core/store/catalogue.h"
#include "core/store/database.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace nimbral::store {

// One record: its record number and its values in layout order, with the layout they follow.
// Text comes back trimmed on the right, numbers as integers scaled by the field's decimals,
// dates as QDate (null = empty), logicals as bool. A field is named in any case; reading one
// the layout lacks throws StoreError.
class Row {
public:
    Row() = default;
    Row(qint64 recno, std::shared_ptr<const TableDef> layout, QVariantList values);
    // A copy of a row read through a cursor keeps its values, not the cursor's position.
    Row(const Row& o);
    Row& operator=(const Row& o);
    Row(Row&&) noexcept = default;
    Row& operator=(Row&&) noexcept = default;

    qint64 recno() const { return recno_; }
    const TableDef& layout() const;
    QVariantMap values() const;
    bool has(const QString& f) const;

    QVariant value(const QString& f) const;
    QString text(const QString& f) const;
    qint64 number(const QString& f) const;
    // Money and rates follow the field's decimals: a whole-rupee field reads as rupees.
    Money money(const QString& f) const;
    Rate rate(const QString& f) const;
    QDate date(const QString& f) const;
    QDateTime dateTime(const QString& f) const;
    bool logical(const QString& f) const;
    void set(const QString& f, const QVariant& v);
    // The same record with the same values (both read whole, not through a field list).
    bool sameAs(const Row& o) const;

private:
    friend class Cursor;
    int at(const QString& f) const;
    QVariant valueAt(int i) const;
    qint64 integerAt(int i) const;
    void materialise();
    qint64 recno_ = 0;
    std::shared_ptr<const TableDef> def_;
    QVariantList values_;
    const detail::StatementImpl* live_ = nullptr; // a cursor's current row, read on demand
};

// A filter for reads: an SQL condition over quoted field names with positional
// parameters, e.g. {"\"year\" = ? AND \"section\" = ?", {year, code}}. Values never go
// into the SQL text. A quoted name the table lacks is an error, never a string.
struct Where {
    QString condition;
    QVariantList params;
    Where() = default;
    Where(QString c, QVariantList p = {}) : condition(std::move(c)), params(std::move(p)) {}
    // Equality on each named field, joined by AND; an empty date matches IS NULL.
    static Where equals(const QVariantMap& fields);
    // Both conditions (either may be empty), parameters in the order written.
    static Where both(const Where& a, const Where& b);
};

// The order of a read: named fields, or the key fields of a tag; record order breaks ties.
class Order {
public:
    Order() = default;
    Order(const QStringList& fields) : fields_(fields) {}
    Order(std::initializer_list<QString> fields) : fields_(fields) {}
    static Order byTag(const QString& tag) {
        Order o;
        o.tag_ = tag;
        return o;
    }
    const QStringList& fields() const { return fields_; }
    const QString& tag() const { return tag_; }

private:
    QStringList fields_;
    QString tag_;
};
inline Order byTag(const QString& tag) {
    return Order::byTag(tag);
}

// Sums of number fields for one combination of group values.
struct GroupTotal {
    QVariantList keys;  // the group fields' values, typed as rows read them
    QList<qint64> sums; // scaled by each sum field's decimals
    qint64 count = 0;
};

class Cursor;

// A sum over the rows of another table linked to each row read: those whose `links` fields
// (field of `table` -> field of the row read) hold the row's values, and that `where` (over
// `table`'s fields) picks.
struct LinkedSum {
    QString table;
    QString field;
    QList<std::pair<QString, QString>> links;
    Where where;
};

// What became of a row read earlier: still as read, changed by someone, or gone.
enum class RowCheck { Same, Changed, Gone };
inline const QString kChangedByAnotherUser =
    QStringLiteral("This entry was changed by another user, shown again.");
inline const QString kDeletedByAnotherUser =
    QStringLiteral("This entry was deleted by another user.");

// An add found its key stored meanwhile (by another user, after the screen's check). It
// carries the message the screen's own check gives for a key in use.
class TakenMeanwhile : public std::runtime_error {
public:
    explicit TakenMeanwhile(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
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
    // The cached layout itself, shared with the rows read from it.
    std::shared_ptr<const TableDef> layoutOf(const QString& table);
    int fieldCount(const QString& table);
    int fieldWidth(const QString& table, const QString& field);
    void addField(const QString& table, const FieldDef& field);
    // Changes a field's width and decimals; stored numbers are rescaled to the new decimals.
    void changeField(const QString& table, const FieldDef& field);

    // Rows (live rows only; the recycle table is read by restore alone)
    qint64 append(const QString& table, const QVariantMap& values);
    void update(const QString& table, qint64 recno, const QVariantMap& values);
    // One UPDATE of every live row the filter picks. `values` are checked as update checks
    // them; `copies` (field -> source field) set a field to another field of the same row, as
    // stored, so both must have the same type and decimals and the value must fit. Returns the
    // rows changed.
    int updateWhere(const QString& table, const QVariantMap& values, const Where& where,
                    const QMap<QString, QString>& copies = {});
    // One INSERT ... SELECT: a row appended to `to` for each live row of `from` that the filter
    // picks, in the order given (then record order), numbered as appends are. Fields named in
    // `copies` (field of `to` -> field of `from`) take the source row's value as stored; the
    // others take `values` (checked; empty when not given). Returns the rows appended.
    int appendFrom(const QString& to, const QString& from, const QMap<QString, QString>& copies,
                   const QVariantMap& values, const Where& where = {}, const Order& order = {});
    // Moves the row into the recycle table; it is gone from every read until restored.
    void remove(const QString& table, qint64 recno);
    int removeWhere(const QString& table, const Where& where);
    void restore(const QString& table, qint64 recno);
    int deletedCount(const QString& table);
    void pack(const QString& table); // forgets deleted rows for good
    void zap(const QString& table);  // empties the table, keeping nothing
    // Rows in the given order, then record order.
    QList<Row> select(const QString& table, const Where& where = {}, const Order& order = {});
    std::optional<Row> first(const QString& table, const Where& where = {},
                             const Order& order = {});
    std::optional<Row> get(const QString& table, qint64 recno);
    // The live row with the highest record number that the filter picks (the last one added).
    std::optional<Row> last(const QString& table, const Where& where);
    // Picks the rows whose `field` holds a value that two or more of the rows `within` picks
    // hold. With an index on `within`'s equality fields and `field`, the values are found from
    // the index alone.
    Where heldMoreThanOnce(const QString& table, const QString& field, const Where& within);
    // Reads the row again and compares it with what was read before; a screen calls it inside
    // the unit that rewrites the row, so nobody's change in between is overwritten unseen.
    RowCheck recheck(const QString& table, const Row& asRead);
    // The same given the row as read; without it, only whether the record is still there.
    RowCheck recheck(const QString& table, qint64 recno, const Row* asRead);
    // Reads rows one at a time without building the list; the Row passed is valid during
    // the call (copy it to keep it).
    void forEach(const QString& table, const Where& where, const Order& order,
                 const std::function<void(const Row&)>& fn);
    Cursor cursor(const QString& table, const Where& where = {}, const Order& order = {});
    // The same, reading only the named fields: the rows' layout holds just those, so a read of
    // any other field throws. For long scans that need a few fields of a wide table.
    void forEach(const QString& table, const Where& where, const Order& order,
                 const QStringList& fields, const std::function<void(const Row&)>& fn);
    Cursor cursor(const QString& table, const Where& where, const Order& order,
                  const QStringList& fields);
    // Like forEach over the named fields, each row with its linked sum (scaled by the summed
    // field's decimals), in one statement; with an index on the link fields each row's sum
    // reads only its own links.
    void forEachWithSum(const QString& table, const Where& where, const Order& order,
                        const QStringList& fields, const LinkedSum& sum,
                        const std::function<void(const Row&, qint64)>& fn);
    int count(const QString& table, const Where& where = {});
    // Exact sum of a number field, scaled by its decimals.
    qint64 sum(const QString& table, const QString& field, const Where& where = {});
    // Sums per combination of the group fields, in the order of those fields.
    QList<GroupTotal> groupSum(const QString& table, const QStringList& groupFields,
                               const QStringList& sumFields, const Where& where = {});
    // Copies every live row of one table into another of the same layout.
    void copyRows(const QString& from, const QString& to);

    // Tags
    void makeTag(const TagDef& tag); // replaces a tag of the same name
    bool hasTag(const QString& table, const QString& tag);
    QString tagExpression(const QString& table, const QString& tag); // empty when none
    QStringList tags(const QString& table);
    // The key fields of a tag: the index as last made, else the catalogue's tag.
    QStringList tagFields(const QString& table, const QString& tag);

    // The value stored for a field, checked against its type, width and decimals.
    QVariant toStored(const QString& table, const FieldDef& f, const QVariant& v);

private:
    friend class Inserter;
    friend class RecnoSet;
    QString orderBy(const TableDef& def, const Order& order);
    // The columns copied as stored from `from` into the fields of `to`, checked.
    QString copiedColumn(const TableDef& to, const QString& field, const TableDef& from,
                         const QString& source, const Where& picked);
    QString selectSql(const TableDef& def, const Where& where, const Order& order, int limit,
                      const TableDef* read = nullptr);
    // Streamed: for cursors, whose rows are read as they come (see Database::stream).
    Statement prepareOn(const TableDef& def, const QString& sql, const QVariantList& params,
                        bool streamed = false);
    QList<Row> selectLimited(const QString& table, const Where& where, const Order& order,
                             int limit);
    QStringList setClauses(const TableDef& def, const QVariantMap& values, QList<bool>& given,
                           QVariantList& params);
    QVariantList checkedValues(const TableDef& def, const QVariantMap& values, bool fill,
                               QList<bool>* given = nullptr);
    void ensureNumbered(const TableDef& def);
    void loadLayouts();
    void ensureMeta();
    Database& db_;
};

// A read in progress: one row at a time, nothing kept but the current row.
class Cursor {
public:
    bool next(); // false at the end
    const Row& row() const { return row_; }

private:
    friend class Tables;
    Cursor(Statement st, std::shared_ptr<const TableDef> def);
    Statement st_;
    Row row_;
};

// Record numbers held in a scratch table of the connection, so that one statement can work on
// all of them however many they are (`where()` picks them). One set at a time per connection;
// it is emptied when it goes.
class RecnoSet {
public:
    RecnoSet(Tables& tables, const QList<qint64>& recnos);
    ~RecnoSet();
    RecnoSet(const RecnoSet&) = delete;
    RecnoSet& operator=(const RecnoSet&) = delete;
    Where where() const;

private:
    Tables& tables_;
};

// Appends many rows to one table through one prepared statement.
class Inserter {
public:
    Inserter(Tables& tables, const QString& table);
    // Values by field name in any case; fields not given are stored empty.
    qint64 append(const QVariantMap& values);
    // Values in layout order; fields past the end are stored empty.
    qint64 append(const QVariantList& values);
    const TableDef& layout() const { return *def_; }

private:
    void bindField(int i, const QVariant& v);
    void bindEmpty(int i);
    Tables& tables_;
    std::shared_ptr<const TableDef> def_;
    Statement st_;
    std::vector<char> seen_;     // per field, for the row being bound
    QStringList names_;          // the names of the last map, in its order...
    std::vector<int> positions_; // ...and their fields
};

// For copying a database as stored (record numbers included): whether a table, the store's
// own ones too, is there; the highest record number the table has given out (live, deleted and
// numbered past); and numbering of later appends continued after `high`.
bool hasStoredTable(Database& db, const QString& name);
qint64 numberedUpTo(Database& db, const QString& table);
void numberFrom(Database& db, const QString& table, qint64 high);

// SQL column type for a field.
QString sqlType(const FieldDef& f);
QString recycleName(const QString& table);

// Money and rates as a number field stores them, by its decimals; nullopt when the value
// needs more decimals than the field has (1500.50 into a whole-rupee field).
std::optional<qint64> storedValue(const FieldDef& f, Money m);
std::optional<qint64> storedValue(const FieldDef& f, Rate r);
// A stored number read as money or as a rate (halves away from zero past two or three decimals).
Money moneyOf(const FieldDef& f, qint64 stored);
Rate rateOf(const FieldDef& f, qint64 stored);
// Exact decimal text ("12", "-3.5") scaled by 10^decimals; nullopt when it is not a number or
// needs more decimals.
std::optional<qint64> parseExact(const QString& text, int decimals);

} // namespace nimbral::store
