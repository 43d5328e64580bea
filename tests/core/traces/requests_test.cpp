#include "core/traces/requests.h"

#include "core/store/fields.h"
#include "core/traces/demand_status.h"
#include "support/company_store.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::traces;

namespace {

const QString kCcode = QStringLiteral("RQ001");
const QString kFinYear = QStringLiteral("2025-26");
const QString kDataYear = QStringLiteral("2026-27");

struct Company : test::CompanyStore {
    Company() : CompanyStore(kCcode) {}
    int serial = 0;

    // A deposit of month 4..6 (the second quarter) unless told, with `links` adjustment rows.
    void deposit(const QString& dno, const QString& section, int links, int month = 5,
                 const QString& year = kDataYear) {
        ++serial;
        t.append(QStringLiteral("dp_trans"),
                 {{"year", year},
                  {"dno", dno},
                  {"section", section},
                  {"month", month},
                  {"dp_date", QDate(2025, 4, serial).addMonths(month - 1)},
                  {"bankcode", QStringLiteral(" 05103%1 ").arg(serial)},
                  {"challan", QString::number(serial)},
                  {"amount", QVariant::fromValue(Money::fromRupees(1000 * serial))}});
        for (int i = 0; i < links; ++i)
            t.append(QStringLiteral("dep_adj"),
                     {{"year", year}, {"ddno", dno}, {"pdno", QStringLiteral("P%1").arg(i)}});
    }
    void master(const QString& ocode, const QString& pan, const QString& year = kDataYear) {
        t.append(QStringLiteral("ot_mast"), {{"year", year}, {"ocode", ocode}, {"panno", pan}});
    }
    void collection(const QString& ocode, QDate date, qint64 taxPaise,
                    const QString& year = kDataYear) {
        t.append(QStringLiteral("payment"),
                 {{"year", year},
                  {"ocode", ocode},
                  {"date", date},
                  {"total_tds", QVariant::fromValue(Money::fromPaise(taxPaise))}});
    }
    Gathering gather(int quarter = 2, ToolMode mode = ToolMode::Form16A,
                     const QString& receipt = QStringLiteral("123456789012345")) {
        return gatherRequest(t, mode, kFinYear, quarter, receipt);
    }
};

QString pairsText(const std::array<PanAmount, 3>& pairs) {
    QStringList out;
    for (const PanAmount& p : pairs)
        out << p.pan + u'=' + QString::number(p.amount.paise());
    return out.join(u' ');
}

} // namespace

TEST(TracesRequests, challanIsTheFirstWithMostLinksUpToThree) {
    const struct {
        QList<int> links;
        int chosen;
    } cases[] = {{{5, 3, 1}, 0}, {{2, 2, 1}, 0}, {{1, 2, 5}, 2}, {{1, 2, 1}, 1}, {{0, 1, 0}, 1},
                 {{1, 1}, 0},    {{0, 0, 0}, 2}, {{0}, 0},       {{}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.links.size() << " challans, first "
                                        << (c.links.isEmpty() ? -1 : c.links[0]));
        EXPECT_EQ(chosenChallan(c.links), c.chosen);
    }
}

