#pragma once
// The register reports of the Report pad: "Masters" (podetail), "Tax Deducted" (ptcs),
// "TDS Deposited" (ptdsdps), each a report-screen description over its selection.
#include "ui/common/report_screen.h"
#include "ui/common/screen_registry.h"

namespace nimbral::ui {

void registerReportScreens(ScreenRegistry& registry);

namespace reports {
ReportDescription mastersDescription(const AppContext& ctx);
ReportDescription collectedDescription(const AppContext& ctx);
ReportDescription depositedDescription(const AppContext& ctx);
} // namespace reports

} // namespace nimbral::ui
