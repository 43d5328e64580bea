#include "core/company/open_company.h"

#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "core/store/company_tables.h"
#include "core/store/rebuild.h"
#include "support/company_store.h"

#include <QHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace nimbral;
using namespace nimbral::company;

namespace {

// The label runs ahead of the dates: 2026-27 goes with a last date of 31 March 2026, as the first
// test shows.
const QString kYear = QStringLiteral("2026-27");

struct Opened : test::GlobalStore {
    platform::MemoryKeyStore keys;
    Credentials credentials{keys};

    // Dereferences without a check, so a company2 row must exist before the call.
    store::Row company2() { return *global.first(QStringLiteral("company2")); }
    void addCompany(const QVariantMap& extra = {}) {
        QVariantMap v = {{QStringLiteral("ccode"), QStringLiteral("ABC12")},
                         {QStringLiteral("year"), kYear},
                         {QStringLiteral("cname"), QStringLiteral("ACME")},
                         {QStringLiteral("cat"), 2},
                         {QStringLiteral("tan_no"), QStringLiteral("PNEA12345B")},
                         {QStringLiteral("cpan_no"), QStringLiteral("AAACA1234F")},
                         {QStringLiteral("userid"), QStringLiteral("CPCID")}};
        // Values in extra replace defaults of the same key. No l_date is among the defaults, so a
        // plain record has an empty last date.
        v.insert(extra);
        global.append(QStringLiteral("company"), v);
    }
};

} // namespace

// The reads of the masters at opening, on both backends.
class OpenCompanyReads : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, OpenCompanyReads, test::kBothBackends, test::backendName);

TEST(OpenCompany, fillsTheSessionWithDecryptedPasswordsAndTheLastDate) {
    Opened o;
    o.addCompany({{QStringLiteral("password"), o.credentials.protect(QStringLiteral("Cpc#1"))},
                  {QStringLiteral("itpassword"), QStringLiteral("OldClearIt")}});
    Session s;
    s.xyear = kYear;
    s.xchoice = 2;
    EXPECT_EQ(fillSession(o.global, o.credentials, s, QStringLiteral("ABC12")), FillResult::Filled);
    EXPECT_EQ(s.xccode, QStringLiteral("ABC12"));
    EXPECT_EQ(s.xcname, QStringLiteral("ACME"));
    EXPECT_EQ(s.xcat, 2);
    EXPECT_EQ(s.xtanno, QStringLiteral("PNEA12345B"));
    EXPECT_EQ(s.xpanno, QStringLiteral("AAACA1234F"));
    EXPECT_EQ(s.xuserid, QStringLiteral("CPCID"));
    EXPECT_EQ(s.xpassword, QStringLiteral("Cpc#1"));
    EXPECT_EQ(s.xitpassword, QStringLiteral("OldClearIt"));
    EXPECT_EQ(s.xchoice, 0);
    // An empty last date becomes the last day of the financial year, in the record too.
    EXPECT_EQ(s.xl_date, QDate(2026, 3, 31));
    EXPECT_EQ(o.global.first(QStringLiteral("company"))->date(QStringLiteral("l_date")),
              QDate(2026, 3, 31));

    Session other;
    // The code exists, but for 2026-27 alone, so the lookup finds no record and the session's code
    // stays empty.
    other.xyear = QStringLiteral("2025-26");
    EXPECT_EQ(fillSession(o.global, o.credentials, other, QStringLiteral("ABC12")),
              FillResult::NoRecord);
    EXPECT_TRUE(other.xccode.isEmpty());
}

TEST(OpenCompany, aKeptLastDateStaysAndAnUnreadablePasswordIsSaid) {
    Opened o;
    o.addCompany({{QStringLiteral("l_date"), QDate(2026, 2, 28)},
                  {QStringLiteral("password"), QStringLiteral("sb1:AAAA")}});
    Session s;
    s.xyear = kYear;
    // This result does not stop the opening: the code and the date are filled in while the
    // password stays blank.
    EXPECT_EQ(fillSession(o.global, o.credentials, s, QStringLiteral("ABC12")),
              FillResult::CredentialsUnreadable);
    EXPECT_EQ(s.xl_date, QDate(2026, 2, 28));
    EXPECT_TRUE(s.xpassword.isEmpty());
    EXPECT_EQ(s.xccode, QStringLiteral("ABC12"));
}

