#include "core/base/release_calendar.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nimbral;

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}
} // namespace

TEST(ReleaseCalendar, startYearsSwitchAfterTheirCutoversAndStopAtTheNewestYear) {
    struct Case {
        QDate day;
        const char* startup;
        const char* selection;
    };
    for (const Case& c : {Case{QDate(2026, 4, 30), "2026-27", "2026-27"},
                          Case{QDate(2026, 5, 1), "2027-28", "2026-27"},
                          Case{QDate(2026, 5, 15), "2027-28", "2026-27"},
                          Case{QDate(2026, 5, 16), "2027-28", "2027-28"},
                          Case{QDate(2027, 1, 3), "2027-28", "2027-28"},
                          Case{QDate(2028, 3, 31), "2027-28", "2027-28"},
                          Case{QDate(2028, 4, 1), "2028-29", "2028-29"}}) {
        SCOPED_TRACE(s(c.day.toString(Qt::ISODate)));
        EXPECT_EQ(calendar::startupYear(c.day), QString::fromLatin1(c.startup));
        EXPECT_EQ(calendar::selectionYear(c.day), QString::fromLatin1(c.selection));
        EXPECT_EQ(calendar::pastNewestYear(c.day), c.day >= QDate(2028, 4, 1));
    }
    EXPECT_EQ(calendar::servedYearsNotice(),
              "This release serves the tax years 2020-21 to 2027-28 (assessment years 2021-22 to "
              "2028-29). It goes on in the newest, assessment year 2028-29.");
}

TEST(ReleaseCalendar, releaseYearsAndTheYearList) {
    EXPECT_EQ(calendar::kTargetYear, "2027-28");
    EXPECT_EQ(calendar::kSourceYear, "2026-27");
    EXPECT_EQ(calendar::kNextYear, "2028-29");
    EXPECT_EQ(calendar::yearList(), (QStringList{"2027-28", "2026-27", "2025-26", "2024-25",
                                                 "2023-24", "2022-23", "2021-22"}));
    EXPECT_EQ(calendar::firstRateYear(), "2021-22");
    EXPECT_EQ(calendar::lastRateYear(), "2028-29");
    EXPECT_EQ(calendar::tracesRequestYears(),
              (QStringList{"2026-27", "2025-26", "2024-25", "2023-24", "2022-23", "2021-22"}));
    EXPECT_EQ(calendar::tracesRequestYear(QDate(2026, 6, 30)), "2025-26");
    EXPECT_EQ(calendar::tracesRequestYear(QDate(2026, 7, 1)), "2026-27");
}

