/*
 * Turns the rows of the adjustment and cancel lists into fixed-pitch text: small helpers pad or
 * format one cell, and each public function joins its cells with the bar.
 */
#include "core/transactions/adjustment_lines.h"

#include "core/text/field_text.h"

namespace nimbral::transactions {

namespace {
const QString kBar = QStringLiteral("|");
constexpr int kDnoWidth = 10;

QString withPaise(Money m, Paise paise) {
    // The cell is asked for at 12 characters with paise and at 10 in whole rupees, so headings
    // above it have to follow the same choice.
    return paise == Paise::Shown ? text::ssall2(m, 12, 2) : text::ssall(m, 10);
}
QString date(QDate d) {
    return dmy(d).leftJustified(10);
}
QString dno(const QString& n) {
    // leftJustified pads but does not cut: a number longer than ten characters pushes the later
    // columns right.
    return n.leftJustified(kDnoWidth);
}
} // namespace

QString pendingDepositLine(const DepositState& d, Paise paise) {
    return QStringList{dno(d.dno),
                       date(d.dpDate),
                       text::ssall(d.deposited(), 10),
                       withPaise(d.unadjusted(), paise),
                       text::ssall(d.interest, 10),
                       QStringLiteral("%1").arg(d.month, 2)}
        .join(kBar);
}

QString candidateLine(const CandidateLine& c, Paise paise) {
    return QStringList{date(c.date), withPaise(c.totalTds, paise), dno(c.dno), c.oname}.join(kBar);
}

QString adjustedDepositLine(const DepositState& d, Paise paise) {
    return QStringList{dno(d.dno), date(d.dpDate), text::ssall(d.amount, 10),
                       withPaise(d.adjusted, paise)}
        .join(kBar);
}

QString adjustedCollectionLine(const CandidateLine& c) {
    return QStringList{dno(c.dno), date(c.date), text::ssall2(c.adjAmt, 12, 2), c.oname}.join(kBar);
}

} // namespace nimbral::transactions
