#include "core/returns/paper_return.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "support/company_store.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;

namespace {

const QString kCcode = QStringLiteral("C0001");
const QString kYear = QStringLiteral("2026-27");    // 1 April 2025 to 31 March 2026
const QString kYear143 = QStringLiteral("2027-28"); // tax year 1 April 2026 to 31 March 2027

QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

struct Deposit {
    QString dno;
    QDate date;
    qint64 tds = 0, surcharge = 0, cess = 0, interest = 0, fee = 0, others = 0;
    QString section = QStringLiteral("E");
};

struct Quarter2 : test::CompanyStore {
    QString year;

    explicit Quarter2(const QString& year_ = kYear, QDate returnDate = QDate(2025, 10, 15))
        : CompanyStore(kCcode), year(year_) {
        global.append(QStringLiteral("company"), {{"year", year},
                                                  {"ccode", kCcode},
                                                  {"cname", QStringLiteral("Zenith Traders")},
                                                  {"cadd1", QStringLiteral("12")},
                                                  {"cadd2", QStringLiteral("Lotus House")},
                                                  {"cadd3", QStringLiteral("Main Road")},
                                                  {"cadd4", QStringLiteral("Camp")},
                                                  {"cadd5", QStringLiteral("Pune")},
                                                  {"ccity", QStringLiteral("Pune")},
                                                  {"cpin", QStringLiteral("411001")},
                                                  {"cstate", QStringLiteral("MAHARASHTRA")},
                                                  {"tan_no", QStringLiteral("PNEZ12345B")},
                                                  {"cpan_no", QStringLiteral("AAACZ1234F")},
                                                  {"c_r_person", QStringLiteral("Asha Rao")},
                                                  {"c_r_design", QStringLiteral("Director")},
                                                  {"c_r_add1", QStringLiteral("4")},
                                                  {"c_r_add2", QStringLiteral("Rose Villa")},
                                                  {"c_r_add3", QStringLiteral("Hill Road")},
                                                  {"c_r_add4", QStringLiteral("Aundh")},
                                                  {"c_r_add5", QStringLiteral("Pune")},
                                                  {"c_r_state", QStringLiteral("MAHARASHTRA")},
                                                  {"c_r_pin", QStringLiteral("411007")},
                                                  {"c_r_date", returnDate}});
    }

    void deposit(const Deposit& d) {
        const qint64 amount = d.tds + d.surcharge + d.cess + d.interest + d.fee + d.others;
        t.append(QStringLiteral("dp_trans"), {{"ccode", kCcode},
                                              {"year", year},
                                              {"section", d.section},
                                              {"dno", d.dno},
                                              {"month", FinancialYear::fyMonth(d.date)},
                                              {"dp_date", d.date},
                                              {"bank_name", QStringLiteral("Apex Bank")},
                                              {"bankcode", QStringLiteral("0510001")},
                                              {"challan", QStringLiteral("0") + d.dno.right(4)},
                                              {"tds", rupees(d.tds)},
                                              {"surcharge", rupees(d.surcharge)},
                                              {"cess", rupees(d.cess)},
                                              {"interest", rupees(d.interest)},
                                              {"fee", rupees(d.fee)},
                                              {"others", rupees(d.others)},
                                              {"amount", rupees(amount)}});
    }
    void collectee(const QString& ocode, const QString& name, const QString& pan, int status,
                   int tdsRAt = 1, const QString& cert = {}) {
        t.append(QStringLiteral("ot_mast"), {{"ccode", kCcode},
                                             {"year", year},
                                             {"ocode", ocode},
                                             {"name", name},
                                             {"panno", pan},
                                             {"status", status},
                                             {"tds_r_at", tdsRAt},
                                             {"cert_no", cert}});
    }
    // A collection of `amount` at 1 % adjusted whole against the deposit.
    void collection(const QString& dno, const QString& ocode, QDate date, qint64 amount,
                    const QString& ddno, const QString& section = QStringLiteral("E")) {
        const Money tax = Money::fromRupees(amount / 100);
        t.append(QStringLiteral("payment"),
                 {{"ccode", kCcode},
                  {"year", year},
                  {"dno", dno},
                  {"ocode", ocode},
                  {"date", date},
                  {"section", section},
                  {"amount", rupees(amount)},
                  {"tax", QVariant::fromValue(tax)},
                  {"total_tds", QVariant::fromValue(tax)},
                  {"total_rat", QVariant::fromValue(Rate::fromPercent(1))},
                  {"ddno", ddno},
                  {"adj_amt", QVariant::fromValue(tax)}});
        t.append(QStringLiteral("dep_adj"), {{"ccode", kCcode},
                                             {"year", year},
                                             {"section", section},
                                             {"ddno", ddno},
                                             {"pdno", dno},
                                             {"adj_amt", QVariant::fromValue(tax)}});
    }
    void deposits(int n) {
        for (int i = 1; i <= n; ++i)
            deposit({QStringLiteral("D%1").arg(i, 4, 10, QChar(u'0')), QDate(2025, 7, 1).addDays(i),
                     100});
    }

