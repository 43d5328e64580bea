#include "core/company/company_register.h"

#include "core/platform/fakes.h"
#include "core/store/company_tables.h"
#include "support/company_details.h"
#include "support/company_store.h"

#include "core/base/financial_year.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::company;

namespace {

struct Register : test::GlobalStore {
    using GlobalStore::GlobalStore;
    platform::MemoryKeyStore keys;
    Credentials credentials{keys};
    CompanyRegister reg{global, work, credentials};

    // Deleted records are left out, so the number drops at once after a deletion although the
    // record is still in the table.
    int count(const QString& table, const QString& ccode, const QString& year) {
        return global.count(table, store::Where::equals({{QStringLiteral("ccode"), ccode},
                                                         {QStringLiteral("year"), year}}));
    }
    // The code and year must have a record, because the result of first is dereferenced as it is.
    store::Row company(const QString& ccode, const QString& year) {
        return *global.first(QStringLiteral("company"),
                             store::Where::equals({{QStringLiteral("ccode"), ccode},
                                                   {QStringLiteral("year"), year}}));
    }
    // Puts one row into the company's own database, as a sign by which later steps can tell
    // whether the data survived. The connection lives only for this call, so the helper does not
    // hold the database open while the register works on the folder.
    void addMaster(const QString& ccode) {
        auto cdb = store::openCompanyDatabase(work, ccode);
        store::Tables(*cdb).append(QStringLiteral("ot_mast"),
                                   {{QStringLiteral("ocode"), QStringLiteral("M1")}});
    }
    // Gives 1 while the row from addMaster survives and 0 once the tables have been made anew.
    int masters(const QString& ccode) {
        auto cdb = store::openCompanyDatabase(work, ccode);
        return store::Tables(*cdb).count(QStringLiteral("ot_mast"));
    }
};

CompanyDetails complete() {
    CompanyDetails d =
        test::completeCompany(QStringLiteral("ABC12"), QStringLiteral("ACME TRADERS"));
    d.userid = QStringLiteral("ACMECPC");
    d.itpassword = QStringLiteral("ItSecret-123456789"); // 18 typed, 15 kept
    return d;
}

} // namespace

TEST(CompanyRegister, newCompanyIsKeptForTheThreeYearsWhateverTheSessionYear) {
    Register r;
    const QStringList years =
        r.reg.createCompany(complete(), QStringLiteral("2024-25"), NewStart::Afresh);
    EXPECT_EQ(years, (QStringList{"2026-27", "2027-28", "2028-29"}));
    for (const QString& y : years) {
        EXPECT_EQ(r.count(QStringLiteral("company"), QStringLiteral("ABC12"), y), 1)
            << y.toStdString();
        EXPECT_EQ(r.count(QStringLiteral("company2"), QStringLiteral("ABC12"), y), 1)
            << y.toStdString();
        EXPECT_EQ(r.company(QStringLiteral("ABC12"), y).date(QStringLiteral("l_date")),
                  FinancialYear(y).fcdate());
    }
    EXPECT_EQ(
        r.count(QStringLiteral("company"), QStringLiteral("ABC12"), QStringLiteral("2025-26")), 0);
    EXPECT_EQ(r.masters(QStringLiteral("ABC12")), 0);
    EXPECT_TRUE(QDir(r.work.return27eqDir(QStringLiteral("ABC12"))).exists());
    EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27")).details.itpassword,
              QStringLiteral("ItSecret-123456"));
}

