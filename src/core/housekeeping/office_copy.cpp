#include "core/housekeeping/office_copy.h"

#include "core/store/rebuild.h"

#include "core/platform/durable.h"
#include "core/store/backend.h"
#include "core/store/company_tables.h"
#include "core/store/stored_copy.h"
#include "core/store/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace nimbral::housekeeping {

namespace {

using store::Database;
using store::StoreError;

const QString kGlobalLabel = QStringLiteral("nimbral");
// Targets are built under these names and renamed into place once they check out.
const QString kPartSuffix = QStringLiteral(".copy-part");
const QString kStagedSchemaPrefix = QStringLiteral(".copy-");

void checkCount(Database& from, Database& to, const QString& label, const QString& table,
                qint64 copied, QList<TableCount>& counts) {
    const qint64 source = store::storedRowCount(from, table);
    const qint64 target = store::storedRowCount(to, table);
    if (source != copied || target != copied)
        throw StoreError(QStringLiteral("%1/%2: %3 rows in the source, %4 copied, %5 in the target")
                             .arg(label, table)
                             .arg(source)
                             .arg(copied)
                             .arg(target));
    counts.append({label, table, copied});
}

// --- the two kinds of store -------------------------------------------------------------

// The source of a server: one repeatable-read transaction exports its snapshot and every
// other schema's connection reads in that same snapshot.
class ServerSnapshot {
public:
    explicit ServerSnapshot(const QString& connection) : connection_(connection) {
        global_ =
            Database::openServer(connection, store::kGlobalSchema, store::Access::Shared, false);
        id_ = store::exportServerSnapshot(*global_);
    }
    ~ServerSnapshot() {
        try {
            store::endSnapshotRead(*global_);
        } catch (const StoreError&) {
        }
    }
    Database& global() { return *global_; }
    std::unique_ptr<Database> open(const QString& schema) {
        auto db = Database::openServer(connection_, schema, store::Access::Shared, false);
        store::readInServerSnapshot(*db, id_);
        return db;
    }
    // The schemas that hold a company's tables.
    QStringList companies() {
        QStringList codes;
        for (const QString& s : store::serverSchemasWithTables(*global_))
            if (store::isCompanyCode(s)) codes << s.toUpper();
        return codes;
    }

private:
    QString connection_;
    std::unique_ptr<Database> global_;
    QString id_;
};

std::unique_ptr<Database> openSourceFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw StoreError(QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(path)));
    auto db = Database::open(path);
    // Everything is read in one read transaction: one snapshot of the file.
    store::beginSnapshotRead(*db);
    return db;
}

