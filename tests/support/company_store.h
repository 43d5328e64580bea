#pragma once
// The stores of a core test: a fresh working folder with the global database and, for a
// company, its tables, open on the backend the case runs on.
#include "core/store/company_tables.h"
#include "core/store/database.h"
#include "core/store/global_db.h"
#include "core/store/table.h"
#include "support/pg_server.h"
#include "support/test_support.h"

#include <QString>
#include <memory>

namespace nimbral::test {

// A working folder with its global database, on the backend of the case.
struct GlobalStore {
    explicit GlobalStore(Backend backend = backendInUse) : stores(backend) {}

    TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    TestStores stores;
    // The folder's settings name the server before any database of it is opened.
    bool onBackend = (stores.configure(work), true);
    std::unique_ptr<store::Database> globalDb = store::openGlobalDatabase(work);
    store::Tables global{*globalDb};
};

// The stores of one company: the global database first (no register is made later over a
// folder that holds companies), then the company's tables.
struct CompanyStore : GlobalStore {
    explicit CompanyStore(QString code = QStringLiteral("C0001"), Backend backend = backendInUse)
        : GlobalStore(backend), ccode(std::move(code)) {}

    QString ccode;
    std::unique_ptr<store::Database> db = [this] {
        store::createCompanyTables(work, ccode);
        return store::openCompanyDatabase(work, ccode);
    }();
    store::Tables t{*db};
};

} // namespace nimbral::test