TEST(CompanyRegister, recreatingADeletedCodeKeepsOrReplacesItsData) {
    const QString year = QStringLiteral("2026-27");
    for (const NewStart answer : {NewStart::KeepData, NewStart::Afresh}) {
        SCOPED_TRACE(answer == NewStart::KeepData ? "keep data" : "afresh");
        // A new work folder for each answer, so that the second does not start on what the first
        // left.
        Register r;
        r.reg.createCompany(complete(), year, NewStart::Afresh);
        r.addMaster(QStringLiteral("ABC12"));
        // Deletion works on one year at a time. After the third no year holds the code, while the
        // folder with its M1 row is still there.
        for (const QString& y : CompanyRegister::afreshYears())
            r.reg.deleteCompany(QStringLiteral("ABC12"), y);
        // Both must hold for the answer to matter: a year still holding the code would make Afresh
        // fail, and without kept data there would be nothing to keep or replace.
        ASSERT_TRUE(r.reg.yearsHolding(QStringLiteral("ABC12")).isEmpty());
        ASSERT_TRUE(r.reg.keptDataExists(QStringLiteral("ABC12")));

        CompanyDetails again = complete();
        again.cname = QStringLiteral("ACME AGAIN");
        // KeepData registers the session year alone and leaves the folder as it is. Afresh
        // registers all three years and replaces the folder, so M1 is gone.
        const QStringList years = r.reg.createCompany(again, year, answer);
        const bool kept = answer == NewStart::KeepData;
        EXPECT_EQ(years, kept ? QStringList{year} : CompanyRegister::afreshYears());
        EXPECT_EQ(r.masters(QStringLiteral("ABC12")), kept ? 1 : 0);
        for (const QString& y : CompanyRegister::afreshYears()) {
            SCOPED_TRACE(y.toStdString());
            // The conditional operator binds last, so this reads (!kept || y == year) ? 1 : 0.
            // Over the three years that gives 0, 1, 0 with KeepData and 1, 1, 1 with Afresh.
            const int held = !kept || y == year ? 1 : 0;
            EXPECT_EQ(r.count(QStringLiteral("company"), QStringLiteral("ABC12"), y), held);
            EXPECT_EQ(r.count(QStringLiteral("company2"), QStringLiteral("ABC12"), y), held);
            if (held) {
                EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), y).details.cname,
                          QStringLiteral("ACME AGAIN"));
            }
        }
    }
}

TEST(CompanyRegister, afreshIsRefusedWhileOtherYearsHoldTheCode) {
    const QString year = QStringLiteral("2027-28");
    Register r;
    r.reg.createCompany(complete(), year, NewStart::Afresh);
    r.addMaster(QStringLiteral("ABC12"));
    r.reg.deleteCompany(QStringLiteral("ABC12"), year);
    EXPECT_EQ(r.reg.yearsHolding(QStringLiteral("ABC12")),
              (QStringList{QStringLiteral("2026-27"), QStringLiteral("2028-29")}));

    CompanyDetails again = complete();
    again.cname = QStringLiteral("ACME AGAIN");
    try {
        r.reg.createCompany(again, year, NewStart::Afresh);
        ADD_FAILURE() << "started afresh over a company other years hold";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("2026-27, 2028-29")))
            << e.message().toStdString();
    }
    EXPECT_EQ(r.masters(QStringLiteral("ABC12")), 1);
    EXPECT_FALSE(r.reg.hasRecord(QStringLiteral("ABC12"), year));
    EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27")).details.cname,
              QStringLiteral("ACME TRADERS"));

    // Its kept data takes the year back.
    EXPECT_EQ(r.reg.createCompany(again, year, NewStart::KeepData), QStringList{year});
    EXPECT_EQ(r.masters(QStringLiteral("ABC12")), 1);
    EXPECT_EQ(r.global.count(QStringLiteral("company")), 3);
}

// On the embedded store and on a PostgreSQL server.
class CompanyKeptData : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, CompanyKeptData, test::kBothBackends, test::backendName);

