#include "core/store/catalogue.h"
#include "core/store/reference_data.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

// The shipped files live in the core library's resources.
static void initShippedData() {
    // Q_INIT_RESOURCE has to be used outside any namespace, so this function stands apart from the
    // helpers below. It registers the resources by hand, because those of a static library may
    // otherwise be left out by the linker.
    Q_INIT_RESOURCE(data);
}

using namespace nimbral::store;

namespace {

// Reads one table from the resources. It returns a value, so the fatal ASSERT macros cannot be
// used here; a failure is recorded with ADD_FAILURE and an empty table comes back. Callers that
// index into the rows therefore need to check the size first.
CsvTable shipped(const QString& table) {
    initShippedData();
    const QString name = table + QStringLiteral(".csv");
    QFile in(QStringLiteral(":/data/") + name);
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << name.toStdString();
        return {};
    }
    // The expected header comes from the table's name, so a file whose columns were renamed or
    // moved is refused here, before any row is looked at.
    auto read = readCsv(in, name, referenceHeader(table));
    if (auto* err = std::get_if<ReferenceError>(&read)) {
        ADD_FAILURE() << err->message().toStdString();
        return {};
    }
    return std::get<CsvTable>(read);
}

std::variant<CsvTable, ReferenceError> readText(const QByteArray& text, const QStringList& header,
                                                const QString& file = QStringLiteral("t.csv")) {
    // QBuffer works on a QByteArray it can write to, so it gets a copy of the const text. The copy
    // is declared before the buffer and so outlives it.
    QByteArray copy = text;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return readCsv(buf, file, header);
}

// The categories (no 1) of one year and code, in file order; `no` picks a category's later rate.
QList<QStringList> trateRows(const CsvTable& trate, const QString& year, const QString& code,
                             const QString& no = QStringLiteral("1")) {
    QList<QStringList> out;
    for (const QStringList& r : trate.rows)
        if (r[0] == year && r[1] == code && r[2] == no) out << r;
    return out;
}

} // namespace

TEST(ReferenceData, shippedFilesPassTheirChecksAndCarryEveryStoredField) {
    for (const char* t : {"state", "ministry", "section", "trate"}) {
        const QString table = QString::fromLatin1(t);
        SCOPED_TRACE(t);
        const CsvTable csv = shipped(table);
        // An empty table would pass the value checks with nothing to refuse, so it stops the test
        // here.
        ASSERT_FALSE(csv.rows.isEmpty());
        const auto err = checkReferenceTable(table, csv);
        EXPECT_FALSE(err) << err->message().toStdString();
        // The loader skips columns the table lacks, so a renamed column would load as blanks.
        const auto def = catalogue::find(table);
        ASSERT_TRUE(def);
        QStringList stored;
        for (const FieldDef& f : def->fields)
            stored << f.name;
        // Both lists keep their order, so this compares the order of the columns with the order of
        // the fields as well as their names.
        EXPECT_EQ(csv.header, stored);
    }
}

TEST(ReferenceData, stateCodesFollowPositionUpToJharkhandThenOthersTelanganaLadakh) {
    const CsvTable state = shipped(QStringLiteral("state"));
    // A fatal check, because the fixed row indexes below would run past the end of a shorter
    // table.
    ASSERT_EQ(state.rows.size(), 38);
    // Row 0 has code 01 and row 34 has code 35. After that the code no longer gives the position:
    // the 37th row has code 36, because OTHERS with 99 stands before it.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(state.rows[i][1], QString::asprintf("%02d", i + 1)) << i;
    EXPECT_EQ(state.rows[0][0], QStringLiteral("ANDAMAN AND NICOBAR ISLANDS"));
    EXPECT_EQ(state.rows[34][0], QStringLiteral("JHARKHAND"));
    EXPECT_EQ(state.rows[35], (QStringList{"OTHERS", "99"})); // the 36th row
    EXPECT_EQ(state.rows[36], (QStringList{"TELANGANA", "36"}));
    EXPECT_EQ(state.rows[37], (QStringList{"LADAKH", "37"}));
}

