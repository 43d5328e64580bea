#include "core/migrate/dbf_reader.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace nimbral::migrate {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unused codes stay C1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Mark 0x00, where the table names no code page, is read as windows-1252. An unlisted mark gives
// null, which CodePage turns into an error rather than guessing at the text.
const char* codePageName(quint8 mark) {
    switch (mark) {
    case 0x00:
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59:
        return "windows-1252";
    case 0x01:
        return "IBM437";
    case 0x02:
        return "IBM850";
    case 0x64:
        return "IBM852";
    case 0x65:
        return "IBM866";
    case 0x66:
        return "IBM865";
    case 0x67:
        return "IBM861";
    case 0x6A:
        return "IBM737";
    case 0x6B:
        return "IBM857";
    case 0x78:
        return "Big5";
    case 0x79:
        return "windows-949";
    case 0x7A:
        return "GBK";
    case 0x7B:
        return "Shift_JIS";
    case 0x7C:
        return "windows-874";
    case 0x7D:
        return "windows-1255";
    case 0x7E:
        return "windows-1256";
    case 0xC8:
        return "windows-1250";
    case 0xC9:
        return "windows-1251";
    case 0xCA:
        return "windows-1254";
    case 0xCB:
        return "windows-1253";
    default:
        return nullptr;
    }
}

// Built byte by byte, so neither the alignment of the field in the map nor the machine's byte
// order matters.
quint32 le32(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 le16(const uchar* p) {
    return quint16(p[0] | p[1] << 8);
}
// The memo file stores its lengths high byte first, unlike the table.
quint32 be32(const uchar* p) {
    return quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16 | quint32(p[0]) << 24;
}
qint64 le64(const uchar* p) {
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return qint64(v);
}

// Strips blanks and NULs from both ends; a field of nothing else gives an empty array.
QByteArray trimmed(const char* p, int n) {
    int b = 0;
    while (b < n && (p[b] == ' ' || p[b] == '\0'))
        ++b;
    while (n > b && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return QByteArray(p + b, n - b);
}

// Julian day of the calendar date Qt counts from; FoxPro's T uses the same day numbers.
QDateTime dateTimeOf(const uchar* p) {
    const qint32 day = qint32(le32(p));
    const qint32 ms = qint32(le32(p + 4));
    // Eight zero bytes are an empty date-time, not a moment on day 0.
    if (day == 0 && ms == 0) return {};
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
}

// Currency is an integer of ten-thousandths; its exact text keeps every digit.
QString currencyText(qint64 v) {
    const bool negative = v < 0;
    // Negated as unsigned because the lowest qint64 has no positive counterpart.
    const quint64 a = negative ? quint64(0) - quint64(v) : quint64(v);
    // The remainder is padded to four digits: -12345 gives "-1.2345" and 5 gives "0.0005", where
    // unpadded it would read 0.5.
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, 4, 10, QLatin1Char('0'));
}

bool knownType(char t) {
    return QByteArrayView("CNFDLMIYTBGP").contains(t);
}

} // namespace

CodePage::CodePage(quint8 mark) {
    const char* n = codePageName(mark);
    if (!n)
        throw DbfError(
            QStringLiteral("Unknown code page mark 0x%1").arg(mark, 2, 16, QLatin1Char('0')));
    name_ = QString::fromLatin1(n);
    // Leaves other_ empty, which is how decode knows to use the built-in table.
    if (name_ == u"windows-1252") return;
    other_ = std::make_shared<QStringDecoder>(n);
    if (!other_->isValid())
        throw DbfError(QStringLiteral("Text in code page %1 cannot be read here").arg(name_));
}

QString CodePage::decode(const char* data, qsizetype size) const {
    if (size == 0) return {};
    if (other_) return other_->decode(QByteArrayView(data, size));
    QString s(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = uchar(data[i]);
        // Outside 0x80-0x9F the byte is already the Unicode value: 0xE9 stays U+00E9, while 0x80
        // becomes U+20AC.
        out[i] = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c);
    }
    return s;
}

