#include "core/masters/master_rules.h"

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
        return {Rate(), Rate(), Rate(), Rate(), lrate};
    case RateChoice::NoCollection:
        break;
    }
    return {};
}

bool choiceClearsCertificate(RateChoice choice) {
    return choice == RateChoice::Full;
}

bool isCodeCharacter(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

QString codePattern() {
    return QStringLiteral("[A-Za-z0-9]*");
}

QString ratePattern() {
    return QStringLiteral("\\d{0,2}(\\.\\d{0,3})?");
}

} // namespace nimbral::masters
