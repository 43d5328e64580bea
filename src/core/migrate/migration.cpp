#include "core/migrate/migration.h"

#include "core/migrate/dbf_reader.h"
#include "core/migrate/sealing.h"
#include "core/platform/durable.h"
#include "core/store/backend.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/store/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>

namespace nimbral::migrate {

namespace {

using store::FieldDef;
using store::FieldType;
using store::TableDef;

// Base names of the .dbf files looked for directly in the old folder; a missing one is skipped.
const QStringList kGlobalTables = {QStringLiteral("company"), QStringLiteral("company2"),
                                   QStringLiteral("users"), QStringLiteral("bankmast"),
                                   QStringLiteral("backdt")};
// Looked for inside each company folder; a folder with none of these is not taken as a company.
const QStringList kCompanyTables = {QStringLiteral("payment"), QStringLiteral("dp_trans"),
                                    QStringLiteral("dep_adj"), QStringLiteral("ot_mast"),
                                    QStringLiteral("reqcpc")};

// One old table file, checked, with the layout it arrives in.
struct Source {
    // Empty for a global table; migrateFolder picks the sources for each database by this.
    QString ccode;
    QString table;
    std::unique_ptr<DbfReader> reader;
    TableDef layout;
    // Worked out once in open, so load can go by position and needs no name lookup per record.
    QList<int> columns; // for each layout field, the old file's field, or -1
};

// The old release's file names come in any letter case.
QString findFile(const QDir& dir, const QString& name) {
    // When two names differ only in case, the first one listed wins. No match gives a null string,
    // which callers test with isEmpty.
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

// Only the field count decides the match; names are left to columnsFor. A count that fits no
// layout ends the whole migration with DbfError.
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
    // Two passes: exact names first, then leftovers in file order. With layout A, B, C and file A,
    // X, C the first pass gives 0, -1, 2 and the second puts X (1) under B. Doing the leftovers
    // first could take a column that a later name needs.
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

// Blank dates, times and unknown logicals all come out as empty text.
QString asText(const DbfField& from, const QVariant& v) {
    switch (from.type) {
    case 'D':
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : v.toString();
    case 'L':
        return v.isValid() ? (v.toBool() ? QStringLiteral("T") : QStringLiteral("F")) : QString();
    case 'T':
        return v.toDateTime().toString(Qt::ISODate);
    case 'B':
        // 17 significant digits are enough for a double to read back as the same value.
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
        // Passed as an integer, 5 would be taken as 0.05 in a field with two decimals; as text it
        // stays 5.
        if (from.type == 'I') return QString::number(v.toLongLong()); // integers mean scaled
        {
            const QString text = v.toString();
            // A blank number becomes zero, which is the same at every scale.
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
        // A plain date becomes the start of that day; a blank one stays an invalid value.
        if (from.type == 'D')
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        return from.type == 'T' ? v : QVariant(asText(from, v));
    case FieldType::Logical:
        // An unknown logical is stored as false here, while a text field gets an empty string for
        // it.
        if (from.type == 'L') return v.isValid() && v.toBool();
        return asText(from, v);
    }
    return v;
}

// Holds references to the options and the result, so both must outlive it. Every open has to come
// before the first load, or the progress total would still be growing while records are counted.
class Run {
public:
    Run(const MigrationOptions& options, MigrationResult& result)
        : options_(options), result_(result) {}

    void open(const QString& ccode, const QString& table, const QString& path) {
        Source s;
        s.ccode = ccode;
        s.table = table;
        // The reader, layoutFor and columnsFor can each throw; the source joins the list only at
        // the end, so the list holds complete entries only.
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
        // The table must have the file's layout before the inserter is made, because values are
        // appended by position. A table whose fields already match is kept instead of being
        // rebuilt.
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
        // Reused for every record; each slot is overwritten each time, so nothing carries over
        // from the record before.
        QVariantList values(fields.size());
        tell(s);
        for (int rec = 0; rec < r.recordCount(); ++rec) {
            for (int i = 0; i < fields.size(); ++i) {
                const int at = s.columns[i];
                values[i] =
                    at < 0 ? QVariant() : storeValue(fields[i], r.fields()[at], r.value(rec, at));
            }
            // A StoreError here costs one record and the loop goes on; a DbfError is not caught
            // and ends the migration.
            try {
                const qint64 recno = insert.append(values);
                if (r.isDeleted(rec)) {
                    // A deleted record is first appended like a live one, since removing it needs
                    // the record number that append returns.
                    tables.remove(s.table, recno);
                    ++report.recycled;
                } else {
                    ++report.rows;
                }
            } catch (const store::StoreError& e) {
                ++report.refused;
                // rec counts from 0 and the report from 1, so the first record is shown as 1.
                result_.refused.append({s.ccode, s.table, rec + 1, e.message()});
            }
            // True on every 2048th record. The count runs on across tables, so the calls do not
            // line up with the start of a table.
            if ((++done_ & 0x7FF) == 0) tell(s);
        }
        // Brings the progress up to the exact count: a first table of 3000 records would otherwise
        // stop at 2048.
        tell(s);
        result_.tables.append(report);
    }

private:
    void tell(const Source& s) {
        // The callback is optional, and calling an empty std::function would throw.
        if (options_.progress) options_.progress({s.ccode, s.table, done_, total_});
    }
    const MigrationOptions& options_;
    MigrationResult& result_;
    std::vector<Source> sources_;
    qint64 done_ = 0;
    qint64 total_ = 0;
};

// Every table file of the old folder opened and checked; the company folders found.
void readFolder(const QString& oldFolder, Run& run, QStringList& codes) {
    const QDir old(oldFolder);
    if (oldFolder.isEmpty() || !old.exists())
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
    // A register code names a folder of the working folder: anything but five letters or
    // digits could point elsewhere.
    for (const Source& s : run.sources()) {
        if (s.table != u"company" && s.table != u"company2") continue;
        const int field = s.reader->fieldIndex(QStringLiteral("ccode"));
        if (field < 0) continue;
        for (int rec = 0; rec < s.reader->recordCount(); ++rec) {
            if (s.reader->isDeleted(rec)) continue;
            const QString code = s.reader->value(rec, field).toString().trimmed();
            if (!store::isCompanyCode(code))
                throw DbfError(QStringLiteral("%1 record %2: the company code \"%3\" is not five "
                                              "letters or digits")
                                   .arg(QFileInfo(s.reader->path()).fileName())
                                   .arg(rec + 1)
                                   .arg(code));
        }
    }
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

bool rename(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    return !ec;
}

const QStringList kLogSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                  QStringLiteral("-journal")};

// Company folders put in place while the register's unit of work is still open, each move
// undone when that unit does not land. A company already here keeps its other files; its
// replaced tables wait in the built folder until the register is committed.
class Placement {
public:
    explicit Placement(const store::WorkFolder& work) : work_(work) {}
    ~Placement() { undo(); }

    void place(const QString& code) {
        const QString built = store::unfinishedCompanyDir(work_, code);
        const QString target = work_.companyDir(code);
        if (!QFileInfo::exists(target)) {
            move(built, target);
            return;
        }
        const QString db = work_.companyDatabase(code);
        const QString kept = QDir(built).filePath(QStringLiteral("replaced"));
        if (!QDir().mkpath(kept)) fail(kept);
        // The log of the old database goes with it: it must never be replayed into the new.
        for (const QString& suffix : QStringList{QString()} + kLogSuffixes)
            if (QFileInfo::exists(db + suffix))
                move(db + suffix, QDir(kept).filePath(QStringLiteral("company.db") + suffix));
        if (!QDir().mkpath(work_.return27eqDir(code))) fail(work_.return27eqDir(code));
        move(QDir(built).filePath(QStringLiteral("company.db")), db);
    }
    // The register landed: the moves stay and the replaced tables go.
    void keep() {
        moves_.clear();
        platform::syncFolder(work_.root());
    }

private:
    void move(const QString& from, const QString& to) {
        if (!rename(from, to)) fail(from);
        moves_.append({from, to});
    }
    [[noreturn]] void fail(const QString& path) {
        throw store::StoreError(
            QStringLiteral("%1 cannot be put in place").arg(QDir::toNativeSeparators(path)));
    }
    void undo() {
        for (auto m = moves_.crbegin(); m != moves_.crend(); ++m)
            rename(m->second, m->first);
        moves_.clear();
    }
    const store::WorkFolder& work_;
    QList<std::pair<QString, QString>> moves_;
};

// Data the target already holds: a second run would mix two copies.
bool holdsData(const store::WorkFolder& target, const QStringList& codes) {
    // The global database counts only if one of three tables has rows, but for a company the mere
    // presence of its database file is enough.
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
    // A failed run has no totals to show, so the error is the whole text.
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

FolderCheck checkEarlierRelease(const QString& folder) {
    FolderCheck check;
    MigrationOptions none;
    MigrationResult unused;
    Run run(none, unused);
    try {
        readFolder(folder, run, check.companies);
        check.ok = true;
    } catch (const DbfError& e) {
        check.problem = e.message();
        check.companies.clear();
    }
    return check;
}

MigrationResult migrateFolder(const QString& oldFolder, const store::WorkFolder& target,
                              const MigrationOptions& options) {
    MigrationResult result;
    Run run(options, result);
    QStringList codes;
    QStringList built;
    const bool hadRegister = QFileInfo::exists(target.globalDatabase());
    std::unique_ptr<store::Database> global;
    try {
        // Each company is filled in the file of the folder built for it; a server's schemas
        // are filled from such a folder by the copy.
        if (store::storeBackend(target).onServer())
            throw DbfError(QStringLiteral("%1 keeps its data on a PostgreSQL server: bring the "
                                          "earlier release into a local working folder, then "
                                          "put it on the server with nimbral-cli copy")
                               .arg(QDir::toNativeSeparators(target.root())));
        readFolder(oldFolder, run, codes);
        if (!options.replace && holdsData(target, codes))
            throw DbfError(
                QStringLiteral("%1 already holds data; bring it in again only to replace it")
                    .arg(QDir::toNativeSeparators(target.root())));

        if (!QDir().mkpath(target.root()))
            throw store::StoreError(
                QStringLiteral("%1 cannot be made").arg(QDir::toNativeSeparators(target.root())));
        for (const QString& code : codes) {
            built.append(code); // a build cut short by the disk leaves a part to remove
            const QString dir = store::buildCompanyFolder(target, code);
            auto db = store::Database::open(QDir(dir).filePath(QStringLiteral("company.db")),
                                            store::Access::Sole);
            store::Tables tables(*db);
            store::Transaction tx(*db);
            for (Source& s : run.sources())
                if (s.ccode == code) run.load(tables, s);
            store::upgradeCompanyTables(tables);
            tx.commit();
        }
        global = store::openGlobalDatabase(target);
        store::Tables globalTables(*global);
        store::Transaction tx(*global);
        for (Source& s : run.sources())
            if (s.ccode.isEmpty()) run.load(globalTables, s);
        store::upgradeCompanyLayout(globalTables);
        if (options.keys) {
            if (const SealResult sealed = sealClearPasswords(globalTables, *options.keys);
                !sealed.problem.isEmpty())
                throw store::StoreError(sealed.problem);
        } else {
            for (const store::Row& r : globalTables.select(QStringLiteral("company")))
                if (!r.text(QStringLiteral("password")).isEmpty() ||
                    !r.text(QStringLiteral("itpassword")).isEmpty())
                    throw store::StoreError(QStringLiteral(
                        "The register holds portal passwords and no key is at hand to seal them"));
        }
        // The old index files are not read: every company gets its tags made afresh, in the
        // folder built for it, before anything is in place.
        for (const QString& code : codes) {
            const QString path = QDir(store::unfinishedCompanyDir(target, code))
                                     .filePath(QStringLiteral("company.db"));
            {
                auto company = store::Database::open(path, store::Access::Sole);
                store::Tables tables(*company);
                store::ncindex(globalTables, tables);
            } // closed: one file, nothing left in its log
            if (!platform::syncFile(path))
                throw store::StoreError(
                    QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path)));
        }
        Placement placement(target);
        for (const QString& code : codes)
            placement.place(code);
        tx.commit();
        placement.keep();
        for (const QString& code : codes)
            store::discardUnfinishedCompany(target, code);
        built.clear();
        result.ok = true;
    } catch (const DbfError& e) {
        result.error = e.message();
    } catch (const store::StoreError& e) {
        result.error = e.message();
    }
    global.reset();
    for (const QString& code : built) {
        try {
            store::discardUnfinishedCompany(target, code);
        } catch (const store::StoreError&) {
            // Left under a name no company takes; the next run removes it.
        }
    }
    // A register made only for this run goes with it.
    if (!result.ok && !hadRegister && QFileInfo::exists(target.globalDatabase()))
        for (const QString& suffix : QStringList{QString()} + kLogSuffixes)
            QFile::remove(target.globalDatabase() + suffix);
    if (!result.ok) result.tables.clear(), result.refused.clear();
    return result;
}

} // namespace nimbral::migrate
