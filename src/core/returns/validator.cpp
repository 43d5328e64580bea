// The start of the outside validator on the first e-return file: its eight arguments, the
// batch file start-up looks for, and a direct java start where the batch file cannot run.
#include "core/company/startup.h"
#include "core/returns/ereturn.h"
#include "core/store/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace nimbral::returns {

namespace {

const QString kJar = QStringLiteral("TDS_FVU_STANDALONE.jar");
const QString kBatch = QStringLiteral("TDS_FVU.bat");
const QString kFvuVersion = QStringLiteral("9.2");

QString withSuffix(const QString& txtFile, const QString& suffix) {
    QString base = txtFile;
    if (base.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) base.chop(4);
    return base + suffix;
}

} // namespace

QStringList validatorArguments(const EReturnResult& result, const EReturnRequest& request,
                               const QString& csiFile) {
    const QString input = QDir::toNativeSeparators(result.firstFile);
    // The governments and a NIL statement have no challans to match against the bank's.
    const bool withCsi = request.xcat > 2 && !result.totals.deposited.isZero();
    return {input,
            withSuffix(input, QStringLiteral(".err")),
            withSuffix(input, QStringLiteral(".fvu")),
            QStringLiteral("0"),
            kFvuVersion,
            QStringLiteral("1"),
            withCsi ? QDir::toNativeSeparators(csiFile) : QString(),
            QString()};
}

QByteArray validatorBatch(const QStringList& args) {
    QString line = QStringLiteral("start javaw -jar ") + kJar;
    for (const QString& a : args)
        line += QStringLiteral(" \"") + a + QLatin1Char('"');
    line += QStringLiteral("\r\n\r\n");
    return line.toLocal8Bit();
}

QString startValidator(platform::Launcher& launcher, const QString& workDir,
                       const QStringList& args, platform::HostKind host) {
    const store::WorkFolder work(workDir);
    // Start-up offers the validator's installers until this file exists, so it is written
    // on every host, also where it is not what runs.
    QSaveFile batch(work.file(kBatch));
    if (!batch.open(QIODevice::WriteOnly) || batch.write(validatorBatch(args)) < 0 ||
        !batch.commit())
        return QStringLiteral("%1 could not be written in the working folder %2.")
            .arg(kBatch, QDir::toNativeSeparators(work.root()));

    const auto jar = company::findWorkFile(work, kJar);
    if (!jar)
        return QStringLiteral("The validator %1 is not in the working folder %2. Install the "
                              "File Validation Utility there, then validate the file again.")
            .arg(kJar, QDir::toNativeSeparators(work.root()));

    if (host == platform::HostKind::Windows) {
        // The name alone, run in the working folder: cmd would cut a path at an "&".
        if (!launcher.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), kBatch}, work.root()))
            return QStringLiteral("The validator could not be started (%1).").arg(kBatch);
        return {};
    }

    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        return QStringLiteral("Java is not installed: no java program was found on the PATH, "
                              "and the validator %1 needs it. Install Java, then validate the "
                              "file again.")
            .arg(kJar);
    QStringList javaArgs{QStringLiteral("-jar"), QFileInfo(*jar).fileName()};
    javaArgs += args;
    if (!launcher.start(java, javaArgs, work.root()))
        return QStringLiteral("The validator could not be started (%1 -jar %2).").arg(java, kJar);
    return {};
}

} // namespace nimbral::returns
