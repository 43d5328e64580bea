/*
 * Tests the reader of old table files against files that DbfWriter builds byte by byte, so that
 * the reader is checked against the format itself. The first two tests write a table, open it and
 * compare values, deleted flags and decoded text. The last damages a well-formed table in one
 * place at a time and expects the constructor to throw a DbfError with an exact message. Rows are
 * counted from 0 in calls but from 1 in messages.
 */
#include "core/migrate/dbf_reader.h"
#include "core/migrate/dbf_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace nimbral::migrate {
namespace {

using testing::DbfColumn;
using testing::DbfWriter;
using testing::le32Bytes;
using testing::le64Bytes;

TEST(DbfReader, readsEachFieldTypeFoxProWrites) {
    test::TempWorkFolder dir;
    DbfWriter w({{"NAME", 'C', 12},
                 {"AMOUNT", 'N', 15, 2},
                 {"RATE", 'F', 7, 3},
                 {"DATE", 'D', 8},
                 {"FLAG", 'L', 1},
                 {"NOTE", 'M', 10},
                 {"COUNT", 'I', 4},
                 {"FEE", 'Y', 8},
                 {"STAMP", 'T', 8},
                 {"RATIO", 'B', 8},
                 {"VNOTE", 'M', 4}},
                0x30);
    // The first memo starts at block 512 / 64 = 8, after the memo file's header. The number goes
    // into NOTE as text and into the 4-byte VNOTE as binary, so both forms of pointer are covered.
    // The trailing blanks must be gone when it is read.
    const quint32 note = w.memo("first memo   ");
    const quint32 vnote = w.memo("second");
    double ratio = 2.5;
    const QByteArray ratioBytes(reinterpret_cast<const char*>(&ratio), 8);
    const qint32 day = qint32(QDate(2024, 3, 31).toJulianDay());
    // FEE is a whole number of ten-thousandths, so -123456789 reads as -12345.6789. STAMP is a
    // Julian day followed by milliseconds since midnight: 3723000 is 3723 seconds, or 01:02:03.
    w.add({"ANAND  ", "12345678.90", "-1.125", "20240331", "T", QByteArray::number(note),
           le32Bytes(quint32(-42)), le64Bytes(-123456789), le32Bytes(day) + le32Bytes(3723000),
           ratioBytes, le32Bytes(vnote)});
    w.add({"", "", "", "", "?", "", le32Bytes(0), le64Bytes(0), QByteArray(8, '\0'),
           QByteArray(8, '\0'), le32Bytes(0)});
    w.write(dir.file("t.dbf"));

    const DbfReader r(dir.file("t.dbf"));
    ASSERT_EQ(r.recordCount(), 2);
    EXPECT_EQ(r.fields().size(), 11);
    // The writer stamps this fixed date in the header; its year byte 124 counts from 1900.
    EXPECT_EQ(r.lastUpdate(), QDate(2024, 5, 17));
    EXPECT_EQ(r.value(0, 0), QVariant(QStringLiteral("ANAND")));
    // Decimal and currency fields come back as text, which keeps their digits exact; a double
    // would not.
    EXPECT_EQ(r.value(0, 1), QVariant(QStringLiteral("12345678.90")));
    EXPECT_EQ(r.value(0, 2), QVariant(QStringLiteral("-1.125")));
    EXPECT_EQ(r.value(0, 3).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(r.value(0, 4), QVariant(true));
    EXPECT_EQ(r.value(0, 5), QVariant(QStringLiteral("first memo")));
    EXPECT_EQ(r.value(0, 6).toLongLong(), -42);
    EXPECT_EQ(r.value(0, 7), QVariant(QStringLiteral("-12345.6789")));
    EXPECT_EQ(r.value(0, 8).toDateTime(), QDateTime(QDate(2024, 3, 31), QTime(1, 2, 3)));
    EXPECT_EQ(r.value(0, 9).toDouble(), 2.5);
    EXPECT_EQ(r.value(0, 10), QVariant(QStringLiteral("second")));
    // Blank values: empty text and date, unknown logical, empty memo.
    EXPECT_EQ(r.value(1, 1), QVariant(QString()));
    EXPECT_TRUE(r.value(1, 3).toDate().isNull());
    EXPECT_FALSE(r.value(1, 4).isValid());
    EXPECT_EQ(r.value(1, 5), QVariant(QString()));
    EXPECT_FALSE(r.value(1, 8).toDateTime().isValid());
}

TEST(DbfReader, keepsTheDeletedFlagAndDecodesTheCodePage) {
    // Bytes 0x80 to 0x9F tell Windows-1252 from Latin-1, which has control characters there: 0x80
    // must become the euro sign and 0x93 and 0x94 curly quotes.
    struct Case {
        quint8 mark;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {0x00, "Ren\xe9 \x80 \x93x\x94", QString::fromUtf8("René € “x”")}, // unmarked: 1252
        {0x03, "Fran\xe7ois", QString::fromUtf8("François")},
        {0x57, "\x9a\x8a", QString::fromUtf8("šŠ")},
    };
    test::TempWorkFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        DbfWriter w({{"NAME", 'C', 20}}, 0x03, c.mark);
        w.add({"kept"});
        w.add({c.bytes}, true);
        w.write(dir.file("n.dbf"));
        const DbfReader r(dir.file("n.dbf"));
        EXPECT_FALSE(r.isDeleted(0));
        EXPECT_TRUE(r.isDeleted(1));
        // A deleted record is flagged but still readable; leaving it out is up to the caller.
        EXPECT_EQ(r.value(1, 0).toString(), c.text);
    }
}

TEST(DbfReader, refusesMalformedFilesNamingFileAndRecord) {
    test::TempWorkFolder dir;
    DbfWriter w({{"CODE", 'C', 5}, {"AMT", 'N', 8, 2}, {"NOTE", 'M', 10}});
    const quint32 block = w.memo("memo");
    w.add({"A1", "1.00", QByteArray::number(block)});
    w.add({"A2", "2.00", ""});
    w.add({"A3", "3.00", ""});
    const QByteArray good = w.bytes();
    const QByteArray memo = w.memoBytes();
    // 32 bytes of file header, three field descriptors of 32 and one terminator make 129. The
    // record length below is the flag byte and the field widths, 24.
    const int header = 32 + 3 * 32 + 1;
    const int recordLength = 1 + 5 + 8 + 10;

    // Overwrites bytes in a copy without changing its length, so that each case has a single
    // fault.
    auto patched = [&](int at, QByteArray with) {
        QByteArray b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // The cut at 129 + 24 + 7 bytes leaves record 1 whole and record 2 broken. An announced count
    // of 9 fails at record 4, the first one not there. The memo starts at byte 512 with an 8-byte
    // head, so keeping 522 bytes leaves two of its four letters.
    struct Case {
        const char* label;
        QByteArray bytes;
        QByteArray memo;
        QString message;
    } cases[] = {
        {"short file", good.left(20), memo, "t.dbf: the file is shorter than a table header"},
        {"cut inside a record", good.left(header + recordLength + 7), memo,
         "t.dbf, record 2: the file ends inside the record (3 records announced)"},
        {"count larger than the file", patched(4, le32Bytes(9)), memo,
         "t.dbf, record 4: the file ends inside the record (9 records announced)"},
        {"header length past the end", patched(8, QByteArray("\xff\x7f", 2)), memo,
         "t.dbf: the header length 32767 does not fit the file"},
        {"record length not the fields'", patched(10, QByteArray("\x20\x00", 2)), memo,
         "t.dbf: the record length 32 does not match the fields (24)"},
        {"no field terminator", patched(header - 1, "A"), memo,
         "t.dbf: the field list runs past the header"},
        {"unknown type", patched(32 + 11, "Q"), memo,
         "t.dbf: field 1 has an unknown type or no width"},
        {"bad deleted flag", patched(header + 2 * recordLength, "#"), memo,
         "t.dbf, record 3: the record does not start with a deleted flag"},
        {"memo file missing",
         good,
         {},
         "t.dbf, record 1: a memo is kept but the memo file is missing"},
        {"memo past its file", good, memo.left(512 + 10),
         "t.dbf, record 1: memo NOTE runs past the end of the memo file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A memo file left from another case would hide the missing-memo error, so it is removed
        // before and after each case.
        QFile::remove(dir.file("t.fpt"));
        DbfWriter::writeFile(dir.file("t.dbf"), c.bytes);
        // Written in capitals beside a lower-case table name, so the reader must find the memo
        // file whatever its case.
        if (!c.memo.isEmpty()) DbfWriter::writeFile(dir.file("T.FPT"), c.memo);
        try {
            // Opening alone must bring up each fault, memo faults included, since no value is read
            // here.
            DbfReader r(dir.file("t.dbf"));
            ADD_FAILURE() << "opened";
        } catch (const DbfError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        QFile::remove(dir.file("T.FPT"));
    }
}

} // namespace
} // namespace nimbral::migrate