TEST(OpenCompany, aKeyOutOfReachNeitherBlocksOpeningNorTheForm) {
    Opened o;
    o.addCompany({{QStringLiteral("password"), o.credentials.protect(QStringLiteral("Secret"))}});
    // Swapped after protect, which needs a working key. The same Credentials object then fails to
    // open its own text, so it goes back to the key store instead of relying on the key it used
    // before.
    o.keys.key_ = QByteArray(5, 'x'); // the key file damaged: no usable key
    Session s;
    s.xyear = kYear;
    EXPECT_EQ(fillSession(o.global, o.credentials, s, QStringLiteral("ABC12")),
              FillResult::CredentialsUnreadable);
    EXPECT_EQ(s.xccode, QStringLiteral("ABC12"));
    EXPECT_TRUE(s.xpassword.isEmpty());

    CompanyRegister reg(o.global, o.work, o.credentials);
    // Loading for the form follows the same rule: the record comes back with a blank password and
    // a flag, not as a failure.
    const LoadedCompany loaded = reg.load(QStringLiteral("ABC12"), kYear);
    EXPECT_TRUE(loaded.hasCompany);
    EXPECT_FALSE(loaded.credentialsReadable);
    EXPECT_EQ(loaded.details.cname, QStringLiteral("ACME"));
    EXPECT_TRUE(loaded.details.password.isEmpty());
}

TEST(OpenCompany, indexingRunsOnlyTheFirstTimeAYearIsOpened) {
    Opened o;
    o.addCompany();
    EXPECT_TRUE(ensureCompany2(o.global, QStringLiteral("ABC12"), kYear));
    const store::Row added = o.company2();
    EXPECT_EQ(added.text(QStringLiteral("ccode")), QStringLiteral("ABC12"));
    EXPECT_EQ(added.text(QStringLiteral("year")), kYear);
    // The row alone does not settle it: a second call still returns true, and it adds no second
    // company2 row.
    EXPECT_TRUE(ensureCompany2(o.global, QStringLiteral("ABC12"), kYear)); // not indexed yet
    EXPECT_EQ(o.global.count(QStringLiteral("company2")), 1);

    store::createCompanyTables(o.work, QStringLiteral("ABC12"));
    auto cdb = store::openCompanyDatabase(o.work, QStringLiteral("ABC12"));
    store::Tables company(*cdb);
    // trindex takes both databases; once it has run for this code and year, ensureCompany2 returns
    // false.
    store::trindex(o.global, company, QStringLiteral("ABC12"), kYear);
    EXPECT_FALSE(ensureCompany2(o.global, QStringLiteral("ABC12"), kYear));
}

TEST(OpenCompany, company2RemindersFollowTheMissingData) {
    struct Case {
        const char* what;
        QVariantMap values;
        QStringList messages;
    };
    const QString category =
        QStringLiteral("Please modify company and its category for new changes");
    const QString gst = QStringLiteral("Please modify company for GSTN");
    const QString mail = QStringLiteral("It is now mandatory to enter \"EMAIL, Either Telephone No "
                                        "with STD Code or Mobile No\" ,Please modify company");
    // A blank c24 asks for the category, a missing n2 for GSTN and a blank c1 for the mail line.
    // Both 1 and 2 count as an answer in n2. The lists are compared in order, so the reminders
    // must come as category, GSTN, mail.
    const QList<Case> cases = {
        {"bare record", {}, {category, gst, mail}},
        {"complete", {{"c24", "K"}, {"n2", 2}, {"c1", "a@b.example"}}, {}},
        {"e-mail only missing", {{"c24", "K"}, {"n2", 1}}, {mail}},
        {"GST never answered", {{"c24", "S"}, {"c1", "a@b.example"}}, {gst}},
    };
    for (const Case& c : cases) {
        Opened o;
        QVariantMap v = c.values;
        v.insert(QStringLiteral("ccode"), QStringLiteral("ABC12"));
        v.insert(QStringLiteral("year"), kYear);
        o.global.append(QStringLiteral("company2"), v);
        EXPECT_EQ(company2Messages(o.global, QStringLiteral("ABC12"), kYear), c.messages) << c.what;
    }
}

