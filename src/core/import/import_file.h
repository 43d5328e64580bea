#pragma once
// The quarter's file that a spreadsheet workbook leaves in sample/ (or a .csv / .txt of the
// same columns exported from any spreadsheet), read into rows of ten text fields a..j.
#include "core/base/financial_year.h"
#include "core/store/paths.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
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
    int line = 0; // the line of the file, from 1
    std::array<QString, 10> f;
    const QString& at(char column) const { return f[size_t(column - 'a')]; }
};

// A small file read whole; the import itself streams (ImportReader).
struct FileRead {
    QString path;
    QChar separator;
    QList<FileRow> rows;
    QList<ImportNote> notes; // fields cut to the width of extrf
    QByteArray digest;       // SHA-256 of the bytes read, in hex
    bool spreadsheet = false;
    std::optional<ImportFailure> failure;
    bool ok() const { return !failure.has_value(); }
};

// The width of each field of extrf.
inline constexpr int kRowFieldWidth = 254;
// Files larger than this are refused unread.
inline constexpr qint64 kMaxImportFileBytes = qint64(256) * 1024 * 1024;

// Whether a file's name asks for the spreadsheet rules (.csv, .txt).
bool spreadsheetFile(const QString& path);

// Reads a file one row at a time, keeping only the row in hand, and sums its digest on the
// way. Every row is one line: a quote that opens and does not close on its line is refused
// with its line and column, as it would otherwise swallow the next line. The workbook's .cdx
// file is "^" separated; a .csv or .txt takes its separator ("^", tab or comma) from the
// first line that holds one. Lines of separators only are skipped.
class ImportReader {
public:
    explicit ImportReader(const QString& path);
    ImportReader(const QByteArray& bytes, bool spreadsheet);
    ~ImportReader();
    ImportReader(const ImportReader&) = delete;
    ImportReader& operator=(const ImportReader&) = delete;

    // The next row; false at the end of the file or at a failure.
    bool next(FileRow& row);
    // What the last row read was changed by (fields cut to the width of extrf); taken once.
    QList<ImportNote> takeNotes();
    const std::optional<ImportFailure>& failure() const { return failure_; }
    // The digest of every byte, once next() has returned false without a failure.
    QByteArray digest() const { return digest_; }
    QChar separator() const { return sep_; }
    bool spreadsheet() const { return spreadsheet_; }

private:
    bool readLine(QByteArray& line);
    void fail(int line, const QString& column, const QString& message);

    std::unique_ptr<QIODevice> device_;
    QString shown_; // the file's name in messages; empty for bytes
    bool spreadsheet_ = false;
    QChar sep_;
    bool sepKnown_ = false;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool first_ = true;
    int line_ = 0;
    std::unique_ptr<QCryptographicHash> hash_;
    QByteArray digest_;
    QList<ImportNote> notes_;
    std::optional<ImportFailure> failure_;
};

// Reads a small file whole, by the rules of ImportReader.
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