    QByteArray print(int quarter = 2, PaperReturnResult* result = nullptr) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        PaperReturnRequest r;
        r.ccode = kCcode;
        r.year = year;
        r.quarter = quarter;
        const PaperReturnResult got = writePaperReturn(global, t, r, out);
        if (result) *result = got;
        return out.data();
    }
};

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(NIMBRAL_FIXTURES_DIR "/paper/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> pages(const QByteArray& text) {
    QList<QByteArray> out = text.split('\f');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

QList<QByteArray> lines(const QByteArray& page) {
    QList<QByteArray> out = page.split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    for (QByteArray& l : out)
        l.chop(1); // the CR
    return out;
}

// The challan rows of a page: the table lines with the mode of payment.
int challanRows(const QByteArray& page) {
    int n = 0;
    for (const QByteArray& l : lines(page))
        n += l.contains("|    C     |") ? 1 : 0;
    return n;
}

// Writes the output beside the build when it differs, to compare by eye.
void expectSame(const QByteArray& got, const char* name) {
    const QByteArray want = fixture(name);
    if (got != want) {
        QFile f(QStringLiteral("paper_") + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly)) f.write(got);
    }
    EXPECT_TRUE(got == want) << name << " differs; the output is in paper_" << name;
}

} // namespace

// One small quarter, whole: the TAX column with surcharge and cess, a zero deposit with no row
// but its own annexure, placeholder PAN and lower-rate letters, party codes 01 and 02.
TEST(PaperReturn, smallQuarterPrintsTheFormAndOneAnnexurePerDeposit) {
    Quarter2 q;
    q.deposit({"D0001", QDate(2025, 8, 7), 900, 50, 36, 12, 200, 2});
    q.deposit({"D0002", QDate(2025, 7, 7)}); // zero amount: serial 0
    q.deposit({"D0003", QDate(2025, 9, 7), 150});
    q.collectee("CORP01", "Northwind Steel Ltd", "PANNOTAVBL", 1, 2, "CERT/197/0042XYZ");
    q.collectee("IND01", "Ravi Kumar", "ABCPK1234Q", 2, 3);
    q.collectee("IND02", "Meera Shah", "ABCPS5678R", 2, 1);
    q.collection("P0001", "CORP01", QDate(2025, 8, 2), 60000, "D0001");
    q.collection("P0002", "IND01", QDate(2025, 8, 3), 30000, "D0001");
    q.collection("P0003", "IND02", QDate(2025, 9, 4), 15000, "D0003");
    PaperReturnResult result;
    expectSame(q.print(2, &result), "small_quarter.txt");
    EXPECT_EQ(result.deposits, 3);
    EXPECT_EQ(result.pages, 4); // the main page and three annexures
}

TEST(PaperReturn, twentyFiveDepositsGoToTheChallanAnnexureWithTotalsEveryFifty) {
    {
        SCOPED_TRACE("24 deposits");
        Quarter2 q;
        q.deposits(24);
        const QList<QByteArray> p = pages(q.print());
        ASSERT_EQ(p.size(), 25);
        EXPECT_EQ(challanRows(p[0]), 24);
        EXPECT_FALSE(p[0].contains("As per annexure Attached"));
        EXPECT_TRUE(p[1].startsWith(" "));
        EXPECT_TRUE(p[1].contains("ANNEXURE - PARTY WISE BREAK-UP OF TCS"));
    }
    {
        SCOPED_TRACE("25 deposits");
        Quarter2 q;
        q.deposits(25);
        const QList<QByteArray> p = pages(q.print());
        ASSERT_EQ(p.size(), 1 + 1 + 25);
        EXPECT_EQ(challanRows(p[0]), 0);
        EXPECT_TRUE(p[0].contains("As per annexure Attached"));
        EXPECT_TRUE(p[0].contains("|  Total   |      2500|         0|         0|         0|"
                                  "      2500|"));
        EXPECT_EQ(challanRows(p[1]), 25);
        EXPECT_TRUE(p[1].contains("ANNEXURE To Sl. No 4"));
    }
    {
        SCOPED_TRACE("55 deposits, the 50th of zero amount");
        Quarter2 q;
        q.deposits(49);
        q.deposit({"D0050", QDate(2025, 8, 20)});
        for (int i = 51; i <= 55; ++i)
            q.deposit({QStringLiteral("D%1").arg(i, 4, 10, QChar(u'0')),
                       QDate(2025, 8, 20 + i - 50), 100});
        const QList<QByteArray> p = pages(q.print());
        ASSERT_EQ(p.size(), 1 + 2 + 55);
        expectSame(p[1], "challan_annexure_page.txt");
        EXPECT_EQ(challanRows(p[2]), 5);
        const QList<QByteArray> last = lines(p[2]);
        ASSERT_GE(last.size(), 4);
        EXPECT_EQ(last[last.size() - 4].left(126),
                  "|   |  Total   |      5400|         0|         0|         0|      5400|"
                  "          |          |          |          |          |");
        EXPECT_EQ(last.last().trimmed(), "003");
    }
}