TEST_P(CompanyKeptData, isRowsInTheCompanysTables) {
    struct Case {
        const char* what;
        std::function<void(Register&)> make;
        bool kept;
    };
    const QString code = QStringLiteral("ZZZ99");
    auto tables = [code](Register& r) { store::createCompanyTables(r.work, code); };
    auto row = [code, tables](const char* table, const char* field) {
        return [=](Register& r) {
            tables(r);
            auto cdb = store::openCompanyDatabase(r.work, code);
            store::Tables(*cdb).append(QString::fromLatin1(table),
                                       {{QString::fromLatin1(field), QStringLiteral("1")}});
        };
    };
    const QList<Case> cases = {
        {"no folder", [](Register&) {}, false},
        {"empty folder", [code](Register& r) { QDir().mkpath(r.work.companyDir(code)); }, false},
        {"empty tables", tables, false},
        {"a collectee", row("ot_mast", "ocode"), true},
        {"a collection", row("payment", "ocode"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Register r(GetParam());
        c.make(r);
        EXPECT_EQ(r.reg.keptDataExists(code), c.kept);
    }
}

TEST(CompanyRegister, aCodeThatIsNotFiveLettersOrDigitsIsNeverRegistered) {
    // The code becomes the name of a folder, so a slash or dots in it could lead to another place.
    // The list has wrong characters at the right length as well as a code of six.
    for (const char* code : {"../AB", "AB/12", "AB 12", "ABC123", "AB-12"}) {
        SCOPED_TRACE(code);
        for (const NewStart start : {NewStart::KeepData, NewStart::Afresh}) {
            Register r;
            CompanyDetails d = complete();
            d.ccode = QString::fromLatin1(code);
            // Both answers are tried because they take different ways through the creation, and
            // neither may skip the check.
            EXPECT_THROW(r.reg.createCompany(d, QStringLiteral("2026-27"), start),
                         store::StoreError);
            // Throwing is not enough: it has to happen before a record or a folder is made, or a
            // refused code would leave traces.
            EXPECT_EQ(r.global.count(QStringLiteral("company")), 0);
            EXPECT_EQ(r.global.count(QStringLiteral("company2")), 0);
            EXPECT_FALSE(QFileInfo::exists(r.work.companyDir(d.ccode)));
            EXPECT_FALSE(r.reg.keptDataExists(d.ccode));
        }
    }
}

TEST(CompanyRegister, anInterruptedCreationIsFinishedOrRemoved) {
    const QString code = QStringLiteral("ABC12");
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "records committed" : "records not committed");
        Register r;
        // What a creation leaves when it is cut short before its folder takes the code's name.
        const QString unfinished = store::buildCompanyFolder(r.work, code);
        // The folder is built under another name, so a half-made company is neither found under
        // its code nor taken for kept data.
        ASSERT_TRUE(QFileInfo(unfinished).isDir());
        EXPECT_FALSE(QFileInfo::exists(r.work.companyDir(code)));
        EXPECT_FALSE(r.reg.keptDataExists(code));
        if (registered) {
            // The records decide the outcome. Once they are committed the company counts as
            // created and its folder only lacks the right name; without them the folder belongs to
            // nobody.
            for (const QString& y : CompanyRegister::afreshYears())
                r.global.append(QStringLiteral("company"),
                                {{QStringLiteral("ccode"), code}, {QStringLiteral("year"), y}});
        }
        r.reg.settleUnfinishedCreations();
        // The temporary name is gone either way, by taking the code's name or by removal.
        EXPECT_FALSE(QFileInfo::exists(unfinished));
        // The flag doubles as the expected result: database and return folder exist exactly when
        // the records did.
        EXPECT_EQ(QFileInfo::exists(r.work.companyDatabase(code)), registered);
        if (registered) {
            // Asked only when the company is there, because the helper opens its database.
            EXPECT_EQ(r.masters(code), 0);
        }
        EXPECT_EQ(QDir(r.work.return27eqDir(code)).exists(), registered);
    }
}

TEST(CompanyRegister, modifyWritesCredentialsToAllYearsAndTheRestToOne) {
    Register r;
    r.reg.createCompany(complete(), QStringLiteral("2026-27"), NewStart::Afresh);
    const auto before = r.company(QStringLiteral("ABC12"), QStringLiteral("2028-29"));
    // A last date moved by the preference screen returns to 31 March on modify.
    r.global.update(QStringLiteral("company"),
                    r.company(QStringLiteral("ABC12"), QStringLiteral("2026-27")).recno(),
                    {{QStringLiteral("l_date"), QDate(2026, 2, 28)}});

    CompanyDetails d = r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27")).details;
    d.cname = QStringLiteral("ACME RENAMED");
    d.userid = QStringLiteral("NEWID");
    d.password = QStringLiteral("NewPass#2");
    d.c1 = QStringLiteral("new@acme.example");
    r.reg.modifyCompany(d, QStringLiteral("2026-27"));

    for (const QString& y : CompanyRegister::afreshYears()) {
        const LoadedCompany l = r.reg.load(QStringLiteral("ABC12"), y);
        EXPECT_EQ(l.details.userid, QStringLiteral("NEWID")) << y.toStdString();
        EXPECT_EQ(l.details.password, QStringLiteral("NewPass#2")) << y.toStdString();
        const bool session = y == u"2026-27";
        EXPECT_EQ(l.details.cname,
                  session ? QStringLiteral("ACME RENAMED") : QStringLiteral("ACME TRADERS"));
        EXPECT_EQ(l.details.c1, session ? QStringLiteral("new@acme.example")
                                        : QStringLiteral("tax@acme.example"));
    }
    EXPECT_EQ(r.company(QStringLiteral("ABC12"), QStringLiteral("2026-27"))
                  .date(QStringLiteral("l_date")),
              QDate(2026, 3, 31));
    EXPECT_EQ(r.company(QStringLiteral("ABC12"), QStringLiteral("2028-29")).recno(),
              before.recno());
    EXPECT_EQ(r.global.count(QStringLiteral("company")), 3); // modify adds nothing
}

