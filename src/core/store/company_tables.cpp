#include "core/store/company_tables.h"

#include "core/store/catalogue.h"
#include "core/store/table.h"

namespace nimbral::store {

void createCompanyTables(const WorkFolder& work, const QString& ccode) {
    if (!QDir().mkpath(work.companyDir(ccode)) || !QDir().mkpath(work.return27eqDir(ccode)))
        throw StoreError(QStringLiteral("Cannot make the folder of company %1 in %2").arg(ccode, work.root()));
    auto db = Database::open(work.companyDatabase(ccode));
    Tables tables(*db);
    Transaction tx(*db);
    for (const TableDef& def : catalogue::companyTables()) tables.recreate(def);
    tx.commit();
}

} // namespace nimbral::store
