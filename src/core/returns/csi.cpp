#include "core/returns/csi.h"

#include "core/company/startup.h"
#include "core/platform/caps_lock.h"
#include "core/platform/platform.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nimbral::returns {

namespace {

// Enough of a file to tell text from a binary download (an HTML error page passes, a
// zip or an executable does not).
constexpr qint64 kTextProbe = 8192;

// A line of the portal's challan status file: the challan's BSR code (seven digits), its
// deposit date (ddmmyyyy) and its serial (up to five digits), in that order, between carets.
bool challanLine(const QByteArray& line) {
    const QList<QByteArray> f = line.trimmed().split('^');
    if (f.size() < 3) return false;
    auto digits = [](const QByteArray& v, int least, int most) {
        const QByteArray t = v.trimmed();
        if (t.size() < least || t.size() > most) return false;
        for (char c : t)
            if (c < '0' || c > '9') return false;
        return true;
    };
    return digits(f[0], 7, 7) && digits(f[1], 8, 8) &&
           QDate::fromString(QString::fromLatin1(f[1].trimmed()), QStringLiteral("ddMMyyyy"))
               .isValid() &&
           digits(f[2], 1, 5);
}

QString notDeleted(const QStringList& files) {
    return files.isEmpty() ? QString()
                           : QStringLiteral("These older CSI files could not be deleted:\n") +
                                 files.join(u'\n');
}

} // namespace

QString csiFolder(const store::WorkFolder& work) {
    return work.csiDir();
}

QString csiFileOfDay(const store::WorkFolder& work, const QString& tan, QDate day) {
    return company::csiFilePath(work, tan, day);
}

QStringList removeOldCsiFiles(const QString& folder, const QString& tan) {
    const QString t = tan.trimmed();
    // Without a TAN every CSI file of the folder would match.
    if (t.isEmpty()) return {};
    QStringList failed;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = f.fileName();
        if (!name.startsWith(t, Qt::CaseInsensitive) ||
            !name.endsWith(QStringLiteral(".csi"), Qt::CaseInsensitive))
            continue;
        if (!QFile::remove(f.absoluteFilePath()))
            failed << QDir::toNativeSeparators(f.absoluteFilePath());
    }
    return failed;
}

QString isoDate(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList mainExeArguments(const QString& tan, const QString& itPassword, const QString& csiFile,
                             QDate from, QDate to) {
    return {QStringLiteral("15"),
            QStringLiteral("-t"),
            tan.trimmed(),
            QStringLiteral("-p"),
            itPassword,
            QStringLiteral("-cof"),
            QDir::toNativeSeparators(csiFile),
            QStringLiteral("-sd"),
            isoDate(from),
            QStringLiteral("-ed"),
            isoDate(to)};
}

traces::ToolStart csiToolStart(const store::WorkFolder& work, const QString& tan, QDate from,
                               QDate to) {
    return traces::csiStart(csiFolder(work), tan, from, to);
}

CsiDownload downloadThroughTraces(platform::Launcher& launcher, const store::WorkFolder& work,
                                  const QString& tan, QDate from, QDate to) {
    // A missing tool keeps the file the user has.
    if (!platform::findSuppliedProgram(work.root(), traces::kToolProgram))
        return {false, traces::kMissingTool};
    QDir().mkpath(csiFolder(work));
    platform::setCapsLock(true);
    const QStringList failed = removeOldCsiFiles(csiFolder(work), tan);
    const traces::ToolOutcome out =
        traces::startTool(launcher, work.root(), csiToolStart(work, tan, from, to));
    if (!out.started) return {false, out.message};
    return {true, notDeleted(failed)};
}

CsiDownload downloadThroughMainExe(platform::Launcher& launcher, const store::WorkFolder& work,
                                   const QString& tan, const QString& itPassword, QDate today,
                                   QDate from, QDate to) {
    const auto program = platform::findSuppliedProgram(work.root(), kMainExe);
    if (!program)
        return {false,
                QStringLiteral(
                    "main.exe is not in the working folder, the CSI file cannot be downloaded")};
    QDir().mkpath(csiFolder(work));
    platform::setCapsLock(true);
    const QStringList failed = removeOldCsiFiles(csiFolder(work), tan);
    const QStringList args =
        mainExeArguments(tan, itPassword, csiFileOfDay(work, tan, today), from, to);
    if (!launcher.start(*program, args, work.root()))
        return {false, QStringLiteral("main.exe could not be started")};
    return {true, notDeleted(failed)};
}

CsiAdoption adoptCsiFile(const store::WorkFolder& work, const QString& tan, QDate today,
                         const QString& chosenFile) {
    const QString shown = QDir::toNativeSeparators(chosenFile);
    if (tan.trimmed().isEmpty())
        return {false, QStringLiteral("The company has no TAN, the CSI file cannot be named"), {}};
    const QFileInfo info(chosenFile);
    if (chosenFile.isEmpty() || !info.exists() || !info.isFile())
        return {false, QStringLiteral("The file %1 does not exist").arg(shown), {}};
    QFile in(chosenFile);
    if (!in.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("The file %1 cannot be read").arg(shown), {}};
    const QByteArray head = in.read(kTextProbe);
    if (head.isEmpty()) return {false, QStringLiteral("The file %1 is empty").arg(shown), {}};
    if (head.contains('\0'))
        return {
            false, QStringLiteral("The file %1 is not a text file, not a CSI file").arg(shown), {}};
    // Any other text copied in would only be refused by the validator later, far from here.
    in.seek(0);
    bool challans = false;
    while (!challans && !in.atEnd())
        challans = challanLine(in.readLine());
    in.close();
    if (!challans)
        return {false,
                QStringLiteral("The file %1 is not a challan status (CSI) file: none of its lines "
                               "gives a challan's BSR code, deposit date and serial number")
                    .arg(shown),
                {}};

    const QString target = csiFileOfDay(work, tan, today);
    const QString targetShown = QDir::toNativeSeparators(target);
    if (QFileInfo(target).exists() &&
        info.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return {true, QStringLiteral("The CSI file is already in place as %1").arg(targetShown),
                target};
    if (!QDir().mkpath(csiFolder(work)))
        return {false,
                QStringLiteral("The CSI folder %1 cannot be made")
                    .arg(QDir::toNativeSeparators(csiFolder(work))),
                {}};
    // Copied in first: the chosen file may itself be an older CSI file of the folder.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(chosenFile, part)) {
        QFile::remove(part);
        return {false,
                QStringLiteral("The file %1 could not be copied to %2").arg(shown, targetShown),
                {}};
    }
    // A read-only original would make the next day's clearing fail.
    QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner);
    const QStringList failed = removeOldCsiFiles(csiFolder(work), tan);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        QString why =
            QStringLiteral("The CSI file could not be put in place as %1").arg(targetShown);
        if (!failed.isEmpty()) why += u'\n' + notDeleted(failed);
        return {false, why, {}};
    }
    QString message = QStringLiteral("The CSI file was copied to %1").arg(targetShown);
    if (!failed.isEmpty()) message += u'\n' + notDeleted(failed);
    return {true, message, target};
}

} // namespace nimbral::returns