// The records as the form loaded them, changed by another user (an acknowledgement number
// stored by an e-return run, say) before Modify: nothing is written over them.
TEST(CompanyRegister, modifyRefusesRecordsChangedSinceTheyWereLoaded) {
    Register r;
    r.reg.createCompany(complete(), QStringLiteral("2026-27"), NewStart::Afresh);
    const LoadedCompany loaded = r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27"));
    CompanyDetails d = loaded.details;
    d.cname = QStringLiteral("ACME RENAMED");
    for (const char* table : {"company", "company2"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        const auto row =
            r.global.first(name, store::Where::equals({{"ccode", "ABC12"}, {"year", "2026-27"}}));
        ASSERT_TRUE(row);
        const QVariantMap values = row->values();
        r.global.update(name, row->recno(),
                        {{name == u"company" ? "P26Q1" : "c18", QStringLiteral("CHANGED")}});
        EXPECT_EQ(r.reg.modifyCompany(d, QStringLiteral("2026-27"), &loaded), Refusal::Changed);
        EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27")).details.cname,
                  QStringLiteral("ACME TRADERS"));
        r.global.update(name, row->recno(), values);
    }
    EXPECT_EQ(r.reg.modifyCompany(d, QStringLiteral("2026-27"), &loaded), Refusal::None);
    EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27")).details.cname,
              QStringLiteral("ACME RENAMED"));
}

TEST(CompanyRegister, modifyKeepsStoredPasswordsThatCouldNotBeReadUnlessRetyped) {
    struct Case {
        const char* what;
        QString password; // typed in the box; empty: not retyped
    };
    for (const Case& c : {Case{"nothing retyped", {}}, Case{"CPC password retyped", "Typed#7"}}) {
        SCOPED_TRACE(c.what);
        Register r;
        r.reg.createCompany(complete(), QStringLiteral("2026-27"), NewStart::Afresh);
        // Reads the field as it is stored, without Credentials, so it can be compared even while
        // it cannot be opened.
        auto stored = [&r](const QString& y, const char* field) {
            return r.company(QStringLiteral("ABC12"), y).text(QString::fromLatin1(field));
        };
        // For each year, place 0 holds password and place 1 itpassword.
        QMap<QString, QStringList> before;
        for (const QString& y : CompanyRegister::afreshYears())
            before[y] = {stored(y, "password"), stored(y, "itpassword")};
        // Another key: the stored passwords cannot be opened.
        r.keys.key_ = QByteArray(32, '\x17');
        // A wrong key does not make loading fail: it reports credentialsReadable as false and
        // leaves the passwords empty. An empty password can therefore mean one that could not be
        // read.
        const LoadedCompany l = r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27"));
        ASSERT_FALSE(l.credentialsReadable);
        ASSERT_TRUE(l.details.password.isEmpty());
        CompanyDetails d = l.details;
        d.cname = QStringLiteral("ACME RENAMED");
        d.password = c.password;
        // Writing the empty value would destroy a password that the right key could still open, so
        // a password left empty has to stay as stored in all years.
        r.reg.modifyCompany(d, QStringLiteral("2026-27"));

        for (const QString& y : CompanyRegister::afreshYears()) {
            SCOPED_TRACE(y.toStdString());
            // Retyped in neither case, so it must be the same text as before, also when the other
            // password is written anew.
            EXPECT_EQ(stored(y, "itpassword"), before[y][1]);
            if (c.password.isEmpty()) {
                EXPECT_EQ(stored(y, "password"), before[y][0]);
            } else {
                // The stored form is not known beforehand, so the retyped password is checked by
                // loading it. That works because it was written with the present key, though
                // itpassword beside it still cannot be opened.
                EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), y).details.password, c.password);
            }
        }
        EXPECT_EQ(r.reg.load(QStringLiteral("ABC12"), QStringLiteral("2026-27")).details.cname,
                  QStringLiteral("ACME RENAMED"));
    }
}

