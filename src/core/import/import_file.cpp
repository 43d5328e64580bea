#include "core/import/import_file.h"

#include "core/import/import_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace nimbral::import {

namespace {
const QStringList kBases = {QStringLiteral("SALSHE"), QStringLiteral("SPOUSE"),
                            QStringLiteral("TDS"), QStringLiteral("WINNINGS")};
const QString kColumns = QStringLiteral("abcdefghij");

// A file's name in sample/ matching the wanted name in any letter case.
std::optional<QString> findInSample(const store::WorkFolder& work, const QString& name) {
    const QDir sample(work.sampleDir());
    for (const QString& f : sample.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0) return sample.filePath(f);
    return std::nullopt;
}

// Spreadsheet workbooks saved under a text file's name: zip (.xlsx) and OLE (.xls) headers.
bool looksLikeWorkbook(const QByteArray& b) {
    return b.startsWith("PK\x03\x04") || b.startsWith("\xD0\xCF\x11\xE0");
}

QString decoded(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    // Spreadsheets on Windows often write the ANSI code page; Latin-1 keeps every byte.
    if (utf8.hasError()) s = QString::fromLatin1(b);
    return s;
}

// The separator of the first line that holds one outside quotes; "^" wins over the others
// on that line, as names may hold commas.
QChar detectSeparator(const QString& text) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        bool quoted = false, caret = false, tab = false, comma = false;
        for (qsizetype i = start; i < end; ++i) {
            const QChar c = text[i];
            if (c == u'"') quoted = !quoted;
            if (quoted) continue;
            caret = caret || c == u'^';
            tab = tab || c == u'\t';
            comma = comma || c == u',';
        }
        if (caret) return u'^';
        if (tab) return u'\t';
        if (comma) return u',';
        start = end + 1;
    }
    return u'^';
}
} // namespace

QString quarterFileBase(int quarter) {
    return quarter >= 1 && quarter <= 4 ? kBases[quarter - 1] : QString();
}

QStringList quarterTexts() {
    return {QStringLiteral("APR - JUN"), QStringLiteral("JUL - SEP"), QStringLiteral("OCT - DEC"),
            QStringLiteral("JAN - MAR")};
}

std::optional<QString> findQuarterFile(const store::WorkFolder& work, int quarter) {
    const QString base = quarterFileBase(quarter);
    if (base.isEmpty()) return std::nullopt;
    for (const char* ext : {".cdx", ".csv", ".txt"})
        if (auto p = findInSample(work, base + QLatin1String(ext))) return p;
    return std::nullopt;
}

int quarterOfFileName(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName().toUpper();
    return int(kBases.indexOf(base)) + 1;
}

int defaultImportQuarter(const FinancialYear& year, QDate today) {
    const int y1 = year.fydate().year();
    const int y2 = year.fcdate().year();
    if (today < QDate(y1, 8, 1)) return 1;
    if (today < QDate(y1, 11, 1)) return 2;
    if (today < QDate(y2, 2, 1)) return 3;
    return 4;
}

QString ImportFailure::text() const {
    QString where;
    if (line > 0) where = QStringLiteral("Line %1").arg(line);
    if (!column.isEmpty()) where += QStringLiteral(", column ") + column;
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

FileRead readImportBytes(const QByteArray& bytes, bool spreadsheet) {
    FileRead r;
    r.digest = fileDigest(bytes);
    if (looksLikeWorkbook(bytes)) {
        r.failure = ImportFailure{0,
                                  {},
                                  QStringLiteral("The file is a spreadsheet workbook, not text: "
                                                 "save it as CSV (comma delimited) first")};
        return r;
    }
    if (bytes.contains('\0')) {
        r.failure = ImportFailure{0, {}, QStringLiteral("The file is not a text file")};
        return r;
    }
    const QString text = decoded(bytes);
    const QChar sep = spreadsheet ? detectSeparator(text) : QChar(u'^');
    r.separator = sep;

    FileRow row;
    QString field;
    int column = 0;
    int line = 1;
    int rowStart = 1;
    bool quoted = false;  // inside a quoted field
    bool anyText = false; // the row holds something besides separators
    auto endField = [&] {
        if (column < 10) {
            QString& target = row.f[size_t(column)];
            target = field;
            if (target.size() > kRowFieldWidth) {
                r.notes.append({rowStart, QStringLiteral("column %1 cut to %2 characters")
                                              .arg(kColumns[column].toUpper())
                                              .arg(kRowFieldWidth)});
                target.truncate(kRowFieldWidth);
            }
        }
        ++column;
        field.clear();
    };
    auto endRow = [&] {
        endField();
        if (anyText) {
            row.line = rowStart;
            r.rows.append(row);
        }
        row = FileRow();
        column = 0;
        anyText = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                if (!spreadsheet) {
                    // The workbook's rows are lines: an unclosed quote ends with its line.
                    quoted = false;
                    --i;
                    continue;
                }
                if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
                ++line;
                field += u'\n';
                continue;
            }
            field += c;
            continue;
        }
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            anyText = true;
            continue;
        }
        if (c == sep) {
            endField();
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            endRow();
            ++line;
            rowStart = line;
            continue;
        }
        if (!c.isSpace()) anyText = true;
        field += c;
    }
    if (quoted) {
        r.failure = ImportFailure{rowStart,
                                  {},
                                  QStringLiteral("a quoted field is not closed before the end of "
                                                 "the file (is the file cut short?)")};
        return r;
    }
    endRow();
    return r;
}

