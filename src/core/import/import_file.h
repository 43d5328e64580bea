#pragma once
// The quarter's file that a spreadsheet workbook leaves in sample/ (or a .csv / .txt of the
// same columns exported from any spreadsheet), read into rows of ten text fields a..j.
#include "core/base/financial_year.h"
#include "core/store/paths.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace nimbral::import {

// The quarter files by quarter 1..4; the workbook writes NAME.CDX, a spreadsheet NAME.csv.
QString quarterFileBase(int quarter);
QStringList quarterTexts(); // "APR - JUN" .. "JAN - MAR"
// The quarter's file in sample/: NAME.cdx in any letter case first, then NAME.csv, NAME.txt.
std::optional<QString> findQuarterFile(const store::WorkFolder& work, int quarter);
// The quarter a file's name stands for (SALSHE.cdx, spouse.csv ...); 0 for any other name.
int quarterOfFileName(const QString& path);
// The quarter the import screen offers first on a day of the open year.
int defaultImportQuarter(const FinancialYear& year, QDate today);

// One thing the import changed or left out, told before the final question.
struct ImportNote {
    int line = 0;
    QString text;
};

// Which line and column stopped an import; nothing has been written.
struct ImportFailure {
    int line = 0;   // 0 when the file as a whole was refused
    QString column; // "G (amount)"; empty for the file as a whole
    QString message;
    QString text() const;
};

// One row of the file: fields a..j as the table extrf holds them.
struct FileRow {
    int line = 0; // the line the row starts on, from 1
    std::array<QString, 10> f;
    const QString& at(char column) const { return f[size_t(column - 'a')]; }
};

struct FileRead {
    QString path;
    QChar separator;
    QList<FileRow> rows;
    QList<ImportNote> notes; // fields cut to the width of extrf
    QByteArray digest;       // SHA-256 of the bytes read, in hex
    std::optional<ImportFailure> failure;
    bool ok() const { return !failure.has_value(); }
};

// The width of each field of extrf.
inline constexpr int kRowFieldWidth = 254;
// Files larger than this are refused unread.
inline constexpr qint64 kMaxImportFileBytes = qint64(256) * 1024 * 1024;

// Reads a file. The workbook's .cdx file is "^" separated, its quotes closing at the line's
// end; a .csv or .txt takes its separator ("^", tab or comma) from the first line that holds
// one, and its quoted fields may run over lines as spreadsheets write them.
FileRead readImportFile(const QString& path);
// The same over bytes already read; spreadsheet = the rules of a .csv / .txt export.
FileRead readImportBytes(const QByteArray& bytes, bool spreadsheet);

// Writes sample/<quarter file>.csv with the column headings and the heading rows explained;
// refuses to replace a file of that name. Returns the path, or the reason it was not written.
struct TemplateOutcome {
    bool ok = false;
    QString path;
    QString message;
};
TemplateOutcome writeImportTemplate(const store::WorkFolder& work, int quarter);

} // namespace nimbral::import