TEST(CompanyRegister, responsiblePersonsEmailIsStoredInSmallLettersAndReadBack) {
    Register r;
    CompanyDetails d = complete();
    d.c_r_email = QStringLiteral(" Ravi.K@Zenith.CO.IN ");
    r.reg.createCompany(d, QStringLiteral("2027-28"), NewStart::KeepData);
    const auto row = *r.global.first(QStringLiteral("company2"));
    EXPECT_EQ(row.text(QStringLiteral("c_r_email")), QStringLiteral("ravi.k@zenith.co.in"));
    EXPECT_EQ(r.reg.load(d.ccode, QStringLiteral("2027-28")).details.c_r_email,
              QStringLiteral("ravi.k@zenith.co.in"));
}

TEST(CompanyRegister, governmentFieldsAreKeptOnlyForTheCentralCategories) {
    struct Case {
        int cat;
        const char* letter;
        bool kept;
    };
    // Categories 3 and 1 keep the government fields, 2 and 9 drop them. The form is filled alike
    // in all four cases, so what differs in the record comes from the category.
    for (const Case c :
         {Case{3, "D", true}, Case{1, "A", true}, Case{2, "S", false}, Case{9, "K", false}}) {
        Register r;
        CompanyDetails d = complete();
        d.cat = c.cat;
        d.c18 = QStringLiteral("Pao1");
        d.c22 = QStringLiteral("Ain1");
        d.n1 = 99;
        // KeepData registers one year, so company2 holds a single record and first needs no
        // condition.
        r.reg.createCompany(d, QStringLiteral("2026-27"), NewStart::KeepData);
        const auto row = *r.global.first(QStringLiteral("company2"));
        EXPECT_EQ(row.text(QStringLiteral("c24")), QString::fromLatin1(c.letter)) << c.cat;
        EXPECT_EQ(row.text(QStringLiteral("c18")), c.kept ? QStringLiteral("Pao1") : QString())
            << c.cat;
        EXPECT_EQ(row.text(QStringLiteral("c22")), c.kept ? QStringLiteral("Ain1") : QString())
            << c.cat;
        // The dropped number is stored as 0, the dropped texts as empty.
        EXPECT_EQ(row.number(QStringLiteral("n1")), c.kept ? 99 : 0) << c.cat;
    }
}

TEST(CompanyRegister, deleteMarksOnlyTheYearsRecordsAndListsFollowName) {
    Register r;
    r.reg.createCompany(complete(), QStringLiteral("2026-27"), NewStart::Afresh);
    CompanyDetails other = complete();
    // AAA01 comes before ABC12 by code, but ZENITH after ACME TRADERS by name. The order expected
    // below therefore shows that the list goes by name.
    other.ccode = QStringLiteral("AAA01");
    other.cname = QStringLiteral("ZENITH");
    r.reg.createCompany(other, QStringLiteral("2026-27"), NewStart::Afresh);
    QStringList names;
    for (const auto& e : r.reg.companyList(QStringLiteral("2026-27")))
        names << e.cname;
    EXPECT_EQ(names, (QStringList{"ACME TRADERS", "ZENITH"}));

    r.reg.deleteCompany(QStringLiteral("ABC12"), QStringLiteral("2026-27"));
    EXPECT_EQ(
        r.count(QStringLiteral("company2"), QStringLiteral("ABC12"), QStringLiteral("2026-27")), 0);
    // The deleted record is marked and stays in the table: count passes it over, deletedCount
    // finds it, and prepareForm below clears it out.
    EXPECT_EQ(r.global.deletedCount(QStringLiteral("company")), 1);
    EXPECT_EQ(
        r.count(QStringLiteral("company"), QStringLiteral("ABC12"), QStringLiteral("2027-28")), 1);
    EXPECT_EQ(r.reg.companyList(QStringLiteral("2026-27")).size(), 1);
    r.reg.prepareForm();
    EXPECT_EQ(r.global.deletedCount(QStringLiteral("company")), 0);
    // After prepareForm the index tags must be in place too. This one joins code and year, the
    // pair that identifies a company record.
    EXPECT_EQ(r.global.tagExpression(QStringLiteral("company"), QStringLiteral("ccodey")),
              QStringLiteral("ccode+year"));
    EXPECT_TRUE(r.global.hasTag(QStringLiteral("company2"), QStringLiteral("year")));
}

