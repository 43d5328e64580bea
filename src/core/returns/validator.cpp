// The start of the outside validator on the first e-return file: for 27EQ years its eight
// arguments, the batch file start-up looks for, and a direct java start where the batch file
// cannot run; for Form 143 years the 1.x utility, whose window asks for the files.
#include "core/base/release_calendar.h"
#include "core/company/startup.h"
#include "core/returns/ereturn.h"
#include "core/store/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// TDS_STANDALONE_FVU_1.2.jar: the version's numbers, to pick the newest of several.
const QRegularExpression& fvu1Name() {
    static const QRegularExpression re(QStringLiteral("^TDS_STANDALONE_FVU_(1(?:\\.\\d+)*)\\.jar$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<QString> newestFvu1In(const QString& folder) {
    if (folder.isEmpty()) return std::nullopt;
    const QDir dir(folder);
    if (!dir.exists()) return std::nullopt;
    QString best;
    QList<int> bestVersion;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = fvu1Name().match(entry);
        if (!m.hasMatch()) continue;
        QList<int> version;
        for (const QString& part : m.captured(1).split(u'.'))
            version << part.toInt();
        if (best.isEmpty() || bestVersion < version) {
            best = entry;
            bestVersion = version;
        }
    }
    if (best.isEmpty()) return std::nullopt;
    return dir.absoluteFilePath(best);
}

} // namespace

std::optional<QString> findFvu1Jar(const QString& workDir, const QString& fvuFolder) {
    if (auto jar = newestFvu1In(workDir)) return jar;
    return newestFvu1In(fvuFolder);
}

ValidatorOutcome runValidator(platform::Launcher& launcher, const EReturnResult& result,
                              const EReturnRequest& request, const QString& csiFile,
                              platform::HostKind host) {
    if (calendar::rules(request.year).validator == calendar::Validator::Fvu9Batch) {
        const QString told = startValidator(launcher, request.workDir,
                                            validatorArguments(result, request, csiFile), host);
        return {told.isEmpty(), told};
    }
    const QString form = calendar::rules(request.year).formTitle;
    const auto jar = findFvu1Jar(request.workDir, request.fvuFolder);
    if (!jar) {
        QString where = QDir::toNativeSeparators(store::WorkFolder(request.workDir).root());
        if (!request.fvuFolder.isEmpty())
            where += QStringLiteral(" or in ") + QDir::toNativeSeparators(request.fvuFolder);
        return {false, QStringLiteral("The validator of %1 (TDS_STANDALONE_FVU_1.x.jar, the "
                                      "File Validation Utility 1.x) is not in the working folder "
                                      "%2. Install it there, or set its folder in the "
                                      "preferences, then validate the file again.")
                           .arg(form, where)};
    }
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        return {false, QStringLiteral("Java is not installed: no java program was found on the "
                                      "PATH, and the validator %1 needs it. Install Java, then "
                                      "validate the file again.")
                           .arg(QFileInfo(*jar).fileName())};
    const QFileInfo jarInfo(*jar);
    // Its arguments are not published: the utility is started bare and asks in its window.
    if (!launcher.start(java, {QStringLiteral("-jar"), jarInfo.fileName()}, jarInfo.absolutePath()))
        return {false, QStringLiteral("The validator could not be started (%1 -jar %2).")
                           .arg(java, jarInfo.fileName())};
    const bool withCsi = request.xcat > 2 && !result.totals.deposited.isZero();
    QStringList lines{
        QStringLiteral("The validator %1 has been started. In its window choose:")
            .arg(jarInfo.fileName()),
        QStringLiteral("Statement file: ") + QDir::toNativeSeparators(result.firstFile),
        QStringLiteral("CSI file: ") +
            (withCsi ? QDir::toNativeSeparators(csiFile) : QStringLiteral("none needed")),
        QStringLiteral("Output folder: ") +
            QDir::toNativeSeparators(
                QFileInfo(QDir::fromNativeSeparators(result.firstFile)).absolutePath())};
    return {true, lines.join(u'\n')};
}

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
