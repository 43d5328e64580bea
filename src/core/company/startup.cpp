#include "core/company/startup.h"

#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/base/release_calendar.h"

#include <QDir>
#include <QFileInfo>

namespace nimbral::company {

namespace {
const QString kCompany = QStringLiteral("company");
const QString kYear = QStringLiteral("year");
} // namespace

std::optional<QString> findWorkFile(const store::WorkFolder& work, const QString& name) {
    const QDir dir(work.root());
    // The exact name wins, so the folder is listed only when that fails. Where two entries differ
    // only in case, the loop returns the first one listed.
    if (dir.exists(name)) return dir.filePath(name);
    // Names written on Windows may arrive in another letter case.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return std::nullopt;
}

QString releaseText(store::Tables& global) {
    const auto row = global.first(QStringLiteral("version"));
    const QString text = formatScaled(row ? row->number(QStringLiteral("version")) : 0, 2);
    // Pads on the left to a fixed width: "9.10" becomes " 9.10", while longer text is not cut.
    return text.rightJustified(5, u' ');
}

QDate releaseDate(store::Tables& global) {
    const auto row = global.first(QStringLiteral("version"));
    return row ? row->date(QStringLiteral("date")) : QDate();
}

Session startSession(const store::WorkFolder& work, store::Tables& global, QDate today) {
    Session s;
    s.xyear = calendar::startupYear(today);
    // The slash is added before the conversion, so the folder ends in the platform's own separator
    // and a file name can be appended directly.
    s.xwdir = QDir::toNativeSeparators(work.root() + u'/');
    s.ver = releaseText(global);
    return s;
}

bool packCompanyRegister(store::Tables& global) {
    global.pack(kCompany);
    return yearUpgradeDue(global);
}

// Due when the register has rows but none for kNextYear. An empty register is not due, as it has
// no company to carry over.
bool yearUpgradeDue(store::Tables& global) {
    return global.count(kCompany) > 0 &&
           global.count(kCompany, store::Where::equals({{kYear, calendar::kNextYear}})) == 0;
}

FirstScreen firstScreen(store::Tables& global) {
    return global.count(QStringLiteral("users")) > 0 ? FirstScreen::Login : FirstScreen::NewUser;
}

QStringList startInstallers(const store::WorkFolder& work, platform::Launcher& launcher) {
    QStringList started;
    // One file in the working folder turns off every installer, not just its own.
    if (findWorkFile(work, kValidatorBatch)) return started;
    for (const QString& name : kInstallers) {
        const auto program = platform::findSuppliedProgram(work.root(), name);
        // A program that is not found or does not start is left out of the result and the loop
        // goes on to the next.
        if (program && launcher.start(*program, {}, work.root())) started << *program;
    }
    return started;
}

bool backupOffered(const store::WorkFolder& work) {
    return !findWorkFile(work, QStringLiteral("nobackup.txt")).has_value();
}

QDate lastBackupDate(store::Tables& global) {
    const auto row = global.first(QStringLiteral("backdt"));
    return row ? row->date(QStringLiteral("date")) : QDate();
}

QString exitQuestion(QDate lastBackup) {
    // An invalid date, which lastBackupDate gives when there is no row, reads as "never".
    return QStringLiteral("Last Backup taken on ") +
           (lastBackup.isValid() ? dmy(lastBackup) : QStringLiteral("never")) + u'\n' +
           QStringLiteral(" Do you want to take backup ?");
}

bool depositNeedsBankCodes(store::Tables& global, int xcat) {
    // Categories 1 and 2 never need the codes, and neither does 0, the value while no company is
    // open. From 3 up, an empty bankmast table makes them needed.
    return xcat > 2 && global.count(QStringLiteral("bankmast")) == 0;
}

// The name is the TAN and a six-digit day: ABCD12345E on 5 March 2025 gives ABCD12345E050325.csi.
// A file from another day therefore does not match.
QString csiFilePath(const store::WorkFolder& work, const QString& tan, QDate day) {
    return QDir(work.csiDir())
        .filePath(tan.trimmed() + day.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".csi"));
}

EReturnStep eReturnStep(bool proceed, const Session& session, const store::WorkFolder& work,
                        QDate today) {
    if (!proceed) return EReturnStep::PaperReturn;
    // The governments file without a challan status input file.
    if (session.xcat == 1 || session.xcat == 2) return EReturnStep::EReturn;
    // Looks for today's file only, under the session's TAN, so the company must be open before
    // this is asked.
    return QFileInfo::exists(csiFilePath(work, session.xtanno, today)) ? EReturnStep::EReturn
                                                                       : EReturnStep::CsiMissing;
}

bool importFilesPresent(const store::WorkFolder& work) {
    const QDir sample(work.sampleDir());
    const QStringList files = sample.entryList(QDir::Files);
    // The workbook's .cdx, or the same columns saved from any spreadsheet as .csv or .txt.
    for (const char* name : {"SALSHE", "SPOUSE", "TDS", "WINNINGS"})
        for (const char* ext : {".cdx", ".csv", ".txt"})
            for (const QString& f : files)
                if (f.compare(QLatin1String(name) + QLatin1String(ext), Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

bool startSpreadsheet(const store::WorkFolder& work, const QString& year,
                      platform::Launcher& launcher, platform::HostKind host) {
    const QString batch = calendar::runfileFor(year);
    // A year without a batch name stops here, before an empty name could be looked up as a file.
    if (batch.isEmpty()) return false;
    const auto path = findWorkFile(work, batch);
    if (!path) return false;
    // cmd reads its command line as a command: a folder such as D:\R&D would be cut at
    // the "&". The name alone, run in the working folder, has nothing of the sort.
    if (host == platform::HostKind::Windows)
        return launcher.start(QStringLiteral("cmd.exe"),
                              {QStringLiteral("/c"), QFileInfo(*path).fileName()}, work.root());
    // Elsewhere the batch file is started directly by its full path, with no command line for a
    // shell to interpret.
    return launcher.start(*path, {}, work.root());
}

} // namespace nimbral::company
