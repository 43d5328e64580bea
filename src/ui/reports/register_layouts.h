#pragma once
// The register layouts: odetail (the collectee masters), tdssw (the collections with
// their tax and deposit) and tdsdpd (the challan deposits).
#include "core/company/session.h"
#include "core/reports/register.h"
#include "ui/common/paged_report.h"

namespace nimbral::ui::reports {

PagedReport odetailReport(const nimbral::reports::RowSet& masters, const Session& session,
                          const QString& criteria);
// The category shown is the session's vcorp.
PagedReport tdsswReport(const nimbral::reports::RowSet& collected, const Session& session,
                        QDate from, QDate to, const QString& code, const QString& rate);
PagedReport tdsdpdReport(const nimbral::reports::RowSet& deposited, const Session& session,
                         QDate from, QDate to, const QString& code);

} // namespace nimbral::ui::reports