FileRead readImportFile(const QString& path) {
    FileRead r;
    r.path = path;
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!info.isFile()) {
        r.failure = ImportFailure{0, {}, QStringLiteral("%1 is not there").arg(shown)};
        return r;
    }
    if (info.size() > kMaxImportFileBytes) {
        r.failure = ImportFailure{0,
                                  {},
                                  QStringLiteral("%1 is too large to import (%2 MB; at most %3 MB)")
                                      .arg(shown)
                                      .arg(info.size() / (1024 * 1024))
                                      .arg(kMaxImportFileBytes / (1024 * 1024))};
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.failure = ImportFailure{
            0, {}, QStringLiteral("%1 cannot be read: %2").arg(shown, file.errorString())};
        return r;
    }
    const QString ext = info.suffix().toLower();
    FileRead read = readImportBytes(file.readAll(), ext == u"csv" || ext == u"txt");
    read.path = path;
    if (read.failure && read.failure->line == 0)
        read.failure->message = shown + QStringLiteral(": ") + read.failure->message;
    return read;
}

TemplateOutcome writeImportTemplate(const store::WorkFolder& work, int quarter) {
    TemplateOutcome out;
    const QString base = quarterFileBase(quarter);
    if (base.isEmpty()) {
        out.message = QStringLiteral("No such quarter");
        return out;
    }
    QDir().mkpath(work.sampleDir());
    const QString name = base + QStringLiteral(".csv");
    if (const auto existing = findInSample(work, name)) {
        out.path = *existing;
        out.message = QStringLiteral("%1 is already there; it was left as it is")
                          .arg(QDir::toNativeSeparators(*existing));
        return out;
    }
    out.path = QDir(work.sampleDir()).filePath(name);
    // Rows whose column B begins with MAST or TRAN are headings and are skipped, so the
    // explanations can stay in the file the user fills in.
    const QStringList lines = {
        QStringLiteral("\"Rows whose column B begins with MAST or TRAN are headings and are "
                       "skipped; column A is never read\",MAST,,,,,,,,"),
        QStringLiteral("\"Collections: one row each\",\"MAST code (R Sale of Goods, E Scrap, L "
                       "Motor Vehicle, A Alcohal, O Tour Package)\",\"Collectee code (may be "
                       "empty)\",PAN,\"Collectee name\",\"Date of collection (dd/mm/yyyy)\","
                       "Amount,\"Rate (percent)\",\"Tax collected\","),
        QStringLiteral("\"Deposits: DEPS in column B\",\"TRAN DEPS\",\"Collection code\","
                       "\"Month (APRIL to MARCH)\",\"Date of deposit (dd/mm/yyyy)\",\"Bank "
                       "name\",\"Bank address\",\"BSR code\",\"Challan serial no\",\"Tax "
                       "deposited\""),
        QStringLiteral("\"Save as CSV (comma delimited) under this name; then Import Excel "
                       "Data TXT File\",MAST,,,,,,,,"),
    };
    QSaveFile file(out.path);
    if (!file.open(QIODevice::WriteOnly)) {
        out.message = QStringLiteral("%1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(out.path), file.errorString());
        return out;
    }
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!file.commit()) {
        out.message = QStringLiteral("%1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(out.path), file.errorString());
        return out;
    }
    out.ok = true;
    out.message = QStringLiteral("The empty template %1 has been written")
                      .arg(QDir::toNativeSeparators(out.path));
    return out;
}

} // namespace nimbral::import
