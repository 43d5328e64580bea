#include "ui/reports/pending_screens.h"

#include "core/base/financial_year.h"
#include "ui/common/app_context.h"
#include "ui/reports/report_layout.h"

namespace nimbral::ui {

namespace reports {

namespace core = nimbral::reports;

namespace {

const QString kSection = QStringLiteral("section");
const QString kCategory = QStringLiteral("category");

QStringList codeTexts(const AppContext& ctx) {
    store::Tables global(ctx.global);
    QStringList out;
    for (const core::CodeChoice& c : core::collectionCodes(global, false, ctx.session.xyear))
        out << c.text;
    return out;
}

QDate yearStart(const AppContext& ctx) {
    return FinancialYear(ctx.session.xyear).fydate();
}
QDate yearEnd(const AppContext& ctx) {
    return FinancialYear(ctx.session.xyear).fcdate();
}
QDate today(const AppContext& ctx) {
    return ctx.clock.today();
}

QString codeLine(const QString& code) {
    return QStringLiteral("Collection Code : ") + (code.isEmpty() ? QStringLiteral("ALL") : code);
}

core::LateFilter lateFilter(const ReportChoices& c) {
    core::LateFilter f;
    f.from = c.from;
    f.to = c.to;
    f.code = core::codeOfText(c.text(kSection));
    f.category = core::categoryFromText(c.text(kCategory));
    return f;
}

} // namespace

ReportDescription toDepositDescription(const AppContext& ctx) {
    ReportDescription s;
    s.name = QStringLiteral("ptbd_sw");
    s.fromDate = yearStart;
    s.toDate = yearEnd;
    s.dateTitle = QStringLiteral("NIMBRAL");
    s.emptyTitle = QStringLiteral("NIMBRAL");
    s.lists = {{kSection, QStringLiteral("Section"), codeTexts(ctx), 0},
               {kCategory, QStringLiteral("Category"), core::categoryTexts(), 2, false}};
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        core::PendingFilter f{c.from, c.to, core::codeOfText(c.text(kSection))};
        store::Tables company(ctx.company());
        const core::RowSet rows = core::selectToDeposit(company, ctx.session.xyear, f);
        ctx.session.vcorp = c.text(kCategory);
        ReportRun run;
        run.rows = rows.count();
        run.layout = [rows, &ctx, c, f] {
            return tbdDwReport(rows, ctx.session, c.from, c.to, f.code);
        };
        return run;
    };
    return s;
}

ReportDescription unadjustedDescription(const AppContext&) {
    ReportDescription s;
    s.name = QStringLiteral("ppend_ad");
    s.fromDate = yearStart;
    s.toDate = today;
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        store::Tables company(ctx.company());
        const core::RowSet rows = core::selectUnadjusted(company, ctx.session.xyear, c.from, c.to);
        ReportRun run;
        run.rows = rows.count();
        run.layout = [rows, &ctx, c] { return pendAdReport(rows, ctx.session, c.from, c.to); };
        return run;
    };
    return s;
}

ReportDescription lateDescription(const AppContext& ctx) {
    ReportDescription s;
    s.name = QStringLiteral("platedpsw");
    s.outputs = {ReportOutput::Screen, ReportOutput::Printer, ReportOutput::Excel};
    s.fromDate = yearStart;
    s.toDate = yearEnd;
    s.afterExcel = ReportDescription::AfterExcel::Tell;
    s.lists = {{kSection, QStringLiteral("Section"), codeTexts(ctx), 0},
               {kCategory, QStringLiteral("Category"), core::categoryTexts(), 2}};
    s.dates = {{kAsOf, QStringLiteral("Interest as of"), today}};
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        core::LateFilter f = lateFilter(c);
        f.xcat = ctx.session.xcat;
        store::Tables company(ctx.company());
        const QDate now = ctx.clock.today();
        const core::RowSet rows = core::selectLate(company, ctx.session.xyear, f, now);
        ctx.session.vcorp = c.text(kCategory);
        ReportRun run;
        run.rows = rows.count();
        run.layout = [rows, &ctx, c, f, now] {
            store::Tables global(ctx.global);
            store::Tables company(ctx.company());
            const QDate asOf = c.date(kAsOf).isValid() ? c.date(kAsOf) : now;
            const core::LateDues dues =
                core::lateDues(global, company, ctx.session.xccode, ctx.session.xyear, f, asOf);
            return latedpReport(rows, ctx.session, c.from, c.to, f.code, dues);
        };
        run.excel = [rows, &ctx] {
            const QString path = ctx.work.file(core::kLateFile);
            const core::FileResult r = core::writeLateFile(rows, path);
            return ExcelFile{r.ok, r.path.isEmpty() ? path : r.path, r.message};
        };
        return run;
    };
    return s;
}