TEST(TracesRequests, challanComesFromTheQuarterInCodeOrder) {
    Company c;
    // Code order, not entry order: the deposit with 5 links is listed first.
    c.deposit(QStringLiteral("D1"), QStringLiteral("B"), 3);
    c.deposit(QStringLiteral("D2"), QStringLiteral("A"), 5);
    c.deposit(QStringLiteral("D3"), QStringLiteral("C"), 1);
    // Outside the quarter or the year: never chosen, however many links.
    c.deposit(QStringLiteral("D4"), QStringLiteral("A"), 6, 7);
    c.deposit(QStringLiteral("D5"), QStringLiteral("A"), 6, 5, QStringLiteral("2025-26"));
    c.master(QStringLiteral("O1"), QStringLiteral("ABCPD1234E"));
    c.collection(QStringLiteral("O1"), QDate(2025, 8, 1), 150000);

    const QList<QuarterChallan> list = quarterChallans(c.t, kDataYear, 2);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].dno, QStringLiteral("D2"));
    EXPECT_EQ(list[0].links, 5);
    EXPECT_EQ(list[1].links, 3);

    const Gathering g = c.gather();
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(g.values.bsr, QStringLiteral("051032"));
    EXPECT_EQ(g.values.serial, 2);
    EXPECT_EQ(g.values.challanDate, QDate(2025, 8, 2));
    EXPECT_EQ(g.values.challanAmount, Money::fromRupees(2000));
    EXPECT_EQ(g.values.financialYear, kFinYear);
    EXPECT_EQ(g.values.quarter, 2);
    EXPECT_EQ(g.values.receipt, QStringLiteral("123456789012345"));

    // 2, 2 and 1: the first with two.
    Company d;
    d.deposit(QStringLiteral("E1"), QStringLiteral("A"), 1);
    d.deposit(QStringLiteral("E2"), QStringLiteral("B"), 2);
    d.deposit(QStringLiteral("E3"), QStringLiteral("C"), 2);
    d.collection(QStringLiteral("O1"), QDate(2025, 8, 1), 100);
    EXPECT_EQ(d.gather().values.serial, 2);
}

