#include "core/masters/master_record.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace nimbral;
using namespace nimbral::masters;

TEST(MasterRecord, statusFollowsThePansFourthCharacter) {
    // The fourth character decides: C gives 1, P 2, H 3, F 7, and the T here falls to 10. The
    // placeholders for a missing PAN, a text of two characters and an empty one give 10 as well,
    // so the length matters before that character is read.
    const QList<std::pair<QString, int>> cases = {{QStringLiteral("AAACA1234F"), 1},
                                                  {QStringLiteral("ABCPE1234F"), 2},
                                                  {QStringLiteral("ABCHE1234F"), 3},
                                                  {QStringLiteral("ABCFE1234F"), 7},
                                                  {QStringLiteral("ABCTE1234F"), 10},
                                                  {kPanNotAvailable, 10},
                                                  {kPanApplied, 10},
                                                  {kPanInvalid, 10},
                                                  {QStringLiteral("AB"), 10},
                                                  {QString(), 10}};
    for (const auto& [pan, status] : cases)
        EXPECT_EQ(statusFromPan(pan), status) << pan.toStdString();
}

TEST(MasterRecord, namesAreProperCasedAndEmptyRemarksMarked) {
    // Outer blanks go but the double blank inside stays. A blank starts a new word and a hyphen
    // does not, hence "Kumar-singh".
    EXPECT_EQ(properCase(QStringLiteral("  RAVI  kumar-SINGH & co ")),
              QStringLiteral("Ravi  Kumar-singh & Co"));
    EXPECT_EQ(remarkOrNr(QStringLiteral("   ")), QStringLiteral("N.R."));
    EXPECT_EQ(remarkOrNr(QStringLiteral(" old party")), QStringLiteral("old party"));
}

TEST(MasterRecord, writtenFieldsCarryTheScreensValues) {
    MasterEntry e;
    e.ocode = QStringLiteral(" ab1 ");
    e.name = QStringLiteral("SHREE STEELS");
    e.panno = QStringLiteral("abcpe1234f");
    e.section = QStringLiteral("L");
    e.nri = true;
    e.tdsRAt = RateChoice::Lower;
    e.lrate = Rate::fromThousandths(500);
    e.certNo = QStringLiteral("ABCDE12345");
    const QVariantMap v = newMasterFields(e, QStringLiteral("C0001"), QStringLiteral("2026-27"));
    EXPECT_EQ(v.value("ocode").toString(), QStringLiteral("AB1"));
    EXPECT_EQ(v.value("name").toString(), QStringLiteral("Shree Steels"));
    EXPECT_EQ(v.value("panno").toString(), QStringLiteral("ABCPE1234F"));
    EXPECT_EQ(v.value("remark").toString(), QStringLiteral("N.R."));
    EXPECT_EQ(v.value("nri").toString(), QStringLiteral("Y"));
    EXPECT_EQ(v.value("bac").toString(), QStringLiteral("N"));
    EXPECT_EQ(v.value("tds_r_at").toInt(), 2);
    // At lower rate the other rates are 0, so the total is the low rate.
    EXPECT_EQ(v.value("total_rat").toLongLong(), 500);
    // The map for a new master holds the code; masterFields leaves out both code and year, so
    // writing it to a stored row cannot change either.
    EXPECT_FALSE(masterFields(e).contains("ocode"));
    EXPECT_FALSE(masterFields(e).contains("year"));
}

TEST(MasterRecord, permanentEstablishmentIsWrittenOnlyForANonResident) {
    struct Case {
        bool nri, pe;
        const char* written;
    };
    for (const Case& c : {Case{true, true, "Y"}, Case{true, false, "N"}, Case{false, true, "N"},
                          Case{false, false, "N"}}) {
        SCOPED_TRACE(testing::Message() << "nri " << c.nri << " pe " << c.pe);
        MasterEntry e;
        e.ocode = QStringLiteral("NR1");
        e.name = QStringLiteral("Overseas Metals");
        e.nri = c.nri;
        e.pe = c.pe;
        EXPECT_EQ(masterFields(e).value("pe").toString(), QString::fromLatin1(c.written));
        // A stored row gives back what was written.
        EXPECT_EQ(entryFromValues(masterFields(e)).pe, c.written == std::string_view("Y"));
    }
    // A row of a layout without the field is no establishment.
    EXPECT_FALSE(entryFromValues({{"nri", QStringLiteral("Y")}}).pe);
}
