#pragma once
// The decisions of start-up and exit that need no window: the session at start, the
// company register's packing and the year-upgrade question, which screen asks for
// the user, the first-run installers, and the exit backup question.
#include "core/company/session.h"
#include "core/platform/platform.h"
#include "core/store/paths.h"
#include "core/store/table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace nimbral::company {

// A file of the working folder whatever the letter case of its name; empty when absent.
std::optional<QString> findWorkFile(const store::WorkFolder& work, const QString& name);

// The session values at start: the year by the day, the working folder, the release.
Session startSession(const store::WorkFolder& work, store::Tables& global, QDate today);
// The release number of table `version` as text of width 5 with 2 decimals.
QString releaseText(store::Tables& global);
QDate releaseDate(store::Tables& global);

// Packs `company` for good, then tells whether the year upgrade is due: the register
// holds records but none of the next year.
bool packCompanyRegister(store::Tables& global);
bool yearUpgradeDue(store::Tables& global);

enum class FirstScreen { Login, NewUser };
// The login when an account exists, else the screen that makes the first one.
FirstScreen firstScreen(store::Tables& global);
inline const QString kNewUserMessage = QStringLiteral("Please create New User Account");

// Until the validator's batch file has been written, the Java runtime and validator
// installers of the working folder are started (without waiting). Installers that are
// not there are skipped. Returns the programs started.
QStringList startInstallers(const store::WorkFolder& work, platform::Launcher& launcher);
inline const QString kValidatorBatch = QStringLiteral("TDS_FVU.BAT");
inline const QStringList kInstallers = {QStringLiteral("jre-1_5_0_04-windows-i586-p.EXE"),
                                        QStringLiteral("TDS FVU Setup.EXE")};

// Exit: the question is skipped when nobackup.txt is in the working folder.
bool backupOffered(const store::WorkFolder& work);
QDate lastBackupDate(store::Tables& global);
QString exitQuestion(QDate lastBackup);
inline const QString kExitTitle = QStringLiteral("NIMBRAL");

// The menu's pre-checks.
// Deposits: a collector other than the governments needs a bank code first.
bool depositNeedsBankCodes(store::Tables& global, int xcat);
inline const QString kNoBankCodeMessage =
    QStringLiteral("Bank Code master has no entry , first add Bank Code");
// Today's challan status input file of a TAN: CSI/<TAN><ddMMyy>.csi.
QString csiFilePath(const store::WorkFolder& work, const QString& tan, QDate day);
// E Return: the paper-return question answered, then the category and the CSI file decide.
enum class EReturnStep { PaperReturn, EReturn, CsiMissing };
EReturnStep eReturnStep(bool proceed, const Session& session, const store::WorkFolder& work,
                        QDate today);
inline const QString kEReturnQuestion =
    QStringLiteral("Please first check the Paper Return in all aspects , want to procced ? ");
inline const QString kCsiMissingMessage =
    QStringLiteral("CSI File not found,Please first download \"CSI\" file ? ");
// Import: one of the files the spreadsheet workbooks prepare is in sample/.
bool importFilesPresent(const store::WorkFolder& work);
inline const QString kNoImportFileMessage = QStringLiteral("First create file through Excel");
// Starts the batch file of the year's spreadsheet workbook; false when the year has
// none or it is not in the working folder.
bool startSpreadsheet(const store::WorkFolder& work, const QString& year,
                      platform::Launcher& launcher, platform::HostKind host = platform::thisHost());

} // namespace nimbral::company
