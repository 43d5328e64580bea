#pragma once
// An assessment year "YYYY-YY" and the financial year before it.
#include <QDate>
#include <QString>
#include <optional>

namespace nimbral {

class FinancialYear {
public:
    // Y is taken from the first four characters, as everywhere in the program.
    explicit FinancialYear(QString assessmentYear);

    const QString& text() const { return ay_; }
    int y() const { return y_; }

    QDate fydate() const;         // 01/04/(Y-1)
    QDate fcdate() const;         // 31/03/Y
    QString prev() const;         // "2025-26" for "2026-27"
    QString nyear() const;        // "2027-28" for "2026-27"
    QString previousYear() const; // the assessment year before: "2025-26" for "2026-27"

    // Empty when the date lies in the financial year, else the message to show.
    std::optional<QString> pdates(QDate d) const;
    bool contains(QDate d) const { return !pdates(d).has_value(); }

    // Quarter 1..4 bounds and the quarter of a date (0 outside the year).
    QDate quarterStart(int quarter) const;
    QDate quarterEnd(int quarter) const;
    int quarterOf(QDate d) const;
    // Financial-year month 1..12 of a date (1 = April).
    static int fyMonth(QDate d) { return d.month() >= 4 ? d.month() - 3 : d.month() + 9; }
    // Calendar date of the first day of financial-year month m.
    QDate monthStart(int fyMonth) const;

private:
    QString ay_;
    int y_ = 0;
};

// nyear applied to any year text.
QString nextYearOf(const QString& assessmentYear);
// DD-Mon-YYYY.
QString mondate(QDate d);
// Months of delay counted from the month before the due date's month to the end's month.
// 0 when either date is empty.
int latedpmo(QDate due, QDate end);
// DD/MM/YYYY, blank for the empty date.
QString dmy(QDate d);
// Parse DD/MM/YYYY; an impossible date gives the empty date.
QDate parseDmy(const QString& text);

} // namespace nimbral