TEST(TracesRequests, serialNumbersAreFiveCharacters) {
    const struct {
        const char* stored;
        const char* sent;
    } cases[] = {{"42", "00042"}, {" 7 ", "00007"}, {"12345", "12345"}, {"1234567", "12345"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(serialText(QString::fromLatin1(c.stored)), QString::fromLatin1(c.sent));
    }
}

TEST(TracesRequests, pairsSkipRepeatsAndOnlyTheMissingPan) {
    const QString a = QStringLiteral("ABCPD1234E"), b = QStringLiteral("AAACA1234F");
    const Money t1 = Money::fromPaise(150000), t2 = Money::fromPaise(20050);
    const struct {
        const char* name;
        QList<CollectionPan> rows;
        const char* pairs;
    } cases[] = {
        {"same PAN and tax: one pair", {{a, t1}, {a, t1}}, "ABCPD1234E=150000 =0 =0"},
        {"same PAN, other tax: two", {{a, t1}, {a, t2}}, "ABCPD1234E=150000 ABCPD1234E=20050 =0"},
        {"repeat of the first after the second",
         {{a, t1}, {b, t1}, {a, t1}, {b, t2}},
         "ABCPD1234E=150000 AAACA1234F=150000 AAACA1234F=20050"},
        {"only PANNOTAVBL is dropped",
         {{kNoPan, t1}, {QStringLiteral("PANAPPLIED"), t1}, {QStringLiteral("PANINVALID"), t2}},
         "PANAPPLIED=150000 PANINVALID=20050 =0"},
        {"three at most",
         {{a, t1}, {b, t1}, {a, t2}, {b, t2}},
         "ABCPD1234E=150000 AAACA1234F=150000 ABCPD1234E=20050"},
        {"none", {}, "=0 =0 =0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pairsText(choosePairs(c.rows)), QString::fromLatin1(c.pairs));
    }
}

TEST(TracesRequests, pairsComeFromTheQuarterWithTheMastersPan) {
    Company c;
    c.deposit(QStringLiteral("D1"), QStringLiteral("A"), 1, 7); // third quarter
    c.master(QStringLiteral("O1"), QStringLiteral("PANNOTAVBL"));
    c.master(QStringLiteral("O2"), QStringLiteral("abcpd1234e"));
    c.master(QStringLiteral("O3"), QStringLiteral("PANAPPLIED"));
    c.master(QStringLiteral("O2"), QStringLiteral("ZZZZZ9999Z"), QStringLiteral("2025-26"));
    c.collection(QStringLiteral("O2"), QDate(2025, 9, 30), 1); // second quarter
    c.collection(QStringLiteral("O2"), QDate(2025, 10, 5), 2, QStringLiteral("2025-26"));
    c.collection(QStringLiteral("O1"), QDate(2025, 10, 1), 100);
    c.collection(QStringLiteral("O2"), QDate(2025, 10, 2), 20000);
    c.collection(QStringLiteral("O2"), QDate(2025, 11, 2), 20000);
    c.collection(QStringLiteral("O3"), QDate(2025, 12, 31), 30000);
    c.collection(QStringLiteral("O2"), QDate(2026, 1, 1), 40000); // fourth quarter
    const Gathering g = c.gather(3);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(pairsText(g.values.pairs), QStringLiteral("ABCPD1234E=20000 PANAPPLIED=30000 =0"));

    // The first and last quarters are bounded only by the year.
    Company d;
    d.deposit(QStringLiteral("D1"), QStringLiteral("A"), 1, 10);
    d.master(QStringLiteral("O2"), QStringLiteral("ABCPD1234E"));
    d.collection(QStringLiteral("O2"), QDate(2025, 12, 31), 1);
    d.collection(QStringLiteral("O2"), QDate(2027, 2, 1), 500);
    EXPECT_EQ(pairsText(d.gather(4).values.pairs), QStringLiteral("ABCPD1234E=500 =0 =0"));
}

TEST(TracesRequests, nothingIsSentWithoutAChallanACollectionOrAReceipt) {
    Company c;
    EXPECT_EQ(c.gather().message,
              QStringLiteral("There is no challan deposit in Quarter 2 of 2025-26"));
    c.deposit(QStringLiteral("D1"), QStringLiteral("A"), 0);
    EXPECT_EQ(c.gather().message, QStringLiteral("There is no collection in Quarter 2 of 2025-26"));
    c.collection(QStringLiteral("O9"), QDate(2025, 8, 1), 100); // no master: no PAN
    EXPECT_TRUE(c.gather().ok);

    // The consolidated file and the justification report need the receipt; Form 16A does not.
    for (ToolMode mode : {ToolMode::Consolidated, ToolMode::Justification}) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(c.gather(2, mode, QStringLiteral("   ")).message, kNoReceipt);
        EXPECT_TRUE(c.gather(2, mode).ok);
    }
    EXPECT_TRUE(c.gather(2, ToolMode::Form16A, QString()).ok);
}

TEST(TracesRequests, receiptNumbersLiveInTheDataYearsRecord) {
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    auto db = store::openGlobalDatabase(work);
    store::Tables g(*db);
    namespace F = fld::company;
    g.append(QStringLiteral("company"), {{F::ccode, kCcode},
                                         {F::year, kDataYear},
                                         {F::P26Q2, QStringLiteral("12345678901234")},
                                         {F::P26Q3, QStringLiteral("123456789012345")}});
    g.append(QStringLiteral("company"),
             {{F::ccode, kCcode}, {F::year, kFinYear}, {F::P26Q2, QStringLiteral("999")}});

    EXPECT_EQ(dataYearOf(kFinYear), kDataYear);
    EXPECT_EQ(readReceipt(g, kCcode, kFinYear, 2), QStringLiteral("012345678901234"));
    EXPECT_EQ(readReceipt(g, kCcode, kFinYear, 3), QStringLiteral("123456789012345"));
    EXPECT_EQ(readReceipt(g, kCcode, kFinYear, 1), QString());

    EXPECT_TRUE(storeReceipt(g, kCcode, kFinYear, 4, QStringLiteral(" 77 ")));
    EXPECT_EQ(g.first(QStringLiteral("company"),
                      store::Where::equals({{F::ccode, kCcode}, {F::year, kDataYear}}))
                  ->text(F::P26Q4),
              QStringLiteral("77"));
    EXPECT_EQ(readReceipt(g, kCcode, QStringLiteral("2024-25"), 2), QStringLiteral("999"));
    EXPECT_FALSE(storeReceipt(g, kCcode, QStringLiteral("2020-21"), 1, QStringLiteral("1")));

    EXPECT_FALSE(isFullReceipt(QStringLiteral(" 12345678901234 ")));
    EXPECT_TRUE(isFullReceipt(QStringLiteral("012345678901234")));
}

TEST(TracesRequests, requestFileGoodLinesAreStoredAndBadOnesNamed) {
    Company c;
    const QString path = QDir(c.work.root()).filePath(kRequestFile);
    auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("2025-26^27EQ^Q2^Form 16A^R1001^07/08/2025\r\n"
          "2025-26^27EQ^Q2\r\n"
          "2025-26^27EQ^Q2^Conso^R1002^07/08/2025\r\n");
    RequestsTaken taken = takeRequestFile(c.t, c.work.root());
    EXPECT_EQ(taken.stored, 2);
    ASSERT_EQ(taken.problems.size(), 1);
    EXPECT_EQ(taken.problems[0].line, 2);
    EXPECT_TRUE(taken.problemText().startsWith(QStringLiteral("Line 2: ")));
    EXPECT_TRUE(QFile::exists(path)); // kept for the user to look at

    QList<PendingRequest> pending = pendingRequests(c.t);
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].requestno, QStringLiteral("R1001"));
    EXPECT_EQ(pending[1].requestty, QStringLiteral("Conso"));

    write("2025-26^27EQ^Q3^Justi^R1003^08/08/2025\n");
    taken = takeRequestFile(c.t, c.work.root());
    EXPECT_EQ(taken.stored, 1);
    EXPECT_TRUE(taken.problemText().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(takeRequestFile(c.t, c.work.root()).stored, 0); // no file, nothing
    EXPECT_EQ(pendingRequests(c.t).size(), 3);
}

