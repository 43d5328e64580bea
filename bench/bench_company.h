#pragma once
// What every benchmark starts from: a working folder in a temporary directory with the
// global database and one registered company whose tables are open. With
// NIMBRAL_BENCH_SERVER set to a libpq connection string (an empty server database), the same
// on a PostgreSQL server.
#include "core/store/backend.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/table.h"

#include <QTemporaryDir>
#include <memory>

namespace nimbral::bench {

struct BenchCompany {
    QTemporaryDir dir;
    store::WorkFolder work{dir.path()};
    std::unique_ptr<store::Database> globalDb;
    std::unique_ptr<store::Tables> global;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Tables> t;

    BenchCompany(const QString& code, const QString& year) {
        if (const QByteArray server = qgetenv("NIMBRAL_BENCH_SERVER"); !server.isEmpty())
            store::setStoreBackend(work,
                                   {store::StoreBackend::Kind::Server, QString::fromUtf8(server)});
        globalDb = store::openGlobalDatabase(work);
        global = std::make_unique<store::Tables>(*globalDb);
        global->append(QStringLiteral("company"),
                       {{QStringLiteral("ccode"), code}, {QStringLiteral("year"), year}});
        store::createCompanyTables(work, code);
        db = store::openCompanyDatabase(work, code);
        t = std::make_unique<store::Tables>(*db);
    }
};

} // namespace nimbral::bench
