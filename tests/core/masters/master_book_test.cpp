#include "core/masters/master_book.h"
#include "core/masters/master_checks.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

namespace {
const QString kYear = QStringLiteral("2026-27");

struct Company : test::CompanyStore {
    MasterBook book{t, ccode, kYear};

    qint64 master(const QString& code, const QString& section, const QString& year = kYear) {
        MasterEntry e;
        e.ocode = code;
        e.name = QStringLiteral("Party ") + code;
        e.section = section;
        // Written as older data may hold it: the book itself refuses a code in use.
        return t.append(QStringLiteral("ot_mast"),
                        newMasterFields(e, QStringLiteral("C0001"), year));
    }
    void collection(const QString& code, const QString& section, qint64 paise,
                    const QString& year = kYear) {
        t.append(QStringLiteral("payment"),
                 {{"year", year}, {"ocode", code}, {"section", section}, {"amount", paise}});
    }
};
} // namespace

TEST(MasterBook, codeIsUniqueAcrossCollectionCodesButALeadingPartIsFree) {
    Company c;
    c.master(QStringLiteral("ABC"), QStringLiteral("L"));
    c.master(QStringLiteral("XY"), QStringLiteral("E"), QStringLiteral("2025-26"));
    EXPECT_EQ(c.book.sectionOfCode(QStringLiteral("abc ")), QStringLiteral("L"));
    EXPECT_FALSE(c.book.sectionOfCode(QStringLiteral("AB")));
    EXPECT_FALSE(c.book.sectionOfCode(QStringLiteral("ABCD")));
    EXPECT_FALSE(c.book.sectionOfCode(QStringLiteral("XY"))) << "another year's code is free";

    MasterEntry e;
    e.ocode = QStringLiteral("ABC");
    e.name = QStringLiteral("Other");
    e.panno = kPanNotAvailable;
    e.section = QStringLiteral("E");
    const Checks r = checkSave(e, {}, c.book.sectionOfCode(e.ocode));
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("=> This Code already entered in Category L")});
    // Stored by someone else after the screen's check: the add itself refuses it.
    try {
        c.book.add(e);
        ADD_FAILURE() << "a code in use was stored";
    } catch (const store::TakenMeanwhile& taken) {
        EXPECT_EQ(taken.message(), r.lines.first());
    }
    EXPECT_EQ(c.book.all().size(), 1);
}

TEST(MasterBook, thirtySixthStateIsStoredAs99AndFoundAgain) {
    Company c;
    const auto states = c.global.select(QStringLiteral("state"));
    // The second and third pairs follow the plain rule, place plus one in two digits: index 6
    // gives 07 and 9 gives 10. Index 35 would give 36 but is stored as 99.
    for (const auto& [index, code] :
         QList<std::pair<int, QString>>{{35, "99"}, {6, "07"}, {9, "10"}}) {
        MasterEntry e;
        e.ocode = QStringLiteral("S%1").arg(index);
        e.name = QStringLiteral("State party");
        e.section = QStringLiteral("E");
        e.state = states[index].text("name");
        e.statecode = stateCodeOf(states[index]);
        const auto row = c.t.get(QStringLiteral("ot_mast"), c.book.add(e));
        EXPECT_EQ(row->text("statecode"), code);
        // The way back has to know the exception too: 99 must lead to index 35 and not be counted
        // as a place.
        EXPECT_EQ(stateIndexForCode(states, entryFromRow(*row).statecode), index);
    }
    EXPECT_EQ(stateIndexForCode(states, QString()), -1);
}

TEST(MasterBook, storedMasterLoadsBackAsEntered) {
    Company c;
    MasterEntry e;
    e.ocode = QStringLiteral("P1");
    e.name = QStringLiteral("Mehta Huf");
    e.add1 = QStringLiteral("12 Main Road");
    e.pinno = QStringLiteral("400001");
    e.panno = QStringLiteral("ABCHE1234F");
    e.section = QStringLiteral("E");
    e.status = 3;
    e.sStatus = 2;
    e.bac = true;
    e.trate = Rate::fromPercent(1);
    e.cess = Rate::fromThousandths(40);
    const MasterEntry back = entryFromRow(*c.t.get(QStringLiteral("ot_mast"), c.book.add(e)));
    EXPECT_EQ(back.name, e.name);
    EXPECT_EQ(back.remark, QStringLiteral("N.R."));
    EXPECT_FALSE(back.nri);
    EXPECT_TRUE(back.bac);
    EXPECT_EQ(back.status, 3);
    EXPECT_EQ(back.sStatus, 2);
    EXPECT_EQ(back.cess, e.cess);
    EXPECT_EQ(back.tdsRAt, RateChoice::Full);
    // The total is worked out when storing: 1 per cent is 1000 thousandths, and 40 of cess makes
    // 1040. The first record of a new table has number 1.
    EXPECT_EQ(c.t.get(QStringLiteral("ot_mast"), 1)->rate("total_rat"),
              Rate::fromThousandths(1040));

    MasterEntry changed = back;
    changed.ocode = QStringLiteral("OTHER");
    changed.name = QStringLiteral("mehta and sons");
    // The changed code is ignored, while the name is put in proper case on its way in.
    c.book.modify(1, changed);
    const auto row = c.t.get(QStringLiteral("ot_mast"), 1);
    EXPECT_EQ(row->text("ocode"), QStringLiteral("P1")) << "the code keeps its value";
    EXPECT_EQ(row->text("name"), QStringLiteral("Mehta And Sons"));
}

