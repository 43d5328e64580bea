#pragma once
// Portal passwords an earlier release kept in the clear are sealed as the company form
// seals typed ones, so none stays readable in the register, its backups or a server copy.
#include "core/platform/platform.h"
#include "core/store/table.h"

#include <QString>

namespace nimbral::migrate {

struct SealResult {
    int sealed = 0;  // values sealed
    QString problem; // why the clear values stay, when they could not be sealed
};

// Seals every clear company.password and company.itpassword in one unit of work. Makes the
// key only when there is something to seal.
SealResult sealClearPasswords(store::Tables& global, platform::KeyStore& keys);

} // namespace nimbral::migrate