TEST_P(OpenCompanyReads, duplicateCodesAreFoundByCodeAndShownOncePerPanAndSection) {
    struct Master {
        const char* ocode;
        const char* pan;
        const char* section;
        const char* year;
    };
    struct Case {
        const char* what;
        QList<Master> masters;
        QStringList rows; // ocode/pan/section
    };
    const QList<Case> cases = {
        {"same PAN and code",
         {{"C1", "ABCPD1234E", "A", "2026-27"}, {"C1", "ABCPD1234E", "A", "2026-27"}},
         {"C1/ABCPD1234E/A"}},
        {"two PANs",
         {{"C1", "ABCPD1234E", "A", "2026-27"}, {"C1", "ZZZPD1234E", "A", "2026-27"}},
         {"C1/ABCPD1234E/A", "C1/ZZZPD1234E/A"}},
        {"PANNOTAVBL never counts",
         {{"C1", "PANNOTAVBL", "A", "2026-27"},
          {"C1", "PANNOTAVBL", "A", "2026-27"},
          {"C1", "ABCPD1234E", "A", "2026-27"}},
         {}},
        {"other years do not count",
         {{"C1", "ABCPD1234E", "A", "2026-27"}, {"C1", "ZZZPD1234E", "A", "2025-26"}},
         {}},
        {"distinct codes",
         {{"C1", "ABCPD1234E", "A", "2026-27"}, {"C2", "ABCPD1234E", "A", "2026-27"}},
         {}},
        // Each master of the code appends the code's rows again, a master without a PAN too.
        {"one PAN under two collection codes, once per master",
         {{"C1", "ABCPD1234E", "A", "2026-27"},
          {"C1", "ABCPD1234E", "B", "2026-27"},
          {"C1", "PANNOTAVBL", "A", "2026-27"}},
         {"C1/ABCPD1234E/A", "C1/ABCPD1234E/B", "C1/ABCPD1234E/A", "C1/ABCPD1234E/B",
          "C1/ABCPD1234E/A", "C1/ABCPD1234E/B"}},
        {"codes sharing a PAN interleave in record order",
         {{"C1", "ABCPD1234E", "A", "2026-27"},
          {"C2", "ABCPD1234E", "B", "2026-27"},
          {"C1", "ZZZPD1234E", "A", "2026-27"},
          {"C2", "ZZZPD1234E", "A", "2026-27"}},
         {"C1/ABCPD1234E/A", "C2/ABCPD1234E/B", "C1/ABCPD1234E/A", "C2/ABCPD1234E/B",
          "C1/ZZZPD1234E/A"}},
    };
    test::CompanyStore company(QStringLiteral("ABC12"));
    store::Tables& t = company.t;
    for (const Case& c : cases) {
        t.zap(QStringLiteral("ot_mast"));
        for (const Master& m : c.masters)
            t.append(QStringLiteral("ot_mast"),
                     {{QStringLiteral("ocode"), QString::fromLatin1(m.ocode)},
                      {QStringLiteral("name"), QStringLiteral("N ") + QString::fromLatin1(m.pan)},
                      {QStringLiteral("panno"), QString::fromLatin1(m.pan)},
                      {QStringLiteral("section"), QString::fromLatin1(m.section)},
                      {QStringLiteral("year"), QString::fromLatin1(m.year)}});
        QStringList rows;
        for (const DupRow& r : duplicateCodes(t, kYear))
            rows << r.ocode + u'/' + r.panno + u'/' + r.section;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

namespace {
// The scratch-table build written out plainly, to hold the set-based check against.
QStringList scratchTableDuplicates(const QList<QStringList>& masters) { // ocode, pan, section
    QList<QStringList> temp1, temp;
    QHash<QString, int> count;
    // The comma ties both actions to the condition: a master with PANNOTAVBL is neither kept in
    // temp1 nor counted.
    for (const QStringList& m : masters)
        if (m[1] != u"PANNOTAVBL") temp1.append(m), ++count[m[0]];
    // Walks all masters, not temp1, so a PANNOTAVBL master of a repeated code appends that code's
    // rows too. Three masters of C1, two of them with a real PAN, give 3 x 2 = 6 rows.
    for (const QStringList& m : masters)
        if (count.value(m[0]) > 1)
            for (const QStringList& r : temp1)
                if (r[0] == m[0]) temp.append(r);
    // The sort must be stable and look at the PAN alone. Those six rows then stay A, B, A, B, A, B
    // by section; sorting by section as well would bring equal rows together and leave two.
    std::stable_sort(temp.begin(), temp.end(),
                     [](const QStringList& a, const QStringList& b) { return a[1] < b[1]; });
    QStringList out;
    QStringList last;
    for (const QStringList& r : temp) {
        // Compares with the last row kept, by PAN and section but not by code: C2/ZZZPD1234E/A
        // right after C1/ZZZPD1234E/A is dropped. Repeats that are not neighbours stay. The
        // isEmpty test guards the indexing on the first row.
        if (!last.isEmpty() && last[1] == r[1] && last[2] == r[2]) continue;
        out << r.join(u'/');
        last = r;
    }
    return out;
}
} // namespace

TEST_P(OpenCompanyReads, duplicateCodesMatchTheScratchTableBuildOnMixedMasters) {
    test::CompanyStore company(QStringLiteral("ABC12"));
    store::Tables& t = company.t;
    const QStringList pans = {QStringLiteral("PANNOTAVBL"), QStringLiteral("ABCPD1234E"),
                              QStringLiteral("ZZZPD1234E"), QStringLiteral("AAAPA1111A")};
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        store::Transaction tx(*company.db); // one write per round, not one per master
        t.zap(QStringLiteral("ot_mast"));
        QList<QStringList> masters;
        const int n = 1 + int(random() % 25);
        for (int i = 0; i < n; ++i) {
            const QStringList m = {
                QStringLiteral("C%1").arg(random() % 5), pans[random() % 4],
                QStringList{QStringLiteral("A"), QStringLiteral("B")}[random() % 2]};
            const bool thisYear = random() % 6 != 0;
            t.append(QStringLiteral("ot_mast"),
                     {{QStringLiteral("ocode"), m[0]},
                      {QStringLiteral("name"), QStringLiteral("N%1").arg(i)},
                      {QStringLiteral("panno"), m[1]},
                      {QStringLiteral("section"), m[2]},
                      {QStringLiteral("year"), thisYear ? kYear : QStringLiteral("2025-26")}});
            if (thisYear) masters.append(m);
        }
        tx.commit();
        QStringList rows;
        for (const DupRow& r : duplicateCodes(t, kYear))
            rows << r.ocode + u'/' + r.panno + u'/' + r.section;
        EXPECT_EQ(rows, scratchTableDuplicates(masters));
    }
}

TEST(OpenCompany, masterChangesQuestionHasItsLinesApart) {
    // The text is split at blank lines, so eight pieces mean seven separators; the leading spaces
    // are part of the text.
    const QStringList lines = otMastChangesMessage().split(QStringLiteral("\n\n"));
    EXPECT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.first(), QStringLiteral("       CHANGES IN RETURN  "));
    EXPECT_EQ(lines.last(), QStringLiteral("        CONTINUE ?"));
}

