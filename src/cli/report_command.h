#pragma once
// nimbral-cli report masters|collected|deposited: a register written as its .xls file.
#include <QStringList>

namespace nimbral::cli {

// arguments: "report" and what follows it on the command line. Returns the exit code:
// 0 written, 1 refused or failed, 2 wrong arguments, 4 nothing to report.
int reportCommand(const QStringList& arguments);

} // namespace nimbral::cli
