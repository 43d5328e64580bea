#include "ui/reports/report_screens.h"

#include "core/base/financial_year.h"
#include "core/reports/register.h"
#include "core/reports/register_files.h"
#include "ui/common/app_context.h"
#include "ui/reports/register_layouts.h"

namespace nimbral::ui {

namespace reports {

namespace core = nimbral::reports;

namespace {

const QString kSection = QStringLiteral("section");
const QString kCriteria = QStringLiteral("criteria");
const QString kCategory = QStringLiteral("category");
const QString kRate = QStringLiteral("tax_collection");

const QList<ReportOutput> kAllOutputs{ReportOutput::Screen, ReportOutput::Printer,
                                      ReportOutput::Excel};

QStringList codeTexts(const AppContext& ctx, bool withMix) {
    store::Tables global(ctx.global);
    QStringList out;
    for (const core::CodeChoice& c : core::collectionCodes(global, withMix, ctx.session.xyear))
        out << c.text;
    return out;
}

QDate yearStart(const AppContext& ctx) {
    return FinancialYear(ctx.session.xyear).fydate();
}

// Writes one of the register files into the working folder.
ExcelFile writeExcel(const AppContext& ctx, const QString& file,
                     core::FileResult (*write)(const core::RowSet&, const QString&),
                     const core::RowSet& rows) {
    const core::FileResult r = write(rows, ctx.work.file(file));
    return {r.ok, r.path.isEmpty() ? ctx.work.file(file) : r.path, r.message};
}

} // namespace

ReportDescription mastersDescription(const AppContext&) {
    ReportDescription s;
    s.name = QStringLiteral("podetail");
    s.outputs = kAllOutputs;
    s.initial = ReportOutput::Excel;
    s.printForExcel = true;
    s.afterExcel = ReportDescription::AfterExcel::Tell;
    s.lists = {{kCriteria, QStringLiteral("Criteria"), core::masterCriteriaTexts(), 1},
               {kSection, QStringLiteral("Section"), {QStringLiteral("ALL")}, 0}};
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        store::Tables company(ctx.company());
        const QString criteria = c.text(kCriteria);
        const core::RowSet rows =
            core::selectMasters(company, ctx.session.xyear, core::masterCriteriaFromText(criteria));
        ReportRun run;
        run.rows = rows.count();
        run.layout = [rows, &ctx, criteria] { return odetailReport(rows, ctx.session, criteria); };
        run.excel = [rows, &ctx] {
            return writeExcel(ctx, core::kMastersFile, core::writeMastersFile, rows);
        };
        return run;
    };
    return s;
}

ReportDescription collectedDescription(const AppContext& ctx) {
    ReportDescription s;
    s.name = QStringLiteral("ptcs");
    s.outputs = kAllOutputs;
    s.initial = ReportOutput::Excel;
    s.fromDate = yearStart;
    s.toDate = [](const AppContext& c) { return FinancialYear(c.session.xyear).fcdate(); };
    s.dateTitle = QStringLiteral("NIMBRAL");
    s.lists = {{kSection, QStringLiteral("Section"), codeTexts(ctx, false), 0},
               {kCategory, QStringLiteral("Category"), core::categoryTexts(), 2},
               {kRate, QStringLiteral("Tax Collection"), core::rateChoiceTexts(), 3}};
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        core::CollectedFilter f;
        f.from = c.from;
        f.to = c.to;
        f.code = core::codeOfText(c.text(kSection));
        f.category = core::categoryFromText(c.text(kCategory));
        f.rate = core::rateChoiceFromText(c.text(kRate));
        store::Tables company(ctx.company());
        const core::RowSet rows = core::selectCollected(company, ctx.session.xyear, f);
        ctx.session.vcorp = c.text(kCategory);
        ReportRun run;
        run.rows = rows.count();
        run.layout = [rows, &ctx, c, f] {
            return tdsswReport(rows, ctx.session, c.from, c.to, f.code, c.text(kRate));
        };
        run.excel = [rows, &ctx] {
            return writeExcel(ctx, core::kCollectedFile, core::writeCollectedFile, rows);
        };
        return run;
    };
    return s;
}

ReportDescription depositedDescription(const AppContext& ctx) {
    ReportDescription s;
    s.name = QStringLiteral("ptdsdps");
    s.outputs = kAllOutputs;
    s.initial = ReportOutput::Excel;
    s.fromDate = yearStart;
    s.toDate = [](const AppContext& c) { return c.clock.today(); };
    s.dateTitle = QStringLiteral("NIMBRAL");
    s.lists = {{kSection, QStringLiteral("Section"), codeTexts(ctx, true), 0}};
    s.run = [](AppContext& ctx, const ReportChoices& c) {
        core::DepositedFilter f;
        f.from = c.from;
        f.to = c.to;
        f.code = core::codeOfText(c.text(kSection));
        store::Tables company(ctx.company());
        const core::RowSet rows = core::selectDeposited(company, ctx.session.xyear, f);
        ReportRun run;
        run.rows = rows.count();
        run.layout = [rows, &ctx, c, f] {
            return tdsdpdReport(rows, ctx.session, c.from, c.to, f.code);
        };
        run.excel = [rows, &ctx] {
            return writeExcel(ctx, core::kDepositedFile, core::writeDepositedFile, rows);
        };
        return run;
    };
    return s;
}

} // namespace reports

void registerReportScreens(ScreenRegistry& registry) {
    registry.add(QStringLiteral("podetail"), reportScreenFactory(reports::mastersDescription),
                 Needs::Company);
    registry.add(QStringLiteral("ptcs"), reportScreenFactory(reports::collectedDescription),
                 Needs::Company);
    registry.add(QStringLiteral("ptdsdps"), reportScreenFactory(reports::depositedDescription),
                 Needs::Company);
}

} // namespace nimbral::ui
