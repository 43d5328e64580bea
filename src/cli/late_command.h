#pragma once
// nimbral-cli late: the late deposits of a company and year with their interest, and the
// interest and late-filing fee still to pay on a day.
#include <QStringList>

namespace nimbral::cli {

// arguments: "late" and what follows it on the command line. Returns the exit code:
// 0 listed, 1 refused or failed, 2 wrong arguments, 4 nothing late and nothing to pay.
int lateCommand(const QStringList& arguments);

} // namespace nimbral::cli
