/*
 * Checks the small rules of the company form and the conversion between company details and the
 * form's record. Details go out through formRecord and come back through fromFormRecord, both
 * given the same lists, because choices such as state and ministry are looked up there. Plain text
 * has to come back unchanged, while a choice the lists do not hold comes back as a default.
 */
#include "core/company/company_record.h"

#include "core/store/global_db.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::company;

TEST(CompanyFormRules, lengthsAndCopies) {
    struct Case {
        const char* text;
        bool code, pin, gstn;
    };
    // Surrounding spaces do not count: "AB12 " has four characters and fails. The code and PIN
    // rules are minimums, of 5 and 6, so 411001 also passes as a code and the last row passes all
    // three.
    const QList<Case> cases = {
        {"", false, false, false},
        {"AB12 ", false, false, false},
        {"AB123", true, false, false},
        {"411001", true, true, false},
        {" 27AAACA1234F1Z ", true, true, false}, // 14 with spaces around
        {"27AAACA1234F1Z5", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(codeComplete(t), c.code);
        EXPECT_EQ(pinComplete(t), c.pin);
        EXPECT_EQ(gstnComplete(t), c.gstn);
    }
    EXPECT_TRUE(gstApplies(1));
    EXPECT_FALSE(gstApplies(2));

    struct Copy {
        const char* target;
        const char* source;
        const char* result;
    };
    // Text already in the target wins, but a target of blanks counts as empty.
    for (const Copy c : {Copy{"", "12 Mg Road", "12 Mg Road"}, Copy{"  ", "Fort", "Fort"},
                         Copy{"Camp", "Fort", "Camp"}}) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(copiedWhenEmpty(QString::fromLatin1(c.target), QString::fromLatin1(c.source)),
                  QString::fromLatin1(c.result));
    }
    // Every company address line and the PIN go to the responsible person's own.
    QStringList targets;
    for (const AddressCopy& a : addressCopies())
        targets << a.to;
    EXPECT_EQ(targets, (QStringList{"c_r_add1", "c_r_add2", "c_r_add3", "c_r_add4", "c_r_pin"}));
}

TEST(CompanyFormRecord, everyTextSurvivesTheRoundTripAndListsAreNormalised) {
    test::TempWorkFolder folder;
    auto db = store::openGlobalDatabase(store::WorkFolder(folder.path()));
    store::Tables t(*db);
    const CompanyLists lists = companyLists(t);

    CompanyDetails d;
    int i = 0;
    // Each text gets a value of its own, v1, v2 and so on, so two members swapped on the way would
    // show. The loop goes through pointers to members and covers whatever detailTexts() lists.
    for (const DetailText& text : detailTexts())
        d.*text.member = QStringLiteral("v%1").arg(++i);
    // The small letters show the change to capitals, and the state codes are ones the list holds.
    d.ccode = QStringLiteral("abc12");
    d.cstatecode = QStringLiteral("19");
    d.c_r_stcode = QStringLiteral("37");
    d.caddchange = true;
    d.cat = 3;
    d.n2 = 2;
    d.n1 = 99;

    const CompanyDetails back = fromFormRecord(formRecord(d, lists), lists);
    for (const DetailText& text : detailTexts()) {
        SCOPED_TRACE(text.field.toStdString());
        // State fields are settled by the list and the code is put in capitals, so these are
        // compared on their own below.
        if (text.field.contains(QStringLiteral("state")) || text.field.endsWith(u"stcode") ||
            text.field == u"ccode")
            continue;
        EXPECT_EQ(back.*text.member, d.*text.member);
    }
    EXPECT_EQ(back.ccode, QStringLiteral("ABC12"));
    // Nothing above set this name: it comes from the list row with code 19, so the code decides
    // over the name.
    EXPECT_EQ(back.cstate, QStringLiteral("MAHARASHTRA"));
    EXPECT_EQ(back.cstatecode, QStringLiteral("19"));
    EXPECT_EQ(back.c_r_state, QStringLiteral("LADAKH"));
    EXPECT_EQ(back.c_r_stcode, QStringLiteral("37"));
    EXPECT_TRUE(back.caddchange);
    EXPECT_FALSE(back.c_r_adchan);
    EXPECT_EQ(back.cat, 3);
    EXPECT_EQ(back.n2, 2);
    EXPECT_EQ(back.n1, 99);

    // Stored values the lists do not hold open on the defaults.
    CompanyDetails odd;
    // 77 is no state's code and c_r_stcode is not set at all, yet both states show the default.
    odd.cstatecode = QStringLiteral("77");
    odd.cat = 0;
    odd.n1 = 0;
    const CompanyDetails shown = fromFormRecord(formRecord(odd, lists), lists);
    EXPECT_EQ(shown.cstate, QStringLiteral("DELHI"));
    EXPECT_EQ(shown.c_r_state, QStringLiteral("DELHI"));
    EXPECT_EQ(shown.cat, kDefaultCategory);
    EXPECT_EQ(shown.n1, lists.ministries.first().code.toInt());
}
