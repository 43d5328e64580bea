#include "core/store/company_tables.h"

#include "core/platform/durable.h"
#include "core/store/backend.h"
#include "core/store/catalogue.h"
#include "core/store/pg_sql.h"
#include "core/store/table.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace nimbral::store {

namespace {
// A leading dot and a dash: no company code reads so, and listings pass it over.
const QString kUnfinishedPrefix = QStringLiteral(".new-");
const QString kDatabase = QStringLiteral("company.db");

void requireCode(const QString& code) {
    if (!isCompanyCode(code.trimmed()))
        throw StoreError(
            QStringLiteral("\"%1\" is not a company code of five letters or digits").arg(code));
}

// Goes through UTF-16 so that letters outside ASCII in the path survive the conversion to the
// platform's own encoding.
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

void rename(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        throw StoreError(QStringLiteral("%1 cannot take the place of %2: %3")
                             .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                                  QString::fromStdString(ec.message())));
}

// On a server a company's tables are a schema; a new one is built under the unfinished name
// too and renamed over the code's own in one unit.
QString unfinishedSchema(const QString& ccode) {
    return kUnfinishedPrefix + ccode.trimmed().toUpper();
}

void dropUnfinishedSchema(const QString& connection, const QString& schema) {
    auto db = Database::openServer(connection, kGlobalSchema);
    db->execScript(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoted(pg::schemaName(schema))));
}

void placeServerSchema(const QString& connection, const QString& ccode) {
    auto db = Database::openServer(connection, kGlobalSchema);
    Transaction tx(*db);
    db->execScript(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; ALTER SCHEMA %2 RENAME TO %1")
            .arg(quoted(pg::schemaName(ccode)), quoted(pg::schemaName(unfinishedSchema(ccode)))));
    tx.commit();
}
} // namespace

bool isCompanyCode(const QString& code) {
    if (code.size() != 5) return false;
    // Plain ASCII ranges, because QChar::isLetterOrNumber would also accept accented letters.
    // "AB123" passes; "AB/12" stops at the slash.
    for (QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// Upper-casing gives one staging folder per code however it is typed: "ab123" and "AB123" both
// lead to ".new-AB123". The code itself is not checked here.
QString unfinishedCompanyDir(const WorkFolder& work, const QString& ccode) {
    return work.file(kUnfinishedPrefix + ccode.trimmed().toUpper());
}

QStringList unfinishedCompanies(const WorkFolder& work) {
    QStringList codes;
    // QDir::Hidden is needed because a leading dot hides the folder on Unix-like systems.
    const QStringList names = QDir(work.root())
                                  .entryList({kUnfinishedPrefix + u'*'},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString code = name.mid(kUnfinishedPrefix.size());
        // ".new-AB123" yields "AB123"; a folder such as ".new-AB1" is passed over.
        if (isCompanyCode(code)) codes << code;
    }
    return codes;
}

void discardUnfinishedCompany(const WorkFolder& work, const QString& ccode) {
    if (const StoreBackend b = storeBackend(work); b.onServer())
        dropUnfinishedSchema(b.connection, unfinishedSchema(ccode));
    const QString dir = unfinishedCompanyDir(work, ccode);
    if (QFileInfo::exists(dir) && !QDir(dir).removeRecursively())
        throw StoreError(QStringLiteral("%1 cannot be removed").arg(QDir::toNativeSeparators(dir)));
}

QString buildCompanyFolder(const WorkFolder& work, const QString& ccode) {
    requireCode(ccode);
    discardUnfinishedCompany(work, ccode);
    const QString dir = unfinishedCompanyDir(work, ccode);
    if (!QDir().mkpath(QDir(dir).filePath(QStringLiteral("RETURN/27EQ"))) ||
        !QDir().mkpath(QDir(dir).filePath(QStringLiteral("RETURN/143"))))
        throw StoreError(
            QStringLiteral("Cannot make the folder of company %1 in %2").arg(ccode, work.root()));
    if (const StoreBackend b = storeBackend(work); b.onServer()) {
        auto db = Database::openServer(b.connection, unfinishedSchema(ccode));
        Tables tables(*db);
        Transaction tx(*db);
        for (const TableDef& def : catalogue::companyTables())
            tables.recreate(def);
        tx.commit();
        return dir;
    }
    {
        auto db = Database::open(QDir(dir).filePath(kDatabase));
        Tables tables(*db);
        Transaction tx(*db);
        for (const TableDef& def : catalogue::companyTables())
            tables.recreate(def);
        tx.commit();
    } // closed, so the database is one file with nothing left in its log
    // The folder is renamed into place later: its contents must be on the disk first.
    platform::syncFile(QDir(dir).filePath(kDatabase));
    platform::syncFolder(dir);
    return dir;
}

bool placeCompanyFolder(const WorkFolder& work, const QString& ccode) {
    requireCode(ccode);
    const QString built = unfinishedCompanyDir(work, ccode);
    const QString builtDb = QDir(built).filePath(kDatabase);
    const StoreBackend backend = storeBackend(work);
    if (backend.onServer()) {
        if (!serverSchemaExists(backend.connection, unfinishedSchema(ccode))) return false;
        placeServerSchema(backend.connection, ccode);
        const QString target = work.companyDir(ccode);
        if (!QFileInfo::exists(target))
            rename(built, target);
        else if (!QDir().mkpath(work.return27eqDir(ccode)) ||
                 !QDir().mkpath(work.return143Dir(ccode)) || !QDir(built).removeRecursively())
            throw StoreError(QStringLiteral("Cannot make the folder of company %1 in %2")
                                 .arg(ccode, work.root()));
        platform::syncFolder(work.root());
        return true;
    }
    if (!QFileInfo::exists(builtDb)) return false;
    const QString target = work.companyDir(ccode);
    if (!QFileInfo::exists(target)) {
        rename(built, target);
    } else {
        // Kept files (returns made earlier) stay; only the tables are new. The log of the
        // old database must not be replayed into the new one.
        for (const QString& suffix :
             {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(work.companyDatabase(ccode) + suffix);
        if (!QDir().mkpath(work.return27eqDir(ccode)) || !QDir().mkpath(work.return143Dir(ccode)))
            throw StoreError(QStringLiteral("Cannot make the folder of company %1 in %2")
                                 .arg(ccode, work.root()));
        rename(builtDb, work.companyDatabase(ccode));
        discardUnfinishedCompany(work, ccode);
    }
    platform::syncFolder(work.root());
    return true;
}

void createCompanyTables(const WorkFolder& work, const QString& ccode) {
    buildCompanyFolder(work, ccode);
    placeCompanyFolder(work, ccode);
}

} // namespace nimbral::store