TEST(CompanyRegister, noClearPasswordReachesTheDatabaseFiles) {
    Register r;
    r.reg.createCompany(complete(), QStringLiteral("2026-27"), NewStart::Afresh);
    CompanyDetails d = complete();
    // Modifying writes passwords as well, so a second secret goes in that way and is searched for
    // too.
    d.password = QStringLiteral("Second#Secret9");
    r.reg.modifyCompany(d, QStringLiteral("2026-27"));
    QByteArray raw;
    // The database is still open, and with write-ahead logging recent changes may lie in the -wal
    // file, where a search of the main file would miss them. A file that does not open is skipped.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile f(r.work.globalDatabase() + suffix);
        if (f.open(QIODevice::ReadOnly)) raw += f.readAll();
    }
    // Empty bytes hold no secret, so without this an unreadable database would pass.
    ASSERT_FALSE(raw.isEmpty());
    // The second is the fifteen characters that are kept. Searching for all eighteen typed would
    // miss a clear password that had been cut.
    for (const char* secret : {"Cpc#Secret1", "ItSecret-123456", "Second#Secret9"}) {
        EXPECT_FALSE(raw.contains(secret)) << secret;
        // Base64 is an encoding and hides nothing, so a password merely encoded counts as clear.
        EXPECT_FALSE(raw.contains(QString::fromLatin1(secret).toUtf8().toBase64())) << secret;
    }
    // Also shows that the search works: text kept as entered is found in these bytes.
    EXPECT_TRUE(raw.contains("ACMECPC")); // the user id is kept as entered
}

TEST(CompanyForm, collectsEveryFailedCheckInOneMessageWithTheFirstFailingField) {
    CompanyDetails d; // everything blank
    // The flags say that the company is new and that its code is not taken.
    const auto r = checkCompanyForm(d, true, false);
    // The PAN line stands twice, once for the company and once for the responsible person.
    EXPECT_EQ(r.collected.lines,
              (QStringList{"=> Code can't be Blank ", "=> Name can't be Blank",
                           "=> Pin Number can't be Blank", "=> Enter STD Code",
                           "=> Enter Telephone no", "=> Enter Mobile no",
                           "=> Enter proper Email address", "=> TAN Number is Blank",
                           "=> PAN Number is Blank", "=> PAN Number is Blank"}));
    EXPECT_EQ(r.collected.firstField, QStringLiteral("ccode"));
    // Ten lines joined by nine line breaks, with none at the end.
    EXPECT_EQ(r.collected.text().count(u'\n'), 9);
    EXPECT_TRUE(checkCompanyForm(complete(), true, false).ok());
}

