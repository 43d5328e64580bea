#pragma once
// The store's tests on both backends: SQLite, and PostgreSQL on a server of the test process's
// own (initdb into a temporary folder, pg_ctl on a free port of 127.0.0.1, stopped at exit).
// Without the server programs the PostgreSQL cases are skipped with the reason.
#include "core/store/database.h"
#include "core/store/paths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace nimbral::test {

enum class Backend { Sqlite, Postgres };

// Names the cases "Sqlite" and "Postgres".
std::string backendName(const testing::TestParamInfo<Backend>& info);
inline const auto kBothBackends = testing::Values(Backend::Sqlite, Backend::Postgres);

class PgServer {
public:
    // Started on first use; nullptr (and why in problem()) when it cannot be.
    static PgServer* get();
    static QString problem();
    ~PgServer();
    // A new empty database on the server: its libpq connection string. Options go after
    // CREATE DATABASE name (a template, a locale).
    QString freshDatabase(const QString& options = {});

private:
    PgServer() = default;
    bool start(QString& why);
    QTemporaryDir dir_;
    QString pgCtl_;
    QStringList runAs_;
    QString dataDir_;
    int port_ = 0;
    int databases_ = 0;
};

// Skips the running test when it is on PostgreSQL and there is no server.
#define NIMBRAL_NEED_BACKEND(backend)                                                              \
    do {                                                                                           \
        if ((backend) == ::nimbral::test::Backend::Postgres && !::nimbral::test::PgServer::get())  \
            GTEST_SKIP() << ::nimbral::test::PgServer::problem().toStdString();                    \
    } while (0)

// The backend of the running case: the stores made without naming one are on it. Outside
// an EachBackend suite it is SQLite, so the cases that pin SQLite's plans stay there.
inline Backend backendInUse = Backend::Sqlite;

// A suite whose cases run once per backend (instantiate it with kBothBackends); the
// server's cases are skipped when its programs are missing.
class EachBackend : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        NIMBRAL_NEED_BACKEND(GetParam());
        backendInUse = GetParam();
    }
    void TearDown() override { backendInUse = Backend::Sqlite; }
};

// Where a test keeps its stores: files in a temporary folder, or a fresh server database.
// Stores opened under the same name are the same store (two connections to one file/schema).
class TestStores {
public:
    explicit TestStores(Backend backend);
    Backend backend() const { return backend_; }
    bool onServer() const { return backend_ == Backend::Postgres; }
    std::unique_ptr<store::Database> open(const QString& name = QStringLiteral("t"),
                                          store::Access access = store::Access::Shared);
    // A store of its own for one test: in memory on SQLite, a new schema on the server.
    std::unique_ptr<store::Database> scratch();
    // Points a working folder's settings at this test's server database (nothing on SQLite).
    void configure(const store::WorkFolder& work) const;
    const QString& connection() const { return connection_; }

private:
    Backend backend_;
    QTemporaryDir dir_;
    QString connection_;
    int scratches_ = 0;
};

} // namespace nimbral::test