void removeFileSet(const QString& path) {
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// A new SQLite file for a copy; left a plain single file (no log beside it) when closed.
std::unique_ptr<Database> openNewFile(const QString& path) {
    removeFileSet(path);
    return Database::open(path);
}

void closeNewFile(std::unique_ptr<Database> db) {
    store::leaveSingleFile(*db);
    const QString path = db->path();
    db.reset();
    platform::syncFile(path);
}

QStringList folderCompanies(const QString& root) {
    QStringList codes;
    const store::WorkFolder work(root);
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (store::isCompanyCode(name) && name == name.toUpper() &&
            QFileInfo(work.companyDatabase(name)).isFile())
            codes << name;
    return codes;
}

QString stagedSchema(const QString& label) {
    return kStagedSchemaPrefix + label.toLower();
}

// Where each database of the copy goes, built aside first.
class Target {
public:
    Target(const OfficeStore& to, bool replace) : to_(to) {
        if (to.onServer()) {
            const QStringList held = store::serverSchemasWithTables(to.connection);
            for (const QString& s : held) {
                if (s == store::kGlobalSchema || store::isCompanyCode(s)) holds_ = true;
                if (s.startsWith(kStagedSchemaPrefix))
                    store::dropServerSchema(to.connection, s); // left over
            }
        } else {
            if (!QDir().mkpath(to.folder))
                throw StoreError(QStringLiteral("The folder %1 cannot be made")
                                     .arg(QDir::toNativeSeparators(to.folder)));
            const store::WorkFolder work(to.folder);
            holds_ =
                QFileInfo::exists(work.globalDatabase()) || !folderCompanies(to.folder).isEmpty();
        }
        if (holds_ && !replace)
            throw StoreError(QStringLiteral("%1 already holds an office's data; give --replace to "
                                            "replace it")
                                 .arg(to.describe()));
    }
    ~Target() {
        if (!placed_) discard();
    }

    std::unique_ptr<Database> open(const QString& label) {
        labels_ << label;
        if (to_.onServer()) {
            store::dropServerSchema(to_.connection, stagedSchema(label));
            return Database::openServer(to_.connection, stagedSchema(label));
        }
        const QString path = finalPath(label);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return openNewFile(path + kPartSuffix);
    }
    void close(std::unique_ptr<Database> db) {
        if (to_.onServer())
            db.reset();
        else
            closeNewFile(std::move(db));
    }

    // Every database checked out: each takes the place of the one it replaces.
    void place() {
        if (to_.onServer()) {
            QList<QPair<QString, QString>> renames;
            for (const QString& label : std::as_const(labels_))
                renames.append(
                    {stagedSchema(label), label == kGlobalLabel ? store::kGlobalSchema : label});
            store::replaceServerSchemas(to_.connection, renames);
            placed_ = true;
            return;
        }
        const store::WorkFolder work(to_.folder);
        for (const QString& label : std::as_const(labels_)) {
            const QString path = finalPath(label);
            removeFileSet(path);
            std::error_code ec;
            std::filesystem::rename(std::filesystem::path((path + kPartSuffix).toStdU16String()),
                                    std::filesystem::path(path.toStdU16String()), ec);
            if (ec)
                throw StoreError(
                    QStringLiteral("%1 cannot be put in place: %2")
                        .arg(QDir::toNativeSeparators(path), QString::fromStdString(ec.message())));
            if (label != kGlobalLabel) {
                QDir().mkpath(work.return27eqDir(label));
                platform::syncFolder(work.companyDir(label));
            }
        }
        platform::syncFolder(work.root());
        placed_ = true;
    }

private:
    QString finalPath(const QString& label) const {
        const store::WorkFolder work(to_.folder);
        return label == kGlobalLabel ? work.globalDatabase() : work.companyDatabase(label);
    }
    void discard() {
        for (const QString& label : std::as_const(labels_)) {
            try {
                if (to_.onServer())
                    store::dropServerSchema(to_.connection, stagedSchema(label));
                else
                    removeFileSet(finalPath(label) + kPartSuffix);
            } catch (const StoreError&) {
            }
        }
    }
    OfficeStore to_;
    QStringList labels_;
    bool holds_ = false;
    bool placed_ = false;
};

} // namespace

QString OfficeStore::describe() const {
    if (!onServer()) return QDir::toNativeSeparators(folder);
    return QStringLiteral("the server (%1)").arg(connection);
}

OfficeStore OfficeStore::parse(const QString& argument) {
    const QString a = argument.trimmed();
    static const QRegularExpression keywords(QStringLiteral("^\\w+\\s*=\\s*\\S"));
    if (a.startsWith(u"postgres://") || a.startsWith(u"postgresql://") ||
        keywords.match(a).hasMatch())
        return {{}, a};
    return {QDir(a).absolutePath(), {}};
}

qint64 OfficeCopyResult::rows() const {
    qint64 n = 0;
    for (const TableCount& c : counts)
        n += c.rows;
    return n;
}

QList<TableCount> copyDatabase(Database& from, Database& to, const QString& label) {
    store::Tables src(from);
    store::Tables dst(to);
    const QStringList tables = store::recordedTables(from);
    QList<TableCount> counts;
    store::Transaction tx(to);
    for (const QString& name : std::as_const(tables)) {
        const store::TableDef def = src.layout(name);
        if (dst.exists(def.name))
            throw StoreError(
                QStringLiteral("%1: the target already has the table %2").arg(label, def.name));
        dst.create(def);
        for (const QString& t : {def.name, store::recycleName(def.name)})
            checkCount(from, to, label, t, store::copyStoredRows(from, to, t, def), counts);
        store::numberFrom(to, def.name, store::numberedUpTo(from, def.name));
        for (const QString& tag : src.tags(def.name))
            dst.makeTag(
                {def.name, tag, src.tagExpression(def.name, tag), src.tagFields(def.name, tag)});
    }
    if (const auto n = store::copyDataVersion(from, to))
        checkCount(from, to, label, store::kDataVersionTable, *n, counts);
    tx.commit();
    // Fresh tables have no statistics: on a server the first e-return after a copy was planned
    // as if they were empty.
    store::refreshStatistics(to, tables);
    return counts;
}

void exportServerToFiles(const QString& connection, const QString& globalFile,
                         const QList<QPair<QString, QString>>& companies) {
    ServerSnapshot snapshot(connection);
    {
        auto target = openNewFile(globalFile);
        copyDatabase(snapshot.global(), *target, kGlobalLabel);
        closeNewFile(std::move(target));
    }
    for (const auto& [code, file] : companies) {
        auto source = snapshot.open(code);
        auto target = openNewFile(file);
        copyDatabase(*source, *target, code);
        closeNewFile(std::move(target));
    }
}

