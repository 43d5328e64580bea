/*
 * Creates, alters, fills and empties SQLite tables from typed field definitions, pairing each
 * table it creates with a recycle table of the same columns. A table name goes through layoutOf,
 * which reads a cache held by the Database and rebuilt from nimbral_layout when it is unloaded or
 * another connection has committed. SQL is then built with the recorded spelling. Removing a row
 * moves it to the recycle table and restoring brings it back under its old recno, so a number must
 * not be reused meanwhile. Layout changes alter both tables and nimbral_layout in one transaction
 * and call layoutChanged.
 */
#include "core/store/table.h"

#include "core/store/table_internal.h"

#include <algorithm>
#include <sqlite3.h>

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

// Column definitions of a live table: AUTOINCREMENT keeps record numbers growing past every
// number ever used, the deleted and packed ones included.
QString columnDefs(const TableDef& def, bool numbered) {
    // The recycle table takes its numbers from the live rows moved into it, so it needs the key
    // but no sequence of its own.
    QStringList cols{numbered ? QStringLiteral("recno INTEGER PRIMARY KEY AUTOINCREMENT")
                              : QStringLiteral("recno INTEGER PRIMARY KEY")};
    for (const auto& f : def.fields)
        cols << quoted(f.name) + u' ' + sqlType(f) + u' ' + defaultValueSql(f);
    return cols.join(u", ");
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

// SQLite changes this number when another connection commits, but not for commits made on this
// one. That is why methods here that change a layout also call layoutChanged.
qint64 dataVersion(Database& db) {
    Statement st = db.cached(QStringLiteral("PRAGMA data_version"));
    return st.step() ? st.integer(0) : 0;
}

// SQLite creates sqlite_sequence with the first AUTOINCREMENT table. In a database without one, a
// statement naming it would fail to prepare.
bool hasSequenceTable(Database& db) {
    return db
        .cached(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"))
        .step();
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

QString recycleName(const QString& table) {
    return table + QStringLiteral("__deleted");
}

Tables::Tables(Database& db) : db_(db) {
    ensureMeta();
}

// A loaded cache means loadLayouts has already queried nimbral_layout, so the script can be
// skipped. IF NOT EXISTS makes it harmless to run again for each new Tables until then.
void Tables::ensureMeta() {
    if (db_.layoutCache().loaded) return;
    db_.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS nimbral_layout (tbl TEXT NOT NULL, "
                                  "pos INTEGER NOT NULL, name TEXT NOT NULL,"
                                  " type TEXT NOT NULL, width INTEGER NOT NULL, decimals INTEGER "
                                  "NOT NULL, PRIMARY KEY (tbl, pos));"
                                  "CREATE TABLE IF NOT EXISTS nimbral_tags (tbl TEXT NOT NULL, tag "
                                  "TEXT NOT NULL, expr TEXT NOT NULL,"
                                  " PRIMARY KEY (tbl, tag));"));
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

// The live table, its recycle table and the layout rows belong together: remove and restore copy
// between the first two by column name, and layoutOf knows a table by the third alone.
void Tables::create(const TableDef& def) {
    if (exists(def.name)) throw StoreError(QStringLiteral("Table %1 already exists").arg(def.name));
    Transaction tx(db_);
    db_.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), columnDefs(def, true)));
    db_.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                 .arg(quoted(recycleName(def.name)), columnDefs(def, false)));
    // Positions count from 0 without gaps; addField relies on this to find the next free one.
    for (int i = 0; i < def.fields.size(); ++i) {
        const auto& f = def.fields[i];
        db_.exec(QStringLiteral("INSERT INTO nimbral_layout VALUES (?, ?, ?, ?, ?, ?)"),
                 {def.name, i, f.name, typeCode(f.type), f.width, f.decimals});
    }
    db_.layoutChanged();
    tx.commit();
}

// A missing table is no error, which lets recreate work on a table that was never made. Dropping
// also takes the table's indexes and its sqlite_sequence entry with it, so a recreated table
// numbers from 1.
void Tables::drop(const QString& table) {
    if (!exists(table)) return;
    // The meta tables compare tbl by exact case, so the recorded spelling is needed, and it must
    // be fetched before its rows are deleted.
    const QString name = layoutOf(table)->name;
    Transaction tx(db_);
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(name)));
    db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(recycleName(name))));
    db_.exec(QStringLiteral("DELETE FROM nimbral_layout WHERE tbl = ?"), {name});
    db_.exec(QStringLiteral("DELETE FROM nimbral_tags WHERE tbl = ?"), {name});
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
    // Both tables must gain the column, or the copies made by remove and restore would name one
    // that is absent on one side. Existing rows take the default: '' for text, 0 for numbers and
    // logicals, NULL for dates.
    for (const QString& t : {def.name, recycleName(def.name)})
        db_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 %4")
                     .arg(quoted(t), quoted(field.name), sqlType(field), defaultValueSql(field)));
    // With positions 0, 1 and 2 in use, size() is 3, the next free position.
    db_.exec(QStringLiteral("INSERT INTO nimbral_layout VALUES (?, ?, ?, ?, ?, ?)"),
             {def.name, def.fields.size(), field.name, typeCode(field.type), field.width,
              field.decimals});
    db_.layoutChanged();
    tx.commit();
}