TEST(ReferenceData, ministryCodesRunToFiftySevenThenOthersAndKeepQuotedCommas) {
    const CsvTable ministry = shipped(QStringLiteral("ministry"));
    ASSERT_EQ(ministry.rows.size(), 58);
    // Row 0 has code 01 and row 56 has code 57, which leaves row 57 for Others.
    for (int i = 0; i < 57; ++i)
        EXPECT_EQ(ministry.rows[i][1], QString::asprintf("%02d", i + 1)) << i;
    EXPECT_EQ(ministry.rows[57], (QStringList{"Others", "99"}));
    // The comma belongs to the name. Had the quotes been ignored, the line would have split into
    // three fields and been refused by the reader.
    EXPECT_EQ(ministry.rows[6][0],
              QStringLiteral("Consumer Affairs, Food and Public Distribution"));
    EXPECT_EQ(ministry.rows[51][0], QStringLiteral("Goa, Daman and Diu"));
}

TEST(ReferenceData, trateRowsFollowSectionOrderWithinEachYear) {
    const CsvTable section = shipped(QStringLiteral("section"));
    const CsvTable trate = shipped(QStringLiteral("trate"));
    QStringList codes;
    for (const QStringList& r : section.rows)
        codes << r[0];
    EXPECT_EQ(codes.mid(6, 1), QStringList{"QE"});
    EXPECT_EQ(codes.mid(16),
              (QStringList{"MA", "MB", "MC", "MD", "ME", "MF", "MG", "MH", "MI", "MJ"}));

    QStringList years;
    for (int r = 0; r < trate.rows.size(); ++r) {
        const QStringList& row = trate.rows[r];
        SCOPED_TRACE(row.join(u',').toStdString());
        ASSERT_TRUE(codes.contains(row[1]));
        if (years.isEmpty() || years.last() != row[0]) years << row[0];
        if (r == 0 || trate.rows[r - 1][0] != row[0]) continue;
        const QStringList& prev = trate.rows[r - 1];
        if (row[2] != u"1") {
            // A later rate of the year follows its category's row.
            EXPECT_EQ(prev[1], row[1]);
            EXPECT_EQ(prev[3], row[3]);
            EXPECT_EQ(prev[2].toInt() + 1, row[2].toInt());
            continue;
        }
        const int was = codes.indexOf(prev[1]);
        const int now = codes.indexOf(row[1]);
        EXPECT_TRUE(was < now || (was == now && prev[3].toInt() + 1 == row[3].toInt()));
        if (was < now) {
            EXPECT_EQ(row[3], QStringLiteral("1"));
        }
    }
    EXPECT_EQ(years, (QStringList{"2021-22", "2022-23", "2023-24", "2024-25", "2025-26", "2026-27",
                                  "2027-28", "2028-29"}));
}

TEST(ReferenceData, trateHoldsEachYearsRates) {
    struct Case {
        const char* year;
        const char* code;
        int rows; // rows of that year and code
        int sno;  // the row looked at, 0 = none
        const char* descript;
        const char* rate;
        const char* cess;
        const char* total;
    };
    const Case cases[] = {
        {"2025-26", "R", 2, 2, "Non Resident", "0.100", "0.004", "0.104"},
        {"2026-27", "R", 0, 0, "", "", "", ""}, // the provision was omitted
        {"2025-26", "B", 2, 2, "Non Resident", "2.500", "0.100", "2.600"},
        {"2026-27", "B", 2, 1, "Resident", "2.000", "0.000", "2.000"},
        {"2027-28", "D", 2, 2, "Non Resident", "2.000", "0.080", "2.080"},
        {"2023-24", "O", 2, 2, "Non Resident", "5.000", "0.200", "5.200"},
        {"2024-25", "O", 4, 3, "Above threshold - Resident", "20.000", "0.000", "20.000"},
        {"2026-27", "O", 4, 4, "Above threshold - Non Resident", "20.000", "0.800", "20.800"},
        {"2027-28", "O", 2, 1, "Resident", "2.000", "0.000", "2.000"},
        {"2026-27", "P", 2, 2, "Non Resident", "0.000", "0.000", "0.000"},
        {"2022-23", "P", 2, 2, "Non Resident", "0.500", "0.020", "0.520"},
        {"2023-24", "Q", 2, 1, "Resident", "5.000", "0.000", "5.000"},
        // 5% until 30 September 2023: the year's 20% is a later rate (below).
        {"2024-25", "Q", 4, 1, "Other purposes - Resident", "5.000", "0.000", "5.000"},
        {"2026-27", "Q", 4, 4, "Education/medical - Non Resident", "5.000", "0.200", "5.200"},
        // Education and medical remittances have their own code under the 2025 Act.
        {"2027-28", "Q", 2, 2, "Other purposes - Non Resident", "20.000", "0.800", "20.800"},
        {"2027-28", "QE", 2, 1, "Resident", "2.000", "0.000", "2.000"},
        {"2028-29", "QE", 2, 2, "Non Resident", "2.000", "0.080", "2.080"},
        {"2026-27", "QE", 0, 0, "", "", "", ""},
        {"2028-29", "E", 2, 1, "Resident", "2.000", "0.000", "2.000"},
        {"2026-27", "A", 2, 1, "Resident", "1.000", "0.000", "1.000"},
        {"2027-28", "A", 2, 1, "Resident", "2.000", "0.000", "2.000"},
        {"2027-28", "I", 2, 2, "Non Resident", "2.000", "0.080", "2.080"},
        {"2021-22", "I", 2, 1, "Resident", "5.000", "0.000", "5.000"},
        {"2027-28", "L", 2, 1, "Resident", "1.000", "0.000", "1.000"},
        {"2025-26", "MA", 0, 0, "", "", "", ""},
        {"2026-27", "MA", 2, 2, "Non Resident", "1.000", "0.040", "1.040"},
        {"2027-28", "MJ", 2, 1, "Resident", "1.000", "0.000", "1.000"},
    };
    const CsvTable trate = shipped(QStringLiteral("trate"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.code + " sno " + std::to_string(c.sno));
        const auto rows =
            trateRows(trate, QString::fromLatin1(c.year), QString::fromLatin1(c.code));
        ASSERT_EQ(rows.size(), c.rows);
        if (c.sno == 0) continue;
        const QStringList& r = rows[c.sno - 1];
        EXPECT_EQ(r[2], QStringLiteral("1"));
        EXPECT_EQ(r[3], QString::number(c.sno));
        EXPECT_EQ(r[4], QString::fromLatin1(c.descript));
        EXPECT_EQ(r[5], QString::fromLatin1(c.rate));
        EXPECT_EQ(r[6], QStringLiteral("0.000"));
        EXPECT_EQ(r[7], QString::fromLatin1(c.cess));
        EXPECT_EQ(r[8], QString::fromLatin1(c.total));
    }
}

