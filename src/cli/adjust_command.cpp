#include "cli/adjust_command.h"

#include "cli/company_runs.h"
#include "cli/json_output.h"
#include "cli/progress.h"
#include "core/company/lifecycle.h"
#include "core/platform/host.h"
#include "core/store/database.h"
#include "core/store/table.h"
#include "core/transactions/auto_adjust.h"

#include <QJsonArray>

namespace nimbral::cli {

namespace {

using transactions::AdjustPeriod;
using transactions::AutoAdjustRun;

struct CompanyAdjust {
    QString ccode;
    QString cname;
    int exit = 1;
    QString reason;
    AutoAdjustRun run;
};

CompanyAdjust adjustCompany(const store::WorkFolder& work, store::Database& globalDb,
                            const QString& ccode, const AdjustOptions& o,
                            const AdjustPeriod& period, Progress& progress) {
    CompanyAdjust r;
    r.ccode = ccode;
    try {
        platform::FileKeyStore keys;
        Session session;
        session.xyear = o.year;
        company::CompanyLifecycle lifecycle;
        const company::OpenOutcome opened = lifecycle.open(session, work, globalDb, keys, ccode);
        if (opened.status == company::OpenStatus::NoRecord) {
            r.exit = 2;
            r.reason = QStringLiteral("No Company Exists: %1 %2").arg(ccode, o.year);
            return r;
        }
        if (!opened.ok()) {
            r.reason = opened.error;
            return r;
        }
        r.cname = session.xcname.trimmed();
        store::Tables company(lifecycle.database());
        r.run = transactions::autoAdjustPeriod(
            company, session.xccode, o.year, period, [&](int index, int total, const QString& dno) {
                progress.step(QStringLiteral("deposit"), index + 1, total, ccode + u' ' + dno);
            });
        lifecycle.close(session);
        r.exit = 0;
    } catch (const store::StoreError& e) {
        r.reason = e.message();
    }
    return r;
}

QJsonObject adjustJson(const CompanyAdjust& r) {
    QJsonArray deposits;
    for (const transactions::AutoAdjusted& d : r.run.deposits)
        deposits.append(QJsonObject{{QStringLiteral("dno"), d.dno},
                                    {QStringLiteral("section"), d.section},
                                    {QStringLiteral("date"), d.dpDate.toString(Qt::ISODate)},
                                    {QStringLiteral("collections"), d.collections},
                                    {QStringLiteral("linked"), jsonMoney(d.linked)},
                                    {QStringLiteral("unadjusted"), jsonMoney(d.unadjusted)}});
    int linkedDeposits = 0;
    for (const transactions::AutoAdjusted& d : r.run.deposits)
        if (d.collections > 0) ++linkedDeposits;
    return {{QStringLiteral("company"), r.ccode},
            {QStringLiteral("name"), r.cname},
            {QStringLiteral("succeeded"), r.exit == 0},
            {QStringLiteral("reason"), r.reason},
            {QStringLiteral("deposits"), deposits},
            {QStringLiteral("linkedDeposits"), linkedDeposits},
            {QStringLiteral("collections"), r.run.collections()},
            {QStringLiteral("linked"), jsonMoney(r.run.linked())},
            {QStringLiteral("unadjusted"), jsonMoney(r.run.unadjusted())}};
}

void printAdjust(const CompanyAdjust& r, QTextStream& out, QTextStream& err) {
    if (r.exit != 0) {
        err << r.ccode << ": " << r.reason << '\n';
        return;
    }
    out << r.ccode << '\t' << r.cname << '\n';
    int linkedDeposits = 0, open = 0;
    for (const transactions::AutoAdjusted& d : r.run.deposits) {
        if (d.collections > 0) {
            ++linkedDeposits;
            out << "linked\t" << d.dno << '\t' << d.dpDate.toString(QStringLiteral("dd/MM/yyyy"))
                << '\t' << d.collections << " collections\t" << d.linked.toString() << '\n';
        }
        if (!d.unadjusted.isZero()) ++open;
    }
    for (const transactions::AutoAdjusted& d : r.run.deposits)
        if (!d.unadjusted.isZero())
            out << "unadjusted\t" << d.dno << '\t'
                << d.dpDate.toString(QStringLiteral("dd/MM/yyyy")) << '\t'
                << d.unadjusted.toString() << '\n';
    out << "Linked: " << linkedDeposits << " deposits, " << r.run.collections() << " collections, "
        << r.run.linked().toString() << '\n';
    out << "Unadjusted: " << open << " deposits, " << r.run.unadjusted().toString() << '\n';
}

} // namespace

int adjustCommand(const store::WorkFolder& work, store::Database& global, const AdjustOptions& o,
                  QTextStream& out, QTextStream& err) {
    if (o.quarter != 0 && o.month != 0) {
        err << "adjust takes --quarter or --month, not both\n";
        return 1;
    }
    AdjustPeriod period = AdjustPeriod::wholeYear();
    if (o.quarter != 0) period = AdjustPeriod::quarter(o.quarter);
    // April is the first month of the financial year.
    if (o.month != 0) period = AdjustPeriod::month((o.month + 8) % 12 + 1);

    QStringList codes;
    if (o.all) {
        for (const RegisteredCompany& c : registerOrder(global, o.year))
            codes << c.ccode;
        if (codes.isEmpty()) {
            err << "No Company Exists for " << o.year << '\n';
            return 2;
        }
    } else {
        codes << o.ccode.trimmed().toUpper();
    }
    Progress progress;
    QList<CompanyAdjust> done;
    int failed = 0;
    for (int i = 0; i < codes.size(); ++i) {
        if (codes.size() > 1)
            progress.step(QStringLiteral("company"), i + 1, int(codes.size()), codes[i]);
        done.append(adjustCompany(work, global, codes[i], o, period, progress));
        if (done.last().exit != 0) ++failed;
    }
    progress.done();
    if (o.json) {
        if (!o.all) {
            QJsonObject one = adjustJson(done.first());
            one.insert(QStringLiteral("command"), QStringLiteral("adjust"));
            one.insert(QStringLiteral("year"), o.year);
            writeJson(out, one);
            return done.first().exit;
        }
        QJsonArray list;
        for (const CompanyAdjust& r : done)
            list.append(adjustJson(r));
        writeJson(out, {{QStringLiteral("command"), QStringLiteral("adjust")},
                        {QStringLiteral("year"), o.year},
                        {QStringLiteral("companies"), list},
                        {QStringLiteral("failed"), failed},
                        {QStringLiteral("succeeded"), failed == 0}});
        return failed == 0 ? 0 : 1;
    }
    for (const CompanyAdjust& r : done)
        printAdjust(r, out, err);
    if (!o.all) return done.first().exit;
    return failed == 0 ? 0 : 1;
}

} // namespace nimbral::cli
