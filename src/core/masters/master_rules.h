#pragma once
// The master screen's rules on rates and codes: which rate boxes a choice opens, what the
// rates become, how long a certificate number is, and what a code may hold. The screen
// only wires them to its boxes.
#include "core/masters/master_book.h"
#include "core/masters/master_record.h"

#include <QChar>
#include <QString>

#include <optional>

namespace nimbral::masters {

// The status whose rates are typed rather than taken from the category.
inline constexpr int kHufStatus = 3;
bool ratesTypedFor(int status);

// Which boxes a rate choice opens for typing.
struct RateBoxes {
    bool rates = false; // rate, surcharge, cess and total
    bool lowRate = false;
    bool certificate = false;
    bool operator==(const RateBoxes&) const = default;
};
RateBoxes rateBoxes(RateChoice choice, int status);

// The certificate number a choice asks for: 10 characters at lower rate, else 16.
int certificateLength(RateChoice choice);

struct EntryRates {
    Rate trate, surcharge, cess, total, lrate;
    bool operator==(const EntryRates&) const = default;
};
// What choosing a rate makes of the rates: full rate takes the category's and no low
// rate, lower rate keeps only the low rate (which is then the total), no collection clears
// them all.
EntryRates ratesForChoice(RateChoice choice, const RateRow& category, Rate lrate);
// The entry's rates before the no-PAN rule: as ratesForChoice, except that a status that
// types its rates keeps the typed ones at full rate. Otherwise, without a category row,
// full rate is 0.
EntryRates choiceRates(const MasterEntry& e, const std::optional<RateRow>& category);
// The rates a master is written with: choiceRates, then the no-PAN rule at full rate.
// Worked out afresh at every write, so nothing an earlier master left in the entry counts
// beyond the typed rates and the low rate.
EntryRates masterRates(const MasterEntry& e, const std::optional<RateRow>& category);
// Puts the rates into the entry.
void putRates(MasterEntry& e, const EntryRates& r);
// Going back to full rate drops the certificate number.
bool choiceClearsCertificate(RateChoice choice);

// Master codes and certificate numbers hold the letters A-Z and a-z and digits.
bool isCodeCharacter(QChar c);
// The same as the pattern of a box.
QString codePattern();
// Rates are percentages below 100 with up to three decimals, so their sum fits the total.
QString ratePattern();

} // namespace nimbral::masters
