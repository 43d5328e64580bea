#pragma once
// The heavy writes the crash driver kills part-way, and the small working folders they run
// on. A run folder holds `work` (the working folder) and `backup` (the backup root outside
// it). The child program does one write; the driver prepares, checks and finishes.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nimbral::crash {

enum class Kind { Adjust, CancelMonth, Import, Upgrade, EReturn, Backup, BackupAgain };

QStringList kindNames(); // in the order of Kind
QString kindName(Kind k);
std::optional<Kind> kindOf(const QString& name);

// How much data a prepared folder holds: small for the test suite's short form.
struct Size {
    int collections = 0; // of the adjusted month, the import file, the e-return quarter
    int deposits = 0;
    int masters = 0;
    int companies = 0; // of the year upgrade
    static Size small() { return {1500, 5, 300, 4}; }
    static Size large() { return {12000, 8, 2000, 8}; }
};

inline const QString kCode = QStringLiteral("CRSH1");
inline const QString kYear = QStringLiteral("2026-27");
inline const QString kSection = QStringLiteral("E");
inline constexpr int kMonth = 1;   // April: the month adjusted and cancelled
inline constexpr int kQuarter = 2; // the e-return's quarter
inline const QString kAck = QStringLiteral("123456789012345"); // the receipt of quarter 1
inline const QDate kBackupDay(2026, 1, 15);
QDate upgradeDay();

QString workDir(const QString& run);
QString backupDir(const QString& run);
QString importFile(const QString& run);

// Fills run/work (and run/backup) with what the kind's write starts from.
void prepare(Kind kind, const QString& run, const Size& size);
// The write itself, to its end; throws on a failure. `go` is called once everything is open,
// just before the writing starts.
void work(Kind kind, const QString& run, const std::function<void()>& go = {});

} // namespace nimbral::crash
