#include "core/migrate/migration.h"

#include "core/migrate/dbf_reader.h"
#include "core/store/backend.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/store/upgrade.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace nimbral::migrate {

namespace {

using store::FieldDef;
using store::FieldType;
using store::TableDef;

const QStringList kGlobalTables = {QStringLiteral("company"), QStringLiteral("company2"),
                                   QStringLiteral("users"), QStringLiteral("bankmast"),
                                   QStringLiteral("backdt")};
const QStringList kCompanyTables = {QStringLiteral("payment"), QStringLiteral("dp_trans"),
                                    QStringLiteral("dep_adj"), QStringLiteral("ot_mast"),
                                    QStringLiteral("reqcpc")};

// One old table file, checked, with the layout it arrives in.
struct Source {
    QString ccode;
    QString table;
    std::unique_ptr<DbfReader> reader;
    TableDef layout;
    QList<int> columns; // for each layout field, the old file's field, or -1
};

// The old release's file names come in any letter case.
QString findFile(const QDir& dir, const QString& name) {
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

// The layouts a table had, told apart by their field counts.
QList<TableDef> knownLayouts(const QString& table) {
    namespace cat = store::catalogue;
    QList<TableDef> all{*cat::find(table)};
    if (table == u"company2" || table == u"dp_trans" || table == u"ot_mast")
        all.append(cat::beforeForm143(all.first()));
    if (table == u"company") all.append(cat::legacyCompany54());
    if (table == u"payment") all.append(cat::legacyPayment33());
    if (table == u"dep_adj") all.append(cat::legacyDepAdj15());
    if (table == u"ot_mast") all.append(cat::legacyOtMast29());
    return all;
}

TableDef layoutFor(const QString& table, const DbfReader& r) {
    const int count = int(r.fields().size());
    for (TableDef def : knownLayouts(table)) {
        if (def.fields.size() != count) continue;
        // A collection code one character wide is widened by the upgrade, as on opening.
        const int section = r.fieldIndex(QStringLiteral("section"));
        const bool sectioned = table == u"payment" || table == u"dp_trans" || table == u"dep_adj";
        if (sectioned && section >= 0 && r.fields().at(section).length == 1)
            def = store::catalogue::withNarrowSection(def);
        return def;
    }
    throw DbfError(QStringLiteral("%1: %2 fields; no layout of %3 has that many")
                       .arg(QFileInfo(r.path()).fileName())
                       .arg(count)
                       .arg(table));
}

// Fields by name; the old fields our layout names differently fill the remaining ones in
// order, so nothing the file holds is dropped.
QList<int> columnsFor(const TableDef& def, const DbfReader& r) {
    QList<int> columns(def.fields.size(), -1);
    QList<bool> used(r.fields().size(), false);
    for (int i = 0; i < def.fields.size(); ++i) {
        const int at = r.fieldIndex(def.fields[i].name);
        if (at >= 0) columns[i] = at, used[at] = true;
    }
    int next = 0;
    for (int i = 0; i < def.fields.size(); ++i) {
        if (columns[i] >= 0) continue;
        while (next < used.size() && used[next])
            ++next;
        if (next == used.size()) break;
        columns[i] = next;
        used[next] = true;
    }
    return columns;
}

QString asText(const DbfField& from, const QVariant& v) {
    switch (from.type) {
    case 'D':
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : v.toString();
    case 'L':
        return v.isValid() ? (v.toBool() ? QStringLiteral("T") : QStringLiteral("F")) : QString();
    case 'T':
        return v.toDateTime().toString(Qt::ISODate);
    case 'B':
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

// The old value in the form the store takes for the field; the store then checks it.
QVariant storeValue(const FieldDef& to, const DbfField& from, const QVariant& v) {
    switch (to.type) {
    case FieldType::Text:
        return asText(from, v);
    case FieldType::Number:
        if (from.type == 'B' || from.type == 'L') return v;
        if (from.type == 'I') return QString::number(v.toLongLong()); // integers mean scaled
        {
            const QString text = v.toString();
            if (text.isEmpty()) return qint64(0);
            // Exact text to the field's scale; anything else goes on as text for the store
            // to refuse with its own message.
            if (const auto n = store::parseExact(text, to.decimals)) return *n;
            return text;
        }
    case FieldType::Date:
        if (from.type == 'T') return v.toDateTime().date();
        return from.type == 'D' ? v : QVariant(asText(from, v));
    case FieldType::DateTime:
        if (from.type == 'D')
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        return from.type == 'T' ? v : QVariant(asText(from, v));
    case FieldType::Logical:
        if (from.type == 'L') return v.isValid() && v.toBool();
        return asText(from, v);
    }
    return v;
}

class Run {
public:
    Run(const MigrationOptions& options, MigrationResult& result)
        : options_(options), result_(result) {}

    void open(const QString& ccode, const QString& table, const QString& path) {
        Source s;
        s.ccode = ccode;
        s.table = table;
        s.reader = std::make_unique<DbfReader>(path);
        s.layout = layoutFor(table, *s.reader);
        s.columns = columnsFor(s.layout, *s.reader);
        total_ += s.reader->recordCount();
        sources_.push_back(std::move(s));
    }
    std::vector<Source>& sources() { return sources_; }

    // Rows of one old table into the table of the same name, which it (re)makes in the
    // layout the file has.
    void load(store::Tables& tables, Source& s) {
        if (!tables.exists(s.table))
            tables.create(s.layout);
        else if (tables.layout(s.table).fields != s.layout.fields)
            tables.recreate(s.layout);
        else
            tables.zap(s.table);
        TableReport report{s.ccode, s.table, int(s.reader->fields().size())};
        store::Inserter insert(tables, s.table);
        const DbfReader& r = *s.reader;
        const auto& fields = s.layout.fields;
        QVariantList values(fields.size());
        tell(s);
        for (int rec = 0; rec < r.recordCount(); ++rec) {
            for (int i = 0; i < fields.size(); ++i) {
                const int at = s.columns[i];
                values[i] =
                    at < 0 ? QVariant() : storeValue(fields[i], r.fields()[at], r.value(rec, at));
            }
            try {
                const qint64 recno = insert.append(values);
                if (r.isDeleted(rec)) {
                    tables.remove(s.table, recno);
                    ++report.recycled;
                } else {
                    ++report.rows;
                }
            } catch (const store::StoreError& e) {
                ++report.refused;
                result_.refused.append({s.ccode, s.table, rec + 1, e.message()});
            }
            if ((++done_ & 0x7FF) == 0) tell(s);
        }
        tell(s);
        result_.tables.append(report);
    }

private:
    void tell(const Source& s) {
        if (options_.progress) options_.progress({s.ccode, s.table, done_, total_});
    }
    const MigrationOptions& options_;
    MigrationResult& result_;
    std::vector<Source> sources_;
    qint64 done_ = 0;
    qint64 total_ = 0;
};

// Data the target already holds: a second run would mix two copies.
bool holdsData(const store::WorkFolder& target, const QStringList& codes) {
    if (QFileInfo::exists(target.globalDatabase())) {
        auto global = store::openGlobalDatabase(target);
        store::Tables t(*global);
        for (const QString& table :
             {QStringLiteral("company"), QStringLiteral("users"), QStringLiteral("bankmast")})
            if (t.count(table) > 0) return true;
    }
    for (const QString& code : codes)
        if (QFileInfo::exists(target.companyDatabase(code))) return true;
    return false;
}

} // namespace

int MigrationResult::rows() const {
    int n = 0;
    for (const auto& t : tables)
        n += t.rows;
    return n;
}

int MigrationResult::recycled() const {
    int n = 0;
    for (const auto& t : tables)
        n += t.recycled;
    return n;
}

QString MigrationResult::summary() const {
    QString s;
    if (!ok) return error;
    s += QStringLiteral("Tables: %1, rows: %2, recycled rows: %3, refused: %4\n")
             .arg(tables.size())
             .arg(rows())
             .arg(recycled())
             .arg(refused.size());
    for (const auto& t : tables) {
        const QString name = t.ccode.isEmpty() ? t.table : t.ccode + u'/' + t.table;
        s += QStringLiteral("  %1: %2 rows, %3 recycled, %4 refused (%5 fields)\n")
                 .arg(name)
                 .arg(t.rows)
                 .arg(t.recycled)
                 .arg(t.refused)
                 .arg(t.fieldCount);
    }
    for (const auto& r : refused) {
        const QString name = r.ccode.isEmpty() ? r.table : r.ccode + u'/' + r.table;
        s += QStringLiteral("Refused %1 record %2: %3\n").arg(name).arg(r.record).arg(r.message);
    }
    return s;
}

bool looksLikeEarlierRelease(const QString& folder) {
    const QDir old(folder);
    if (folder.isEmpty() || !old.exists()) return false;
    for (const QString& table : kGlobalTables)
        if (!findFile(old, table + QStringLiteral(".dbf")).isEmpty()) return true;
    for (const QString& entry : old.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!store::isCompanyCode(entry.toUpper())) continue;
        const QDir dir(old.filePath(entry));
        for (const QString& table : kCompanyTables)
            if (!findFile(dir, table + QStringLiteral(".dbf")).isEmpty()) return true;
    }
    return false;
}

MigrationResult migrateFolder(const QString& oldFolder, const store::WorkFolder& target,
                              const MigrationOptions& options) {
    MigrationResult result;
    Run run(options, result);
    const QDir old(oldFolder);
    QStringList codes;
    QStringList built;
    try {
        // Each company is filled in the file of the folder built for it; a server's schemas
        // are filled from such a folder by the copy.
        if (store::storeBackend(target).onServer())
            throw DbfError(QStringLiteral("%1 keeps its data on a PostgreSQL server: bring the "
                                          "earlier release into a local working folder, then "
                                          "put it on the server with nimbral-cli copy")
                               .arg(QDir::toNativeSeparators(target.root())));
        if (!old.exists())
            throw DbfError(
                QStringLiteral("%1: no such folder").arg(QDir::toNativeSeparators(oldFolder)));
        for (const QString& table : kGlobalTables) {
            const QString path = findFile(old, table + QStringLiteral(".dbf"));
            if (!path.isEmpty()) run.open({}, table, path);
        }
        for (const QString& entry : old.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString code = entry.toUpper();
            if (!store::isCompanyCode(code)) continue;
            bool any = false;
            for (const QString& table : kCompanyTables) {
                const QString path =
                    findFile(QDir(old.filePath(entry)), table + QStringLiteral(".dbf"));
                if (!path.isEmpty()) run.open(code, table, path), any = true;
            }
            if (any) codes.append(code);
        }
        if (run.sources().empty())
            throw DbfError(QStringLiteral("%1 holds no tables of the earlier release")
                               .arg(QDir::toNativeSeparators(oldFolder)));
        if (!options.replace && holdsData(target, codes))
            throw DbfError(
                QStringLiteral("%1 already holds data; bring it in again only to replace it")
                    .arg(QDir::toNativeSeparators(target.root())));

        QDir().mkpath(target.root());
        for (const QString& code : codes) {
            const QString dir = store::buildCompanyFolder(target, code);
            built.append(code);
            auto db = store::Database::open(QDir(dir).filePath(QStringLiteral("company.db")),
                                            store::Access::Sole);
            store::Tables tables(*db);
            store::Transaction tx(*db);
            for (Source& s : run.sources())
                if (s.ccode == code) run.load(tables, s);
            store::upgradeCompanyTables(tables);
            tx.commit();
        }
        auto global = store::openGlobalDatabase(target);
        store::Tables globalTables(*global);
        {
            store::Transaction tx(*global);
            for (Source& s : run.sources())
                if (s.ccode.isEmpty()) run.load(globalTables, s);
            store::upgradeCompanyLayout(globalTables);
            tx.commit();
        }
        for (const QString& code : codes)
            store::placeCompanyFolder(target, code);
        built.clear();
        // The old index files are not read: every company gets its tags made afresh.
        for (const QString& code : codes) {
            auto company = store::openCompanyDatabase(target, code);
            store::Tables tables(*company);
            store::ncindex(globalTables, tables);
        }
        result.ok = true;
    } catch (const DbfError& e) {
        result.error = e.message();
    } catch (const store::StoreError& e) {
        result.error = e.message();
    }
    for (const QString& code : built)
        store::discardUnfinishedCompany(target, code);
    if (!result.ok) result.tables.clear(), result.refused.clear();
    return result;
}

} // namespace nimbral::migrate
