#pragma once
// Writes small dBase III / FoxPro tables (and .fpt memo files) for tests, byte by byte
// from the file format, so each test can build the file that shows its case.
#include "core/store/catalogue.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QtEndian>

namespace nimbral::testing {

struct DbfColumn {
    QByteArray name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
};

// One record: each field's bytes as they stand in the file (padded to the field's width:
// text on the right, numbers on the left), plus the deleted flag. Binary fields (I, Y, T,
// B, 4-byte M) are given as their exact bytes.
struct DbfRecord {
    QList<QByteArray> values;
    bool deleted = false;
};

inline QByteArray le32Bytes(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le64Bytes(qint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The columns a store layout had as an old table file.
inline QList<DbfColumn> columnsOf(const store::TableDef& def) {
    QList<DbfColumn> out;
    for (const auto& f : def.fields) {
        DbfColumn c{f.name.toUpper().toLatin1(), 'C', f.width, f.decimals};
        switch (f.type) {
        case store::FieldType::Number:
            c.type = 'N';
            break;
        case store::FieldType::Date:
            c.type = 'D', c.length = 8;
            break;
        case store::FieldType::DateTime:
            c.type = 'T', c.length = 8;
            break;
        case store::FieldType::Logical:
            c.type = 'L', c.length = 1;
            break;
        case store::FieldType::Text:
            break;
        }
        out.append(c);
    }
    return out;
}

// A record of such a table from values by field name (any case); others stay blank.
inline QList<QByteArray> recordOf(const store::TableDef& def,
                                  const QMap<QString, QByteArray>& values) {
    QList<QByteArray> out;
    for (const auto& f : def.fields) {
        QByteArray v;
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(f.name, Qt::CaseInsensitive) == 0) v = it.value();
        out.append(v);
    }
    return out;
}

class DbfWriter {
public:
    explicit DbfWriter(QList<DbfColumn> columns, quint8 version = 0x30, quint8 codePage = 0x03)
        : columns_(std::move(columns)), version_(version), codePage_(codePage) {}

    void add(QList<QByteArray> values, bool deleted = false) {
        records_.append({std::move(values), deleted});
    }
    // A memo's text in the .fpt; returns its block number for the record's field.
    quint32 memo(const QByteArray& text) {
        if (memo_.isEmpty()) memo_ = QByteArray(512, '\0');
        const quint32 block = quint32(memo_.size() / kBlock);
        QByteArray head(8, '\0');
        qToBigEndian<quint32>(1, head.data());
        qToBigEndian<quint32>(quint32(text.size()), head.data() + 4);
        memo_ += head + text;
        memo_ += QByteArray((kBlock - memo_.size() % kBlock) % kBlock, '\0');
        return block;
    }

    QByteArray bytes() const {
        int recordLength = 1;
        for (const auto& c : columns_)
            recordLength += c.length;
        const int headerLength = 32 + 32 * int(columns_.size()) + 1;
        QByteArray out(32, '\0');
        out[0] = char(version_);
        out[1] = char(124); // 2024-05-17
        out[2] = 5;
        out[3] = 17;
        qToLittleEndian<quint32>(quint32(records_.size()), out.data() + 4);
        qToLittleEndian<quint16>(quint16(headerLength), out.data() + 8);
        qToLittleEndian<quint16>(quint16(recordLength), out.data() + 10);
        out[29] = char(codePage_);
        int displacement = 1;
        for (const auto& c : columns_) {
            QByteArray d(32, '\0');
            d.replace(0, qMin<qsizetype>(c.name.size(), 10), c.name.left(10));
            d[11] = c.type;
            qToLittleEndian<quint32>(quint32(displacement), d.data() + 12);
            d[16] = char(c.length);
            d[17] = char(c.decimals);
            out += d;
            displacement += c.length;
        }
        out += '\x0D';
        for (const auto& r : records_) {
            out += r.deleted ? '*' : ' ';
            for (int i = 0; i < columns_.size(); ++i) {
                const DbfColumn& c = columns_[i];
                QByteArray v = r.values.value(i);
                const bool right =
                    c.type == 'N' || c.type == 'F' || (c.type == 'M' && c.length == 10);
                if (v.size() < c.length)
                    v = right
                            ? QByteArray(c.length - v.size(), ' ') + v
                            : v + QByteArray(
                                      c.length - v.size(),
                                      c.type == 'C' || c.type == 'D' || c.type == 'L' ? ' ' : '\0');
                out += v.left(c.length);
            }
        }
        out += '\x1A';
        return out;
    }
    QByteArray memoBytes() const {
        QByteArray m = memo_.isEmpty() ? QByteArray(512, '\0') : memo_;
        qToBigEndian<quint32>(quint32(m.size() / kBlock), m.data());
        qToBigEndian<quint16>(quint16(kBlock), m.data() + 6);
        return m;
    }

    // Writes path (and the .fpt beside it when a memo was added).
    void write(const QString& path) const {
        writeFile(path, bytes());
        if (!memo_.isEmpty()) {
            QString fpt = path;
            fpt.chop(3);
            writeFile(fpt + QStringLiteral("fpt"), memoBytes());
        }
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }

private:
    static constexpr int kBlock = 64;
    QList<DbfColumn> columns_;
    QList<DbfRecord> records_;
    QByteArray memo_;
    quint8 version_;
    quint8 codePage_;
};

} // namespace nimbral::testing
