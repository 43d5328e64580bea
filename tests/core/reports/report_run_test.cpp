#include "core/reports/report_run.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

struct RegisterReportRun : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, RegisterReportRun, test::kBothBackends, test::backendName);

TEST_P(RegisterReportRun, writesTheReportsFileOrSaysWhyNot) {
    test::ReportCompany c(GetParam());
    c.global.append("company", {{"ccode", c.ccode}, {"year", c.year}});
    c.collection("1", "P1", QDate(2025, 5, 1), 100000, 1000);
    c.deposit("D1", QDate(2025, 5, 7), 10, "X");
    const auto request = [&](const QString& kind) {
        ReportRequest rq;
        rq.kind = kind;
        rq.folder = c.work.root();
        rq.ccode = c.ccode.toLower();
        rq.year = c.year;
        return rq;
    };

    const ReportOutcome collected = runRegisterReport(request("collected"), QDate(2025, 6, 1));
    EXPECT_EQ(collected.status, ReportOutcome::Written) << qPrintable(collected.message);
    EXPECT_EQ(collected.path, c.work.file(kCollectedFile));
    EXPECT_TRUE(QFile::exists(c.work.file(kCollectedFile)));

    ReportRequest mix = request("deposited");
    mix.section = "X";
    mix.xlsPath = c.work.file("mixed.xls");
    EXPECT_EQ(runRegisterReport(mix, QDate(2025, 6, 1)).status, ReportOutcome::Written);
    EXPECT_TRUE(QFile::exists(mix.xlsPath));

    const auto with = [&](const QString& kind, auto edit) {
        ReportRequest rq = request(kind);
        edit(rq);
        return runRegisterReport(rq, QDate(2025, 6, 1));
    };
    struct Case {
        const char* what;
        ReportOutcome outcome;
        ReportOutcome::Status status;
        QString message;
    };
    const QList<Case> cases = {
        {"deposits run to today", with("deposited", [](ReportRequest& r) { r.section = "E"; }),
         ReportOutcome::NoEntry, kNoEntry},
        {"no masters", with("masters", [](ReportRequest&) {}), ReportOutcome::NoEntry, kNoEntry},
        {"dates reversed",
         with("collected",
              [](ReportRequest& r) {
                  r.from = "01/06/2025";
                  r.to = "31/05/2025";
              }),
         ReportOutcome::Refused, "Report Ending Date cannot be less than Starting Date !"},
        {"no such year", with("collected", [](ReportRequest& r) { r.year = "2030-31"; }),
         ReportOutcome::Refused, "Company C0001 has no year 2030-31"},
        {"mixed challans only for deposits",
         with("collected", [](ReportRequest& r) { r.section = "X"; }), ReportOutcome::Refused,
         "There is no collection code X for this report"},
        {"unknown category", with("collected", [](ReportRequest& r) { r.category = "Corp"; }),
         ReportOutcome::Refused, "Category is one of: Non Corporate, Corporate, All"},
        {"unknown report", with("pending", [](ReportRequest&) {}), ReportOutcome::Refused,
         "The report is masters, collected or deposited, not \"pending\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.outcome.status, k.status);
        EXPECT_EQ(k.outcome.message, k.message);
    }
}

} // namespace
