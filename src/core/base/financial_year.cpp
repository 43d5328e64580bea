/*
 * Turns an assessment year such as "2026-27" into the dates and texts around it. The constructor
 * reads the first four characters as a number Y, and the bounds, quarters and months are worked
 * out from Y on each call, for a year running from 1 April Y-1 to 31 March Y. The range test in
 * pdates() also decides contains(), and through it quarterOf(). The date helpers at the end need
 * no object and accept an empty date.
 */
#include "core/base/financial_year.h"

namespace nimbral {

FinancialYear::FinancialYear(QString assessmentYear) : ay_(std::move(assessmentYear)) {
    y_ = ay_.left(4).toInt();
}

QDate FinancialYear::fydate() const {
    return QDate(y_ - 1, 4, 1);
}
QDate FinancialYear::fcdate() const {
    return QDate(y_, 3, 31);
}

QString FinancialYear::prev() const {
    return QStringLiteral("%1-%2").arg(y_ - 1, 4, 10, QChar(u'0')).arg(ay_.mid(2, 2));
}

QString FinancialYear::nyear() const {
    return nextYearOf(ay_);
}

QString FinancialYear::previousYear() const {
    return QStringLiteral("%1-%2")
        .arg(y_ - 1, 4, 10, QChar(u'0'))
        .arg(y_ % 100, 2, 10, QChar(u'0'));
}

std::optional<QString> FinancialYear::pdates(QDate d) const {
    if (d >= QDate(y_, 4, 1) || d <= QDate(y_ - 1, 3, 31))
        return QStringLiteral("Previous Year is ") + prev();
    return std::nullopt;
}

QDate FinancialYear::quarterStart(int quarter) const {
    if (quarter == 4) return QDate(y_, 1, 1);
    return QDate(y_ - 1, 1 + 3 * quarter, 1);
}

QDate FinancialYear::quarterEnd(int quarter) const {
    if (quarter == 4) return QDate(y_, 3, 31);
    const QDate first(y_ - 1, 3 + 3 * quarter, 1);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

int FinancialYear::quarterOf(QDate d) const {
    if (!d.isValid() || !contains(d)) return 0;
    // April is month 1 and gives 0 / 3 + 1 = 1; March is month 12 and gives 11 / 3 + 1 = 4.
    return (fyMonth(d) - 1) / 3 + 1;
}

QDate FinancialYear::monthStart(int m) const {
    return m <= 9 ? QDate(y_ - 1, m + 3, 1) : QDate(y_, m - 9, 1);
}

QString nextYearOf(const QString& assessmentYear) {
    // Both halves are computed from Y, and the remainder keeps the second at two digits: "2098-99"
    // gives "2099-00".
    const int y = assessmentYear.left(4).toInt();
    return QStringLiteral("%1-%2")
        .arg(y + 1, 4, 10, QChar(u'0'))
        .arg((y + 2) % 100, 2, 10, QChar(u'0'));
}

QString mondate(QDate d) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!d.isValid()) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(QLatin1String(names[d.month() - 1]))
        .arg(d.year(), 4, 10, QChar(u'0'));
}

int latedpmo(QDate due, QDate end) {
    // Without both dates no month can be counted (an empty date never reaches the end).
    if (!due.isValid() || !end.isValid()) return 0;
    QDate s(due.year(), due.month(), 1);
    const QDate e(end.year(), end.month(), 1);
    // The 2 stands for the month before the due month and the due month itself: due 07/05/2025
    // with end 10/07/2025 adds June and July and gives 4.
    int count = 2;
    // Bounded so that an end before the due date cannot loop for ever.
    while (s != e && s < e) {
        s = s.addMonths(1);
        ++count;
    }
    return count;
}

QString dmy(QDate d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate parseDmy(const QString& text) {
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3) return {};
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    // The year must have four characters, so 01/04/25 is refused instead of being read as the year
    // 25.
    if (!okD || !okM || !okY || parts[2].size() != 4) return {};
    return QDate(y, m, d); // invalid combinations give the empty date
}

} // namespace nimbral
