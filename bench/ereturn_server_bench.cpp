// The e-return on a PostgreSQL server against SQLite: the same quarter copied from its folder
// to a private server (initdb and pg_ctl of the test support, as nimbral-cli copy would), then
// ten interleaved runs on each side into memory, each checked to give the same bytes. Prints
// the ratio of the medians and the slowest server run against the server's median.
// Without the server programs it says so and measures nothing.
#include "core/housekeeping/office_copy.h"
#include "core/returns/statement.h"
#include "core/store/backend.h"
#include "core/store/upgrade.h"

#include "ereturn_quarter.h"
#include "support/pg_server.h"

#include <QBuffer>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace nimbral;

namespace {

constexpr int kRuns = 10;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main() {
    test::PgServer* server = test::PgServer::get();
    if (!server) {
        std::printf("no PostgreSQL server: %s\n", qPrintable(test::PgServer::problem()));
        return 0;
    }
    bench::Quarter q;
    const QString connection = server->freshDatabase();
    const auto copied = housekeeping::copyOffice(housekeeping::OfficeStore{q.work.root(), {}},
                                                 housekeeping::OfficeStore{{}, connection});
    if (!copied.ok) {
        std::printf("copy to the server failed: %s\n", qPrintable(copied.message));
        return 1;
    }
    QTemporaryDir dir;
    const store::WorkFolder work(dir.path());
    QDir().mkpath(work.companyDir(bench::kCode));
    store::setStoreBackend(work, {store::StoreBackend::Kind::Server, connection});
    auto globalDb = store::openGlobalDatabase(work);
    auto companyDb = store::openCompanyDatabase(work, bench::kCode);
    store::Tables global(*globalDb), company(*companyDb);
    // As every opening of the company does (nimbral-cli ereturn included): a copy brings the
    // tags, the opening the store's own read indexes.
    store::upgradeCompanyTables(company);

    const auto run = [&](store::Tables& g, store::Tables& c, QByteArray& bytes) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QList<returns::EReturnMessage> stop;
        const auto start = std::chrono::steady_clock::now();
        const returns::EReturnTotals t = returns::writeEReturn(g, c, q.request(), buf, &stop);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!stop.isEmpty() || t.deducteeRecords != bench::kCollections) {
            std::printf("the statement is not whole\n");
            std::exit(1);
        }
        bytes = buf.data();
        return s;
    };
    // How the server runs the quarter's two reads (NIMBRAL_BENCH_PLANS=1).
    if (qEnvironmentVariableIsSet("NIMBRAL_BENCH_PLANS")) {
        returns::StatementReader reader(company, FinancialYear(bench::kYear), q.request().quarter);
        for (const QString& plan : reader.queryPlans())
            std::printf("server plan: %s\n", qPrintable(plan));
    }
    std::vector<double> onFile, onServer;
    QByteArray first, fromFile, fromServer;
    for (int i = 0; i < kRuns; ++i) {
        onFile.push_back(run(*q.global, *q.t, fromFile));
        onServer.push_back(run(global, company, fromServer));
        if (first.isEmpty()) first = fromFile;
        if (fromFile != first || fromServer != first) {
            std::printf("run %d: the two backends wrote different statements\n", i + 1);
            return 1;
        }
        std::printf("run %2d: SQLite %.3f s, server %.3f s\n", i + 1, onFile.back(),
                    onServer.back());
    }
    const double mFile = median(onFile), mServer = median(onServer);
    const double slowest = *std::max_element(onServer.begin(), onServer.end());
    std::printf("e-return of %d collections, %lld bytes on both backends, just after a copy to "
                "the server\n",
                bench::kCollections, qlonglong(first.size()));
    std::printf("server / SQLite (medians of %d): %.2fx (%.3f s / %.3f s)\n", kRuns,
                mServer / mFile, mServer, mFile);
    std::printf("slowest server run / server median: %.2fx (%.3f s)\n", slowest / mServer, slowest);
    return 0;
}
