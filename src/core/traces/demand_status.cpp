#include "core/traces/demand_status.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace nimbral::traces {

QString tracesFolder(const QString& workDir) {
    return QDir(workDir).filePath(QStringLiteral("traces"));
}

bool ensureTracesFolder(const QString& workDir) {
    return QDir().mkpath(tracesFolder(workDir));
}

QList<TracesFile> tracesFiles(const QString& workDir) {
    QList<TracesFile> out;
    const QDir dir(tracesFolder(workDir));
    if (!dir.exists()) return out;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        out.append({f.fileName(), f.absoluteFilePath(), f.lastModified(), f.size()});
    std::sort(out.begin(), out.end(), [](const TracesFile& a, const TracesFile& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace nimbral::traces
