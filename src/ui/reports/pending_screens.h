#pragma once
// The exception and quarterly reports: "TDS to be Deposited" (ptbd_sw), "Unadjusted
// Deposits" (ppend_ad), "Late Depositds" (platedpsw) and "Summary Quarterly" (summary_q),
// each a report-screen description over its selection, with its layout.
#include "core/company/session.h"
#include "core/reports/late.h"
#include "core/reports/pending.h"
#include "core/reports/register.h"
#include "core/reports/summary.h"
#include "ui/common/paged_report.h"
#include "ui/common/report_screen.h"
#include "ui/common/screen_registry.h"

namespace nimbral::ui {

void registerPendingScreens(ScreenRegistry& registry);

namespace reports {

ReportDescription toDepositDescription(const AppContext& ctx);
ReportDescription unadjustedDescription(const AppContext& ctx);
ReportDescription lateDescription(const AppContext& ctx);
ReportDescription summaryDescription(const AppContext& ctx);

// The names of the late screen's further date and the summary's quarter list.
inline const QString kAsOf = QStringLiteral("as_of");
inline const QString kQuarter = QStringLiteral("quarter");

PagedReport tbdDwReport(const nimbral::reports::RowSet& rows, const Session& session, QDate from,
                        QDate to, const QString& code);
PagedReport pendAdReport(const nimbral::reports::RowSet& rows, const Session& session, QDate from,
                         QDate to);
// The category shown is the session's vcorp; the dues go under the totals.
PagedReport latedpReport(const nimbral::reports::RowSet& rows, const Session& session, QDate from,
                         QDate to, const QString& code, const nimbral::reports::LateDues& dues);
// `closing` goes under the totals (summaryClosing).
PagedReport summaryQReport(const QList<nimbral::reports::SummaryLine>& lines,
                           const Session& session, int quarter, const QStringList& closing = {});

} // namespace reports

} // namespace nimbral::ui
