#include "core/store/global_db.h"

#include "core/base/release_calendar.h"
#include "core/store/backend.h"
#include "core/store/catalogue.h"
#include "core/store/company_tables.h"
#include "core/store/reference_data.h"
#include "core/store/upgrade.h"

#include <QFile>
#include <QFileInfo>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stays at global scope. It has
// to run before a ":/data/" path is opened, because resources linked in from a static library may
// otherwise not be registered.
static void initShippedData() {
    Q_INIT_RESOURCE(data);
}

namespace nimbral::store {

namespace {

const QStringList kReferenceTables = {QStringLiteral("state"), QStringLiteral("ministry"),
                                      QStringLiteral("section"), QStringLiteral("trate")};

QVariant fieldValue(const FieldDef& f, const QString& text, const QString& file, int line) {
    // Dates are ISO text in the files (the checks refused any other); empty is the empty date.
    if (f.type == FieldType::Date)
        return text.isEmpty() ? QVariant() : QVariant(QDate::fromString(text, Qt::ISODate));
    if (f.type != FieldType::Number) return text;
    const auto v = parseScaled(text, f.decimals);
    if (!v)
        throw ReferenceDataError(
            QStringLiteral("%1 line %2: \"%3\" is not a number").arg(file).arg(line).arg(text));
    return QVariant::fromValue<qint64>(*v);
}

// The shipped reference files carry a version (data_version.txt, a whole number, raised
// whenever a file changes); a folder records the version its reference tables hold.
const QString kDataVersionFile = QStringLiteral("data_version.txt");

int shippedDataVersion(const QString& dataDir) {
    initShippedData();
    QFile in(dataDir.isEmpty() ? QStringLiteral(":/data/") + kDataVersionFile
                               : QDir(dataDir).filePath(kDataVersionFile));
    // Without a version file the result is 0, which is not above any recorded version, so only
    // empty tables get loaded.
    if (!in.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const int v = QString::fromUtf8(in.readAll()).trimmed().toInt(&ok);
    if (!ok || v < 0)
        throw ReferenceDataError(
            QStringLiteral("%1 does not hold a version number").arg(kDataVersionFile));
    return v;
}

int heldDataVersion(Database& db) {
    db.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS nimbral_data_version (version INTEGER NOT NULL)"));
    Statement st = db.prepare(QStringLiteral("SELECT max(version) FROM nimbral_data_version"));
    // max() over an empty table still returns one row, holding NULL, so the null test is what
    // turns "nothing recorded" into 0.
    return st.step() && !st.isNull(0) ? int(st.integer(0)) : 0;
}

// A folder whose register is missing but whose companies are there lost its global database
// (a restore or a copy cut short); making a fresh one would show no company.
void refuseFreshRegister(const WorkFolder& work) {
    const QString root = QDir::toNativeSeparators(work.root());
    if (QFileInfo::exists(work.file(kRestoreJournalName)))
        throw StoreError(QStringLiteral("A restore of a backup into %1 was cut short and is not "
                                        "finished: start NIMBRAL again to finish it")
                             .arg(root));
    if (QFileInfo::exists(work.globalDatabase())) return;
    for (const QString& name : QDir(work.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (isCompanyCode(name) && QFileInfo::exists(work.companyDatabase(name)))
            throw StoreError(QStringLiteral("%1 holds company folders (%2 and perhaps others) "
                                            "but no %3: restore a backup (nimbral-cli restore "
                                            "--archive FILE) or put the file back")
                                 .arg(root, name, QFileInfo(work.globalDatabase()).fileName()));
}

// Deleting first keeps a single row. The caller's transaction covers both statements.
void holdDataVersion(Database& db, int version) {
    db.exec(QStringLiteral("DELETE FROM nimbral_data_version"));
    db.exec(QStringLiteral("INSERT INTO nimbral_data_version (version) VALUES (?)"), {version});
}

} // namespace

void loadReferenceTable(Tables& tables, const QString& table, const QString& dataDir) {
    initShippedData();
    const QString fileName = table + QStringLiteral(".csv");
    const QString path =
        dataDir.isEmpty() ? QStringLiteral(":/data/") + fileName : QDir(dataDir).filePath(fileName);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw ReferenceDataError(
            QStringLiteral("The reference file %1 cannot be read").arg(fileName));
    auto parsed = readCsv(in, fileName, referenceHeader(table));
    if (auto* err = std::get_if<ReferenceError>(&parsed)) throw ReferenceDataError(err->message());
    const CsvTable& csv = std::get<CsvTable>(parsed);
    if (auto err = checkReferenceTable(table, csv)) throw ReferenceDataError(err->message());

    // The whole file has been parsed and checked by now, so a malformed one is refused before zap
    // removes the old rows.
    const TableDef def = tables.layout(table);
    Transaction tx(tables.db());
    tables.zap(table);
    for (int r = 0; r < csv.rows.size(); ++r) {
        QVariantMap values;
        for (int c = 0; c < csv.header.size(); ++c) {
            const auto f = def.field(csv.header[c]);
            if (!f) continue;
            values.insert(f->name, fieldValue(*f, csv.rows[r][c], fileName, r + 2));
        }
        try {
            tables.append(table, values);
        } catch (const StoreError& e) {
            throw ReferenceDataError(
                QStringLiteral("%1 line %2: %3").arg(fileName).arg(r + 2).arg(e.message()));
        }
    }
    tx.commit();
}

// An existing TTRATE is left as it is, even after newer data has replaced trate.
bool ensureTtrate(Tables& tables) {
    if (tables.exists(QStringLiteral("TTRATE"))) return false;
    Transaction tx(tables.db());
    tables.create(catalogue::trate(QStringLiteral("TTRATE")));
    tables.copyRows(QStringLiteral("trate"), QStringLiteral("TTRATE"));
    tx.commit();
    return true;
}

std::unique_ptr<Database> openGlobalDatabase(const WorkFolder& work, const QString& dataDir) {
    const StoreBackend backend = storeBackend(work);
    if (!backend.onServer()) refuseFreshRegister(work);
    auto db = backend.onServer() ? Database::openServer(backend.connection, kGlobalSchema)
                                 : Database::open(work.globalDatabase());
    // Freed pages are zeroed, so a replaced portal password leaves no old bytes behind
    // (many SQLite builds keep them by default).
    if (!db->onServer()) db->execScript(QStringLiteral("PRAGMA secure_delete = ON;"));
    Tables tables(*db);
    Transaction tx(*db);
    for (const TableDef& def : catalogue::globalTables()) {
        if (tables.exists(def.name)) continue;
        tables.create(def);
        for (const TagDef& tag : catalogue::tagsOf(catalogue::shippedTags(), def.name))
            tables.makeTag(tag);
    }
    upgradeGlobalLayouts(tables);
    // Newer shipped data replaces what the folder holds, all four tables or none.
    const int shipped = shippedDataVersion(dataDir);
    const bool newer = shipped > heldDataVersion(*db);
    for (const QString& t : kReferenceTables)
        if (newer || tables.count(t) == 0) loadReferenceTable(tables, t, dataDir);
    if (newer) holdDataVersion(*db, shipped);
    // The release record names the running release.
    const QVariantMap release = {{QStringLiteral("version"), calendar::kReleaseNumberHundredths},
                                 {QStringLiteral("date"), calendar::releaseDate()}};
    if (const auto r = tables.first(QStringLiteral("version")); !r)
        tables.append(QStringLiteral("version"), release);
    else if (r->number(QStringLiteral("version")) != calendar::kReleaseNumberHundredths ||
             r->date(QStringLiteral("date")) != calendar::releaseDate())
        tables.update(QStringLiteral("version"), r->recno(), release);
    if (tables.count(QStringLiteral("backdt")) == 0) tables.append(QStringLiteral("backdt"), {});
    tx.commit();
    return db;
}

bool globalStoreExists(const WorkFolder& work) {
    if (const StoreBackend backend = storeBackend(work); backend.onServer())
        return serverSchemaExists(backend.connection, kGlobalSchema);
    return QFileInfo::exists(work.globalDatabase());
}

bool companyStoreExists(const WorkFolder& work, const QString& ccode) {
    if (const StoreBackend backend = storeBackend(work); backend.onServer())
        return serverSchemaExists(backend.connection, ccode);
    return QFileInfo::exists(work.companyDatabase(ccode));
}

std::unique_ptr<Database> openCompanyDatabase(const WorkFolder& work, const QString& ccode,
                                              Access access) {
    if (const StoreBackend backend = storeBackend(work); backend.onServer()) {
        if (!serverSchemaExists(backend.connection, ccode))
            throw StoreError(
                QStringLiteral("The tables of company %1 are missing on the server").arg(ccode));
        return Database::openServer(backend.connection, ccode, access, false);
    }
    const QString path = work.companyDatabase(ccode);
    if (!QFileInfo::exists(path))
        throw StoreError(QStringLiteral("The tables of company %1 are missing in %2")
                             .arg(ccode, work.companyDir(ccode)));
    return Database::open(path, access);
}

} // namespace nimbral::store
