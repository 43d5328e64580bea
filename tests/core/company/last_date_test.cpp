/*
 * Checks the refusal text for a last date typed as day/month/year against the chosen year.
 */
#include "core/company/last_date.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::company;

TEST(LastDate, theTypedDateIsBlankImpossibleOutsideTheYearOrGood) {
    struct Case {
        const char* typed;
        std::optional<QString> refused;
    };
    const QString blank = QStringLiteral("Last Date of Financial Year cannot be Blank !");
    const QString invalid = QStringLiteral("Last Date of Financial Year is not a valid date !");
    // For 2026-27 both ends of the accepted span are tried, 01/04/2025 and 31/03/2026, where
    // nullopt means accepted. One day later, 01/04/2026, is refused with a text naming 2025-26.
    const QList<Case> cases = {
        {"", blank},
        {"//", blank},
        {"  /  /    ", blank},
        {"31/02/2026", invalid},
        {"29/02/2025", invalid},
        {"00/03/2026", invalid},
        {"31/13/2025", invalid},
        {"3/03/26", invalid},
        {"01/04/2026", QStringLiteral("Previous Year is 2025-26")},
        {"31/03/2026", std::nullopt},
        {"01/04/2025", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(checkLastDate(QString::fromLatin1(c.typed), QStringLiteral("2026-27")),
                  c.refused);
    }
}
