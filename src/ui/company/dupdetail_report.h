#pragma once
// The dupdetail report: collectee codes held by more than one master of the year.
#include "core/company/open_company.h"
#include "ui/common/report_preview.h"

namespace nimbral::ui {

struct AppContext;

Report dupdetailReport(const QList<company::DupRow>& rows, const Session& session);
// The preview over the rows, shown without waiting.
ReportPreview* showDupdetail(AppContext& ctx, const QList<company::DupRow>& rows);

} // namespace nimbral::ui