TEST(CompanyForm, eachCheckGivesItsOwnLine) {
    struct Case {
        const char* what;
        std::function<void(CompanyDetails&)> change;
        bool newCompany, taken;
        QStringList lines;
        const char* field;
    };
    const QList<Case> cases = {
        {"short code",
         [](CompanyDetails& d) { d.ccode = "AB1"; },
         true,
         false,
         {"=> Code can't be Less than 5 Characters "},
         "ccode"},
        {"code outside the folder",
         [](CompanyDetails& d) { d.ccode = "../AB"; },
         true,
         false,
         {"=> Code must be 5 letters or digits "},
         "ccode"},
        {"code of six",
         [](CompanyDetails& d) { d.ccode = "ABC123"; },
         false,
         false,
         {"=> Code must be 5 letters or digits "},
         "ccode"},
        {"code taken",
         [](CompanyDetails&) {},
         true,
         true,
         {"=>This code is already entered"},
         "ccode"},
        {"taken but modifying", [](CompanyDetails&) {}, false, true, {}, ""},
        {"short pin",
         [](CompanyDetails& d) { d.cpin = "4110"; },
         true,
         false,
         {"=> Enter proper Pin Number"},
         "cpin"},
        {"telephone first",
         [](CompanyDetails& d) { d.ctele = " "; },
         true,
         false,
         {"=> Enter Telephone No"},
         "ctele"},
        {"mobile first",
         [](CompanyDetails& d) { d.c_r_tele.clear(); },
         true,
         false,
         {"=> Enter Mobile No"},
         "c_r_tele"},
        {"both phones",
         [](CompanyDetails& d) {
             d.ctele.clear();
             d.c_r_tele.clear();
         },
         true,
         false,
         {"=> Enter Telephone No", "=> Enter Mobile no"},
         "ctele"},
        {"TAN of 9",
         [](CompanyDetails& d) { d.tan_no = "PNEA1234B"; },
         true,
         false,
         {"=> Enter proper TAN Number"},
         "tan_no"},
        {"PAN of 9",
         [](CompanyDetails& d) { d.cpan_no = "AAACA1234"; },
         true,
         false,
         {"=> Enter proper PAN Number"},
         "cpan_no"},
        {"responsible PAN shape",
         [](CompanyDetails& d) { d.c_r_pan = "ABCP11234E"; },
         true,
         false,
         {"=> Enter proper PAN Number"},
         "c_r_pan"},
        {"no responsible e-mail",
         [](CompanyDetails& d) { d.c_r_email = " "; },
         true,
         false,
         {},
         ""},
        {"responsible e-mail",
         [](CompanyDetails& d) { d.c_r_email = "ravi.k@zenith.co.in"; },
         true,
         false,
         {},
         ""},
        {"responsible e-mail without a domain",
         [](CompanyDetails& d) { d.c_r_email = "ravi@zenith"; },
         true,
         false,
         {"=> Enter proper Email address of the Responsible Person"},
         "c_r_email"},
        {"responsible e-mail with a blank",
         [](CompanyDetails& d) { d.c_r_email = "ravi k@zenith.in"; },
         true,
         false,
         {"=> Enter proper Email address of the Responsible Person"},
         "c_r_email"},
        {"responsible e-mail with two at signs",
         [](CompanyDetails& d) { d.c_r_email = "ravi@x@zenith.in"; },
         true,
         false,
         {"=> Enter proper Email address of the Responsible Person"},
         "c_r_email"},
        {"AIN of 7",
         [](CompanyDetails& d) {
             d.cat = 1;
             d.c22 = "1234567";
         },
         true,
         false,
         {},
         ""},
        {"no AIN", [](CompanyDetails& d) { d.cat = 1; }, true, false, {}, ""},
        {"AIN of 6",
         [](CompanyDetails& d) {
             d.cat = 3;
             d.c22 = "123456";
         },
         true,
         false,
         {"=> AIN Reg No must be of 7 characters"},
         "c22"},
        // A category without government fields drops whatever the box held.
        {"AIN of 6 of a company", [](CompanyDetails& d) { d.c22 = "123456"; }, true, false, {}, ""},
    };
    for (const Case& c : cases) {
        CompanyDetails d = complete();
        c.change(d);
        const auto r = checkCompanyForm(d, c.newCompany, c.taken);
        EXPECT_EQ(r.collected.lines, c.lines) << c.what;
        EXPECT_EQ(r.collected.firstField, QString::fromLatin1(c.field)) << c.what;
    }
}

TEST(CompanyForm, shapeChecksAddTheirOwnMessages) {
    CompanyDetails d = complete();
    // Ten characters, so the length is right, but the fifth is a digit where a letter belongs.
    // This gives a message in before, next to the line in collected.
    d.c_r_pan = QStringLiteral("ABCP11234E");
    EXPECT_EQ(checkCompanyForm(d, true, false).before,
              QStringList{" PAN is not in Proper Format XXXXX1111X"});
    d = complete();
    // Also ten characters, with a digit in the fourth place where a letter belongs.
    d.tan_no = QStringLiteral("PNE123456B");
    const auto r = checkCompanyForm(d, true, false);
    // A TAN of the wrong shape adds no collected line and speaks through tanMessage alone. Callers
    // have to ask ok() of the whole result, because collected.ok() does not tell.
    EXPECT_TRUE(r.collected.ok());
    EXPECT_EQ(r.tanMessage, QStringLiteral(" TAN is not in Proper Format XXXX11111X"));
    EXPECT_FALSE(r.ok());
}

TEST(CompanyForm, codeCheckOnEnteringTheName) {
    // The second argument says whether the company is new, the third whether the code is taken.
    // Two spaces count as blank, not as a short code.
    EXPECT_EQ(codeCheck(QStringLiteral("  "), true, false), QStringLiteral("Code can't be blank"));
    EXPECT_EQ(codeCheck(QStringLiteral("AB12"), false, false),
              QStringLiteral("Code can't be Less than 5 Characters"));
    EXPECT_EQ(codeCheck(QStringLiteral("AB123"), true, true),
              QStringLiteral("This code is already entered"));
    // No obstacle when modifying: the company holds its own code.
    EXPECT_FALSE(codeCheck(QStringLiteral("AB123"), false, true));
    // All three are long enough to pass the minimum of five. The first two fail on their
    // characters, the third on its length of six.
    for (const char* code : {"../AB", "AB.12", "ABC123"})
        EXPECT_EQ(codeCheck(QString::fromLatin1(code), true, false),
                  QStringLiteral("Code must be 5 letters or digits"))
            << code;
}

