/*
 * Answers from fixed dates and lists what a given day or assessment year means for the program.
 * The functions change no state. Years are compared as exact text, so one that is not listed gives
 * false or an empty string.
 */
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

// The cutover day itself still belongs to the earlier year: 30/04/2025 gives "2025-26", 01/05/2025
// gives "2026-27". selectionYear() switches later, so from 1 to 15 May 2025 the two differ.
QString startupYear(QDate today) {
    return today > startupCutover() ? kTargetYear : kSourceYear;
}
QString selectionYear(QDate today) {
    return today > selectionCutover() ? kTargetYear : kSourceYear;
}

namespace {
// Both tests below read this list, so a change here moves them together.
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
    // "2026-27" has no entry and gets the empty result.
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

} // namespace nimbral::calendar

namespace nimbral::calendar {
QDate releaseDate() {
    return QDate(2026, 12, 22);
}
} // namespace nimbral::calendar
