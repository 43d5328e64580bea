#include "core/import/import_file.h"

#include "core/import/import_record.h"

#include <QBuffer>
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

// A line as UTF-8, or as Latin-1 (which keeps every byte) when it is not: spreadsheets on
// Windows often write the ANSI code page.
QString decoded(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError()) s = QString::fromLatin1(bytes);
    return s;
}

// The separator a line holds outside quotes; "^" wins over the others, as names may hold
// commas. Null when it holds none.
QChar separatorOf(const QString& text) {
    bool quoted = false, caret = false, tab = false, comma = false;
    for (const QChar c : text) {
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        caret = caret || c == u'^';
        tab = tab || c == u'\t';
        comma = comma || c == u',';
    }
    if (caret) return u'^';
    if (tab) return u'\t';
    if (comma) return u',';
    return {};
}

QString columnName(int i) {
    return i < 26 ? QString(QChar(u'A' + i)) : QStringLiteral("%1").arg(i + 1);
}

constexpr qint64 kChunk = 64 * 1024;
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

bool spreadsheetFile(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == u"csv" || ext == u"txt";
}

ImportReader::ImportReader(const QString& path)
    : shown_(QDir::toNativeSeparators(path)), spreadsheet_(spreadsheetFile(path)),
      hash_(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256)) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(0, {}, QStringLiteral("%1 is not there").arg(shown_));
        return;
    }
    if (info.size() > kMaxImportFileBytes) {
        fail(0, {},
             QStringLiteral("%1 is too large to import (%2 MB; at most %3 MB)")
                 .arg(shown_)
                 .arg(info.size() / (1024 * 1024))
                 .arg(kMaxImportFileBytes / (1024 * 1024)));
        return;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        fail(0, {}, QStringLiteral("%1 cannot be read: %2").arg(shown_, file->errorString()));
        return;
    }
    device_ = std::move(file);
}

ImportReader::ImportReader(const QByteArray& bytes, bool spreadsheet)
    : spreadsheet_(spreadsheet),
      hash_(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256)) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    device_ = std::move(buffer);
}

ImportReader::~ImportReader() = default;

void ImportReader::fail(int line, const QString& column, const QString& message) {
    const QString text = line == 0 && !shown_.isEmpty() && !message.startsWith(shown_)
                             ? shown_ + QStringLiteral(": ") + message
                             : message;
    failure_ = ImportFailure{line, column, text};
}

QList<ImportNote> ImportReader::takeNotes() {
    return std::exchange(notes_, {});
}

// One line without its end (CR LF, LF or CR alone); false at the end of the file.
bool ImportReader::readLine(QByteArray& line) {
    line.clear();
    for (;;) {
        for (qsizetype i = pos_; i < buffer_.size(); ++i) {
            const char c = buffer_[i];
            if (c != '\r' && c != '\n') continue;
            // A CR at the chunk's end may be the first half of CR LF.
            if (c == '\r' && i + 1 == buffer_.size() && !eof_) break;
            line += QByteArrayView(buffer_).sliced(pos_, i - pos_);
            pos_ = i + 1;
            if (c == '\r' && pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
            return true;
        }
        if (eof_) {
            if (pos_ >= buffer_.size()) return !line.isEmpty();
            line += QByteArrayView(buffer_).sliced(pos_);
            pos_ = buffer_.size();
            return true;
        }
        buffer_.remove(0, pos_);
        pos_ = 0;
        const QByteArray chunk = device_->read(kChunk);
        if (chunk.isEmpty()) {
            const auto* file = qobject_cast<QFileDevice*>(device_.get());
            if (file && file->error() != QFileDevice::NoError) {
                fail(0, {},
                     QStringLiteral("%1 cannot be read: %2").arg(shown_, device_->errorString()));
                return false;
            }
            eof_ = true;
            digest_ = hash_->result().toHex();
            continue;
        }
        if (first_) {
            first_ = false;
            // Spreadsheet workbooks saved under a text file's name: zip (.xlsx), OLE (.xls).
            if (chunk.startsWith("PK\x03\x04") || chunk.startsWith("\xD0\xCF\x11\xE0")) {
                fail(0, {},
                     QStringLiteral("The file is a spreadsheet workbook, not text: save it as "
                                    "CSV (comma delimited) first"));
                return false;
            }
        }
        if (chunk.contains('\0')) {
            fail(0, {}, QStringLiteral("The file is not a text file"));
            return false;
        }
        hash_->addData(chunk);
        buffer_ += chunk;
    }
}

bool ImportReader::next(FileRow& row) {
    if (failure_ || !device_) return false;
    QByteArray bytes;
    while (readLine(bytes)) {
        ++line_;
        if (line_ == 1 && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        const QString text = decoded(bytes);
        if (!sepKnown_) {
            if (!spreadsheet_) {
                sep_ = u'^';
                sepKnown_ = true;
            } else if (const QChar s = separatorOf(text); !s.isNull()) {
                sep_ = s;
                sepKnown_ = true;
            }
        }
        row = FileRow();
        row.line = line_;
        QString field;
        int column = 0;
        bool quoted = false;  // inside a quoted field
        int quoteColumn = 0;  // where it opened
        bool anyText = false; // the row holds something besides separators
        auto endField = [&] {
            if (column < 10) {
                QString& target = row.f[size_t(column)];
                target = field;
                if (target.size() > kRowFieldWidth) {
                    notes_.append({line_, QStringLiteral("column %1 cut to %2 characters")
                                              .arg(columnName(column))
                                              .arg(kRowFieldWidth)});
                    target.truncate(kRowFieldWidth);
                }
            }
            ++column;
            field.clear();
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
                field += c;
                continue;
            }
            if (c == u'"' && field.trimmed().isEmpty()) {
                field.clear();
                quoted = true;
                quoteColumn = column;
                anyText = true;
                continue;
            }
            if (sepKnown_ && c == sep_) {
                endField();
                continue;
            }
            if (!c.isSpace()) anyText = true;
            field += c;
        }
        if (quoted) {
            notes_.clear();
            fail(line_, columnName(quoteColumn),
                 QStringLiteral("a quote opens and does not close on its line"));
            return false;
        }
        endField();
        if (anyText) return true;
        notes_.clear();
    }
    return false;
}

namespace {
FileRead readAll(ImportReader& reader, const QString& path) {
    FileRead r;
    r.path = path;
    r.spreadsheet = reader.spreadsheet();
    FileRow row;
    while (reader.next(row)) {
        r.rows.append(row);
        r.notes += reader.takeNotes();
    }
    r.failure = reader.failure();
    r.digest = reader.digest();
    r.separator = reader.separator().isNull() ? QChar(u'^') : reader.separator();
    return r;
}
} // namespace

FileRead readImportBytes(const QByteArray& bytes, bool spreadsheet) {
    ImportReader reader(bytes, spreadsheet);
    return readAll(reader, {});
}

FileRead readImportFile(const QString& path) {
    ImportReader reader(path);
    return readAll(reader, path);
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