DbfReader::DbfReader(const QString& path) : path_(path), file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot be opened"));
    size_ = file_.size();
    // An empty file is not mapped; readHeader's size test reports it instead.
    if (size_ > 0) data_ = file_.map(0, size_);
    if (size_ > 0 && !data_) fail(QStringLiteral("cannot be read"));
    // The order matters: openMemo needs the field list, and checkRecords needs the record layout
    // and the memo map.
    readHeader();
    openMemo();
    checkRecords();
}

DbfReader::DbfReader(const QString& name, QByteArray table, QByteArray memo)
    : path_(name), tableBytes_(std::move(table)), memoBytes_(std::move(memo)), inMemory_(true) {
    size_ = tableBytes_.size();
    data_ = reinterpret_cast<const uchar*>(tableBytes_.constData());
    readHeader();
    openMemo();
    checkRecords();
}

DbfReader::~DbfReader() = default;

// Records count from 0 in the code and from 1 in the message. A negative record means the fault
// concerns the file as a whole.
void DbfReader::fail(const QString& what, int record) const {
    const QString name = QFileInfo(path_).fileName();
    if (record >= 0)
        throw DbfError(QStringLiteral("%1, record %2: %3").arg(name).arg(record + 1).arg(what));
    throw DbfError(QStringLiteral("%1: %2").arg(name, what));
}

void DbfReader::readHeader() {
    if (size_ < 32) fail(QStringLiteral("the file is shorter than a table header"));
    version_ = data_[0];
    const int yy = data_[1], mm = data_[2], dd = data_[3];
    // The year byte is read both ways: 24 and 124 both give 2024, and 95 gives 1995. An impossible
    // date is left invalid and doesn't stop the reading.
    lastUpdate_ = QDate(yy < 80 ? 2000 + yy : 1900 + yy, mm, dd);
    recordCount_ = int(le32(data_ + 4));
    // A larger count would turn negative as an int, and the record loops would then silently see
    // an empty table.
    if (le32(data_ + 4) > 0x7FFFFFFFu) fail(QStringLiteral("the record count is impossible"));
    headerLength_ = le16(data_ + 8);
    recordLength_ = le16(data_ + 10);
    codePageMark_ = data_[29];
    // 33 is the 32-byte header plus at least the byte that ends the field list.
    if (headerLength_ < 33 || headerLength_ > size_)
        fail(QStringLiteral("the header length %1 does not fit the file").arg(headerLength_));
    int offset = 0;
    int at = 32;
    for (;; at += 32) {
        // Tested before the byte at this position is read, so a list without its 0x0D end mark
        // can't lead past the header.
        if (at >= headerLength_)
            fail(QStringLiteral("the field list has no end within the header"));
        if (data_[at] == 0x0D) break;
        if (at + 32 > headerLength_) fail(QStringLiteral("the field list runs past the header"));
        const uchar* d = data_ + at;
        const char* nameBytes = reinterpret_cast<const char*>(d);
        DbfField f;
        f.name = QString::fromLatin1(nameBytes, qstrnlen(nameBytes, 11)).trimmed();
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.flags = d[18];
        // Offsets count from the first field, so readers add 1 for the deleted flag that opens the
        // record.
        f.offset = offset;
        // The decimals byte serves as the high byte of the width: 44 with a 1 there makes 1 * 256
        // + 44 = 300.
        if (f.type == 'C') f.length |= d[17] << 8, f.decimals = 0; // FoxPro: wide text
        if (f.name.isEmpty() || !knownType(f.type) || f.length == 0)
            fail(
                QStringLiteral("field %1 has an unknown type or no width").arg(fields_.size() + 1));
        // The two literals run in parallel, type letter to width: D 8, L 1, I 4, and Y, T and B 8.
        // Zero means the type has no fixed width. value reads that many bytes whatever the field
        // says, so a different width has to be refused.
        const int fixed = QByteArrayView("DLIYTB").indexOf(f.type) >= 0
                              ? int(QByteArrayView("\x08\x01\x04\x08\x08\x08")
                                        .at(QByteArrayView("DLIYTB").indexOf(f.type)))
                              : 0;
        // Must come before the width test, which would refuse a B field of 10 bytes, and before
        // the memo test, which then accepts it.
        if (f.type == 'B' && f.length == 10)
            f.type = 'M'; // dBase: memo number as text
        else if (fixed && f.length != fixed)
            fail(QStringLiteral("field %1 of type %2 is %3 bytes wide")
                     .arg(f.name, QChar::fromLatin1(f.type))
                     .arg(f.length));
        if ((f.type == 'M' || f.type == 'G' || f.type == 'P') && f.length != 10 && f.length != 4)
            fail(QStringLiteral("memo field %1 is %2 bytes wide").arg(f.name).arg(f.length));
        offset += f.length;
        fields_.append(f);
    }
    if (fields_.isEmpty()) fail(QStringLiteral("the table has no fields"));
    // The extra byte is the deleted flag: fields of 10 and 8 bytes need a record length of 19.
    if (offset + 1 != recordLength_)
        fail(QStringLiteral("the record length %1 does not match the fields (%2)")
                 .arg(recordLength_)
                 .arg(offset + 1));
    // Worked out in 64 bits, since the count times the length can exceed an int.
    const qint64 needed = qint64(headerLength_) + qint64(recordCount_) * recordLength_;
    if (needed > size_) {
        // The number of whole records is also the index of the first broken one. With 19-byte
        // records and 50 bytes of data, 2 are whole and the message names record 3.
        const int whole = int((size_ - headerLength_) / recordLength_);
        fail(QStringLiteral("the file ends inside the record (%1 records announced)")
                 .arg(recordCount_),
             whole);
    }
    codePage_ = std::make_unique<CodePage>(codePageMark_);
}

