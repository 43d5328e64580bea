#include "core/masters/master_record.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

// The entry form and the stored row speak field values; an entry survives the trip and
// odd stored values come back inside the lists' range.
TEST(MasterEntryValues, anEntryGoesToValuesAndBack) {
    MasterEntry e;
    e.ocode = QStringLiteral("AB1");
    e.name = QStringLiteral("Ravi Traders");
    e.add1 = QStringLiteral("12 Mall Road");
    e.state = QStringLiteral("UTTAR PRADESH");
    e.statecode = QStringLiteral("09");
    e.panno = QStringLiteral("ABCPE1234F");
    e.section = QStringLiteral("E");
    e.bac = true;
    e.status = 3;
    e.sStatus = 4;
    e.trate = Rate::fromPercent(1);
    e.cess = Rate::fromThousandths(40);
    e.lrate = Rate::fromThousandths(500);
    e.tdsRAt = RateChoice::NoCollection;
    e.certNo = QStringLiteral("CERT1");
    const QVariantMap v = entryValues(e);
    // The total box shows what is stored: the low rate counts too.
    EXPECT_EQ(v.value("total_rat").toLongLong(), 1540);
    EXPECT_EQ(v.value("bac").toString(), QStringLiteral("Y"));
    const MasterEntry back = entryFromValues(v);
    EXPECT_EQ(entryValues(back), v);

    QVariantMap odd = v;
    odd["ocode"] = QStringLiteral(" ab1 ");
    odd["panno"] = QStringLiteral("abcpe1234f");
    odd["nri"] = QString();
    odd["status"] = 0;
    odd["tds_r_at"] = 7;
    const MasterEntry read = entryFromValues(odd);
    EXPECT_EQ(read.ocode, QStringLiteral("AB1"));
    EXPECT_EQ(read.panno, QStringLiteral("ABCPE1234F"));
    EXPECT_TRUE(read.nri); // anything but "N" is yes
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.tdsRAt, RateChoice::Full);
}