TEST(ReferenceData, aRateChangedInsideAYearIsALaterRowWithItsStartDay) {
    const CsvTable trate = shipped(QStringLiteral("trate"));
    const auto later =
        trateRows(trate, QStringLiteral("2024-25"), QStringLiteral("Q"), QStringLiteral("2"));
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0].mid(3), (QStringList{"1", "Other purposes - Resident", "20.000", "0.000",
                                            "0.000", "20.000", "2023-10-01"}));
    EXPECT_EQ(later[1].mid(3), (QStringList{"2", "Other purposes - Non Resident", "20.000", "0.000",
                                            "0.800", "20.800", "2023-10-01"}));
    const auto first = trateRows(trate, QStringLiteral("2024-25"), QStringLiteral("Q"));
    EXPECT_EQ(first[1][5], QStringLiteral("5.000"));
    EXPECT_EQ(first[1][8], QStringLiteral("5.200"));
    // No other year changes a rate inside it; every first row applies from the year's start.
    int laterRows = 0;
    for (const QStringList& r : trate.rows) {
        laterRows += r[2] != u"1" ? 1 : 0;
        if (r[2] == u"1") EXPECT_EQ(r[9], QString()) << r.join(u',').toStdString();
    }
    EXPECT_EQ(laterRows, 2);
}

TEST(ReferenceCsv, readsQuotedFieldsCrlfByteOrderMarkAndTrailingBlankLines) {
    // The text mixes the forms a spreadsheet may save. The three leading bytes are the UTF-8 byte
    // order mark and must not become part of the first header name. A doubled quote inside a
    // quoted field stands for one quote, both "" and nothing after a comma give an empty field,
    // and blank lines at the end are dropped whether they end in CRLF or LF.
    const auto read = readText("\xEF\xBB\xBFname,code\r\n"
                               "\"Goa, Daman and Diu\",52\r\n"
                               "\"The \"\"quoted\"\" one\",\"\"\r\n"
                               "plain,\r\n"
                               "\r\n\n",
                               {"name", "code"});
    // The message after the assertion is evaluated only on failure, so std::get does not throw
    // when the result holds a table.
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read))
        << std::get<ReferenceError>(read).message().toStdString();
    const CsvTable& t = std::get<CsvTable>(read);
    EXPECT_EQ(t.file, QStringLiteral("t.csv"));
    EXPECT_EQ(t.rows,
              (QList<QStringList>{
                  {"Goa, Daman and Diu", "52"}, {"The \"quoted\" one", ""}, {"plain", ""}}));
}

