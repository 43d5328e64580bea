#include "ui/shell/all_screens.h"

#include "ui/company/company_screens.h"
#include "ui/company/user_screens.h"
#include "ui/housekeeping/download_screens.h"
#include "ui/housekeeping/housekeeping_screens.h"
#include "ui/masters/master_screens.h"
#include "ui/reports/pending_screens.h"
#include "ui/reports/report_screens.h"
#include "ui/returns/return_screens.h"
#include "ui/shell/shell_screens.h"
#include "ui/shell/web_windows.h"
#include "ui/traces/traces_screens.h"
#include "ui/transactions/transaction_screens.h"

namespace nimbral::ui {

void registerAllScreens(ScreenRegistry& registry) {
    registerShellScreens(registry);
    registerUserScreens(registry);
    registerCompanyScreens(registry);
    registerMasterScreens(registry);
    registerHousekeepingScreens(registry);
    registerDownloadScreens(registry);
    registerWebWindows(registry);
    registerTransactionScreens(registry);
    registerReturnScreens(registry);
    registerTracesScreens(registry);
    registerReportScreens(registry);
    registerPendingScreens(registry);
}

} // namespace nimbral::ui
