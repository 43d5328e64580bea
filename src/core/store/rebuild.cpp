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

void ncindex(Tables& global, Tables& company, const RebuildProgress& progress) {
    const QList<TagDef> all = catalogue::quietRebuildTags();
    for (const QString& t :
         {QStringLiteral("company"), QStringLiteral("company2"), QStringLiteral("trate"),
          QStringLiteral("payment"), QStringLiteral("dep_adj"), QStringLiteral("dp_trans"),
          QStringLiteral("ot_mast")})
        makeTags(isGlobalTable(t) ? global : company, catalogue::tagsOf(all, t), progress);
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
