/*
 * Fixes the rounding of amounts and percentage rates. An amount is a whole number of paise, and
 * anything finer is rounded half away from zero, be it in parsing, in turning paise into rupees or
 * in applying a rate. Negative inputs stand beside positive ones because a rounding can be right
 * on one side of zero and wrong on the other.
 */
#include "core/base/money.h"

#include <gtest/gtest.h>

using nimbral::Money;
using nimbral::Rate;

TEST(Money, roundsHalfAwayFromZero) {
    struct Case {
        std::int64_t num, den, want;
    };
    // Adding half the divisor before dividing is right for 5/10 but gives (-5 + 5) / 10 = 0 for
    // -5/10, where -1 is wanted. The negative rows catch that.
    const Case cases[] = {{5, 10, 1},    {-5, 10, -1},  {4, 10, 0},    {-4, 10, 0},     {15, 10, 2},
                          {-15, 10, -2}, {149, 100, 1}, {150, 100, 2}, {-150, 100, -2}, {0, 7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nimbral::roundDiv(c.num, c.den), c.want) << c.num << "/" << c.den;
}

TEST(Money, parsesAndWritesExactly) {
    struct Case {
        const char* in;
        std::int64_t paise;
        const char* out;
    };
    // 0.005 is half a paisa and becomes 1, while 12.344 drops its 0.4 paisa. The last amount does
    // not fit 32 bits in paise.
    const Case cases[] = {
        {"1234.5", 123450, "1234.50"}, {"0", 0, "0.00"},
        {"-5", -500, "-5.00"},         {"0.005", 1, "0.01"},
        {"-0.005", -1, "-0.01"},       {".25", 25, "0.25"},
        {"12.344", 1234, "12.34"},     {"999999999.99", 99999999999, "999999999.99"}};
    for (const auto& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.in));
        // Stops the test before the empty result of a failed parse is dereferenced.
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->paise(), c.paise) << c.in;
        EXPECT_EQ(m->toString(), QString::fromLatin1(c.out)) << c.in;
    }
    // Text without a digit is refused, not read as zero.
    for (const char* bad : {"", "abc", "1.2.3", "12a", "-", "."})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad))) << bad;
}

TEST(Money, rupeesRoundHalfAwayFromZero) {
    EXPECT_EQ(Money::fromPaise(150).rupees(), 2);
    EXPECT_EQ(Money::fromPaise(149).rupees(), 1);
    EXPECT_EQ(Money::fromPaise(-150).rupees(), -2);
    EXPECT_EQ(Money::fromPaise(-149).rupees(), -1);
}

TEST(Rate, takesItsShareOfAnAmountToThePaisa) {
    // 0.1 % of 12,345.67 is 12.34567 -> 12.35; 2.5 % of 10.10 is 0.2525 -> 0.25
    EXPECT_EQ(
        Rate::parse(QStringLiteral("0.1"))->of(*Money::parse(QStringLiteral("12345.67"))).paise(),
        1235);
    EXPECT_EQ(
        Rate::parse(QStringLiteral("2.5"))->of(*Money::parse(QStringLiteral("10.10"))).paise(), 25);
    EXPECT_EQ(Rate::parse(QStringLiteral("1"))->of(Money::fromPaise(50)).paise(),
              1); // 0.5 paise rounds up
    // 4 % of 2.5 % is 0.1 %, and 4 % of 0.1 % is 0.004 %, which two decimals would lose.
    EXPECT_EQ(Rate::fromPercent(4).percentOf(*Rate::parse(QStringLiteral("2.5"))).toString(),
              QStringLiteral("0.100"));
    EXPECT_EQ(Rate::fromPercent(4).percentOf(*Rate::parse(QStringLiteral("0.1"))).toString(),
              QStringLiteral("0.004"));
}
