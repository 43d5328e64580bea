#pragma once
// Bringing in the earlier release's data at the next start. The migration replaces the
// global tables, which the running program holds open with a user logged in, so the screen
// only records the request; the next start runs it before any database is open, as a
// requested restore is run.
#include "core/migrate/migration.h"
#include "core/store/paths.h"

#include <QString>
#include <functional>
#include <optional>

namespace nimbral::migrate {

struct MigrationRequest {
    QString from;         // the earlier release's data folder
    bool replace = false; // data brought in before are replaced
};

// Records the request in the working folder (written whole); false when it cannot be.
bool requestMigration(const store::WorkFolder& work, const MigrationRequest& request);
// The request recorded, if any; a request without a folder reads with `from` empty.
std::optional<MigrationRequest> requestedMigration(const store::WorkFolder& work);
void removeMigrationRequest(const store::WorkFolder& work);

struct RequestedMigration {
    MigrationRequest request;
    MigrationResult result;
};
// Runs a recorded request with the working folder's databases closed. The request goes
// before the run, so a migration that fails, or ends the program, is not tried again at
// every start; nullopt when none was recorded.
// The portal passwords brought in are sealed under `keys`.
std::optional<RequestedMigration>
runRequestedMigration(const store::WorkFolder& work, platform::KeyStore& keys,
                      std::function<void(const MigrationProgress&)> progress = {});

} // namespace nimbral::migrate