OfficeCopyResult copyOffice(const OfficeStore& from, const OfficeStore& to,
                            const OfficeCopyOptions& options) {
    OfficeCopyResult result;
    auto step = [&](const QString& s) {
        if (options.progress) options.progress(s);
    };
    try {
        if (from.onServer() == to.onServer() &&
            (from.onServer() ? from.connection == to.connection
                             : QDir(from.folder) == QDir(to.folder)))
            throw StoreError(QStringLiteral("The data cannot be copied onto itself"));
        // A folder set to a server keeps no data of its own: its files would be stale.
        for (const OfficeStore* side : {&from, &to})
            if (!side->onServer() && QFileInfo::exists(store::WorkFolder(side->folder).root()) &&
                store::storeBackend(store::WorkFolder(side->folder)).onServer())
                throw StoreError(QStringLiteral("%1 keeps its data on a server (its nimbral.ini); "
                                                "name the server instead")
                                     .arg(side->describe()));
        std::unique_ptr<ServerSnapshot> snapshot;
        if (from.onServer()) {
            snapshot = std::make_unique<ServerSnapshot>(from.connection);
            result.companies = snapshot->companies();
        } else {
            if (!QFileInfo(store::WorkFolder(from.folder).globalDatabase()).isFile())
                throw StoreError(
                    QStringLiteral("%1 holds no working folder's data").arg(from.describe()));
            result.companies = folderCompanies(from.folder);
        }
        Target target(to, options.replace);
        const store::WorkFolder source(from.folder);
        for (const QString& label : QStringList{kGlobalLabel} + result.companies) {
            step(label == kGlobalLabel ? QStringLiteral("Copying the global tables")
                                       : QStringLiteral("Copying company ") + label);
            std::unique_ptr<Database> own;
            Database* in = nullptr;
            if (snapshot && label == kGlobalLabel) {
                in = &snapshot->global();
            } else {
                own = snapshot
                          ? snapshot->open(label)
                          : openSourceFile(label == kGlobalLabel ? source.globalDatabase()
                                                                 : source.companyDatabase(label));
                in = own.get();
            }
            auto out = target.open(label);
            result.counts += copyDatabase(*in, *out, label);
            target.close(std::move(out));
        }
        step(QStringLiteral("Putting the copy in place"));
        target.place();
    } catch (const StoreError& e) {
        result.message = QStringLiteral("Nothing was copied: ") + e.message();
        result.counts.clear();
        return result;
    }
    result.ok = true;
    int tables = 0;
    for (const TableCount& c : std::as_const(result.counts))
        if (!c.table.endsWith(QStringLiteral("__deleted"))) ++tables;
    result.message = QStringLiteral("Copied the global tables and %1 companies (%2 tables, %3 "
                                    "rows, every count checked) from %4 to %5")
                         .arg(result.companies.size())
                         .arg(tables)
                         .arg(result.rows())
                         .arg(from.describe(), to.describe());
    return result;
}

QHash<QString, QString> copyStoreToFiles(const QString& workRoot, Database& global,
                                         const QString& globalFile, const QStringList& codes,
                                         const QString& stageDir,
                                         const std::function<void(const QString&)>& copying) {
    const store::WorkFolder work(workRoot);
    const auto fileOf = [&](const QString& code) {
        return QDir(stageDir).filePath(code + QStringLiteral("/company.db"));
    };
    QHash<QString, QString> out;
    if (global.onServer()) {
        // The same archive as the embedded store's: SQLite files, all from one snapshot. A
        // company with no tables yet has nothing to copy, as a folder without its file.
        QList<QPair<QString, QString>> copies;
        for (const QString& code : codes) {
            if (!store::serverSchemaExists(global, code)) continue;
            QDir(stageDir).mkpath(code);
            copies.append({code, fileOf(code)});
        }
        exportServerToFiles(store::storeBackend(work).connection, globalFile, copies);
        for (const QString& code : codes) {
            if (copying) copying(code);
            if (QFileInfo::exists(fileOf(code))) out.insert(code, fileOf(code));
        }
        return out;
    }
    global.copyTo(globalFile);
    for (const QString& code : codes) {
        if (copying) copying(code);
        if (!QFileInfo::exists(work.companyDatabase(code))) continue;
        QDir(stageDir).mkpath(code);
        Database::open(work.companyDatabase(code))->copyTo(fileOf(code));
        out.insert(code, fileOf(code));
    }
    return out;
}

} // namespace nimbral::housekeeping