TEST(MasterBook, categoriesComeFromTheYearsRateRows) {
    Company c;
    const auto rows = rateRows(c.global, kYear, QStringLiteral("E"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].sno, 2);
    EXPECT_EQ(rows[1].descript, QStringLiteral("Non Resident"));
    EXPECT_EQ(rows[1].cess, Rate::fromThousandths(40));
    EXPECT_EQ(rows[1].total, Rate::fromThousandths(1040));
    // The serial number counts from 1 and the index from 0, so 2 gives 1. An unknown number such
    // as 7 falls back to the first row.
    EXPECT_EQ(rateRowIndex(rows, 2), 1);
    EXPECT_EQ(rateRowIndex(rows, 7), 0);

    // Code R has no rate rows in this year: an empty list and no row to choose.
    const auto none = rateRows(c.global, kYear, QStringLiteral("R"));
    EXPECT_TRUE(none.isEmpty());
    // With no rows there is nothing to fall back to, so callers must test for -1 before they use
    // the index.
    EXPECT_EQ(rateRowIndex(none, 1), -1);
}

TEST(MasterBook, deleteIsForCodesWithoutCollectionsAndTakesEveryMasterOfTheCode) {
    Company c;
    c.master(QStringLiteral("D1"), QStringLiteral("E"));
    c.master(QStringLiteral("D1"), QStringLiteral("L"));
    c.master(QStringLiteral("D1"), QStringLiteral("E"), QStringLiteral("2025-26"));
    c.master(QStringLiteral("K1"), QStringLiteral("E"));
    c.collection(QStringLiteral("K1"), QStringLiteral("E"), 0);
    c.collection(QStringLiteral("D1"), QStringLiteral("E"), 5000, QStringLiteral("2025-26"));

    EXPECT_TRUE(c.book.hasCollections(QStringLiteral("K1")))
        << "any entry counts, whatever its amount";
    EXPECT_FALSE(c.book.hasCollections(QStringLiteral("D1"))) << "last year's entries do not count";
    EXPECT_EQ(c.book.remove(QStringLiteral("K1")), Refusal::InUse);
    EXPECT_EQ(c.book.remove(QStringLiteral("D1")), Refusal::None);
    EXPECT_TRUE(c.book.masters(QStringLiteral("L")).isEmpty());
    EXPECT_EQ(c.book.all().size(), 1);
    EXPECT_EQ(c.t.count(QStringLiteral("ot_mast")), 2) << "the other year keeps its master";
}

TEST(MasterBook, mastersOfACodeSortByNameOrCode) {
    Company c;
    MasterEntry e;
    e.section = QStringLiteral("E");
    // Codes and names are paired so that the two orders run opposite ways, and the order of entry,
    // Z1, A1, M1, matches neither.
    for (const auto& [code, name] :
         QList<std::pair<QString, QString>>{{"Z1", "Arun"}, {"A1", "Zeta"}, {"M1", "Mala"}}) {
        e.ocode = code;
        e.name = name;
        c.book.add(e);
    }
    // Belongs to another section, so it must appear in neither list.
    c.master(QStringLiteral("B1"), QStringLiteral("L"));
    QStringList byName, byCode;
    for (const auto& r : c.book.masters(QStringLiteral("E"), MasterOrder::Name))
        byName << r.text("ocode");
    for (const auto& r : c.book.masters(QStringLiteral("E"), MasterOrder::Code))
        byCode << r.text("ocode");
    EXPECT_EQ(byName, (QStringList{"Z1", "M1", "A1"}));
    EXPECT_EQ(byCode, (QStringList{"A1", "M1", "Z1"}));
}
