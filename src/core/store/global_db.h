#pragma once
// The working folder's database: global tables, shipped reference data, TTRATE.
#include "core/store/paths.h"
#include "core/store/table.h"

#include <memory>

namespace nimbral::store {

// Stops start-up: a shipped reference file is malformed.
class ReferenceDataError : public StoreError {
public:
    using StoreError::StoreError;
};

// The record a restore keeps in the working folder while it moves files. While it is there
// the folder is mid-restore: no global database is made or opened.
inline const QString kRestoreJournalName = QStringLiteral("restore.journal");

// Opens the global database, creating any missing global table; loads the shipped
// reference data into reference tables that are empty, or into all four (replacing their
// rows) when the shipped data version is newer than the one the folder records; writes
// backdt when it holds no record and keeps the version record at the running release.
// All in one unit of work. dataDir empty = shipped data. Refuses (StoreError) a folder
// mid-restore, and a folder without the global database that holds company folders: an
// empty register made over them would hide every company.
std::unique_ptr<Database> openGlobalDatabase(const WorkFolder& work, const QString& dataDir = {});

// Loads one reference table from a CSV file in dataDir (or the shipped copy), replacing
// its rows in one unit of work. Throws ReferenceDataError naming the file and line.
void loadReferenceTable(Tables& tables, const QString& table, const QString& dataDir = {});

// Start-up: TTRATE is made as a copy of trate when it does not exist. True when made.
bool ensureTtrate(Tables& tables);

// Whether the folder's store holds the global tables (its nimbral.db, or the global schema on
// the server). Nothing is made.
bool globalStoreExists(const WorkFolder& work);

// Whether the company's tables exist in the folder's store: its company.db, or its schema on
// the server. Nothing is made.
bool companyStoreExists(const WorkFolder& work, const QString& ccode);

// Opens a company's database; throws when its tables are missing (none is made).
std::unique_ptr<Database> openCompanyDatabase(const WorkFolder& work, const QString& ccode,
                                              Access access = Access::Shared);

} // namespace nimbral::store
