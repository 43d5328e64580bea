#pragma once
// Bringing tables written by earlier releases to the current layout.
#include "core/store/table.h"

namespace nimbral::store {

// company of exactly 54 fields gains itpassword; any other count is left alone.
bool upgradeCompanyLayout(Tables& global);

struct CompanyUpgrade {
    bool sectionWidened = false;
    bool depAdjUpgraded = false;
    bool paymentUpgraded = false;
    bool otMastUpgraded = false; // the screen then tells the user what changed
};

// The layout checks made when a company is opened, in their order; each one that
// applies runs as one unit of work.
CompanyUpgrade upgradeCompanyTables(Tables& company);

// Collectee status from the fourth character of a PAN.
int statusFromPan(const QString& pan);

} // namespace nimbral::store
