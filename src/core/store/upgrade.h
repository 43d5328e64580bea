#pragma once
// Bringing tables written by earlier releases to the current layout.
#include "core/store/table.h"

namespace nimbral::store {

// The global tables gain the fields added for the 2025 Act (collection codes' Form 143 codes,
// the responsible person's e-mail); called before the reference data is loaded.
bool upgradeGlobalLayouts(Tables& global);

// company of exactly 54 fields gains itpassword; any other count is left alone.
bool upgradeCompanyLayout(Tables& global);

struct CompanyUpgrade {
    bool sectionWidened = false;
    bool depAdjUpgraded = false;
    bool paymentUpgraded = false;
    bool otMastUpgraded = false; // the screen then tells the user what changed
    bool form143Fields = false;  // ot_mast or dp_trans gained the 2025 Act's fields
};

// The layout checks made when a company is opened, in their order; each one that
// applies runs as one unit of work.
CompanyUpgrade upgradeCompanyTables(Tables& company);

// Collectee status from the fourth character of a PAN.
int statusFromPan(const QString& pan);

} // namespace nimbral::store
