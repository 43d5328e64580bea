#include "core/migrate/migration_request.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace nimbral::migrate {

namespace {
const QString kRequestName = QStringLiteral("migrate.request");
const QString kFrom = QStringLiteral("from=");
const QString kReplace = QStringLiteral("replace=");
} // namespace

bool requestMigration(const store::WorkFolder& work, const MigrationRequest& request) {
    QSaveFile f(work.file(kRequestName));
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QString text = kFrom + QDir::fromNativeSeparators(request.from) + u'\n' + kReplace +
                         (request.replace ? QStringLiteral("yes") : QStringLiteral("no")) + u'\n';
    f.write(text.toUtf8());
    return f.commit();
}

std::optional<MigrationRequest> requestedMigration(const store::WorkFolder& work) {
    QFile f(work.file(kRequestName));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    MigrationRequest r;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r')) l.chop(1);
        if (l.startsWith(kFrom))
            r.from = l.mid(kFrom.size());
        else if (l.startsWith(kReplace))
            r.replace = l.mid(kReplace.size()) == u"yes";
    }
    return r;
}

void removeMigrationRequest(const store::WorkFolder& work) {
    QFile::remove(work.file(kRequestName));
}

std::optional<RequestedMigration>
runRequestedMigration(const store::WorkFolder& work, platform::KeyStore& keys,
                      std::function<void(const MigrationProgress&)> progress) {
    const auto request = requestedMigration(work);
    if (!request) return std::nullopt;
    removeMigrationRequest(work);
    RequestedMigration run{*request, {}};
    // An empty name would read as the current folder.
    if (request->from.isEmpty()) {
        run.result.error = QStringLiteral("The request names no folder to bring data in from");
        return run;
    }
    MigrationOptions options;
    options.replace = request->replace;
    options.progress = std::move(progress);
    options.keys = &keys;
    run.result = migrateFolder(request->from, work, options);
    return run;
}

} // namespace nimbral::migrate
