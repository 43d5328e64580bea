#pragma once
// `ereturn`: the e-return of one quarter without a window, for an office that prepares the
// statements of many companies at once.
#include "cli/company_runs.h"
#include "cli/statement_options.h"

#include <QDate>
#include <QString>
#include <QTextStream>
#include <optional>

namespace nimbral::platform {
class Launcher;
}
namespace nimbral::store {
class Database;
class WorkFolder;
} // namespace nimbral::store

namespace nimbral::cli {

struct EReturnOptions {
    StatementChoice statement;
    std::optional<QString> ack; // stored in the acknowledgement's place when given
    bool validator = true;
    QString csiFile; // a CSI file downloaded by hand; empty: today's file of the CSI folder
    // The 1.x validator's folder; unset: the one the preferences name.
    std::optional<QString> fvuFolder;
};

// Exit codes: 0 written (and the validator started unless not wanted); 1 refused or failed,
// with the message on `err`; 2 no such company; 3 a Form 143 quarter without a collection to
// report, so no file (the message says where to declare instead); 4 written, but the
// self-check found problems.
int ereturnCommand(const store::WorkFolder& work, store::Database& global,
                   const EReturnOptions& options, platform::Launcher& launcher, QDate today,
                   QTextStream& out, QTextStream& err);
// The same run as facts: what it would print, the totals and the self-check, for --all and
// --json. `exit` is the exit code above.
CompanyFacts ereturnCompany(const store::WorkFolder& work, store::Database& global,
                            const EReturnOptions& options, platform::Launcher& launcher,
                            QDate today);

} // namespace nimbral::cli
