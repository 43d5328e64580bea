#include "core/store/company_tables.h"

#include "core/store/catalogue.h"
#include "core/store/table.h"

namespace nimbral::store {

namespace {
// The code names a folder under the working folder: five letters or digits and nothing
// else, so it can never point at the working folder itself or outside it.
bool isCompanyCode(const QString& code) {
    if (code.size() != 5) return false;
    for (QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}
} // namespace

void createCompanyTables(const WorkFolder& work, const QString& ccode) {
    if (!isCompanyCode(ccode.trimmed()))
        throw StoreError(
            QStringLiteral("\"%1\" is not a company code of five letters or digits").arg(ccode));
    if (!QDir().mkpath(work.companyDir(ccode)) || !QDir().mkpath(work.return27eqDir(ccode)))
        throw StoreError(
            QStringLiteral("Cannot make the folder of company %1 in %2").arg(ccode, work.root()));
    auto db = Database::open(work.companyDatabase(ccode));
    Tables tables(*db);
    Transaction tx(*db);
    for (const TableDef& def : catalogue::companyTables())
        tables.recreate(def);
    tx.commit();
}

} // namespace nimbral::store
