#pragma once
// `adjust --auto`: the adjustment screen's automatic adjustment for every deposit of a period
// with an unadjusted balance, without a window.
#include <QString>
#include <QTextStream>

namespace nimbral::store {
class Database;
class WorkFolder;
} // namespace nimbral::store

namespace nimbral::cli {

struct AdjustOptions {
    QString ccode; // empty with `all`
    bool all = false;
    QString year;    // assessment year
    int quarter = 0; // 1..4, or
    int month = 0;   // calendar month 1..12; neither: the whole year
    bool json = false;
};

// Exit codes: 0 adjusted (for every company with --all); 1 refused or failed; 2 no such
// company.
int adjustCommand(const store::WorkFolder& work, store::Database& global,
                  const AdjustOptions& options, QTextStream& out, QTextStream& err);

} // namespace nimbral::cli
