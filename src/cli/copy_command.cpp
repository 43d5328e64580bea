#include "cli/copy_command.h"

#include "core/company/server_credentials.h"
#include "core/housekeeping/office_copy.h"
#include "core/platform/host.h"
#include "core/platform/instance_lock.h"

#include <QDir>
#include <QRegularExpression>
#include <list>

namespace nimbral::cli {

namespace {

// A password on the command line shows in every process list; libpq's password file (or
// PGPASSFILE) gives it instead.
bool holdsPassword(const QString& connection) {
    static const QRegularExpression keyword(QStringLiteral("(^|\\s)password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral("^postgres(ql)?://[^/@]*:[^/@]*@"));
    return keyword.match(connection).hasMatch() || uri.match(connection).hasMatch();
}

} // namespace

int copyCommand(const CopyOptions& options, QTextStream& out, QTextStream& err) {
    if (options.from.isEmpty() || options.to.isEmpty()) {
        err << "copy needs --from and --to (a working folder or postgres://...)\n";
        return 2;
    }
    const auto from = housekeeping::OfficeStore::parse(options.from);
    const auto to = housekeeping::OfficeStore::parse(options.to);
    for (const auto* side : {&from, &to})
        if (side->onServer() && holdsPassword(side->connection)) {
            err << "The connection must not hold the password; keep it in the password file of "
                   "the PostgreSQL client (~/.pgpass or PGPASSFILE)\n";
            return 2;
        }
    // A password kept for this user (server-password) goes to libpq apart from the string.
    platform::FileKeyStore keys;
    for (const auto* side : {&from, &to})
        if (side->onServer()) company::ServerPasswords(keys).load(side->connection);
    // Neither folder may be in use while its tables are read or replaced.
    std::list<platform::InstanceLock> locks;
    for (const auto* side : {&from, &to}) {
        if (side->onServer()) continue;
        if (side == &to) QDir().mkpath(side->folder);
        platform::InstanceLock& lock = locks.emplace_back(side->folder);
        if (lock.tryLock() == platform::InstanceLock::Outcome::AlreadyRunning) {
            err << lock.message() << " (" << QDir::toNativeSeparators(side->folder) << ")\n";
            return 3;
        }
    }
    housekeeping::OfficeCopyOptions copy;
    copy.replace = options.replace;
    copy.progress = [&](const QString& step) { out << step << '\n' << Qt::flush; };
    const housekeeping::OfficeCopyResult result = housekeeping::copyOffice(from, to, copy);
    if (!result.ok) {
        err << result.message << '\n';
        return 1;
    }
    for (const housekeeping::TableCount& c : result.counts)
        if (c.rows > 0) out << c.database << '/' << c.table << '\t' << c.rows << '\n';
    out << result.message << '\n';
    if (to.onServer())
        out << "A working folder uses it with these lines in its nimbral.ini:\n[store]\nbackend = "
               "postgres\nconnection = "
            << to.connection << '\n';
    return 0;
}

} // namespace nimbral::cli