// No ALTER TABLE is needed: SQLite does not enforce width or decimals, so the change lies in the
// stored integers and the layout row. The type is fixed because the stored form depends on it.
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
            // From 2 to 3 decimals, 1250 becomes 12500. From 3 to 2, 5 is added before dividing by
            // 10: 1234 gives 123 and 1235 gives 124. SQLite's integer division cuts towards zero,
            // so negatives are negated, rounded and negated back, making -1235 into -124.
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
    // The caller may spell the name in another case; the recorded name is used from here on. The
    // check must follow the rescaling, since the new width applies to numbers at the new scale. A
    // misfit throws before the commit.
    checked.name = old->name;
    for (const QString& t : {def.name, recycleName(def.name)})
        if (!valuesFit(db_, t, checked))
            throw StoreError(QStringLiteral("Field %1 of %2 holds values wider than %3")
                                 .arg(field.name, table)
                                 .arg(field.width));
    db_.exec(QStringLiteral(
                 "UPDATE nimbral_layout SET width = ?, decimals = ? WHERE tbl = ? AND name = ?"),
             {field.width, field.decimals, def.name, old->name});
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

// Makes sure the table's record numbers come from a sequence, so that a deleted row's number is
// not handed out again. The answer is remembered per table until the cache is replaced.
void Tables::ensureNumbered(const TableDef& def) {
    const QString key = def.name.toLower();
    if (db_.layoutCache().numbered.contains(key)) return;
    Statement st = db_.cached(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
        {def.name});
    // SQLite keeps the CREATE TABLE text, and the keyword in it tells whether the table has a
    // sequence.
    const bool numbered =
        st.step() && st.text(0).contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
    // Ends the read before the rebuild, as SQLite refuses to drop a table while a statement on the
    // connection is still pending.
    st.reset();
    if (!numbered) {
        // A table from an earlier release: rebuild it once with AUTOINCREMENT, and start its
        // sequence past every number its live and deleted rows hold.
        Transaction tx(db_);
        // DROP TABLE removes the indexes too, so their SQL is collected first and run again after
        // the rename. Indexes SQLite makes by itself have no SQL and are left out.
        QStringList indexes;
        Statement idx = db_.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                                   "'index' AND tbl_name = ? AND sql IS NOT NULL"),
                                    {def.name});
        while (idx.step())
            indexes << idx.text(0);
        const QString temp = def.name + QStringLiteral("__numbering");
        const QString cols = columnList(def);
        db_.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(temp), columnDefs(def, true)));
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                     .arg(quoted(temp), cols, quoted(def.name)));
        db_.exec(QStringLiteral("DROP TABLE %1").arg(quoted(def.name)));
        db_.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temp), quoted(def.name)));
        for (const QString& sql : indexes)
            db_.exec(sql);
        // With 7 the highest live number and 9 the highest deleted one, the sequence is set to 9
        // and the next row gets 10. Two empty tables give 0, so numbering begins at 1.
        Statement top =
            db_.prepare(QStringLiteral("SELECT max(coalesce((SELECT max(recno) FROM %1), 0), "
                                       "coalesce((SELECT max(recno) FROM %2), 0))")
                            .arg(quoted(def.name), quoted(recycleName(def.name))));
        top.step();
        const qint64 seq = top.integer(0);
        // sqlite_sequence has no unique key on name, so an entry left by the copy and rename must
        // be deleted; an insert would not replace it.
        db_.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {def.name});
        db_.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                 {def.name, QVariant::fromValue<qint64>(seq)});
        tx.commit();
    }
    // Set after the commit, so a rebuild that threw is tried again next time.
    db_.layoutCache().numbered.insert(key);
}

// Sets up an Inserter for a single row; a caller with many rows should keep one Inserter and
// append through it.
qint64 Tables::append(const QString& table, const QVariantMap& values) {
    return Inserter(*this, table).append(values);
}

