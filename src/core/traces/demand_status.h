#pragma once
// The working folder's traces folder, where the TRACES tool leaves what it downloads (the
// requested files and the demand status), and the files in it for the user to open.
#include <QDateTime>
#include <QList>
#include <QString>

namespace nimbral::traces {

QString tracesFolder(const QString& workDir);
// Makes the folder when it is missing, so the tool finds it; false when it cannot.
bool ensureTracesFolder(const QString& workDir);

struct TracesFile {
    QString name;
    QString path;
    QDateTime modified;
    qint64 size = 0;
};
// The files of the traces folder (not its sub-folders), newest first, equal times by name.
// None when the folder is missing.
QList<TracesFile> tracesFiles(const QString& workDir);

inline const QString kNoTracesFile =
    QStringLiteral("No file has been downloaded from TRACES yet: the traces folder of the "
                   "working folder is empty");

} // namespace nimbral::traces