ReportDescription summaryDescription(const AppContext& ctx) {
    ReportDescription s;
    s.name = QStringLiteral("summary_q");
    const int quarter = core::summaryQuarter(FinancialYear(ctx.session.xyear), ctx.clock.today());
    s.lists = {{kQuarter, QStringLiteral("Quarter"), core::summaryQuarterTexts(), quarter - 1}};
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        const int q = int(core::summaryQuarterTexts().indexOf(c.text(kQuarter))) + 1;
        store::Tables global(ctx.global);
        store::Tables company(ctx.company());
        const QList<core::SummaryLine> lines =
            core::quarterSummary(global, company, ctx.session.xyear, q);
        const QStringList closing = core::summaryClosing(company, ctx.session.xyear, q);
        ReportRun run;
        run.rows = lines.size();
        run.layout = [lines, closing, &ctx, q] {
            return summaryQReport(lines, ctx.session, q, closing);
        };
        return run;
    };
    return s;
}

// ---------------------------------------------------------------------------------------------

PagedReport tbdDwReport(const core::RowSet& rows, const Session& session, QDate from, QDate to,
                        const QString& code) {
    PagedReport r = pagedRows(rows,
                              {{QStringLiteral("dno"), QStringLiteral("Doc. No."), 8},
                               {QStringLiteral("date"), QStringLiteral("Date"), 10},
                               {QStringLiteral("section"), QStringLiteral("Code"), 4},
                               {QStringLiteral("ocode"), QStringLiteral("Collectee\nCode"), 9},
                               {QStringLiteral("oname"), QStringLiteral("Name"), 28},
                               {QStringLiteral("panno"), QStringLiteral("PAN"), 11},
                               {QStringLiteral("amount"), QStringLiteral("Amount\nPaid"), 14},
                               {QStringLiteral("total_tds"), QStringLiteral("Total\nTCS"), 12},
                               {QStringLiteral("adj_amt"), QStringLiteral("Amount\nAdjusted"), 12},
                               {QStringLiteral("balance"), QStringLiteral("To be\nDeposited"), 12},
                               {QStringLiteral("due_date"), QStringLiteral("Due\nDate"), 10}},
                              QStringLiteral("section"));
    r.name = QStringLiteral("tbd_dw");
    r.title = QStringLiteral("Tax Collected to be Deposited");
    r.subtitles = companyLines(session, from, to)
                  << codeLine(code) + QStringLiteral("    Category : ") + session.vcorp;
    r.countCaption = QStringLiteral("Collections");
    r.orientation = QPageLayout::Landscape;
    return r;
}

PagedReport pendAdReport(const core::RowSet& rows, const Session& session, QDate from, QDate to) {
    PagedReport r =
        pagedRows(rows,
                  {{QStringLiteral("dno"), QStringLiteral("Doc. No."), 8},
                   {QStringLiteral("dp_date"), QStringLiteral("Deposit\nDate"), 10},
                   {QStringLiteral("section"), QStringLiteral("Code"), 4},
                   {QStringLiteral("month"), QStringLiteral("Month"), 9, true},
                   {QStringLiteral("bankcode"), QStringLiteral("BSR Code"), 8},
                   {QStringLiteral("challan"), QStringLiteral("Challan\nNo."), 8},
                   {QStringLiteral("amount"), QStringLiteral("Deposit\nAmount"), 14},
                   {QStringLiteral("adjusted"), QStringLiteral("Adjusted"), 14},
                   {QStringLiteral("bamount"), QStringLiteral("Unadjusted\nBalance"), 14}},
                  QStringLiteral("section"));
    r.name = QStringLiteral("pend_ad");
    r.title = QStringLiteral("Unadjusted Deposits");
    r.subtitles = companyLines(session, from, to);
    r.countCaption = QStringLiteral("Deposits");
    return r;
}

