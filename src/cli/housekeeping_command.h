#pragma once
// `backup --to DIR` and `upgrade`: the exit backup and the year upgrade of start-up, without a
// window.
#include <QDate>
#include <QString>
#include <QTextStream>

namespace nimbral::platform {
class Drives;
}
namespace nimbral::store {
class Database;
class WorkFolder;
} // namespace nimbral::store

namespace nimbral::cli {

// The exit backup of the year's companies into DIR/BACKTCS/<yyyymmdd>.zip (DIR is made when
// missing; it must lie outside the working folder). Exit codes: 0 taken, 1 not taken.
int backupCommand(const store::WorkFolder& work, store::Database& global, const QString& year,
                  const QString& toDir, QDate today, bool json, QTextStream& out, QTextStream& err);

// The year upgrade when it is due, its own backup first (into `drives`' first root outside the
// working folder); a run stopped part-way resumes with the companies not yet carried. Exit
// codes: 0 upgraded, 1 failed, 4 no upgrade due.
int upgradeCommand(const store::WorkFolder& work, store::Database& global,
                   const platform::Drives& drives, QDate today, bool json, QTextStream& out,
                   QTextStream& err);

} // namespace nimbral::cli
