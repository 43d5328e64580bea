#pragma once
// `paper`: the paper return of one quarter written to a file, without a window.
#include "cli/company_runs.h"
#include "cli/statement_options.h"

#include <QTextStream>

namespace nimbral::store {
class Database;
class WorkFolder;
} // namespace nimbral::store

namespace nimbral::cli {

// The person, designation and date of return come from the company record; --date prints
// another date without storing it. Exit codes: 0 written; 1 failed, with the message on
// `err`; 2 no such company or no --out.
int paperCommand(const store::WorkFolder& work, store::Database& global,
                 const StatementChoice& choice, QTextStream& out, QTextStream& err);
// The same as facts, for --all and --json.
CompanyFacts paperCompany(const store::WorkFolder& work, store::Database& global,
                          const StatementChoice& choice);
// The file --all --out-dir writes for a company: "ABC01-2026-27-Q2.txt".
QString paperFileName(const QString& ccode, const QString& year, int quarter);

} // namespace nimbral::cli
