#pragma once
// Reading and checking the shipped reference files (state, ministry, section, trate).
// Pure: no database; the loader in global_db turns a checked table into rows.
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace nimbral::store {

// A read CSV file. rows[i] is file line i + 2: the header is line 1 and blank
// lines are only accepted at the end, so every row keeps its line number.
struct CsvTable {
    QString file;
    QStringList header;
    QList<QStringList> rows;
};

// Why a reference file was refused; line is 1-based, 0 when no line is at fault.
struct ReferenceError {
    QString file;
    int line = 0;
    QString reason;
    // "trate.csv line 12: expected 9 fields, found 8"
    QString message() const;
};

// Reads a comma-separated UTF-8 file with a header row. Fields may be double-quoted
// (embedded commas, "" for a quote); a record is one line. The header must equal
// expectedHeader and every line must have that many fields; trailing blank lines are
// allowed, blank lines between records are not.
std::variant<CsvTable, ReferenceError> readCsv(QIODevice& in, const QString& fileName,
                                               const QStringList& expectedHeader);

// The column checks of one shipped table over a read file: codes, year pairs, whole
// numbers, rates with at most three decimals and totals that add up exactly.
std::optional<ReferenceError> checkReferenceTable(const QString& table, const CsvTable& csv);

// The header each shipped file carries; empty for a table that is not shipped.
QStringList referenceHeader(const QString& table);

} // namespace nimbral::store
