#include "core/transactions/auto_adjust.h"

#include <QMap>
#include <algorithm>
#include <memory>
#include <vector>

namespace nimbral::transactions {

AdjustScope autoAdjustScope(const QString& depositSection) {
    const QString code = depositSection.trimmed();
    return code == kMixedSection ? AdjustScope::mixed() : AdjustScope::perCode(code);
}

int AutoAdjustRun::collections() const {
    int n = 0;
    for (const AutoAdjusted& d : deposits)
        n += d.collections;
    return n;
}

Money AutoAdjustRun::linked() const {
    Money m;
    for (const AutoAdjusted& d : deposits)
        m += d.linked;
    return m;
}

Money AutoAdjustRun::unadjusted() const {
    Money m;
    for (const AutoAdjusted& d : deposits)
        m += d.unadjusted;
    return m;
}

AutoAdjustRun autoAdjustPeriod(store::Tables& company, const QString& ccode, const QString& year,
                               const AdjustPeriod& period, const AutoAdjustProgress& progress) {
    // The codes that hold deposits, then each code's pending deposits as its screen counts
    // them: one statement a code, not a look-up a deposit.
    QStringList codes;
    for (const DepositState& d : Adjustment(company, ccode, year, AdjustScope::mixed()).deposits())
        if (period.holds(d.month) && !codes.contains(d.section)) codes.append(d.section);
    struct Pending {
        DepositState state;
        QString code;
    };
    QList<Pending> pending;
    for (const QString& code : codes) {
        Adjustment a(company, ccode, year, autoAdjustScope(code));
        for (const DepositState& d : a.pending())
            if (d.section == code && period.holds(d.month)) pending.append({d, code});
    }
    // Date of deposit, equal dates as stored: the order the screens list them in.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        if (a.state.dpDate != b.state.dpDate) return a.state.dpDate < b.state.dpDate;
        return a.state.recno < b.state.recno;
    });

    AutoAdjustRun run;
    QMap<QString, Adjustment*> byCode;
    std::vector<std::unique_ptr<Adjustment>> kept;
    for (const QString& code : codes) {
        kept.push_back(std::make_unique<Adjustment>(company, ccode, year, autoAdjustScope(code)));
        byCode.insert(code, kept.back().get());
    }
    for (int i = 0; i < pending.size(); ++i) {
        const DepositState& d = pending[i].state;
        if (progress) progress(i, int(pending.size()), d.dno);
        Adjustment& a = *byCode.value(pending[i].code);
        // Read again: an earlier deposit of the run may have taken collections it counted on.
        const auto before = a.deposit(d.dno);
        if (!before) continue;
        AutoAdjusted done{d.dno, d.section, d.dpDate, d.month, 0, {}, before->unadjusted()};
        done.collections = a.autoAdjust(d.dno);
        if (done.collections > 0) {
            const auto after = a.deposit(d.dno);
            done.unadjusted = after ? after->unadjusted() : Money();
            done.linked = before->unadjusted() - done.unadjusted;
        }
        run.deposits.append(done);
    }
    return run;
}

} // namespace nimbral::transactions