void DbfReader::openMemo() {
    bool memos = false;
    for (const auto& f : fields_)
        memos = memos || f.type == 'M' || f.type == 'G' || f.type == 'P';
    if (!memos) return;
    if (inMemory_) {
        if (!memoBytes_.isEmpty())
            useMemo(reinterpret_cast<const uchar*>(memoBytes_.constData()), memoBytes_.size());
        return;
    }
    const QFileInfo info(path_);
    const QString stem = info.completeBaseName();
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files))
        if (QFileInfo(name).completeBaseName().compare(stem, Qt::CaseInsensitive) == 0 &&
            QFileInfo(name).suffix().compare(QStringLiteral("fpt"), Qt::CaseInsensitive) == 0)
            memoFile_.setFileName(dir.filePath(name));
    if (memoFile_.fileName().isEmpty()) return; // blank memos read as empty; others fail below
    if (!memoFile_.open(QIODevice::ReadOnly))
        fail(QStringLiteral("its memo file cannot be opened"));
    const qint64 size = memoFile_.size();
    const uchar* data = size > 0 ? memoFile_.map(0, size) : nullptr;
    if (size >= 512 && !data) fail(QStringLiteral("its memo file cannot be read"));
    useMemo(data, size);
}

void DbfReader::useMemo(const uchar* data, qint64 size) {
    memoSize_ = size;
    if (memoSize_ < 512) fail(QStringLiteral("its memo file is shorter than its header"));
    memo_ = data;
    blockSize_ = quint32(memo_[6]) << 8 | memo_[7];
    if (blockSize_ == 0) fail(QStringLiteral("its memo file has no block size"));
}

// Does no range check: r must be from 0 to recordCount_ - 1. The 64-bit product keeps large tables
// from overflowing.
const char* DbfReader::record(int r) const {
    return reinterpret_cast<const char*>(data_) + headerLength_ + qint64(r) * recordLength_;
}

// Checks deleted records as well as live ones, so value can be called on either without further
// bounds tests.
void DbfReader::checkRecords() {
    QList<int> memoFields;
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].type == 'M' || fields_[i].type == 'G' || fields_[i].type == 'P')
            memoFields.append(i);
    for (int r = 0; r < recordCount_; ++r) {
        const char flag = *record(r);
        if (flag != ' ' && flag != '*')
            fail(QStringLiteral("the record does not start with a deleted flag"), r);
        for (int i : memoFields) {
            const quint32 block = memoBlock(r, fields_[i]);
            if (block == 0) continue;
            if (!memo_) fail(QStringLiteral("a memo is kept but the memo file is missing"), r);
            const qint64 at = qint64(block) * blockSize_;
            // The eight bytes before the memo text must be inside the file before the length among
            // them is read. With 64-byte blocks, block 10 starts at 640 and needs at least 648
            // bytes.
            if (at + 8 > memoSize_)
                fail(QStringLiteral("memo %1 lies past the end of the memo file")
                         .arg(fields_[i].name),
                     r);
            // The length is widened first; in 32 bits a huge one could wrap round and pass.
            if (at + 8 + qint64(be32(memo_ + at + 4)) > memoSize_)
                fail(QStringLiteral("memo %1 runs past the end of the memo file")
                         .arg(fields_[i].name),
                     r);
        }
    }
}

