#include "core/base/release_calendar.h"

namespace nimbral::calendar {

QStringList yearList() {
    return {QStringLiteral("2026-27"), QStringLiteral("2025-26"), QStringLiteral("2024-25"),
            QStringLiteral("2023-24"), QStringLiteral("2022-23"), QStringLiteral("2021-22")};
}

QDate startupCutover() {
    return QDate(2025, 4, 30);
}
QDate selectionCutover() {
    return QDate(2025, 5, 15);
}
QDate quarterOneCutover() {
    return QDate(2025, 6, 30);
}

QDate reducedRateAfter() {
    return QDate(2020, 5, 13);
}
QDate reducedRateUntil() {
    return QDate(2021, 3, 31);
}

QString startupYear(QDate today) {
    return today > startupCutover() ? kTargetYear : kSourceYear;
}
QString selectionYear(QDate today) {
    return today > selectionCutover() ? kTargetYear : kSourceYear;
}

namespace {
const QStringList kRecentYears = {QStringLiteral("2024-25"), QStringLiteral("2025-26"),
                                  QStringLiteral("2026-27")};
}

bool writesDdField49(const QString& year) {
    return kRecentYears.contains(year);
}
bool csiEntryGreyed(const QString& year) {
    return kRecentYears.contains(year);
}

QString runfileFor(const QString& year) {
    static const QList<std::pair<QString, QString>> map = {
        {QStringLiteral("2021-22"), QStringLiteral("RUNFILE20.BAT")},
        {QStringLiteral("2022-23"), QStringLiteral("RUNFILE21.BAT")},
        {QStringLiteral("2023-24"), QStringLiteral("RUNFILE22.BAT")},
        {QStringLiteral("2024-25"), QStringLiteral("RUNFILE23.BAT")},
        {QStringLiteral("2025-26"), QStringLiteral("RUNFILE24.BAT")},
    };
    for (const auto& [y, file] : map)
        if (y == year) return file;
    return {};
}

bool sectionWithdrawn(const QString& year, const QString& code) {
    return year == kTargetYear && (code == u"R" || code == u"P");
}

QDate lateInterestRaisedFrom() {
    return QDate(2025, 4, 1);
}

Rate lateInterestRate(QDate month) {
    const QDate first(month.year(), month.month(), 1);
    return first < lateInterestRaisedFrom() ? Rate::fromThousandths(1000)
                                            : Rate::fromThousandths(1500);
}

QDate statementDueDate(const QString& assessmentYear, int quarter) {
    // The financial year runs from April of Y-1 to March of Y.
    const int y = assessmentYear.left(4).toInt();
    switch (quarter) {
    case 1:
        return QDate(y - 1, 7, 15);
    case 2:
        return QDate(y - 1, 10, 15);
    case 3:
        return QDate(y, 1, 15);
    case 4:
        return QDate(y, 5, 15);
    default:
        return {};
    }
}

Money lateFilingFeePerDay() {
    return Money::fromRupees(200);
}

} // namespace nimbral::calendar

namespace nimbral::calendar {
QDate releaseDate() {
    return QDate(2026, 12, 22);
}
} // namespace nimbral::calendar

namespace nimbral::calendar {
QStringList tracesRequestYears() {
    return {QStringLiteral("2025-26"), QStringLiteral("2024-25"), QStringLiteral("2023-24"),
            QStringLiteral("2022-23"), QStringLiteral("2021-22"), QStringLiteral("2020-21")};
}
QString tracesRequestYear(QDate today) {
    const QStringList years = tracesRequestYears();
    return today > QDate(2025, 6, 30) ? years[0] : years[1];
}
} // namespace nimbral::calendar
