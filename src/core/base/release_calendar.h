#pragma once
// Every year-specific constant of this release, in one place: one row per assessment year
// (the law, the statement form and its file format, due dates, the sections reports name,
// closed codes, the workbook) plus the release's own years and cut-overs. A new release is
// a new row, new rates in data/trate.csv and new values of the three years below.
#include "core/base/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace nimbral::calendar {

enum class Law { Act1961, Act2025 };
enum class StatementForm { Form27EQ, Form143 };
// The outside validator a year's statements go through: the 9.x batch of the 1961 Act's
// forms, or the 1.x stand-alone utility of the 2025 Act's forms.
enum class Validator { Fvu9Batch, Fvu1Standalone };

struct DueDay {
    int month = 0; // calendar month
    int day = 0;
    int yearOffset = 0; // added to the first year of the financial year
};

struct YearRules {
    QString year; // assessment year "YYYY-YY"
    Law law = Law::Act1961;
    StatementForm form = StatementForm::Form27EQ;
    QString formNumber;      // as the file and the screens name it: "27EQ", "143"
    QString formTitle;       // "Form 27EQ", "Form 143"
    QString fileFormat;      // the published file format the writer follows
    QString yearWord;        // "Financial Year" or "Tax Year" for the twelve months
    QString act;             // "Income-tax Act, 1961" or "Income-tax Act, 2025"
    QString codeSection;     // the section collections are made under, shown beside the code
    QString feeSection;      // late-filing fee
    QString interestSection; // interest on tax collected and paid late
    QString noPanSection;    // the higher rate without a PAN; no declaration or certificate
    QString penaltySection;  // penalty for a statement not filed within a year of its due date
    std::array<DueDay, 4> due{};
    QStringList closedCodes; // collection codes whose provision was omitted
    bool ddField49 = false;  // 27EQ DD records write field 49
    bool csiEntryGreyed = false;
    QString runfile; // batch file that starts the year's import workbook; empty when none
    Validator validator = Validator::Fvu9Batch;
};

// Every year the release knows, oldest first.
const QList<YearRules>& years();
// The row of a year; a year outside the table gets the newest row's rules under its own
// name (only the tables' own data names years the release does not list).
const YearRules& rules(const QString& year);
bool known(const QString& year);
bool underAct2025(const QString& year);
bool formIs143(const QString& year);

// The year this release is built for, the one it carries data from, and the next one.
inline const QString kTargetYear = QStringLiteral("2027-28");
inline const QString kSourceYear = QStringLiteral("2026-27");
inline const QString kNextYear = QStringLiteral("2028-29");

// The years offered by the year lists, newest first: the target year, then the older ones.
QStringList yearList();

// The oldest and newest years the shipped rate table covers.
QString firstRateYear();
QString lastRateYear();

// Start-up picks the target year after this day (30 April of the target's first calendar
// year), else the source year.
QDate startupCutover();
// The company selection screens switch after this day (15 May).
QDate selectionCutover();
// The date a later screen compares collections against (quarter-one due dates).
QDate quarterOneCutover();

// Full collection rates of companies and individuals were cut to three quarters for
// collections dated after the first day up to and including the second.
QDate reducedRateAfter(); // 13/05/2020
QDate reducedRateUntil(); // 31/03/2021

// The year a session starts in on a given day; past the newest year of the table, the
// newest year.
QString startupYear(QDate today);
QString selectionYear(QDate today);
// True when `today` lies after the last day of the newest year the table serves.
bool pastNewestYear(QDate today);
// What the program says then: which tax years it serves and that it goes on in the newest.
QString servedYearsNotice();

// Years whose DD records write field 49.
bool writesDdField49(const QString& year);
// Years in which the bank CSI download entry is greyed out.
bool csiEntryGreyed(const QString& year);
// Batch file that starts a year's import workbook; empty when the year has none.
QString runfileFor(const QString& year);
// Collection codes that a year no longer offers (the provision was omitted).
bool sectionWithdrawn(const QString& year, const QString& code);

// Interest on tax collected but paid late, per month or part of a month: one per cent for a
// month before the day the rate was raised, one and a half from it.
QDate lateInterestRaisedFrom(); // 01/04/2025
Rate lateInterestRate(QDate month);

// The day a quarter's statement of collections is due (the year's row).
QDate statementDueDate(const QString& assessmentYear, int quarter);
// A statement filed more than one year after its due date risks the penalty of the year's
// penalty section: true when `filedOn` is past that year.
bool statementPenaltyRisk(const QString& assessmentYear, int quarter, QDate filedOn);
// The fee for each day a statement is filed late.
Money lateFilingFeePerDay();

// The first quarter filed in Form 143: a statement of it has no earlier Form 143 statement.
bool firstForm143Quarter(const QString& assessmentYear, int quarter);

} // namespace nimbral::calendar

namespace nimbral::calendar {
// This release's number (in hundredths: 100 = 1.00) and date, written into `version`.
inline constexpr int kReleaseNumberHundredths = 110;
QDate releaseDate();
} // namespace nimbral::calendar

namespace nimbral::calendar {
// The financial years the TRACES request screen offers, newest first, and the one it
// preselects: the newest once its first quarter has ended, else the next.
QStringList tracesRequestYears();
QString tracesRequestYear(QDate today);
} // namespace nimbral::calendar