TEST(CompanyForm, listsAndLetters) {
    EXPECT_EQ(categories().size(), 16);
    EXPECT_EQ(categories().at(kDefaultCategory - 1).text, QStringLiteral("K - Company"));
    EXPECT_EQ(categories().at(3).text, QStringLiteral("E - Statutory Body  - State   Government"));
    EXPECT_EQ(categoryLetter(14), QStringLiteral("B"));
    EXPECT_EQ(categoryLetter(17), QString());
    EXPECT_EQ(wordCapitals(QStringLiteral("mG rOAD  north")), QStringLiteral("Mg Road  North"));

    test::GlobalStore office;
    const auto states = stateList(office.global);
    EXPECT_EQ(states.at(kDefaultStateRow - 1).name, QStringLiteral("DELHI"));
    // The stored code is the row's code, not its place in the list.
    EXPECT_EQ(states.at(indexOfCode(states, QStringLiteral("99"))).name, QStringLiteral("OTHERS"));
    EXPECT_EQ(indexOfCode(states, QStringLiteral("99")), 35);
    EXPECT_EQ(states.at(indexOfCode(states, QStringLiteral("37"))).name, QStringLiteral("LADAKH"));
    EXPECT_EQ(indexOfCode(states, QString()), -1);
    const auto ministries = ministryList(office.global);
    EXPECT_EQ(ministries.at(indexOfCode(ministries, QStringLiteral("99"))).name,
              QStringLiteral("Others"));
}

// The statement screens' entries go into the year's record, the acknowledgement into the
// record of the year it belongs to; a year without a record is left alone; the change is told.
TEST(CompanyRegister, returnEntriesAreKeptInTheRecordsTheyBelongTo) {
    Register r;
    const QStringList years =
        r.reg.createCompany(complete(), QStringLiteral("2026-27"), NewStart::Afresh);
    ASSERT_TRUE(years.contains(QStringLiteral("2027-28")));
    Changes changes;
    QList<Change> heard;
    changes.listen([&heard](const Change& c) { heard << c; });
    r.reg.announceTo(&changes);

    ReturnEntries e;
    e.date = QDate(2026, 7, 15);
    e.person = QStringLiteral("Asha Rao");
    e.design = QStringLiteral("Partner");
    e.pan = QStringLiteral(" abcpr1234k ");
    e.ack = ReturnEntries::Ack{QStringLiteral("2027-28"), QStringLiteral("P26Q4"),
                               QStringLiteral(" 123456789012345 ")};
    r.reg.keepReturnEntries(QStringLiteral("ABC12"), QStringLiteral("2026-27"), e);
    const store::Row now = r.company(QStringLiteral("ABC12"), QStringLiteral("2026-27"));
    EXPECT_EQ(now.date(QStringLiteral("c_r_date")), QDate(2026, 7, 15));
    EXPECT_EQ(now.text(QStringLiteral("c_r_person")), QStringLiteral("Asha Rao"));
    EXPECT_EQ(now.text(QStringLiteral("c_r_design")), QStringLiteral("Partner"));
    EXPECT_EQ(now.text(QStringLiteral("c_r_pan")), QStringLiteral("ABCPR1234K"));
    EXPECT_EQ(
        r.company(QStringLiteral("ABC12"), QStringLiteral("2027-28")).text(QStringLiteral("P26Q4")),
        QStringLiteral("123456789012345"));
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard[0].concerns(QStringLiteral("ABC12"), QStringLiteral("2027-28"),
                                  QStringLiteral("company")));

    // The paper return keeps no PAN: the stored one stays.
    ReturnEntries paper;
    paper.person = QStringLiteral("Ravi Rao");
    r.reg.keepReturnEntries(QStringLiteral("ABC12"), QStringLiteral("2026-27"), paper);
    EXPECT_EQ(r.company(QStringLiteral("ABC12"), QStringLiteral("2026-27"))
                  .text(QStringLiteral("c_r_pan")),
              QStringLiteral("ABCPR1234K"));
    r.reg.keepReturnEntries(QStringLiteral("ABC12"), QStringLiteral("2030-31"), paper);
    EXPECT_EQ(
        r.count(QStringLiteral("company"), QStringLiteral("ABC12"), QStringLiteral("2030-31")), 0);
}