TEST(ReferenceCsv, malformedFilesAreRefusedAtTheirLine) {
    struct Case {
        const char* what;
        QByteArray text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"empty file", "", 1, "the header row is missing"},
        {"wrong header", "name,cod\nA,01\n", 1, "header is \"name,cod\", expected \"name,code\""},
        {"header in another order", "code,name\n", 1,
         "header is \"code,name\", expected \"name,code\""},
        {"short line", "name,code\nA,01\nB\n", 3, "expected 2 fields, found 1"},
        {"unquoted comma", "name,code\nA,01\nGoa, Daman,52\n", 3, "expected 2 fields, found 3"},
        {"unclosed quote", "name,code\n\"A,01\n", 2, "field 1 has no closing quote"},
        {"text after quote", "name,code\n\"A\"x,01\n", 2,
         "field 1 has text after its closing quote"},
        {"stray quote", "name,code\nA,0\"1\n", 2, "field 2 has a quote but is not quoted"},
        {"blank line between records", "name,code\nA,01\n\nB,02\n", 3,
         "blank line between records"},
        {"bad encoding", "name,code\nA,01\n\xff\xfe,02\n", 3, "is not valid UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readText(c.text, {"name", "code"}, QStringLiteral("state.csv"));
        ASSERT_TRUE(std::holds_alternative<ReferenceError>(read));
        const ReferenceError& e = std::get<ReferenceError>(read);
        EXPECT_EQ(e.line, c.line);
        // The expected text is built from the file name given to the reader, so this also pins the
        // form of the message: file, line and reason.
        EXPECT_EQ(e.message().toStdString(), QStringLiteral("state.csv line %1: %2")
                                                 .arg(c.line)
                                                 .arg(QString::fromUtf8(c.reason))
                                                 .toStdString());
    }
}