TEST_P(OpenCompanyReads, mastersWithACertificateOrDeclarationButNoPanAreListed) {
    struct Master {
        const char* ocode;
        const char* pan;
        int choice;
        const char* year;
    };
    const QList<Master> masters = {
        {"B2", "PANAPPLIED", 3, "2026-27"}, {"A1", "PANNOTAVBL", 2, "2026-27"},
        {"C3", "paninvalid", 2, "2026-27"}, {"D4", "PANNOTAVBL", 1, "2026-27"},
        {"E5", "ABCPD1234E", 2, "2026-27"}, {"F6", "PANNOTAVBL", 3, "2025-26"},
    };
    test::CompanyStore company(QStringLiteral("ABC12"));
    store::Tables& t = company.t;
    EXPECT_TRUE(declarationsWithoutPanMessage(declarationsWithoutPan(t, kYear), kYear).isEmpty());
    for (const Master& m : masters)
        t.append(QStringLiteral("ot_mast"),
                 {{QStringLiteral("ocode"), QString::fromLatin1(m.ocode)},
                  {QStringLiteral("name"), QStringLiteral("N ") + QString::fromLatin1(m.ocode)},
                  {QStringLiteral("panno"), QString::fromLatin1(m.pan)},
                  {QStringLiteral("section"), QStringLiteral("E")},
                  {QStringLiteral("tds_r_at"), m.choice},
                  {QStringLiteral("year"), QString::fromLatin1(m.year)}});
    QStringList codes;
    const QList<DeclarationRow> rows = declarationsWithoutPan(t, kYear);
    for (const DeclarationRow& r : rows)
        codes << r.ocode;
    // A full-rate master without a PAN pays the higher rate and is in order.
    EXPECT_EQ(codes, (QStringList{"A1", "B2", "C3"}));
    const QString message = declarationsWithoutPanMessage(rows, kYear);
    EXPECT_TRUE(message.contains(u"s.206CC")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"B2 N B2 (PANAPPLIED, code E, no collection)"));
    EXPECT_TRUE(message.contains(u"A1 N A1 (PANNOTAVBL, code E, lower rate)"));
}
