/*
 * Decides what rates a master ends up with and what its boxes accept. masterRates is the full
 * path: choiceRates picks typed, category or low rates, then noPanRule may replace the base rate.
 * The functions keep no state, and only putRates changes an entry.
 */
#include "core/masters/master_rules.h"

#include "core/masters/master_checks.h"

namespace nimbral::masters {

bool ratesTypedFor(int status) {
    return status == kHufStatus;
}

RateBoxes rateBoxes(RateChoice choice, int status) {
    return {choice == RateChoice::Full && ratesTypedFor(status), choice == RateChoice::Lower,
            choice != RateChoice::Full};
}

int certificateLength(RateChoice choice) {
    return choice == RateChoice::Lower ? 10 : 16;
}

EntryRates ratesForChoice(RateChoice choice, const RateRow& category, Rate lrate) {
    switch (choice) {
    case RateChoice::Full:
        return {category.trate, category.surcharge, category.cess, category.total, Rate()};
    case RateChoice::Lower:
        return {Rate(), Rate(), Rate(), lrate, lrate};
    case RateChoice::NoCollection:
        break;
    }
    return {};
}

EntryRates choiceRates(const MasterEntry& e, const std::optional<RateRow>& category) {
    // The empty category row is harmless, since only the Full branch reads it.
    if (e.tdsRAt != RateChoice::Full) return ratesForChoice(e.tdsRAt, RateRow{}, e.lrate);
    if (ratesTypedFor(e.status))
        return {e.trate, e.surcharge, e.cess, e.trate + e.surcharge + e.cess, Rate()};
    if (!category) return {};
    return ratesForChoice(RateChoice::Full, *category, Rate());
}

EntryRates masterRates(const MasterEntry& e, const std::optional<RateRow>& category) {
    EntryRates r = choiceRates(e, category);
    // The no-PAN rate is derived from the category's rate, so without a row even typed rates go
    // through unchanged.
    if (!category) return r;
    // The rule goes by the category's own rate, so it gives the same rate however often
    // it runs and whatever the boxes show.
    const NoPanRule noPan = noPanRule(e, category->trate);
    if (noPan.applies) {
        r.trate = noPan.rate;
        // The total is summed again because only the base rate changed; surcharge and cess stay. A
        // base of 5 with cess 0.2 totals 5.2.
        r.total = r.trate + r.surcharge + r.cess + r.lrate;
    }
    return r;
}

void putRates(MasterEntry& e, const EntryRates& r) {
    e.trate = r.trate;
    e.surcharge = r.surcharge;
    e.cess = r.cess;
    e.lrate = r.lrate;
}

bool choiceClearsCertificate(RateChoice choice) {
    return choice == RateChoice::Full;
}

// The ASCII test is needed because isLetterOrNumber also accepts letters and digits of other
// scripts.
bool isCodeCharacter(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

QString codePattern() {
    return QStringLiteral("[A-Za-z0-9]*");
}

QString ratePattern() {
    // Lets "99.999", ".5" and an empty box through, but not "100" or "1.2345".
    return QStringLiteral("\\d{0,2}(\\.\\d{0,3})?");
}

} // namespace nimbral::masters