// A 4-byte field holds the block number in binary, a 10-byte one as digits. Blank digits give 0,
// which callers take as no memo; other text that isn't a number throws.
quint32 DbfReader::memoBlock(int r, const DbfField& f) const {
    const char* p = record(r) + 1 + f.offset;
    if (f.length == 4) return le32(reinterpret_cast<const uchar*>(p));
    const QByteArray text = trimmed(p, f.length);
    if (text.isEmpty()) return 0;
    bool ok = false;
    const quint32 n = text.toUInt(&ok);
    if (!ok) fail(QStringLiteral("memo %1 has no block number").arg(f.name), r);
    return n;
}

// Expects a block that isn't 0 and that checkRecords has already passed, as it tests nothing
// itself. The text starts eight bytes into the block, after the length at byte 4, and loses its
// trailing blanks and NULs.
QString DbfReader::memo(int /*record*/, quint32 block) const {
    const qint64 at = qint64(block) * blockSize_;
    const quint32 length = be32(memo_ + at + 4);
    const char* p = reinterpret_cast<const char*>(memo_ + at + 8);
    qsizetype n = length;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return codePage_->decode(p, n);
}

int DbfReader::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool DbfReader::isDeleted(int r) const {
    return *record(r) == '*';
}

// The bytes are copied out untrimmed, so the result stays valid after the reader and its map are
// gone.
QByteArray DbfReader::raw(int r, int field) const {
    const DbfField& f = fields_.at(field);
    return QByteArray(record(r) + 1 + f.offset, f.length);
}

QVariant DbfReader::value(int r, int field) const {
    const DbfField& f = fields_.at(field);
    const char* p = record(r) + 1 + f.offset;
    const auto* u = reinterpret_cast<const uchar*>(p);
    switch (f.type) {
    // Only the end is trimmed; leading blanks belong to the text.
    case 'C': {
        int n = f.length;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return codePage_->decode(p, n);
    }
    case 'N':
    case 'F':
        // Numbers stay text, so no digit is lost to a binary fraction; a blank field gives an
        // empty string.
        return QString::fromLatin1(trimmed(p, f.length));
    case 'D': {
        const QByteArray t = trimmed(p, 8);
        if (t.isEmpty() || t == "00000000") return QDate();
        QDate d;
        // All eight characters must be digits before the parts are converted; "20230231" passes
        // this but is no date, so it comes back as text.
        bool digits = t.size() == 8;
        for (char c : t)
            digits = digits && c >= '0' && c <= '9';
        if (digits) d = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
        // An impossible date stays text so the store names it instead of emptying it.
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(t));
    }
    case 'L': {
        const char c = p[0];
        if (QByteArrayView("TtYy").contains(c)) return true;
        if (QByteArrayView("FfNn").contains(c)) return false;
        // Anything else, such as a blank or "?", gives an invalid QVariant, which keeps "not
        // filled in" apart from false.
        return {};
    }
    case 'I':
        // Goes through qint32 to keep the sign: four 0xFF bytes are -1, not 4294967295.
        return qint64(qint32(le32(u)));
    case 'Y':
        return currencyText(le64(u));
    case 'T':
        return dateTimeOf(u);
    case 'B': {
        double d = 0;
        // Copied rather than cast because the field can start at an address not aligned for a
        // double.
        std::memcpy(&d, p, 8);
        return d;
    }
    default: { // memos
        const quint32 block = memoBlock(r, f);
        // Must return before memo is called: block 0 is the file's header, and memo_ is null when
        // there is no memo file.
        if (block == 0) return QString();
        return memo(r, block);
    }
    }
}

} // namespace nimbral::migrate
