#include "core/masters/master_checks.h"
#include "core/masters/master_rules.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

namespace {
const QString kFormat = QStringLiteral(" PAN is not in Proper Format XXXXX1111X");
// Well formed on purpose, so it can be refused only for being equal to the company's own PAN.
const QString kOwnPan = QStringLiteral("AAACZ9999Q");

MasterEntry goodEntry() {
    MasterEntry e;
    e.ocode = QStringLiteral("AB1");
    e.name = QStringLiteral("Ravi Traders");
    e.panno = QStringLiteral("ABCPE1234F");
    e.section = QStringLiteral("E");
    e.trate = Rate::fromPercent(1);
    return e;
}
} // namespace

TEST(MasterChecks, eachSaveCheckGivesItsLineAndField) {
    struct Case {
        const char* what;
        std::function<void(MasterEntry&)> change;
        // The section where the code is already in use, in the form sectionOfCode returns it;
        // nullopt means that the code is free.
        std::optional<QString> usedIn;
        QString line;
        QString field;
        // A separate message about the format, filled only for some refusals and expected to be
        // empty for the rest.
        QString panMessage;
    };
    const QList<Case> cases = {
        {"blank code",
         [](MasterEntry& e) { e.ocode = QStringLiteral("  "); },
         std::nullopt,
         QStringLiteral("=> Code can't be Blank "),
         QStringLiteral("ocode"),
         {}},
        {"code in use",
         [](MasterEntry&) {},
         QStringLiteral("L"),
         QStringLiteral("=> This Code already entered in Category L"),
         QStringLiteral("ocode"),
         {}},
        {"blank name",
         [](MasterEntry& e) { e.name.clear(); },
         std::nullopt,
         QStringLiteral("=> Name can't be Blank"),
         QStringLiteral("name"),
         {}},
        {"blank PAN",
         [](MasterEntry& e) { e.panno.clear(); },
         std::nullopt,
         QStringLiteral("=> PAN Number is Blank"),
         QStringLiteral("panno"),
         {}},
        {"PANAPPLIED", [](MasterEntry& e) { e.panno = kPanApplied; }, std::nullopt,
         QStringLiteral("=> Enter proper PAN Number"), QStringLiteral("panno"), kFormat},
        {"PANINVALID", [](MasterEntry& e) { e.panno = kPanInvalid; }, std::nullopt,
         QStringLiteral("=> Enter proper PAN Number"), QStringLiteral("panno"), kFormat},
        // Short or the company's own: refused without the format message.
        {"short PAN",
         [](MasterEntry& e) { e.panno = QStringLiteral("ABCPE12"); },
         std::nullopt,
         QStringLiteral("=> Enter proper PAN Number"),
         QStringLiteral("panno"),
         {}},
        {"own PAN",
         [](MasterEntry& e) { e.panno = kOwnPan; },
         std::nullopt,
         QStringLiteral("=> Enter proper PAN Number"),
         QStringLiteral("panno"),
         {}},
        {"nine-character certificate",
         [](MasterEntry& e) {
             // The certificate number is looked at only for the lower rate: goodEntry has none and
             // passes. Nine characters are refused here, and ten are accepted in the next test.
             e.tdsRAt = RateChoice::Lower;
             e.certNo = QStringLiteral("123456789");
         },
         std::nullopt,
         QStringLiteral("=> Enter proper Certificate Number issued by A.O."),
         QStringLiteral("cert_no"),
         {}},
    };
    for (const Case& c : cases) {
        // A fresh entry for each case, so that one change does not leak into the next.
        MasterEntry e = goodEntry();
        c.change(e);
        const MasterChecks r = checkSave(e, kOwnPan, c.usedIn);
        EXPECT_EQ(r.lines, QStringList{c.line}) << c.what;
        EXPECT_EQ(r.firstField, c.field) << c.what;
        EXPECT_EQ(r.panMessage, c.panMessage) << c.what;
        // The code is to be cleared only when it is in use elsewhere; a blank code is reported
        // without it.
        EXPECT_EQ(r.clearCode, c.usedIn.has_value()) << c.what;
    }
}

TEST(MasterChecks, acceptedEntriesPass) {
    MasterEntry notAvailable = goodEntry();
    // Of the three special PAN values only this one may be saved; the other two are refused above.
    notAvailable.panno = kPanNotAvailable;
    MasterEntry lower = goodEntry();
    lower.tdsRAt = RateChoice::Lower;
    lower.certNo = QStringLiteral("ABCDE12345");
    for (const MasterEntry& e : {goodEntry(), notAvailable, lower}) {
        EXPECT_TRUE(checkSave(e, kOwnPan, std::nullopt).ok()) << e.panno.toStdString();
        EXPECT_TRUE(checkModify(e, kOwnPan).ok());
    }
}

