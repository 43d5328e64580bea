#pragma once
// The checks before Save and Modify of a collectee master, and the no-PAN rule.
#include "core/base/checks.h"
#include "core/base/release_calendar.h"
#include "core/masters/master_record.h"

#include <optional>

namespace nimbral::masters {

// The checks of a master, with what they need beyond the lines and the first field.
struct MasterChecks : Checks {
    QString panMessage;     // the PAN format message, shown on its own before the lines
    bool clearCode = false; // the code is already used: the code box is emptied
};

// The refusal of a code the year's master of collection code `section` already has.
QString codeUsedMessage(const QString& section);
// A lower-rate certificate or a no-collection declaration is void without the collectee's
// PAN, so a master at rate choice 2 or 3 with a placeholder PAN is refused; the line names
// the year's no-PAN section.
bool declarationWithoutPan(const MasterEntry& e);
QString declarationNeedsPanMessage(const QString& year);
// Save checks the code, name, PAN and certificate in that order. codeUsedIn is the
// collection code of a master of the year that already has exactly this code.
MasterChecks checkSave(const MasterEntry& e, const QString& companyPan,
                       const std::optional<QString>& codeUsedIn,
                       const QString& year = calendar::kTargetYear);
// Modify checks the name, certificate and PAN in that order.
MasterChecks checkModify(const MasterEntry& e, const QString& companyPan,
                         const QString& year = calendar::kTargetYear);

struct NoPanRule {
    bool applies = false;
    Rate rate;       // the rate written in place of the category's
    QString message; // the warning shown
};
// Without a usable PAN the rate is twice the category's rate, at least 5 per cent (1 under
// code "R", sale of goods) and at most 20.
Rate noPanRate(const QString& section, Rate categoryRate);
// A non-resident without a permanent establishment in India is outside the no-PAN rule
// (s.206CC of the 1961 Act and s.397(2)(d) of the 2025 Act say so alike, so in every year).
bool outsideNoPanRule(bool nri, bool pe);
// True when the no-PAN rule sets the entry's rate: full rate, a PAN failing the format
// check, and the collectee not outside the rule.
bool noPanRuleApplies(const MasterEntry& e);
// The rule for an entry at full rate whose PAN fails the format check, unless the collectee
// is outside it; categoryRate is the rate of the chosen category row, never what a rate box
// holds.
NoPanRule noPanRule(const MasterEntry& e, Rate categoryRate);

} // namespace nimbral::masters
