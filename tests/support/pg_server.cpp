#include "support/pg_server.h"

#include "core/store/backend.h"
#include "core/store/pg_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <unistd.h>

#ifdef Q_OS_UNIX
#include <pwd.h>
#endif

namespace nimbral::test {

namespace {

QString findProgram(const QString& name) {
    QStringList dirs = {QStringLiteral("/usr/local/bin")};
    for (const QString& v :
         QDir(QStringLiteral("/usr/lib/postgresql"))
             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        dirs << QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    for (const QString& d : dirs)
        if (QFileInfo(d + u'/' + name).isExecutable()) return d + u'/' + name;
    return QStandardPaths::findExecutable(name);
}

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool run(const QStringList& command, QString& output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    if (!p.waitForStarted(10000)) {
        output = QStringLiteral("cannot start ") + command.first();
        return false;
    }
    p.waitForFinished(120000);
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString& lastProblem() {
    static QString why;
    return why;
}

} // namespace

std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

PgServer* PgServer::get() {
    static std::unique_ptr<PgServer> server = [] {
        std::unique_ptr<PgServer> s(new PgServer);
        if (!store::serverBackendBuilt()) {
            lastProblem() = QStringLiteral("PostgreSQL cases skipped: built without libpq");
            return std::unique_ptr<PgServer>();
        }
        QString why;
        if (!s->start(why)) {
            lastProblem() = QStringLiteral("PostgreSQL cases skipped: ") + why;
            return std::unique_ptr<PgServer>();
        }
        return s;
    }();
    return server.get();
}

QString PgServer::problem() {
    return lastProblem();
}

bool PgServer::start(QString& why) {
    const QString initdb = findProgram(QStringLiteral("initdb"));
    pgCtl_ = findProgram(QStringLiteral("pg_ctl"));
    if (initdb.isEmpty() || pgCtl_.isEmpty()) {
        why = QStringLiteral("the PostgreSQL server programs (initdb, pg_ctl) are not installed; "
                             "scripts/setup installs the postgresql package");
        return false;
    }
    if (!dir_.isValid()) {
        why = QStringLiteral("no temporary folder");
        return false;
    }
#ifdef Q_OS_UNIX
    // The server refuses to run as root: run it as the postgres account (or nobody).
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) pw = getpwnam("nobody");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!pw || setpriv.isEmpty()) {
            why = QStringLiteral("running as root without a postgres account or setpriv");
            return false;
        }
        if (chown(QFile::encodeName(dir_.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            why = QStringLiteral("cannot hand the server folder to the postgres account");
            return false;
        }
        runAs_ = {setpriv, QStringLiteral("--reuid=%1").arg(pw->pw_uid),
                  QStringLiteral("--regid=%1").arg(pw->pw_gid), QStringLiteral("--clear-groups")};
    }
#endif
    dataDir_ = dir_.filePath(QStringLiteral("data"));
    QString out;
    if (!run(runAs_ + QStringList{initdb, QStringLiteral("-D"), dataDir_, QStringLiteral("-U"),
                                  QStringLiteral("nimbral"), QStringLiteral("-A"),
                                  QStringLiteral("trust"), QStringLiteral("-E"),
                                  QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                                  QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
             out)) {
        why = QStringLiteral("initdb failed: ") + out.right(400);
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePort();
        const QString options =
            QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                           "-c synchronous_commit=off -c full_page_writes=off")
                .arg(port_)
                .arg(dir_.path());
        if (run(runAs_ + QStringList{pgCtl_, QStringLiteral("-D"), dataDir_, QStringLiteral("-w"),
                                     QStringLiteral("-t"), QStringLiteral("60"),
                                     QStringLiteral("-l"), dir_.filePath(QStringLiteral("log")),
                                     QStringLiteral("-o"), options, QStringLiteral("start")},
                out))
            return true;
    }
    why = QStringLiteral("pg_ctl could not start the server: ") + out.right(400);
    return false;
}

PgServer::~PgServer() {
    QString out;
    run(runAs_ + QStringList{pgCtl_, QStringLiteral("-D"), dataDir_, QStringLiteral("-m"),
                             QStringLiteral("immediate"), QStringLiteral("stop")},
        out);
}

QString PgServer::freshDatabase(const QString& options) {
    const QString base = QStringLiteral("host=127.0.0.1 port=%1 user=nimbral").arg(port_);
    const QString name = QStringLiteral("t%1_%2").arg(getpid()).arg(++databases_);
    auto admin = store::Database::openServer(base + QStringLiteral(" dbname=postgres"),
                                             QStringLiteral("public"));
    admin->execScript(QStringLiteral("CREATE DATABASE %1 %2").arg(store::quoted(name), options));
    return base + QStringLiteral(" dbname=") + name;
}

TestStores::TestStores(Backend backend) : backend_(backend) {
    if (backend_ == Backend::Postgres) {
        PgServer* server = PgServer::get();
        if (!server) throw store::StoreError(PgServer::problem());
        connection_ = server->freshDatabase();
    }
}

std::unique_ptr<store::Database> TestStores::open(const QString& name, store::Access access) {
    if (onServer()) return store::Database::openServer(connection_, name, access);
    return store::Database::open(dir_.filePath(name + QStringLiteral(".db")), access);
}

std::unique_ptr<store::Database> TestStores::scratch() {
    if (!onServer()) return store::Database::openMemory();
    return store::Database::openServer(connection_, QStringLiteral("scratch%1").arg(++scratches_));
}

void TestStores::configure(const store::WorkFolder& work) const {
    if (!onServer()) return;
    store::setStoreBackend(work, {store::StoreBackend::Kind::Server, connection_});
}

} // namespace nimbral::test