// Every year of the table: the law, the form, the due dates, the sections named in reports,
// the closed codes and the year-bound switches.
TEST(ReleaseCalendar, everyYearGivesItsFormDueDatesAndSections) {
    struct Case {
        const char* year;
        bool act2025;
        const char* form;
        const char* fee;
        const char* interest;
        QDate q1, q2, q3, q4;
        bool rpClosed;
        bool field49;
        const char* runfile;
    };
    const Case cases[] = {
        {"2021-22", false, "27EQ", "234E", "206C(7)", QDate(2020, 7, 15), QDate(2020, 10, 15),
         QDate(2021, 1, 15), QDate(2021, 5, 15), false, false, "RUNFILE20.BAT"},
        {"2022-23", false, "27EQ", "234E", "206C(7)", QDate(2021, 7, 15), QDate(2021, 10, 15),
         QDate(2022, 1, 15), QDate(2022, 5, 15), false, false, "RUNFILE21.BAT"},
        {"2023-24", false, "27EQ", "234E", "206C(7)", QDate(2022, 7, 15), QDate(2022, 10, 15),
         QDate(2023, 1, 15), QDate(2023, 5, 15), false, false, "RUNFILE22.BAT"},
        {"2024-25", false, "27EQ", "234E", "206C(7)", QDate(2023, 7, 15), QDate(2023, 10, 15),
         QDate(2024, 1, 15), QDate(2024, 5, 15), false, true, "RUNFILE23.BAT"},
        {"2025-26", false, "27EQ", "234E", "206C(7)", QDate(2024, 7, 15), QDate(2024, 10, 15),
         QDate(2025, 1, 15), QDate(2025, 5, 15), false, true, "RUNFILE24.BAT"},
        {"2026-27", false, "27EQ", "234E", "206C(7)", QDate(2025, 7, 15), QDate(2025, 10, 15),
         QDate(2026, 1, 15), QDate(2026, 5, 15), true, true, ""},
        {"2027-28", true, "143", "427", "398", QDate(2026, 7, 31), QDate(2026, 10, 31),
         QDate(2027, 1, 31), QDate(2027, 5, 31), true, true, ""},
        {"2028-29", true, "143", "427", "398", QDate(2027, 7, 31), QDate(2027, 10, 31),
         QDate(2028, 1, 31), QDate(2028, 5, 31), true, true, ""},
    };
    ASSERT_EQ(calendar::years().size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const QString year = QString::fromLatin1(c.year);
        SCOPED_TRACE(c.year);
        const calendar::YearRules& r = calendar::rules(year);
        EXPECT_EQ(calendar::years()[i].year, year);
        EXPECT_EQ(calendar::underAct2025(year), c.act2025);
        EXPECT_EQ(calendar::formIs143(year), c.act2025);
        EXPECT_EQ(r.formNumber, c.form);
        EXPECT_EQ(r.formTitle, QStringLiteral("Form ") + c.form);
        EXPECT_EQ(r.yearWord, c.act2025 ? "Tax Year" : "Financial Year");
        EXPECT_EQ(r.codeSection, c.act2025 ? "394(1)" : "206C");
        EXPECT_EQ(r.feeSection, c.fee);
        EXPECT_EQ(r.interestSection, c.interest);
        EXPECT_EQ(r.validator,
                  c.act2025 ? calendar::Validator::Fvu1Standalone : calendar::Validator::Fvu9Batch);
        EXPECT_EQ(calendar::statementDueDate(year, 1), c.q1);
        EXPECT_EQ(calendar::statementDueDate(year, 2), c.q2);
        EXPECT_EQ(calendar::statementDueDate(year, 3), c.q3);
        EXPECT_EQ(calendar::statementDueDate(year, 4), c.q4);
        EXPECT_FALSE(calendar::statementDueDate(year, 5).isValid());
        EXPECT_EQ(calendar::sectionWithdrawn(year, "R"), c.rpClosed);
        EXPECT_EQ(calendar::sectionWithdrawn(year, "P"), c.rpClosed);
        EXPECT_FALSE(calendar::sectionWithdrawn(year, "E"));
        EXPECT_EQ(calendar::writesDdField49(year), c.field49);
        EXPECT_EQ(calendar::csiEntryGreyed(year), c.field49);
        EXPECT_EQ(calendar::runfileFor(year), c.runfile);
    }
    // The first quarter of Form 143 has no earlier Form 143 statement; later ones do.
    EXPECT_TRUE(calendar::firstForm143Quarter("2027-28", 1));
    EXPECT_FALSE(calendar::firstForm143Quarter("2027-28", 2));
    EXPECT_FALSE(calendar::firstForm143Quarter("2028-29", 1));
    EXPECT_FALSE(calendar::firstForm143Quarter("2026-27", 1));
    // A year outside the table: the nearest end's rules, none of the year-bound switches.
    EXPECT_TRUE(calendar::formIs143("2029-30"));
    EXPECT_FALSE(calendar::formIs143("2019-20"));
    EXPECT_FALSE(calendar::sectionWithdrawn("2029-30", "R"));
}

// Only the calendar spells a year; everything else asks it. Comments may give examples.
TEST(ReleaseCalendar, noOtherSourceFileSpellsAYear) {
    const QRegularExpression yearPair(QStringLiteral("\"[^\"\\n]*\\b20[0-9]{2}-[0-9]{2}\\b"));
    const QRegularExpression dateOfYear(QStringLiteral("QDate\\(\\s*20[1-9][0-9]\\s*,"));
    const QRegularExpression lineComment(QStringLiteral("//.*$"),
                                         QRegularExpression::MultilineOption);
    QStringList found;
    QDirIterator it(QStringLiteral(NIMBRAL_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("release_calendar."))) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(path);
        ++files;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            QString code = lines[i];
            code.remove(lineComment);
            if (yearPair.match(code).hasMatch() || dateOfYear.match(code).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.isEmpty()) << s(found.join(u'\n'));
}