TEST(MasterChecks, saveAndModifyCollectInTheirOwnOrder) {
    MasterEntry e;
    e.tdsRAt = RateChoice::Lower;
    const MasterChecks save = checkSave(e, kOwnPan, std::nullopt);
    EXPECT_EQ(save.text(), QStringLiteral("=> Code can't be Blank \n=> Name can't be Blank\n"
                                          "=> PAN Number is Blank\n"
                                          "=> Enter proper Certificate Number issued by A.O."));
    EXPECT_EQ(save.firstField, QStringLiteral("ocode"));

    e.name = QStringLiteral("x");
    e.panno = kPanApplied;
    const MasterChecks modify = checkModify(e, kOwnPan);
    EXPECT_EQ(modify.lines,
              (QStringList{QStringLiteral("=> Enter proper Certificate Number issued by A.O."),
                           QStringLiteral("=> Enter proper PAN Number"),
                           declarationNeedsPanMessage(calendar::kTargetYear)}));
    EXPECT_EQ(modify.firstField, QStringLiteral("cert_no"));
    EXPECT_EQ(modify.panMessage, kFormat);
}

TEST(MasterChecks, certificateOrDeclarationWithoutAPanIsRefusedNamingTheSection) {
    struct Case {
        QString pan;
        RateChoice choice;
        bool refused;
    };
    const QList<Case> cases = {
        {kPanNotAvailable, RateChoice::Lower, true},
        {kPanApplied, RateChoice::Lower, true},
        {kPanInvalid, RateChoice::NoCollection, true},
        {QStringLiteral("pannotavbl"), RateChoice::NoCollection, true},
        {kPanNotAvailable, RateChoice::Full, false}, // the higher rate applies instead
        {QStringLiteral("ABCPE1234F"), RateChoice::Lower, false},
        {QStringLiteral("ABCPE1234F"), RateChoice::NoCollection, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan.toStdString() + " choice " + std::to_string(int(c.choice)));
        MasterEntry e = goodEntry();
        e.panno = c.pan;
        e.tdsRAt = c.choice;
        e.certNo = QStringLiteral("ABCDE12345");
        EXPECT_EQ(declarationWithoutPan(e), c.refused);
        for (const QString year : {QStringLiteral("2026-27"), QStringLiteral("2027-28")}) {
            const QString line = declarationNeedsPanMessage(year);
            for (const MasterChecks& r :
                 {checkSave(e, kOwnPan, std::nullopt, year), checkModify(e, kOwnPan, year)}) {
                EXPECT_EQ(r.lines.contains(line), c.refused) << r.text().toStdString();
                if (c.refused && r.lines.size() == 1)
                    EXPECT_EQ(r.firstField, QStringLiteral("panno"));
            }
        }
    }
    EXPECT_TRUE(declarationNeedsPanMessage(QStringLiteral("2026-27")).contains(u"s.206CC"));
    EXPECT_TRUE(declarationNeedsPanMessage(QStringLiteral("2027-28")).contains(u"s.397(2)"));
}

TEST(MasterChecks, panWithOtherCharactersOrLongerThanTenIsRefused) {
    // The first three have the right length but one wrong character. The last is a good PAN with a
    // letter added, which a check of only the first ten characters would let through.
    for (const char* pan : {"ABCDE-234F", "ABCP.1234F", "ABCPE 234F", "ABCPE1234FG"}) {
        SCOPED_TRACE(pan);
        MasterEntry e = goodEntry();
        e.panno = QString::fromLatin1(pan);
        for (const MasterChecks& r :
             {checkSave(e, kOwnPan, std::nullopt), checkModify(e, kOwnPan)}) {
            EXPECT_EQ(r.lines, QStringList{QStringLiteral("=> Enter proper PAN Number")});
            EXPECT_EQ(r.firstField, QStringLiteral("panno"));
        }
    }
}