void Tables::update(const QString& table, qint64 recno, const QVariantMap& values) {
    const auto def = layoutOf(table);
    QList<bool> given;
    const QVariantList stored = checkedValues(*def, values, false, &given);
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < def->fields.size(); ++i) {
        if (!given[i]) continue;
        sets << quoted(def->fields[i].name) + QStringLiteral(" = ?");
        params << stored[i];
    }
    // With no fields there is no valid UPDATE to run, so the call ends here without checking that
    // the record exists.
    if (sets.isEmpty()) return;
    // The record number goes last because its placeholder follows those of the SET list.
    params << recno;
    // SQLite counts matched rows even when the values are unchanged, so any count but 1 means
    // there is no such record.
    if (db_.execCached(QStringLiteral("UPDATE %1 SET %2 WHERE recno = ?")
                           .arg(quoted(def->name), sets.join(u", ")),
                       params) != 1)
        throw StoreError(QStringLiteral("Table %1 has no record %2").arg(def->name).arg(recno));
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

// Unlike removeWhere without a condition, this keeps no copies and also clears rows deleted
// earlier.
void Tables::zap(const QString& table) {
    const QString name = layoutOf(table)->name;
    Transaction tx(db_);
    db_.exec(QStringLiteral("DELETE FROM %1").arg(quoted(name)));
    db_.exec(QStringLiteral("DELETE FROM %1").arg(quoted(recycleName(name))));
    // Nothing is left that a number could collide with: numbering starts again.
    if (hasSequenceTable(db_))
        db_.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {name});
    tx.commit();
}

// The target's fields decide what is copied: those the source lacks take their defaults, and
// source fields the target lacks are left behind. Copies get new numbers.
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
        // The scan is needed just when the source field is wider; f carries the target's width to
        // test against.
        if (s->width > f.width && !valuesFit(db_, src.name, f))
            throw StoreError(QStringLiteral("Field %1 of %2 holds values wider than %3.%1")
                                 .arg(f.name, src.name, dst.name));
        cols << quoted(f.name);
    }
    Transaction tx(db_);
    // The target numbers the copies past every number it has used, so a later restore there
    // cannot collide with a copied row.
    ensureNumbered(dst);
    // With no field in common, each source row still yields one row: a NULL recno makes SQLite
    // assign the next number. In both forms ORDER BY keeps the source order, so rows 3, 8 and 9
    // copied to a table last numbered 20 become 21, 22 and 23.
    if (cols.isEmpty())
        db_.exec(QStringLiteral("INSERT INTO %1 (recno) SELECT NULL FROM %2 ORDER BY recno")
                     .arg(quoted(dst.name), quoted(src.name)));
    else
        db_.exec(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2 ORDER BY recno")
                     .arg(quoted(dst.name), quoted(src.name), cols.join(u", ")));
    tx.commit();
}

// The index is built from tag.fields, while tag.expression is just recorded as text for
// tagExpression; nothing here compares the two.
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
    // Rows with equal keys then lie in record order in the index, the tie-break that Order
    // promises. tagFields takes this column off again.
    cols << QStringLiteral("recno");
    const QString index = quoted(def->name + u'_' + tag.name);
    Transaction tx(db_);
    db_.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
    db_.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(index, quoted(def->name), cols.join(u", ")));
    db_.exec(QStringLiteral("INSERT OR REPLACE INTO nimbral_tags VALUES (?, ?, ?)"),
             {def->name, tag.name, tag.expression});
    tx.commit();
    // The remembered fields may be those of the replaced index. The key must be formed just as in
    // tagFields, or the old entry would survive.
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

// Looks in the cache, then at the index as it stands, then in the catalogue. The index comes
// before the catalogue because makeTag may have given the tag other fields.
QStringList Tables::tagFields(const QString& table, const QString& tag) {
    const auto def = layoutOf(table);
    const QString key = (def->name + u'/' + tag).toLower();
    if (auto it = db_.layoutCache().tagFields.constFind(key);
        it != db_.layoutCache().tagFields.cend())
        return it.value();
    QStringList fields;
    // An index that does not exist yields no rows rather than an error, which leads to the
    // catalogue below.
    Statement st =
        db_.prepare(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                    {def->name + u'_' + tag});
    while (st.step())
        fields << st.text(0);
    if (!fields.isEmpty() && fields.last().compare(u"recno", Qt::CaseInsensitive) == 0)
        fields.removeLast();
    if (fields.isEmpty()) {
        const auto known = catalogue::findTag(def->name, tag);
        if (!known) throw StoreError(QStringLiteral("Table %1 has no tag %2").arg(def->name, tag));
        fields = known->fields;
    }
    // Gives each name the layout's spelling. A field the layout lacks throws here, before anything
    // is cached.
    for (QString& f : fields) {
        const int i = def->indexOf(f);
        if (i < 0) noField(def->name, f);
        f = def->fields[i].name;
    }
    db_.layoutCache().tagFields.insert(key, fields);
    return fields;
}

} // namespace nimbral::store
