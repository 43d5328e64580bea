#pragma once
// Table files of the earlier desktop release: dBase III / FoxPro .dbf with FoxPro .fpt
// memos. The whole file is checked when it is opened, so a reader that opens reads every
// record without going past the end of either file.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace nimbral::migrate {

// A file that is not a well-formed table: names the file and, where one is at fault, the
// record (counted from 1).
class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct DbfField {
    QString name; // as written, upper case in files FoxPro made
    char type = 'C';
    int offset = 0; // from the start of the record, after the deleted flag
    int length = 0;
    int decimals = 0;
    quint8 flags = 0;
};

// Text of a table's code page as Unicode. Unmarked tables are Windows-1252.
class CodePage {
public:
    // Throws DbfError for a mark this build cannot read.
    explicit CodePage(quint8 mark);
    QString decode(const char* data, qsizetype size) const;
    const QString& name() const { return name_; }

private:
    QString name_;
    std::shared_ptr<QStringDecoder> other_; // null: the built-in Windows-1252 table
};

class DbfReader {
public:
    // Opens and checks the table and its memo file (same name, .fpt in any case). Throws
    // DbfError.
    explicit DbfReader(const QString& path);
    // The same checks over a table (and its memo file, empty when there is none) already in
    // memory; name stands for the file in messages.
    DbfReader(const QString& name, QByteArray table, QByteArray memo);
    ~DbfReader();
    DbfReader(const DbfReader&) = delete;
    DbfReader& operator=(const DbfReader&) = delete;

    const QString& path() const { return path_; }
    quint8 version() const { return version_; }
    QDate lastUpdate() const { return lastUpdate_; }
    quint8 codePageMark() const { return codePageMark_; }
    const QList<DbfField>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const; // any case; -1 when missing
    int recordCount() const { return recordCount_; }

    bool isDeleted(int record) const; // 0-based
    // C and M: text, right-trimmed; N, F and Y: the exact decimal text ("" when blank; Y
    // with four decimals); D: QDate (null when blank); L: bool, or an invalid QVariant when
    // unknown ('?' or blank); I: qint64; T: QDateTime (invalid when blank); B: double.
    QVariant value(int record, int field) const;
    // The text exactly as stored (N, F, C, D, L), for messages.
    QByteArray raw(int record, int field) const;

private:
    void readHeader();
    void checkRecords();
    void openMemo();
    void useMemo(const uchar* data, qint64 size);
    const char* record(int r) const;
    QString memo(int record, quint32 block) const;
    quint32 memoBlock(int record, const DbfField& f) const;
    [[noreturn]] void fail(const QString& what, int record = -1) const;

    QString path_;
    QFile file_;
    const uchar* data_ = nullptr;
    qint64 size_ = 0;
    quint8 version_ = 0;
    QDate lastUpdate_;
    quint8 codePageMark_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    int recordCount_ = 0;
    QList<DbfField> fields_;
    std::unique_ptr<CodePage> codePage_;
    QFile memoFile_;
    const uchar* memo_ = nullptr;
    qint64 memoSize_ = 0;
    quint32 blockSize_ = 0;
    QByteArray tableBytes_, memoBytes_; // the in-memory table and memo
    bool inMemory_ = false;
};

} // namespace nimbral::migrate