TEST(MasterChecks, noPanRateIsTwiceTheCategoryRateAtLeastTheFloorAtMostTwenty) {
    struct Case {
        QString pan;
        QString section;
        // 1000 thousandths are 1 per cent.
        qint64 categoryRate; // thousandths
        RateChoice choice;
        qint64 rate; // 0: the rule does not apply
    };
    // Worked through: 1000 doubled is 2000, below the floor, so 5000 applies; 5000 doubled gives
    // 10000; 20000 doubled would be 40000 and is held at 20000. For section R the floor is 1000,
    // so 100 doubled to 200 is raised to 1000, while 1000 gives 2000.
    const QList<Case> cases = {
        {kPanNotAvailable, QStringLiteral("E"), 1000, RateChoice::Full, 5000},
        {kPanApplied, QStringLiteral("L"), 1000, RateChoice::Full, 5000},
        {QString(), QStringLiteral("B"), 2500, RateChoice::Full, 5000},
        {kPanInvalid, QStringLiteral("O"), 5000, RateChoice::Full, 10000},
        {kPanNotAvailable, QStringLiteral("Q"), 20000, RateChoice::Full, 20000},
        {kPanNotAvailable, QStringLiteral("O"), 20000, RateChoice::Full, 20000},
        // Sale of goods: 1 per cent takes the place of 5.
        {kPanNotAvailable, QStringLiteral("R"), 100, RateChoice::Full, 1000},
        {kPanNotAvailable, QStringLiteral("R"), 1000, RateChoice::Full, 2000},
        {kPanNotAvailable, QStringLiteral("E"), 1000, RateChoice::Lower, 0},
        {kPanNotAvailable, QStringLiteral("E"), 1000, RateChoice::NoCollection, 0},
        {QStringLiteral("ABCPE1234F"), QStringLiteral("Q"), 20000, RateChoice::Full, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pan.toStdString() << " " << c.section.toStdString()
                                        << " " << c.categoryRate);
        MasterEntry e = goodEntry();
        e.panno = c.pan;
        e.section = c.section;
        e.tdsRAt = c.choice;
        // Whatever a box last held plays no part.
        e.trate = Rate::fromPercent(7);
        // The category rate is passed in separately. Doubling the 7 per cent in the entry would
        // give 14000, which no case expects.
        const NoPanRule r = noPanRule(e, Rate::fromThousandths(c.categoryRate));
        EXPECT_EQ(r.applies, c.rate != 0);
        // When the rule does not apply, its rate and message are left unchecked.
        if (!r.applies) continue;
        EXPECT_EQ(r.rate, Rate::fromThousandths(c.rate));
        // Dividing thousandths by 1000 gives whole per cents, 5000 becoming 5. Nothing is lost, as
        // every rate expected here is a whole per cent.
        EXPECT_EQ(r.message,
                  QStringLiteral("Please note this deductee having no PAN rate of TDS will be %1%")
                      .arg(c.rate / 1000));
    }
}

TEST(MasterChecks, noPanRuleLeavesOutANonResidentWithoutPermanentEstablishment) {
    struct Case {
        const char* label;
        bool nri, pe;
        QString pan;
        bool applies;
    };
    const QList<Case> cases = {
        {"resident without PAN", false, false, kPanNotAvailable, true},
        // A resident cannot have an establishment "in India" set; it counts for nothing.
        {"resident with a stray PE mark", false, true, kPanNotAvailable, true},
        {"non-resident with PE, no PAN", true, true, kPanNotAvailable, true},
        {"non-resident with PE, PAN applied for", true, true, kPanApplied, true},
        {"non-resident without PE, no PAN", true, false, kPanNotAvailable, false},
        {"non-resident without PE, blank PAN", true, false, QString(), false},
        {"non-resident without PE, invalid PAN", true, false, kPanInvalid, false},
        {"non-resident with PE and a PAN", true, true, QStringLiteral("ABCPE1234F"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MasterEntry e = goodEntry();
        e.section = QStringLiteral("Q");
        e.tdsRAt = RateChoice::Full;
        e.nri = c.nri;
        e.pe = c.pe;
        e.panno = c.pan;
        const NoPanRule r = noPanRule(e, Rate::fromPercent(5));
        EXPECT_EQ(r.applies, c.applies);
        EXPECT_EQ(r.rate, c.applies ? Rate::fromPercent(10) : Rate());
        // What is written follows the rule: the category's own rate when it does not apply.
        RateRow category;
        category.trate = Rate::fromPercent(5);
        category.total = category.trate;
        const EntryRates written = masterRates(e, category);
        EXPECT_EQ(written.trate, c.applies ? Rate::fromPercent(10) : Rate::fromPercent(5));
        EXPECT_EQ(written.total, written.trate);
    }
}
