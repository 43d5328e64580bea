#include "core/base/money.h"

#include <gtest/gtest.h>

using nimbral::Money;
using nimbral::Rate;

TEST(Money, roundsHalfAwayFromZero) {
    struct Case { std::int64_t num, den, want; };
    const Case cases[] = {{5, 10, 1}, {-5, 10, -1}, {4, 10, 0}, {-4, 10, 0}, {15, 10, 2},
                          {-15, 10, -2}, {149, 100, 1}, {150, 100, 2}, {-150, 100, -2}, {0, 7, 0}};
    for (const auto& c : cases) EXPECT_EQ(nimbral::roundDiv(c.num, c.den), c.want) << c.num << "/" << c.den;
}
