#pragma once
// Every year-specific constant of this release, in one place.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace nimbral::calendar {

// The year this release is built for, the one it carries data from, and the next one.
inline const QString kTargetYear = QStringLiteral("2026-27");
inline const QString kSourceYear = QStringLiteral("2025-26");
inline const QString kNextYear = QStringLiteral("2027-28");

// The years offered by the year lists, newest first.
QStringList yearList();

// The oldest and newest years the shipped rate table covers.
inline const QString kFirstRateYear = QStringLiteral("2021-22");
inline const QString kLastRateYear = QStringLiteral("2027-28");

// Start-up picks the target year after this day, else the source year.
QDate startupCutover(); // 30/04/2025
// The company selection screens switch after this day.
QDate selectionCutover(); // 15/05/2025
// The date a later screen compares collections against (quarter-one due dates).
QDate quarterOneCutover(); // 30/06/2025

// Full collection rates of companies and individuals were cut to three quarters for
// collections dated after the first day up to and including the second.
QDate reducedRateAfter(); // 13/05/2020
QDate reducedRateUntil(); // 31/03/2021

// The year a session starts in on a given day.
QString startupYear(QDate today);
QString selectionYear(QDate today);

// Years whose DD records write field 49.
bool writesDdField49(const QString& year);
// Years in which the bank CSI download entry is greyed out.
bool csiEntryGreyed(const QString& year);
// Batch file that starts a year's import workbook; empty when the year has none.
QString runfileFor(const QString& year);
// Collection codes that a year no longer offers (the provision was omitted).
bool sectionWithdrawn(const QString& year, const QString& code);

// Interest on tax collected but paid late (section 206C(7)), per month or part of a month:
// one per cent for a month before the day the rate was raised, one and a half from it.
QDate lateInterestRaisedFrom(); // 01/04/2025
Rate lateInterestRate(QDate month);

// The day a quarter's statement of collections is due: 15 July, 15 October, 15 January and
// 15 May after the financial year of the assessment year.
QDate statementDueDate(const QString& assessmentYear, int quarter);
// The fee for each day a statement is filed late (section 234E).
Money lateFilingFeePerDay();

} // namespace nimbral::calendar

namespace nimbral::calendar {
// This release's number (in hundredths: 100 = 1.00) and date, written into `version`.
inline constexpr int kReleaseNumberHundredths = 100;
QDate releaseDate();
} // namespace nimbral::calendar

namespace nimbral::calendar {
// The financial years the TRACES request screen offers, newest first, and the one it
// preselects: the newest once its first quarter has ended (after 30/06/2025), else the next.
QStringList tracesRequestYears();
QString tracesRequestYear(QDate today);
} // namespace nimbral::calendar