TEST(ReferenceCsv, columnChecksRefuseBadValuesAtTheirLine) {
    const QByteArray good = "2026-27,B,1,1,Resident,2.000,0.000,0.000,2.000,\n";
    struct Case {
        const char* table;
        QByteArray body; // the lines after the header
        int line;        // 0 = accepted
        const char* reason;
    };
    const Case cases[] = {
        {"trate", good + "2026-27,B,1,2,Non Resident,2.000,0.000,0.080,2.080,\n", 0, ""},
        {"trate", "2099-00,B,1,1,Resident,2,0,0,2,\n", 0, ""}, // a century turn is still a pair
        {"trate", good + "2026-27,B,1,2,Non Resident,2.000,0.000,0.080,2.800,\n", 3,
         "total_rat 2.800 is not trate + surcharge + cess = 2.080"},
        {"trate", good + "2026-27,B,1,2,Non Resident,2.5x,0,0,2.5,\n", 3,
         "trate \"2.5x\" is not a decimal with at most 3 decimals"},
        {"trate", good + "2026-27,B,1,2,Non Resident,2.0005,0,0,2.001,\n", 3,
         "trate \"2.0005\" is not a decimal with at most 3 decimals"},
        {"trate", good + "2026-27,B,1,2,Non Resident,-1,0,0,-1,\n", 3,
         "trate \"-1\" is not a decimal with at most 3 decimals"},
        {"trate", good + "2026-27,B,1,2,Non Resident,2,0, 0,2,\n", 3,
         "cess \" 0\" is not a decimal with at most 3 decimals"},
        {"trate", good + "2021-22,B,1,1,Resident,2,0,0,2,\n2021-23,B,1,2,Non Resident,2,0,0,2,\n",
         4, "year \"2021-23\" is not a year pair like 2027-28"},
        {"trate", "2021-2022,B,1,1,Resident,2,0,0,2,\n", 2,
         "year \"2021-2022\" is not a year pair like 2027-28"},
        {"trate", good + "2026-27,B,1,0,Resident,2,0,0,2,\n", 3,
         "sno \"0\" is not a positive whole number"},
        {"trate", good + "2026-27,B,x,2,Resident,2,0,0,2,\n", 3,
         "no \"x\" is not a positive whole number"},
        {"trate", good + "2026-27,b,1,2,Resident,2,0,0,2,\n", 3,
         "section \"b\" is not one or two capital letters"},
        {"trate", good + "2026-27,B,1,2,,2,0,0,2,\n", 3, "descript is empty"},
        {"trate", good + good, 3, "year/section/no/sno 2026-27/B/1/1 repeats line 2"},
        {"trate", good + "2026-27,B,2,1,Resident,5,0,0,5,2025-10-01\n", 0, ""},
        {"trate", good + "2026-27,B,2,1,Resident,5,0,0,5,\n", 3, "no 2 needs its from_date"},
        {"trate", good + "2026-27,B,2,1,Resident,5,0,0,5,01/10/2025\n", 3,
         "from_date \"01/10/2025\" is not a date yyyy-mm-dd"},
        {"trate", good + "2026-27,B,2,1,Resident,5,0,0,5,2026-04-01\n", 3,
         "from_date 2026-04-01 is not inside the year 2026-27"},
        {"trate", good + "2026-27,B,2,1,Resident,5,0,0,5,2025-04-01\n", 3,
         "from_date 2025-04-01 is not inside the year 2026-27"},
        {"trate", "2026-27,B,1,1,Resident,5,0,0,5,2025-10-01\n", 2,
         "from_date of no 1: the first rate applies from the year's start"},
        {"state", "GOA,10\nOTHERS,9\n", 3, "code \"9\" is not two digits"},
        {"state", "GOA,10\nGOA AGAIN,10\n", 3, "code 10 repeats line 2"},
        {"ministry", "Agriculture,0A\n", 2, "code \"0A\" is not two digits"},
        {"section", "MA,Sale of Wrist Watch,206C(1F),1076,6.D(b),Watch,\nMAB,x,206C(1F),,,,\n", 3,
         "code \"MAB\" is not one or two capital letters"},
        {"section", "R,,206C(1H),,,,\n", 2, "desc is empty"},
        {"section", "E,Scrap,206C(1),107,4,Scrap,\n", 2, "code143 \"107\" is not four digits"},
        {"section", "E,Scrap,206C(1),1073,,Scrap,\n", 2, "sl394 is empty"},
        {"section", "E,Scrap,206C(1),1073,4,Scrap,1961\n", 2,
         "law \"1961\" is neither empty nor 2025"},
        {"section", "QE,LRS,394(1),,,,2025\n", 2, "a code of the 2025 Act needs its code143"},
        {"section", "R,Sale of Goods,206C(1H),,,,\nQE,LRS,394(1),1086,7.D(a),LRS,2025\n", 0, ""},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE((table + QStringLiteral(": ") + QString::fromUtf8(c.body)).toStdString());
        const QString file = table + QStringLiteral(".csv");
        const auto read = readText(referenceHeader(table).join(u',').toUtf8() + "\n" + c.body,
                                   referenceHeader(table), file);
        ASSERT_TRUE(std::holds_alternative<CsvTable>(read))
            << std::get<ReferenceError>(read).message().toStdString();
        const auto err = checkReferenceTable(table, std::get<CsvTable>(read));
        if (c.line == 0) {
            EXPECT_FALSE(err) << err->message().toStdString();
            continue;
        }
        ASSERT_TRUE(err);
        EXPECT_EQ(err->message().toStdString(), QStringLiteral("%1 line %2: %3")
                                                    .arg(file)
                                                    .arg(c.line)
                                                    .arg(QString::fromUtf8(c.reason))
                                                    .toStdString());
    }
}

TEST(ReferenceCsv, checkRefusesTablesThatAreNotShippedOrDoNotMatchTheirHeader) {
    // A table that is not shipped has an empty header rather than an error, so the refusal has to
    // come from the check below. Its message gives no line, as the fault lies in the table's name.
    EXPECT_TRUE(referenceHeader(QStringLiteral("payment")).isEmpty());
    const auto unknown = checkReferenceTable(QStringLiteral("payment"),
                                             CsvTable{QStringLiteral("payment.csv"), {}, {}});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->message(),
              QStringLiteral("payment.csv: \"payment\" is not a shipped reference table"));

    const CsvTable section{
        QStringLiteral("state.csv"), referenceHeader(QStringLiteral("section")), {}};
    const auto mixed = checkReferenceTable(QStringLiteral("state"), section);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->line, 1);

    const CsvTable shortRow{
        QStringLiteral("state.csv"), referenceHeader(QStringLiteral("state")), {{"GOA"}}};
    const auto ragged = checkReferenceTable(QStringLiteral("state"), shortRow);
    ASSERT_TRUE(ragged);
    EXPECT_EQ(ragged->message(), QStringLiteral("state.csv line 2: expected 2 fields, found 1"));
}
