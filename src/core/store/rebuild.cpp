#include "core/store/rebuild.h"

#include "core/store/connection.h"

#include <QDir>

namespace nimbral::store {

namespace {

bool isGlobalTable(const QString& t) {
    return t == u"company" || t == u"company2" || t == u"trate";
}

void makeTags(Tables& tables, const QList<TagDef>& tags, const RebuildProgress& progress) {
    for (const auto& tag : tags) {
        if (progress) progress({tag.table, tag.name});
        tables.makeTag(tag);
    }
}

const QStringList kGlobalRebuilt = {QStringLiteral("company"), QStringLiteral("company2"),
                                    QStringLiteral("trate")};
const QStringList kCompanyRebuilt = {QStringLiteral("payment"), QStringLiteral("dep_adj"),
                                     QStringLiteral("dp_trans"), QStringLiteral("ot_mast")};

} // namespace

// Without statistics the planner can send a lookup by year, code and collection code through
// the collection-code-and-name index, a scan of the whole year; they are taken again for each
// rebuilt table.
void refreshStatistics(Database& db, const QStringList& tables) {
    db.connection().analyse(db, tables);
}

namespace {

bool hasIndex(Database& db, const QString& name) {
    const QString sql = db.onServer()
                            ? QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = "
                                             "current_schema() AND indexname = ?")
                            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND "
                                             "name = ?");
    return db.prepare(sql, {name.toLower()}).step();
}

} // namespace

void makeReadIndexes(Tables& company, bool again) {
    Database& db = company.db();
    QList<ReadIndex> wanted;
    // Looked for first: at an opening nothing is written, nor a lock taken, when all are there.
    for (const ReadIndex& ix : catalogue::readIndexes())
        if (company.exists(ix.table) && (again || !hasIndex(db, ix.name))) wanted << ix;
    if (wanted.isEmpty()) return;
    Transaction tx(db);
    for (const ReadIndex& ix : std::as_const(wanted)) {
        QStringList cols;
        for (const QString& f : ix.fields)
            cols << quoted(f);
        // Equal keys in record order, as with the tags.
        if (!ix.fields.contains(QStringLiteral("recno"))) cols << QStringLiteral("recno");
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(ix.name)));
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4")
                    .arg(quoted(ix.name), quoted(ix.table), cols.join(u", "), ix.where));
    }
    tx.commit();
}

void ncindex(Tables& global, Tables& company, const RebuildProgress& progress) {
    const QList<TagDef> all = catalogue::quietRebuildTags();
    for (const QString& t :
         {QStringLiteral("company"), QStringLiteral("company2"), QStringLiteral("trate"),
          QStringLiteral("payment"), QStringLiteral("dep_adj"), QStringLiteral("dp_trans"),
          QStringLiteral("ot_mast")})
        makeTags(isGlobalTable(t) ? global : company, catalogue::tagsOf(all, t), progress);
    makeReadIndexes(company, true);
    refreshStatistics(global.db(), kGlobalRebuilt);
    refreshStatistics(company.db(), kCompanyRebuilt);
}

void trindex(Tables& global, Tables& company, const QString& ccode, const QString& year,
             const RebuildProgress& progress) {
    const QList<TagDef> all = catalogue::indexingRebuildTags();
    {
        Transaction tx(global.db());
        for (const Row& r : global.select(
                 QStringLiteral("company2"),
                 Where::equals({{QStringLiteral("ccode"), ccode}, {QStringLiteral("year"), year}})))
            global.update(QStringLiteral("company2"), r.recno(), {{QStringLiteral("l1"), true}});
        tx.commit();
    }
    auto packAndTag = [&](Tables& tables, const QString& table) {
        if (progress) progress({table, {}});
        tables.pack(table);
        makeTags(tables, catalogue::tagsOf(all, table), progress);
    };
    packAndTag(global, QStringLiteral("company"));
    packAndTag(global, QStringLiteral("company2"));
    makeTags(global, catalogue::tagsOf(all, QStringLiteral("trate")), progress);
    packAndTag(company, QStringLiteral("payment"));
    {
        // An adjustment that names no collection cannot be undone or reported; drop it.
        Transaction tx(company.db());
        company.removeWhere(QStringLiteral("dep_adj"),
                            Where(QStringLiteral("trim(\"pdno\") = ''")));
        tx.commit();
    }
    packAndTag(company, QStringLiteral("dep_adj"));
    packAndTag(company, QStringLiteral("ot_mast"));
    makeReadIndexes(company, true);
    refreshStatistics(global.db(), kGlobalRebuilt);
    refreshStatistics(company.db(), kCompanyRebuilt);
}

QString rebuildSourceText(const QString& folder, const RebuildStep& step) {
    QString base = QDir::toNativeSeparators(folder);
    if (!base.endsWith(QDir::separator())) base += QDir::separator();
    return base + step.table.toUpper();
}

QString rebuildTargetText(const QString& folder, const RebuildStep& step) {
    return rebuildSourceText(folder, step) + QDir::separator() + step.tag.toUpper();
}

} // namespace nimbral::store
