#include "core/masters/master_list.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

TEST(MasterList, linesOfOneYearAndCodeInStoredOrder) {
    test::CompanyStore c;
    store::Tables& t = c.t;
    struct Master {
        const char *year, *section, *code, *name;
    };
    const Master masters[] = {{"2026-27", "E", "Z1", "Zeta"},
                              {"2026-27", "L", "L1", "Lal"},
                              {"2025-26", "E", "O1", "Old"},
                              {"2026-27", "E", "A1", "Alpha"}};
    QList<qint64> recnos;
    for (const Master& m : masters)
        recnos << t.append(
            QStringLiteral("ot_mast"),
            {{"year", m.year}, {"section", m.section}, {"ocode", m.code}, {"name", m.name}});
    const auto lines = masterLines(t, QStringLiteral("2026-27"), QStringLiteral("E "));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].recno, recnos[0]);
    EXPECT_EQ(lines[0].name, QStringLiteral("Zeta"));
    EXPECT_EQ(lines[1].ocode, QStringLiteral("A1"));
}