TEST(PaperReturn, sixtyOneCollectionsBreakTheAnnexureWithASubtotalAndAPageNumber) {
    Quarter2 q;
    q.deposit({"D0001", QDate(2025, 9, 7), 6100});
    q.collectee("IND01", "Ravi Kumar", "ABCPK1234Q", 2);
    for (int i = 1; i <= 61; ++i)
        q.collection(QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), "IND01",
                     QDate(2025, 9, 1 + i % 5), 10000, "D0001");
    const QList<QByteArray> p = pages(q.print());
    ASSERT_EQ(p.size(), 3);
    const QList<QByteArray> first = lines(p[1]);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first[first.size() - 3].trimmed(),
              QByteArray("|    |                |        |          |") + QByteArray(40, ' ') +
                  "|          |          |    600000|      6000|      6000|          |          |"
                  "          |           |");
    EXPECT_EQ(first.last().trimmed(), "002");
    expectSame(p[2], "party_annexure_last_page.txt");
}

TEST(PaperReturn, aQuarterWithoutDepositsPrintsOneEmptyAnnexure) {
    Quarter2 q;
    const QList<QByteArray> p = pages(q.print(1));
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].contains("for the quarter ended June 2025"));
    EXPECT_TRUE(p[1].contains("Amount as per Challan"));
}

// Tax year 2026-27, quarter 3, whole: Form 143's heading and title, "Tax Year", the four-digit
// codes beside one- and two-letter codes, the certificate under s.395(3).
TEST(PaperReturn, form143QuarterPrintsTheFormOfThe2025Act) {
    Quarter2 q(kYear143, QDate(2027, 1, 20));
    q.deposit({"D0001", QDate(2026, 11, 7), 600, 0, 0, 15, 0, 0});
    q.deposit({"D0002", QDate(2026, 12, 7)}); // zero amount
    q.deposit({"D0003", QDate(2026, 12, 30), 500, 0, 0, 0, 0, 0, QStringLiteral("QE")});
    q.collectee("CORP01", "Northwind Steel Ltd", "AABCN1234K", 1, 2, "CERT/395/0042XYZ");
    q.collectee("IND01", "Ravi Kumar", "ABCPK1234Q", 2);
    q.collectee("IND02", "Meera Shah", "ABCPS5678R", 2);
    q.collection("P0001", "CORP01", QDate(2026, 10, 12), 30000, "D0001");
    q.collection("P0002", "IND01", QDate(2026, 10, 20), 30000, "D0001");
    q.collection("P0003", "IND02", QDate(2026, 12, 2), 50000, "D0003", QStringLiteral("QE"));
    PaperReturnResult result;
    expectSame(q.print(3, &result), "form143_quarter.txt");
    EXPECT_EQ(result.deposits, 3);
    EXPECT_EQ(result.pages, 4);
}

// Every year of the calendar prints the form of its row; years under the 1961 Act print
// Form 27EQ's texts as they always did.
TEST(PaperReturn, everyYearPrintsTheFormOfItsRow) {
    for (const calendar::YearRules& row : calendar::years()) {
        SCOPED_TRACE(row.year.toStdString());
        Quarter2 q(row.year);
        const FinancialYear fy(row.year);
        q.deposit({"D0001", fy.quarterStart(2).addDays(40), 100});
        q.collectee("IND01", "Ravi Kumar", "ABCPK1234Q", 2);
        q.collection("P0001", "IND01", fy.quarterStart(2).addDays(10), 10000, "D0001");
        const QByteArray text = q.print(2);
        const QList<QByteArray> first = lines(pages(text).value(0));
        ASSERT_GE(first.size(), 7);
        const bool is143 = row.law == calendar::Law::Act2025;
        EXPECT_EQ(first[0].trimmed(), is143 ? "FORM NO. 143" : "FORM NO. 27EQ");
        EXPECT_EQ(first[1].trimmed(), is143 ? "[See section 397(3)(b) and rule 219]"
                                            : "[See section 206C and rule 31AA]");
        const QByteArray title = is143 ? "Quarterly statement of collection of tax at source "
                                         "under section 397(3)(b) of the Income-tax Act, 2025 "
                                         "for the quarter ended September "
                                       : "Quarterly statement of collection of tax at source "
                                         "under section 206C of the Income-tax Act for the "
                                         "quarter ended September ";
        EXPECT_EQ(first[2].trimmed(), title + QByteArray::number(fy.quarterEnd(2).year()));
        EXPECT_TRUE(first[6].startsWith(is143 ? "|(c) Tax Year      " : "|(c) Financial Year"));
        EXPECT_TRUE(first[6].contains(": " + fy.prev().toLatin1() + "  "));
        EXPECT_EQ(text.contains("u/s 395(3)"), is143);
        EXPECT_EQ(text.contains("u/s 197"), !is143);
        EXPECT_EQ(text.contains("|  E  1073 |"), is143);
        EXPECT_EQ(text.contains("|     E    |"), !is143);
        EXPECT_EQ(text.contains("27EQ"), !is143);
    }
}