PagedReport latedpReport(const core::RowSet& rows, const Session& session, QDate from, QDate to,
                         const QString& code, const core::LateDues& dues) {
    const QString interest = core::lateInterestHeading(session.xyear);
    PagedReport r = pagedRows(rows,
                              {{QStringLiteral("dno"), QStringLiteral("Doc. No."), 8},
                               {QStringLiteral("date"), QStringLiteral("Date"), 10},
                               {QStringLiteral("section"), QStringLiteral("Code"), 4},
                               {QStringLiteral("ocode"), QStringLiteral("Collectee\nCode"), 9},
                               {QStringLiteral("oname"), QStringLiteral("Name"), 24},
                               {QStringLiteral("amount"), QStringLiteral("Amount\nPaid"), 14},
                               {QStringLiteral("total_tds"), QStringLiteral("Total\nTCS"), 12},
                               {QStringLiteral("due_date"), QStringLiteral("Due\nDate"), 10},
                               {QStringLiteral("dp_date"), QStringLiteral("Deposit\nDate"), 10},
                               {QStringLiteral("days"), QStringLiteral("Days"), 5},
                               {QStringLiteral("mo"), QStringLiteral("Months"), 5},
                               {QStringLiteral("INTR"), interest, 12}},
                              QStringLiteral("section"));
    r.name = QStringLiteral("LATEDP");
    r.title = QStringLiteral("Late Deposit of Tax Collected");
    r.subtitles = companyLines(session, from, to)
                  << codeLine(code) + QStringLiteral("    Category : ") + session.vcorp;
    r.countCaption = QStringLiteral("Collections");
    r.orientation = QPageLayout::Landscape;
    r.closing = core::lateDuesLines(dues);
    return r;
}

PagedReport summaryQReport(const QList<core::SummaryLine>& lines, const Session& session,
                           int quarter, const QStringList& closing) {
    PagedReport r;
    r.name = QStringLiteral("SUMMARY_q");
    r.title = QStringLiteral("Quarterly Summary");
    const FinancialYear fy(session.xyear);
    r.subtitles = companyLines(session, fy.quarterStart(quarter), fy.quarterEnd(quarter))
                  << QStringLiteral("Quarter %1").arg(quarter);
    const auto money = [](const QString& heading) {
        return PagedColumn{heading, 13, Qt::AlignRight, true};
    };
    r.columns = {{QStringLiteral("Code"), 4},
                 {QStringLiteral("Month"), 9},
                 money(QStringLiteral("Amount\nCollected")),
                 money(QStringLiteral("TCS\nCollected")),
                 money(QStringLiteral("TCS\nDeposited")),
                 money(QStringLiteral("Corporate\nAmount")),
                 money(QStringLiteral("Corporate\nTCS")),
                 money(QStringLiteral("Non Corporate\nAmount")),
                 money(QStringLiteral("Non Corporate\nTCS")),
                 money(QStringLiteral("Without Master\nAmount")),
                 money(QStringLiteral("Without Master\nTCS"))};
    r.countCaption = QStringLiteral("Lines");
    r.orientation = QPageLayout::Landscape;
    r.closing = closing;
    // Three month lines per code, then a line of the quarter's split, so that every money
    // column adds up to the quarter once.
    r.rows = [lines](const RowSink& sink) {
        for (const core::SummaryLine& l : lines) {
            for (int m = 0; m < 3; ++m) {
                PagedRow row;
                row.cells = {m == 0 ? l.secc : QString(), monthName(l.month[m])};
                row.amounts = {l.amt[m], l.tds[m], l.tax[m], {}, {}, {}, {}, {}, {}};
                for (int i = 0; i < 3; ++i)
                    row.cells << (l.mix && i < 2 ? QString() : indianMoney(row.amounts[i]));
                for (int i = 0; i < 6; ++i)
                    row.cells << QString();
                if (!sink(row)) return;
            }
            if (l.mix) continue;
            PagedRow split;
            split.cells = {QString(), QStringLiteral("Quarter"), {}, {}, {}};
            split.amounts = {{},           {},           {},           l.amtCorp,
                             l.tdsCorp,    l.amtNonCorp, l.tdsNonCorp, l.amtNoMaster,
                             l.tdsNoMaster};
            for (int i = 3; i < 9; ++i)
                split.cells << indianMoney(split.amounts[i]);
            if (!sink(split)) return;
        }
    };
    return r;
}

} // namespace reports

void registerPendingScreens(ScreenRegistry& registry) {
    registry.add(QStringLiteral("ptbd_sw"), reportScreenFactory(reports::toDepositDescription),
                 Needs::Company);
    registry.add(QStringLiteral("ppend_ad"), reportScreenFactory(reports::unadjustedDescription),
                 Needs::Company);
    registry.add(QStringLiteral("platedpsw"), reportScreenFactory(reports::lateDescription),
                 Needs::Company);
    registry.add(QStringLiteral("summary_q"), reportScreenFactory(reports::summaryDescription),
                 Needs::Company);
}

} // namespace nimbral::ui
