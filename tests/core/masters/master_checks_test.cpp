#include "core/masters/master_checks.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

namespace {
const QString kFormat = QStringLiteral(" PAN is not in Proper Format XXXXX1111X");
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
        std::optional<QString> usedIn;
        QString line;
        QString field;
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
             e.tdsRAt = RateChoice::Lower;
             e.certNo = QStringLiteral("123456789");
         },
         std::nullopt,
         QStringLiteral("=> Enter proper Certificate Number issued by A.O."),
         QStringLiteral("cert_no"),
         {}},
    };
    for (const Case& c : cases) {
        MasterEntry e = goodEntry();
        c.change(e);
        const MasterChecks r = checkSave(e, kOwnPan, c.usedIn);
        EXPECT_EQ(r.lines, QStringList{c.line}) << c.what;
        EXPECT_EQ(r.firstField, c.field) << c.what;
        EXPECT_EQ(r.panMessage, c.panMessage) << c.what;
        EXPECT_EQ(r.clearCode, c.usedIn.has_value()) << c.what;
    }
}

TEST(MasterChecks, acceptedEntriesPass) {
    MasterEntry notAvailable = goodEntry();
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
                           QStringLiteral("=> Enter proper PAN Number")}));
    EXPECT_EQ(modify.firstField, QStringLiteral("cert_no"));
    EXPECT_EQ(modify.panMessage, kFormat);
}

TEST(MasterChecks, noPanRuleAtFullRateOnly) {
    struct Case {
        QString pan;
        QString section;
        RateChoice choice;
        bool applies;
        int percent;
    };
    const QList<Case> cases = {
        {kPanNotAvailable, QStringLiteral("E"), RateChoice::Full, true, 5},
        {kPanNotAvailable, QStringLiteral("R"), RateChoice::Full, true, 1},
        {kPanApplied, QStringLiteral("L"), RateChoice::Full, true, 5},
        {QString(), QStringLiteral("E"), RateChoice::Full, true, 5},
        {kPanNotAvailable, QStringLiteral("E"), RateChoice::Lower, false, 0},
        {kPanNotAvailable, QStringLiteral("E"), RateChoice::NoCollection, false, 0},
        {QStringLiteral("ABCPE1234F"), QStringLiteral("E"), RateChoice::Full, false, 0},
    };
    for (const Case& c : cases) {
        MasterEntry e = goodEntry();
        e.panno = c.pan;
        e.section = c.section;
        e.tdsRAt = c.choice;
        e.surcharge = Rate::fromThousandths(0);
        e.cess = Rate::fromThousandths(40);
        const NoPanRule r = noPanRule(e);
        EXPECT_EQ(r.applies, c.applies) << c.pan.toStdString() << c.section.toStdString();
        EXPECT_EQ(applyNoPanRule(e), c.applies);
        if (!c.applies) {
            EXPECT_EQ(e.trate, Rate::fromPercent(1));
            continue;
        }
        EXPECT_EQ(r.rate, Rate::fromPercent(c.percent));
        EXPECT_EQ(r.message,
                  QStringLiteral("Please note this deductee having no PAN rate of TDS will be %1%")
                      .arg(c.percent));
        // Surcharge and cess stay, so the stored total is the rule's rate plus them.
        EXPECT_EQ(totalRate(e), Rate::fromPercent(c.percent) + Rate::fromThousandths(40));
    }
}