TEST(TracesRequests, confirmedDownloadsLeaveTheListAndNoAsksAgain) {
    Company c;
    EXPECT_TRUE(pendingRequests(c.t).isEmpty()); // no request table yet
    appendRequests(c.t, {{"2025-26", "27EQ", "Q1", "Form 16A", "R1", "01/08/2025", false, {}},
                         {"2025-26", "27EQ", "Q1", "Conso", "R2", "01/08/2025", false, {}},
                         {"2025-26", "27EQ", "Q1", "Justi", "R0", "01/07/2025", true, {}}});
    QList<PendingRequest> pending = pendingRequests(c.t);
    ASSERT_EQ(pending.size(), 2);

    DownloadConfirmation w;
    EXPECT_FALSE(w.waiting());
    w.remember(pending[0].recno, QStringLiteral(" R1 "));
    w.remember(pending[1].recno, QStringLiteral("R2 ")); // a later choice replaces it
    EXPECT_EQ(w.question(),
              QStringLiteral("Have you successfully download the File for Request No. R2"));
    EXPECT_FALSE(w.answer(c.t, false, QDate(2025, 8, 3)));
    EXPECT_TRUE(w.waiting());
    EXPECT_EQ(pendingRequests(c.t).size(), 2);

    EXPECT_TRUE(w.answer(c.t, true, QDate(2025, 8, 4)));
    EXPECT_FALSE(w.waiting());
    pending = pendingRequests(c.t);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].requestno, QStringLiteral("R1"));
    const auto done =
        c.t.first(QStringLiteral("reqcpc"),
                  store::Where::equals({{fld::reqcpc::requestno, QStringLiteral("R2")}}));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->logical(fld::reqcpc::download));
    EXPECT_EQ(done->date(fld::reqcpc::downloaddt), QDate(2025, 8, 4));
}

TEST(TracesRequests, tracesFilesAreListedNewestFirst) {
    test::TempWorkFolder folder;
    EXPECT_TRUE(tracesFiles(folder.path()).isEmpty()); // no folder yet
    ASSERT_TRUE(ensureTracesFolder(folder.path()));
    const QDir dir(tracesFolder(folder.path()));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("sub")));
    const QDateTime base(QDate(2025, 8, 1), QTime(10, 0));
    const struct {
        const char* name;
        int minutes;
    } files[] = {{"old.zip", 0}, {"new.pdf", 30}, {"b.txt", 10}, {"a.txt", 10}};
    for (const auto& f : files) {
        QFile file(dir.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // or closing writes it and sets the time again
        ASSERT_TRUE(
            file.setFileTime(base.addSecs(60 * f.minutes), QFileDevice::FileModificationTime));
    }
    QStringList names;
    for (const TracesFile& f : tracesFiles(folder.path()))
        names << f.name;
    EXPECT_EQ(names, QStringList({"new.pdf", "a.txt", "b.txt", "old.zip"}));
}
